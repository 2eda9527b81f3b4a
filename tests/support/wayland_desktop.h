// The desktop of a Wayland test session (scripts/with-wayland.sh: sway;
// scripts/with-gnome.sh: GNOME Shell with the test session's extension;
// scripts/with-kde.sh: KWin, which places the tests' windows by its rules), as
// far as a test must drive it: a Wayland client cannot place its own windows.
#pragma once

#include <QPoint>
#include <QString>

#include <functional>

// How long a wait for a state gives it: long, so that a busy machine reaches
// the state late rather than failing; only a broken session uses it all up.
constexpr int DesktopWaitMs = 120000;

// Sleeps in the event loop, looking again every few milliseconds, until Pred
// holds or Ms passed; whether it holds.
bool WaitUntil(const std::function<bool()>& Pred, int Ms = DesktopWaitMs);

// True in the GNOME session, false in sway's.
bool GnomeDesktop();

// Has the desktop move the window whose title begins with TitleStart to
// Where (screen pixels), as a user would drag it; false when it knows no
// such window yet.
bool PlaceWindow(const QString& TitleStart, QPoint Where);

// Whether the desktop still shows a window whose title begins with
// TitleStart (after this program closed it); only GNOME's session can tell.
bool WindowStillShown(const QString& TitleStart);

// Whether GNOME Shell shows one of its own dialogs (its question whether
// programs may take screenshots among them); false elsewhere.
bool ShellDialogShown();

// GNOME's screen-cast portal asks which monitor to share ("Screen Share"):
// when that dialog is up, chooses its first monitor and "Share" with the
// session's pointer and says true; false when no such dialog is up.
bool AnswerScreenShare();
