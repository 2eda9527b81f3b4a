// The reading of PipeWire video, against a real PipeWire with its session
// manager (run by scripts/with-wayland.sh, which starts both): the frames of
// a test source (pipewire_source), BGRx with padded rows, come through pixel
// for pixel, and stopping PipeWire ends the stream with one word; the
// screen-cast watch, told of that source by a fake portal on a private bus,
// shows it where the portal says it lies on the desktop, stretched to the
// size it gives, and tells its window thread of the end once. The cases that
// stop PipeWire end the session's PipeWire: run each in a session of its own
// (--gtest_filter).
#include "platform/portal/pipewire_stream.h"
#include "platform/portal/screen_cast_portal.h"
#include "tests/platform/pipewire_source.h"
#include "tests/platform/private_bus.h"

#include <gtest/gtest.h>

#include <QByteArray>
#include <QDir>
#include <QElapsedTimer>
#include <QProcess>

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <QCoreApplication>

#include <chrono>
#include <condition_variable>
#include <csignal>
#include <cstring>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>

namespace {

// Bound of waits for states that come within a second unless something is
// broken (the source's node, the first frames, the end).
constexpr int WaitMs = 20000;

// A new connection to the session's PipeWire, as the portal hands one out.
int ConnectToPipeWire() {
    const QByteArray path = qgetenv("XDG_RUNTIME_DIR") + "/pipewire-0";
    const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    if (fd < 0 || size_t(path.size()) >= sizeof(address.sun_path)) return -1;
    std::memcpy(address.sun_path, path.constData(), size_t(path.size()));
    if (connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof(address)) != 0) {
        close(fd);
        return -1;
    }
    return fd;
}

[[maybe_unused]] ::testing::Environment* const Registered =
    ::testing::AddGlobalTestEnvironment(new TBusEnvironment);

// Waits until Pred holds, looking again each few milliseconds, this thread's
// events handled meanwhile.
bool WaitUntil(const std::function<bool()>& Pred) {
    QElapsedTimer clock;
    clock.start();
    while (!Pred()) {
        if (clock.elapsed() >= WaitMs) return false;
        QCoreApplication::processEvents();
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return true;
}

void StopPipeWire() {
    ASSERT_EQ(kill(pid_t(qgetenv("ZARBIX_WAYLAND_PIPEWIRE_PID").toLongLong()), SIGTERM), 0);
}

QImage SourcePicture() {
    QImage picture(SourceWidth, SourceHeight, QImage::Format_RGB32);
    for (int y = 0; y < SourceHeight; ++y)
        for (int x = 0; x < SourceWidth; ++x)
            picture.setPixel(x, y, 0xff000000 | SourceColour(x, y));
    return picture;
}

class PipeWireStream : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_FALSE(qEnvironmentVariableIsEmpty("ZARBIX_WAYLAND_PIPEWIRE_PID"))
            << "run through scripts/with-wayland.sh";
        Source.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        Source.start(QStringLiteral(PIPEWIRE_SOURCE), {});
        ASSERT_TRUE(Source.waitForReadyRead(WaitMs)) << "the test source did not start";
        const QByteArray line = Source.readLine().trimmed();
        ASSERT_TRUE(line.startsWith("node ")) << line.constData();
        Node = line.mid(5).toUInt();
    }
    void TearDown() override {
        Source.kill();
        Source.waitForFinished(WaitMs);
    }

    // Starts Stream on the source's node; the words it ends with go to Ends.
    void Connect(TPipeWireStream& Stream) {
        const int fd = ConnectToPipeWire();
        ASSERT_GE(fd, 0) << "no PipeWire socket";
        ASSERT_EQ(Stream.Connect(fd, Node), QString());
    }

    // True once the source has ended, whether or not its end was seen already.
    bool SourceEnded() {
        return Source.state() == QProcess::NotRunning || Source.waitForFinished(WaitMs);
    }

    QProcess Source;
    uint32_t Node = 0;
    TFrameSlot Slot;
    std::mutex Lock;
    std::condition_variable Changed;
    std::vector<QString> Ends;
};

TEST_F(PipeWireStream, TheSourcesFramesComeThroughPixelForPixel) {
    TPipeWireStream stream(Slot, [](const QString&) {});
    Connect(stream);
    const QImage expected = SourcePicture();
    QImage seen;
    ASSERT_TRUE(WaitUntil([&] {
        const auto frame = Slot.Latest();
        if (!frame) return false;
        seen = CutCastFrame(*frame, {}, {0, 0, SourceWidth, SourceHeight});
        return seen == expected;
    })) << "no frame, or not the source's";
    EXPECT_EQ(Slot.Latest()->Width, SourceWidth);
    EXPECT_EQ(Slot.Latest()->Height, SourceHeight);
}

TEST_F(PipeWireStream, StoppingPipeWireEndsTheStreamOnce) {
    TPipeWireStream stream(Slot, [this](const QString& Why) {
        std::lock_guard lock(Lock);
        Ends.push_back(Why);
        Changed.notify_all();
    });
    Connect(stream);
    ASSERT_TRUE(WaitUntil([&] { return Slot.Latest() != nullptr; }));
    StopPipeWire();
    std::unique_lock lock(Lock);
    ASSERT_TRUE(
        Changed.wait_for(lock, std::chrono::milliseconds(WaitMs), [&] { return !Ends.empty(); }));
    lock.unlock();
    // The source ends too when its PipeWire goes; whatever else the stream
    // hears of the end by then is not told again.
    ASSERT_TRUE(SourceEnded());
    lock.lock();
    ASSERT_EQ(Ends.size(), 1u);
    std::printf("the stream says: %s\n", qPrintable(Ends.front()));
    EXPECT_FALSE(Ends.front().isEmpty());
    EXPECT_EQ(Slot.Latest(), nullptr) << "an ended stream keeps no frame to look at";
}

// The portal places the stream at (10, 20) as 640 x 480: twice the source's
// size, each of its pixels covering two by two.
TEST_F(PipeWireStream, TheWatchShowsTheCastWhereItLiesAndEndsOnce) {
    QProcess portal;
    portal.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    portal.start(QStringLiteral(FAKE_PORTAL),
                 {QStringLiteral("cast"), QStringLiteral("0"), QString::number(Node)});
    ASSERT_TRUE(portal.waitForReadyRead(WaitMs)) << "the fake portal did not start";
    ASSERT_EQ(portal.readLine().trimmed(), QByteArray("ready"));

    TScreenCastWatch watch("");
    int ended = 0;
    QString said;
    watch.OnEnded = [&](const QString& Why) {
        ++ended;
        said = Why;
    };
    std::optional<QString> why;
    watch.Start([&](const QString& Why) { why = Why; });
    ASSERT_TRUE(WaitUntil([&] { return why.has_value(); }));
    ASSERT_EQ(*why, QString());

    QImage expected(2 * SourceWidth, 2 * SourceHeight, QImage::Format_RGB32);
    for (int y = 0; y < expected.height(); ++y)
        for (int x = 0; x < expected.width(); ++x)
            expected.setPixel(x, y, 0xff000000 | SourceColour(x / 2, y / 2));
    TGrabResult seen;
    ASSERT_TRUE(WaitUntil([&] {
        seen = watch.Look({10, 20, 10 + expected.width(), 20 + expected.height()});
        return seen.Ok() && seen.Picture == expected;
    })) << qPrintable(seen.Error);
    // Left of and above the stream nothing is shown.
    const TGrabResult corner = watch.Look({0, 0, 12, 22});
    ASSERT_TRUE(corner.Ok());
    EXPECT_EQ(corner.Picture.pixel(9, 19), qRgb(0, 0, 0));
    EXPECT_EQ(corner.Picture.pixel(10, 20), 0xff000000 | SourceColour(0, 0));

    StopPipeWire();
    ASSERT_TRUE(WaitUntil([&] { return ended > 0; }));
    std::printf("the watch says: %s\n", qPrintable(said));
    EXPECT_FALSE(said.isEmpty());
    const TGrabResult after = watch.Look({10, 20, 20, 30});
    EXPECT_FALSE(after.Ok());
    EXPECT_FALSE(after.Error.isEmpty());
    ASSERT_TRUE(SourceEnded());
    QCoreApplication::processEvents();
    EXPECT_EQ(ended, 1);
    portal.kill();
    portal.waitForFinished(WaitMs);
}

} // namespace
