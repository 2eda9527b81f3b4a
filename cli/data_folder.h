// The data folder as the commands read it.
#pragma once

#include "graphics/graphics.h"
#include "settings/options.h"

#include <optional>
#include <string>

// The pictures a command needs and the loaded config.ini. Every picture
// needed must load, the user's own as it is: a broken one is not replaced by
// the shipped one, so that the command's answer is never read with files
// other than those named.
struct TDataFolder {
    // Data is the --data value; none means the folders of this run (DataPaths).
    TDataFolder(const std::optional<std::string>& Data, const TzbxGraphics::TPictureFilter& Needed);

    TDataPaths Paths;
    TzbxGraphics Graphics;
    TzbxOptions Options;
    // "<path>: <reason>" for the first picture that failed; empty when all loaded.
    std::string Error;
};

// What reading a board needs: the masks of one set, and the art's gems,
// skull and badges, against which a cell's likeness is judged.
TzbxGraphics::TPictureFilter ReadingPictures(TMaskUse Use);
// What teaching needs: both sets of masks and the art.
bool TeachingPicture(const TPictureFile& File);
