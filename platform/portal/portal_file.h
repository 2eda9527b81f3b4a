// The picture file that a screenshot portal names in its answer. The portal
// makes it for one request, but where it writes may be shared with other
// local users (xdg-desktop-portal-wlr always writes /tmp/out.png), so the
// name may already be another user's file or a link; the file is taken only
// as a regular file of ours with one name, read through the descriptor that
// was checked, and deleted afterwards.
#pragma once

#include <QByteArray>
#include <QString>

struct TPortalFile {
    QByteArray Data; // the file's bytes; empty when the file was refused
    QString Error;   // why the file was refused; empty when it was taken
    QString Warning; // a taken file that could not be deleted, and why
};

// Takes the file at Path: opens it without following a link and without
// waiting on a FIFO, accepts it only as a regular file owned by the
// effective user with one link, reads it through that descriptor and deletes
// it. The grab's picture is in a refused file too when the portal wrote it
// there, so a refused regular file that can be written to is emptied (never
// a link's target); the Error says whether that worked.
TPortalFile TakePortalFile(const QString& Path);
