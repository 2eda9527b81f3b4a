// The user's standard pictures folder, where desktop portals save their
// screenshots before they hand them over. Some cannot do without it: the KDE
// portal refuses every screenshot while the folder is missing. The desktop's
// own tools make the folder when they need it; so does the screen grab.
#pragma once

#include <QString>

struct TPicturesFolder {
    QString Path;  // the folder, absolute
    QString Error; // why a missing folder could not be made; empty otherwise
};

// The folder XDG_PICTURES_DIR names in $XDG_CONFIG_HOME/user-dirs.dirs
// (~/.config when XDG_CONFIG_HOME is unset), else ~/Pictures; made with mode
// 0700, with any missing parents, when nothing is there. An existing folder
// is left as it is.
TPicturesFolder EnsurePicturesFolder();
