// Support for test programs that need the real X server (scripts/with-x11.sh):
// linking the x11_test_env library gives the program a QApplication on the xcb
// platform before the first test, and the helpers below. Without a DISPLAY
// every test fails with a message saying how to run it.
#pragma once

#include <QImage>
#include <QProcess>
#include <QRgb>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

namespace X11Test {

// How long a wait below goes on by default. The waits are for a state (a
// window shown, a click seen, a program ended); this limit only ends a test
// whose state never comes, and is long enough that a machine busy with other
// work never reaches it on the way to a state that does come.
constexpr int HangMs = 120000;

// Runs xdotool with Args and waits for it while the Qt event loop keeps
// running, so this process receives the events xdotool sends. True when it
// exited with code 0 within TimeoutMs (it is killed otherwise). Output, when
// given, receives its standard output.
bool Xdo(const QStringList& Args, QString* Output = nullptr, int TimeoutMs = HangMs);

// Processes events until Pred holds or Ms milliseconds have passed; Pred's
// last answer.
bool WaitUntil(const std::function<bool()>& Pred, int Ms = HangMs);

// Processes events for Ms milliseconds (for things that must NOT happen).
void Idle(int Ms);

// The whole root window as the X server shows it now (Qt's own grab of the
// root, independent of the program's grab code), and one pixel of it.
QImage RootImage();
QRgb ScreenPixel(int X, int Y);

// Writes the root window to <build>/screenshots/<Name>.png, prints the path
// and returns it (empty when writing failed).
QString SaveScreenshot(const QString& Name);

// The window's _NET_WM_WINDOW_OPACITY (0xffffffff is opaque), as the window
// manager reads it; nullopt when the window does not set it (opaque).
std::optional<quint32> WindowOpacity(unsigned long Window);

// The X window id of the first visible top-level window of process Pid, or
// whose title matches Name (an xdotool pattern); 0 when none appears within
// TimeoutMs.
unsigned long FindWindowByPid(qint64 Pid, int TimeoutMs = HangMs);
unsigned long FindWindowByName(const QString& Name, int TimeoutMs = HangMs);

// Makes the X server tell every client that a compositing manager runs, the
// way one says so: this object's window owns the selection _NET_WM_CM_S<n> of
// the screen while it lives. Nothing is composited; windows are drawn as
// without a compositor.
class TCompositorSign {
public:
    TCompositorSign();
    ~TCompositorSign();
    TCompositorSign(const TCompositorSign&) = delete;
    TCompositorSign& operator=(const TCompositorSign&) = delete;

private:
    unsigned int FWindow = 0;
    unsigned int FSelection = 0;
};

// An external program under test: started by Start, and terminated (then
// killed) when this object goes, unless it ended before.
class TExternalProgram {
public:
    TExternalProgram() = default;
    TExternalProgram(const TExternalProgram&) = delete;
    TExternalProgram& operator=(const TExternalProgram&) = delete;
    ~TExternalProgram();

    // Starts Program with Args and the environment of this process; false when
    // it could not be started.
    bool Start(const QString& Program, const QStringList& Args);
    // Its first visible top-level window (see FindWindowByPid).
    unsigned long FindWindow(int TimeoutMs = HangMs);
    // Waits (processing events) until it exits; false on timeout.
    bool WaitForExit(int TimeoutMs = HangMs);

    QProcess Process;
};

} // namespace X11Test
