// The screen grab through the desktop's screenshot portal
// (org.freedesktop.portal.Screenshot on the session bus), for sessions whose
// clients may not read the screen themselves (Wayland). Each grab is one
// non-interactive request: the portal writes a picture of the whole desktop
// in screen pixels to a file, and the rectangle is cut from it.
#pragma once

#include "platform/screen_grab.h"

#include <QElapsedTimer>
#include <QString>
#include <QVariantMap>

// The picture file named by the results of a granted Screenshot response:
// the local path of its "uri" (a file:// URI). Empty when they name none or
// a path that is not absolute: the file is read and then removed, so it must
// not depend on the current folder.
QString ScreenshotFile(const QVariantMap& Results);

class TPortalScreenGrabber : public TScreenGrabber {
public:
    TGrabResult Grab(const TRect32& Rect) override;

    // How long the portal took for the last grab (request to picture read),
    // in milliseconds; -1 before the first.
    static qint64 LastPortalMs();
    // How long the portal took over all grabs so far, and how many they were.
    static qint64 TotalPortalMs();
    static int PortalGrabs();
};
