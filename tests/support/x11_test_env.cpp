/*
 * Starts a QApplication on the X server that DISPLAY names and lets tests act on that server from
 * the same process. Input and window searches go through xdotool as a child process, while pixels,
 * properties and the compositor selection go over Qt's own xcb connection. The waits keep the Qt
 * event loop turning, because the windows under test often live in this process and must answer
 * while xdotool runs. The helpers that reach for the connection need the application that SetUp
 * makes, and give an empty result without it.
 */
#include "tests/support/x11_test_env.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QPixmap>
#include <QScreen>
#include <QTimer>

#include <gtest/gtest.h>
#include <xcb/xcb.h>

#include <cstdio>
#include <cstdlib>
#include <memory>

namespace X11Test {

namespace {

// A QApplication on the xcb platform for the whole test program.
class TX11Environment : public ::testing::Environment {
public:
    void SetUp() override {
        // A fatal failure in a global environment's SetUp makes googletest skip the tests, so none
        // runs without an application.
        if (qEnvironmentVariableIsEmpty("DISPLAY"))
            FAIL() << "This test needs an X server: run it through scripts/with-x11.sh "
                      "(./test does), e.g. scripts/with-x11.sh ctest --test-dir build";
        // Qt picks its platform while the application is constructed, so this must come first; it
        // replaces a value set outside.
        qputenv("QT_QPA_PLATFORM", "xcb");
        FApp = std::make_unique<QApplication>(FArgc, FArgv);
    }
    void TearDown() override { FApp.reset(); }

private:
    // QApplication keeps referring to argc and argv, so they are members declared before FApp:
    // members are destroyed in reverse order and the application goes first. FName holds 15
    // characters and the closing zero.
    int FArgc = 1;
    char FName[16] = "zarbix-x11-test";
    char* FArgv[2] = {FName, nullptr};
    std::unique_ptr<QApplication> FApp;
};

// Runs during static initialisation, before main can reach RUN_ALL_TESTS; googletest takes
// ownership of the object.
[[maybe_unused]] ::testing::Environment* const Registered =
    ::testing::AddGlobalTestEnvironment(new TX11Environment);

// Runs Process to its end while events are processed; false on timeout.
bool WaitForFinished(QProcess& Process, int TimeoutMs) {
    // A process that has already ended emits no further finished signal, so the loop below would
    // run until the timeout.
    if (Process.state() == QProcess::NotRunning) return true;
    QEventLoop Loop;
    QTimer Timer;
    Timer.setSingleShot(true);
    QObject::connect(&Timer, &QTimer::timeout, &Loop, &QEventLoop::quit);
    QObject::connect(&Process, &QProcess::finished, &Loop, &QEventLoop::quit);
    Timer.start(TimeoutMs);
    Loop.exec();
    // The state decides, not which signal ended the loop, so a process that ends just at the
    // timeout still counts as finished.
    return Process.state() == QProcess::NotRunning;
}

// xdotool prints one decimal id per line: "4194311\n4194320\n" gives 4194311. No output, or a
// first line that is no number, gives 0.
unsigned long FirstWindowId(const QString& Output) {
    const QStringList Lines = Output.split('\n', Qt::SkipEmptyParts);
    return Lines.isEmpty() ? 0 : Lines.first().trimmed().toULong();
}

// With --sync xdotool itself blocks until a window matches, so a window that never comes shows as
// a timeout in Xdo, which becomes 0 here.
unsigned long SearchWindow(const QStringList& How, int TimeoutMs) {
    QString Output;
    QStringList Args{"search", "--sync", "--onlyvisible"};
    Args << How;
    return Xdo(Args, &Output, TimeoutMs) ? FirstWindowId(Output) : 0;
}

// The screen number of $DISPLAY.
int X11Screen() {
    char* Host = nullptr;
    int Display = 0, Number = 0;
    // A null name means $DISPLAY: ":1.2" gives screen 2, ":1" gives 0. Host is allocated by xcb
    // and must be freed here.
    if (!xcb_parse_display(nullptr, &Host, &Display, &Number)) Number = 0;
    std::free(Host);
    return Number;
}

} // namespace

// TimeoutMs applies to the start and to the run separately. Output stays untouched when either
// times out, but is filled even when xdotool exits with an error.
bool Xdo(const QStringList& Args, QString* Output, int TimeoutMs) {
    QProcess Process;
    Process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    Process.start("xdotool", Args);
    if (!Process.waitForStarted(TimeoutMs)) return false;
    if (!WaitForFinished(Process, TimeoutMs)) {
        Process.kill();
        // Reaps the killed process, so that QProcess is not destroyed while it still runs.
        Process.waitForFinished(1000);
        return false;
    }
    if (Output) *Output = QString::fromLocal8Bit(Process.readAllStandardOutput());
    return Process.exitStatus() == QProcess::NormalExit && Process.exitCode() == 0;
}

bool WaitUntil(const std::function<bool()>& Pred, int Ms) {
    QElapsedTimer Clock;
    Clock.start();
    QTimer Tick; // wakes the wait below when no event comes
    Tick.start(10);
    // Pred is asked before the clock, so it gets at least one look even with Ms 0, and a state
    // reached during the last wait still counts.
    while (!Pred()) {
        if (Clock.elapsed() >= Ms) return false;
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    }
    return true;
}

void Idle(int Ms) {
    WaitUntil([] { return false; }, Ms);
}

QImage RootImage() {
    auto* X11 = qApp->nativeInterface<QNativeInterface::QX11Application>();
    QScreen* Screen = QGuiApplication::primaryScreen();
    if (!X11 || !Screen) return {};
    xcb_connection_t* Connection = X11->connection();
    // Sends requests still buffered on this connection before the picture is taken.
    xcb_flush(Connection);
    const xcb_window_t Root = xcb_setup_roots_iterator(xcb_get_setup(Connection)).data->root;
    return Screen->grabWindow(Root).toImage().convertToFormat(QImage::Format_RGB32);
}

QRgb ScreenPixel(int X, int Y) {
    auto* X11 = qApp->nativeInterface<QNativeInterface::QX11Application>();
    QScreen* Screen = QGuiApplication::primaryScreen();
    if (!X11 || !Screen) return 0;
    const xcb_window_t Root = xcb_setup_roots_iterator(xcb_get_setup(X11->connection())).data->root;
    return Screen->grabWindow(Root, X, Y, 1, 1).toImage().pixel(0, 0);
}

QString SaveScreenshot(const QString& Name) {
    const QString Folder = QStringLiteral(ZARBIX_BUILD_DIR "/screenshots");
    QDir().mkpath(Folder);
    const QString Path = Folder + '/' + Name + ".png";
    // Saving a null image fails, so a missing X connection also ends in the empty path.
    if (!RootImage().save(Path, "PNG")) return {};
    std::printf("screenshot: %s\n", qPrintable(Path));
    std::fflush(stdout);
    return Path;
}

std::optional<quint32> WindowOpacity(unsigned long Window) {
    auto* X11 = qApp->nativeInterface<QNativeInterface::QX11Application>();
    if (!X11) return std::nullopt;
    xcb_connection_t* Connection = X11->connection();
    // X counts the length of atom names, hence sizeof less the closing zero. Replies are allocated
    // with malloc, so std::free is their deleter.
    const char Name[] = "_NET_WM_WINDOW_OPACITY";
    std::unique_ptr<xcb_intern_atom_reply_t, decltype(&std::free)> Atom(
        xcb_intern_atom_reply(Connection, xcb_intern_atom(Connection, 0, sizeof(Name) - 1, Name),
                              nullptr),
        &std::free);
    if (!Atom) return std::nullopt;
    std::unique_ptr<xcb_get_property_reply_t, decltype(&std::free)> Reply(
        xcb_get_property_reply(Connection,
                               xcb_get_property(Connection, 0, xcb_window_t(Window), Atom->atom,
                                                XCB_ATOM_CARDINAL, 0, 1),
                               nullptr),
        &std::free);
    // An absent property arrives as a reply of format 0, and one of another type with no value
    // bytes; both give nullopt. One 32-bit unit was asked for, so a good value has 4 bytes.
    if (!Reply || Reply->format != 32 || xcb_get_property_value_length(Reply.get()) != 4)
        return std::nullopt;
    return *static_cast<const quint32*>(xcb_get_property_value(Reply.get()));
}

// xdotool compares Pid with the _NET_WM_PID that a window states about itself.
unsigned long FindWindowByPid(qint64 Pid, int TimeoutMs) {
    return SearchWindow({"--pid", QString::number(Pid)}, TimeoutMs);
}

unsigned long FindWindowByName(const QString& Name, int TimeoutMs) {
    return SearchWindow({"--name", Name}, TimeoutMs);
}

TCompositorSign::TCompositorSign() {
    auto* X11 = qApp->nativeInterface<QNativeInterface::QX11Application>();
    if (!X11) return;
    xcb_connection_t* Connection = X11->connection();
    xcb_screen_t* Screen = xcb_setup_roots_iterator(xcb_get_setup(Connection)).data;
    // Screen 0 gives "_NET_WM_CM_S0".
    const QByteArray Name = "_NET_WM_CM_S" + QByteArray::number(X11Screen());
    std::unique_ptr<xcb_intern_atom_reply_t, decltype(&std::free)> Atom(
        xcb_intern_atom_reply(
            Connection, xcb_intern_atom(Connection, 0, uint16_t(Name.size()), Name.constData()),
            nullptr),
        &std::free);
    if (!Atom) return;
    FSelection = Atom->atom;
    FWindow = xcb_generate_id(Connection);
    // An input-only window has no pixels, and this one is never mapped; it exists just to own the
    // selection.
    xcb_create_window(Connection, XCB_COPY_FROM_PARENT, FWindow, Screen->root, -10, -10, 1, 1, 0,
                      XCB_WINDOW_CLASS_INPUT_ONLY, XCB_COPY_FROM_PARENT, 0, nullptr);
    xcb_set_selection_owner(Connection, FWindow, FSelection, XCB_CURRENT_TIME);
    // No reply is awaited here, so without the flush the requests could stay in the buffer and
    // other clients would see no change.
    xcb_flush(Connection);
}

TCompositorSign::~TCompositorSign() {
    auto* X11 = qApp ? qApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    // FWindow is 0 when the constructor returned early, and qApp is null when the application went
    // first.
    if (!X11 || !FWindow) return;
    // The selection goes with its owner window.
    xcb_destroy_window(X11->connection(), FWindow);
    xcb_flush(X11->connection());
}

TExternalProgram::~TExternalProgram() {
    if (Process.state() == QProcess::NotRunning) return;
    // Asks politely first; the two waits bound the destructor to about six seconds.
    Process.terminate();
    if (!Process.waitForFinished(3000)) {
        Process.kill();
        Process.waitForFinished(3000);
    }
}

bool TExternalProgram::Start(const QString& Program, const QStringList& Args) {
    Process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    Process.start(Program, Args);
    return Process.waitForStarted(HangMs);
}

unsigned long TExternalProgram::FindWindow(int TimeoutMs) {
    // processId() is 0 unless the process is running, so call this after Start and before the
    // program exits.
    return FindWindowByPid(Process.processId(), TimeoutMs);
}

bool TExternalProgram::WaitForExit(int TimeoutMs) {
    // Also true when the program was never started, since its state is then NotRunning too.
    return WaitForFinished(Process, TimeoutMs);
}

} // namespace X11Test
