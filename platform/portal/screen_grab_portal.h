// The screen grab through the desktop's screenshot portal
// (org.freedesktop.portal.Screenshot on the session bus), for sessions whose
// clients may not read the screen themselves (Wayland). Each grab is one
// non-interactive request: the portal writes a picture of the whole desktop
// in screen pixels to a file, and the rectangle is cut from it.
#pragma once

#include "platform/screen_grab.h"

#include <QString>
#include <QVariantMap>

class QEventLoop;

// The picture file named by the results of a granted Screenshot response:
// the local path of its "uri" (a file:// URI). Empty when they name none or
// a path that is not absolute: the file is read and then removed, so it must
// not depend on the current folder.
QString ScreenshotFile(const QVariantMap& Results);

// How long a grab waits for the portal.
struct TPortalTimes {
    // The call itself is answered at once; the picture comes later.
    int CallMs = 5000;
    // A desktop that does not ask the user answers within two seconds (GNOME
    // 43: 1.4 to 1.9 s); after this, the grab says it waits for the desktop.
    int MomentMs = 3000;
    // xdg-desktop-portal gives the user 25 s (D-Bus's default call timeout)
    // to answer its question whether programs may take screenshots, then
    // gives up without a word; the picture follows an answer within seconds.
    int ResponseMs = 30000;
};

class TPortalScreenGrabber : public TScreenGrabber {
public:
    explicit TPortalScreenGrabber(TPortalTimes Times = {});

    TGrabResult Grab(const TRect32& Rect) override;
    void CancelWait() override;
    bool GrabsWholeDesktop() const override { return true; }

    // How long the portal took for the last grab (request to picture read),
    // in milliseconds; -1 before the first.
    static qint64 LastPortalMs();
    // How long the portal took over all grabs so far, and how many they were.
    static qint64 TotalPortalMs();
    static int PortalGrabs();

private:
    TGrabResult RequestScreenshot();
    // Waits for the answer at Path; false when the wait ended without one.
    bool WaitForAnswer(const QString& Path);

    TPortalTimes FTimes;
    QEventLoop* FWait = nullptr; // the wait in progress
    bool FCancelled = false;
};
