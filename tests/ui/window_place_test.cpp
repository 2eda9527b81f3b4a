// The real program's window opens inside the work area, placed 5 pixels from
// its bottom-right corner, also on a machine busy with other work: started
// again and again with two CPU-bound processes running beside it.
#include "tests/support/x11_test_env.h"
#include "tests/ui/data_folder.h"

#include <QGuiApplication>
#include <QProcess>
#include <QRect>
#include <QScreen>

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

// How many starts make the fault, seen once in ten before it was mended, show.
constexpr int Starts = 20;
// The busy machine: as many CPU-bound processes as the fault was seen with.
constexpr int Hogs = 2;
// The output of a program run with Args; empty when it failed.
QString Output(const QString& Program, const QStringList& Args) {
    QProcess process;
    process.start(Program, Args);
    if (!process.waitForFinished(10000) || process.exitCode() != 0) return {};
    return QString::fromLocal8Bit(process.readAllStandardOutput());
}

// The frame of an X window as the window manager placed it, in root pixels:
// the client area (where xwininfo finds it) widened by _NET_FRAME_EXTENTS.
// Empty while the window is not framed yet or cannot be read.
QRect FrameOf(unsigned long Window) {
    const QString id = QString::number(Window);
    const QString info = Output(QStringLiteral("xwininfo"), {QStringLiteral("-id"), id});
    const auto field = [&info](const char* Name) {
        const int at = info.indexOf(QLatin1String(Name));
        return at < 0 ? 0
                      : info.mid(at + int(qstrlen(Name)))
                            .section(QLatin1Char('\n'), 0, 0)
                            .trimmed()
                            .toInt();
    };
    const int x = field("Absolute upper-left X:"), y = field("Absolute upper-left Y:");
    const int width = field("Width:"), height = field("Height:");
    const QString extents = Output(
        QStringLiteral("xprop"), {QStringLiteral("-id"), id, QStringLiteral("_NET_FRAME_EXTENTS")});
    if (!extents.contains(QLatin1Char('=')) || width == 0) return {};
    // left, right, top, bottom
    const QStringList e = extents.section(QLatin1Char('='), 1).split(QLatin1Char(','));
    if (e.size() != 4) return {};
    const int left = e[0].trimmed().toInt(), right = e[1].trimmed().toInt(),
              top = e[2].trimmed().toInt(), bottom = e[3].trimmed().toInt();
    return QRect(x - left, y - top, width + left + right, height + top + bottom);
}

TEST(WindowPlace, OpensInsideTheWorkAreaOnABusyMachine) {
    const TTempFolder dir("zarbix_place");
    const QString data = CopyDataFolder(dir);
    const QRect work = QGuiApplication::primaryScreen()->availableGeometry();

    std::vector<std::unique_ptr<X11Test::TExternalProgram>> hogs;
    for (int i = 0; i < Hogs; ++i) {
        hogs.push_back(std::make_unique<X11Test::TExternalProgram>());
        ASSERT_TRUE(hogs.back()->Start(
            QStringLiteral("sh"), {QStringLiteral("-c"), QStringLiteral("while :; do :; done")}));
    }

    // Framed and inside the work area: every pixel of the frame on the screen.
    const auto inWorkArea = [&work](const QRect& Frame) {
        return !Frame.isEmpty() && work.contains(Frame);
    };
    const auto describe = [](const QRect& Frame) {
        return testing::Message() << "frame at " << Frame.x() << ", " << Frame.y() << " size "
                                  << Frame.width() << " x " << Frame.height();
    };
    // Each window is looked at again once the next one is inside: a late
    // move of its own, once framed, would have put it elsewhere by then.
    std::unique_ptr<X11Test::TExternalProgram> previous;
    unsigned long previousWindow = 0;
    int inside = 0;
    for (int start = 0; start < Starts; ++start) {
        SCOPED_TRACE(start);
        auto zarbix = std::make_unique<X11Test::TExternalProgram>();
        ASSERT_TRUE(zarbix->Start(QStringLiteral(ZARBIX_BIN_DIR "/zarbix"),
                                  {QStringLiteral("--data"), data}));
        const unsigned long window = zarbix->FindWindow(30000);
        ASSERT_NE(window, 0ul) << "no window appeared";
        // A window placed off the screen never gets inside and is reported
        // where it stayed.
        QRect frame;
        const bool placed = X11Test::WaitUntil(
            [&] {
                frame = FrameOf(window);
                return inWorkArea(frame);
            },
            30000);
        EXPECT_TRUE(placed) << describe(frame);
        if (previous) {
            const QRect before = FrameOf(previousWindow);
            EXPECT_TRUE(inWorkArea(before)) << "the start before moved: " << describe(before);
            if (!inWorkArea(before)) --inside;
        }
        if (placed) ++inside;
        previous = std::move(zarbix);
        previousWindow = window;
    }
    EXPECT_EQ(inside, Starts);
}

} // namespace
