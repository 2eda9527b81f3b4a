// The `zarbix --capture` channel: requests, stale sockets, a second instance,
// other displays and garbage. Every test has its own runtime folder, so none
// meets a real instance or another test.
#include "platform/capture_channel.h"
#include "tests/support/temp_folder.h"

#include <QElapsedTimer>
#include <QEventLoop>
#include <QLocalSocket>
#include <QSignalSpy>

#include <gtest/gtest.h>

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <atomic>
#include <cstring>
#include <optional>
#include <thread>

namespace {

// Processes events for Ms milliseconds, or until Done holds.
void ProcessEvents(
    int Ms, const std::function<bool()>& Done = [] { return false; }) {
    // Done is checked before the first pass, so a condition that already holds returns without
    // processing events. processEvents does not wait for new events here, so the loop polls until
    // Ms is over.
    QElapsedTimer Clock;
    Clock.start();
    while (!Done() && Clock.elapsed() < Ms)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
}

// SendCaptureRequest blocks, so it runs on its own thread while this one
// serves the request.
int SendFromAnotherThread(QString& Message) {
    // Result and Message are plain variables written by the sender's thread. They are read here
    // only after the join, so Done is the only one that must be atomic.
    std::atomic<bool> Done = false;
    int Result = -1;
    std::thread Sender([&] {
        Result = SendCaptureRequest(Message);
        Done = true;
    });
    // The server lives in this thread and can answer only while events are processed here. After
    // 10 s the loop gives up, but the join still waits for SendCaptureRequest to return.
    ProcessEvents(10000, [&] { return Done.load(); });
    Sender.join();
    return Result;
}

// The channel's path follows from environment variables, which the whole process shares. A test
// may change them freely, because TearDown puts back what SetUp found.
class CaptureChannel : public ::testing::Test {
protected:
    void SetUp() override {
        // An unset variable is kept as nullopt, apart from one set to an empty string, so that
        // TearDown can unset it again.
        for (const char* Name : {"XDG_RUNTIME_DIR", "DISPLAY", "WAYLAND_DISPLAY"})
            FSaved.emplace_back(Name, qEnvironmentVariableIsSet(Name)
                                          ? std::optional<QByteArray>(qgetenv(Name))
                                          : std::nullopt);
        qputenv("XDG_RUNTIME_DIR", QByteArray::fromStdString(FRuntime.Path().string()));
        qputenv("DISPLAY", ":7");
        // A Wayland display would take precedence over DISPLAY in the channel's name, so it must
        // be unset for ":7" to count.
        qunsetenv("WAYLAND_DISPLAY");
    }
    void TearDown() override {
        for (const auto& [Name, Value] : FSaved)
            if (Value)
                qputenv(Name, *Value);
            else
                qunsetenv(Name);
    }

    const TTempFolder FRuntime{"zarbix_runtime"};
    std::vector<std::pair<const char*, std::optional<QByteArray>>> FSaved;
};

TEST_F(CaptureChannel, NoRunningInstanceIsReported) {
    QString Message;
    // With no server to serve, the blocking call can run directly in this thread.
    EXPECT_EQ(SendCaptureRequest(Message), 1);
    EXPECT_TRUE(Message.contains("no running Zarbix instance")) << Message.toStdString();
}

TEST_F(CaptureChannel, RequestReachesTheListeningInstance) {
    TCaptureServer Server;
    QSignalSpy Requested(&Server, &TCaptureServer::CaptureRequested);
    ASSERT_TRUE(Server.Listen());
    for (int I = 1; I <= 2; ++I) {
        // The text put in beforehand shows that a successful request clears the message.
        QString Message = "stale";
        EXPECT_EQ(SendFromAnotherThread(Message), 0) << Message.toStdString();
        EXPECT_TRUE(Message.isEmpty());
        ProcessEvents(2000, [&] { return Requested.count() == I; });
        EXPECT_EQ(Requested.count(), I);
    }
}

TEST_F(CaptureChannel, SocketLeftByACrashedInstanceIsReplaced) {
    // What a crash leaves: a bound socket file nobody listens on.
    const QByteArray Path = CaptureChannelPath().toLocal8Bit();
    const int Fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un Address{};
    Address.sun_family = AF_UNIX;
    // Strictly less leaves room for the closing zero, which the zeroed Address already holds.
    ASSERT_LT(size_t(Path.size()), sizeof(Address.sun_path));
    std::memcpy(Address.sun_path, Path.constData(), size_t(Path.size()));
    ASSERT_EQ(::bind(Fd, reinterpret_cast<sockaddr*>(&Address), sizeof(Address)), 0);
    ::close(Fd);
    // Closing a bound Unix socket does not remove its file. Without this check the test could pass
    // with nothing to replace.
    ASSERT_TRUE(QFile::exists(Path));

    TCaptureServer Server;
    QSignalSpy Requested(&Server, &TCaptureServer::CaptureRequested);
    ASSERT_TRUE(Server.Listen());
    QString Message;
    EXPECT_EQ(SendFromAnotherThread(Message), 0) << Message.toStdString();
    ProcessEvents(2000, [&] { return Requested.count() == 1; });
    EXPECT_EQ(Requested.count(), 1);
}

TEST_F(CaptureChannel, SecondInstanceDoesNotTakeTheChannel) {
    TCaptureServer First, Second;
    QSignalSpy FirstRequested(&First, &TCaptureServer::CaptureRequested);
    QSignalSpy SecondRequested(&Second, &TCaptureServer::CaptureRequested);
    ASSERT_TRUE(First.Listen());
    EXPECT_FALSE(Second.Listen());
    QString Message;
    // A request sent after the failed Listen shows that the attempt left First's socket in place.
    EXPECT_EQ(SendFromAnotherThread(Message), 0) << Message.toStdString();
    ProcessEvents(2000, [&] { return FirstRequested.count() == 1; });
    EXPECT_EQ(FirstRequested.count(), 1);
    EXPECT_EQ(SecondRequested.count(), 0);
}

TEST_F(CaptureChannel, OtherDisplayDoesNotMeetTheInstance) {
    TCaptureServer Server;
    ASSERT_TRUE(Server.Listen());
    // Server is already listening under ":7", so the change affects only the senders that follow.
    qputenv("DISPLAY", ":8");
    QString Message;
    EXPECT_EQ(SendFromAnotherThread(Message), 1);
    qputenv("DISPLAY", ":7.0"); // another screen of the same display
    EXPECT_EQ(SendFromAnotherThread(Message), 0) << Message.toStdString();
}

TEST_F(CaptureChannel, PathNamesUserFolderAndDisplay) {
    struct TCase {
        const char* Display;
        const char* Wayland;
        const char* Name;
    };
    // The screen number after the colon is dropped, and slashes and an inner colon become
    // underscores: "host:10.0" gives "host_10". Dots before the colon stay, a leading colon leaves
    // no mark, and an empty WAYLAND_DISPLAY counts as none.
    const TCase Cases[] = {
        {":0", "", "zarbix-capture-0"},
        {":0.1", "", "zarbix-capture-0"},
        {":12", "", "zarbix-capture-12"},
        {"host:10.0", "", "zarbix-capture-host_10"},
        {"/tmp/launch-x/org.x:0", "", "zarbix-capture-_tmp_launch-x_org.x_0"},
        {":0", "wayland-1", "zarbix-capture-wayland-1"},
        {"", "", "zarbix-capture-none"},
    };
    for (const TCase& Case : Cases) {
        qputenv("DISPLAY", Case.Display);
        qputenv("WAYLAND_DISPLAY", Case.Wayland);
        EXPECT_EQ(CaptureChannelPath(), QString::fromStdString((FRuntime / Case.Name).string()))
            << Case.Display << " / " << Case.Wayland;
    }
}

// Nothing but the exact request line asks for a capture; the sender of
// anything else gets no answer, and the channel keeps working.
TEST_F(CaptureChannel, GarbageIsIgnored) {
    TCaptureServer Server;
    QSignalSpy Requested(&Server, &TCaptureServer::CaptureRequested);
    ASSERT_TRUE(Server.Listen());
    // The last input needs its length, 7 + 1 + 1 = 9, because a plain string would end at the
    // inner zero.
    const QByteArray Inputs[] = {
        "hello\n", "CAPTURE\n", "capture now\n",      " capture\n",
        "\n",      "capture",   QByteArray(200, 'c'), QByteArray("capture\0\n", 9),
    };
    for (const QByteArray& Input : Inputs) {
        SCOPED_TRACE(Input.toStdString());
        QLocalSocket Client;
        Client.connectToServer(CaptureChannelPath());
        ASSERT_TRUE(Client.waitForConnected(2000));
        Client.write(Input);
        Client.flush();
        // Running out of the 300 ms is no failure: the test demands silence, not a disconnect.
        ProcessEvents(300, [&] { return Client.state() == QLocalSocket::UnconnectedState; });
        EXPECT_TRUE(Client.readAll().isEmpty());
        Client.abort();
    }
    // Without a condition this runs the full 100 ms, so a late signal would still be counted
    // below.
    ProcessEvents(100);
    EXPECT_EQ(Requested.count(), 0);

    QString Message;
    EXPECT_EQ(SendFromAnotherThread(Message), 0) << Message.toStdString();
    ProcessEvents(2000, [&] { return Requested.count() == 1; });
    EXPECT_EQ(Requested.count(), 1);
}

} // namespace
