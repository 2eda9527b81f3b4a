// What watching through the screen cast costs: the screen-cast watch, told by
// a fake portal of a monitor-sized test source (pipewire_source) on the
// session's PipeWire (run under scripts/with-wayland.sh), looks at a board's
// square a few times a second, as the watcher does, while this program counts
// the processor time it takes over a period. Not a test of ctest: run it by
// hand; it prints the median of its runs.
//
//   [COST_SECONDS=60] [COST_RUNS=3] [COST_FPS=5] [COST_LOOKS=4] cast_watch_cost
//
// Defaults: 60 s, 3 runs, a 1280 x 1024 source at 5 frames a second (the most
// the stream asks for), 4 looks a second. COST_LOOKS=0 measures the stream alone.
#include "platform/portal/screen_cast_portal.h"
#include "tests/platform/private_bus.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QProcess>
#include <QTimer>

#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <optional>
#include <vector>

namespace {

constexpr int WaitMs = 20000;
constexpr int MonitorWidth = 1280;
constexpr int MonitorHeight = 1024;
// The board's square that the watcher looks at.
constexpr TRect32 Board{400, 300, 400 + 321, 300 + 321};

// The fake portal's bus, beside the session's PipeWire.
[[maybe_unused]] ::testing::Environment* const Registered =
    ::testing::AddGlobalTestEnvironment(new TBusEnvironment);

int Setting(const char* Name, int Default) {
    bool ok = false;
    const int value = qEnvironmentVariableIntValue(Name, &ok);
    return ok ? value : Default;
}

double ProcessSeconds() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
           double(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

// Processor seconds of another process so far, from /proc.
double OtherSeconds(qint64 Pid) {
    QFile stat(QStringLiteral("/proc/%1/stat").arg(Pid));
    if (!stat.open(QIODevice::ReadOnly)) return 0;
    const QByteArray line = stat.readAll();
    const QList<QByteArray> fields = line.mid(line.lastIndexOf(')') + 2).split(' ');
    // utime and stime are fields 14 and 15 of the line, 12 and 13 after the name.
    return (fields.value(11).toDouble() + fields.value(12).toDouble()) /
           double(sysconf(_SC_CLK_TCK));
}

double Median(std::vector<double> Values) {
    std::sort(Values.begin(), Values.end());
    return Values[Values.size() / 2];
}

void Wait(int Ms) {
    QEventLoop loop;
    QTimer::singleShot(Ms, &loop, &QEventLoop::quit);
    loop.exec();
}

} // namespace

TEST(CastWatchCost, Measure) {
    const int seconds = Setting("COST_SECONDS", 60);
    const int runs = Setting("COST_RUNS", 3);
    const int fps = Setting("COST_FPS", 5);
    const int looks = Setting("COST_LOOKS", 4);
    const qint64 pipewire = qgetenv("ZARBIX_WAYLAND_PIPEWIRE_PID").toLongLong();
    ASSERT_NE(pipewire, 0) << "run through scripts/with-wayland.sh";

    QProcess source;
    source.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    source.start(
        QStringLiteral(PIPEWIRE_SOURCE),
        {QString::number(MonitorWidth), QString::number(MonitorHeight), QString::number(fps)});
    ASSERT_TRUE(source.waitForReadyRead(WaitMs));
    const QByteArray node = source.readLine().trimmed().mid(5);
    QProcess portal;
    portal.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    portal.start(QStringLiteral(FAKE_PORTAL),
                 {QStringLiteral("cast"), QStringLiteral("0"), QString::fromLatin1(node)});
    ASSERT_TRUE(portal.waitForReadyRead(WaitMs));

    std::vector<double> ours;
    std::vector<double> theirs;
    for (int run = 0; run < runs; ++run) {
        TScreenCastWatch watch("");
        std::optional<QString> why;
        watch.Start([&](const QString& Why) { why = Why; });
        QElapsedTimer clock;
        clock.start();
        while (!why && clock.elapsed() < WaitMs) Wait(10);
        ASSERT_EQ(why.value_or(QStringLiteral("no answer")), QString());
        while (!watch.Look(Board).Ok() && clock.elapsed() < WaitMs) Wait(10);
        ASSERT_TRUE(watch.Look(Board).Ok());

        const double ourStart = ProcessSeconds();
        const double theirStart = OtherSeconds(pipewire) + OtherSeconds(source.processId());
        clock.restart();
        int looked = 0;
        while (clock.elapsed() < seconds * 1000) {
            if (looks > 0) {
                ASSERT_TRUE(watch.Look(Board).Ok());
                ++looked;
                Wait(1000 / looks);
            } else {
                Wait(1000);
            }
        }
        const double wall = double(clock.elapsed()) / 1000;
        ours.push_back(100 * (ProcessSeconds() - ourStart) / wall);
        theirs.push_back(
            100 * (OtherSeconds(pipewire) + OtherSeconds(source.processId()) - theirStart) / wall);
        std::printf("run %d: %.1f s, %d looks, the watch %.2f %% of a core; pipewire and the "
                    "source %.2f %%\n",
                    run + 1, wall, looked, ours.back(), theirs.back());
    }
    std::printf("median of %d runs, %dx%d at %d frames/s, %d looks/s: the watch %.2f %% of a core; "
                "pipewire and the source %.2f %%\n",
                runs, MonitorWidth, MonitorHeight, fps, looks, Median(ours), Median(theirs));
    portal.kill();
    source.kill();
    portal.waitForFinished(WaitMs);
    source.waitForFinished(WaitMs);
}
