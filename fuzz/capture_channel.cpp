// What a client sends on the `zarbix --capture` channel, to a running server
// in this process (its socket in a private folder). A message that begins
// with the request line is answered and asked for once; any other the server
// drops: at once when it holds a line or reaches the longest request, or
// when its client leaves, and never asks for a capture. The server then
// serves the next client as before.
#include "platform/capture_channel.h"
#include "fuzz/fuzz_check.h"
#include "fuzz/temp_folder.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QLocalSocket>

namespace {

// As the channel's protocol has them.
constexpr char RequestLine[] = "capture\n";
constexpr char ReplyLine[] = "ok\n";
constexpr qsizetype MaxLine = 64;

TCaptureServer* Server = nullptr;
int Requests = 0;

// Connects, sends Message and leaves once the server has closed the
// connection, or at once unless Answered. The answer received.
QByteArray Send(const QByteArray& Message, bool Answered) {
    QLocalSocket client;
    client.connectToServer(CaptureChannelPath());
    FUZZ_CHECK(client.waitForConnected());
    client.write(Message);
    client.flush();
    if (!Answered) {
        client.disconnectFromServer();
        return {};
    }
    // The server closes every connection it answers or drops; a client it
    // keeps waiting it drops after a few seconds, which fails below.
    if (client.state() != QLocalSocket::UnconnectedState) {
        QEventLoop loop;
        QObject::connect(&client, &QLocalSocket::disconnected, &loop, &QEventLoop::quit);
        loop.exec();
    }
    // A request is asked for from the event loop once it has been answered.
    QCoreApplication::sendPostedEvents();
    return client.readAll();
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int* Argc, char*** Argv) {
    qputenv("XDG_RUNTIME_DIR", QByteArray::fromStdString(FuzzTempFolder().string()));
    qputenv("DISPLAY", ":fuzz");
    qunsetenv("WAYLAND_DISPLAY");
    new QCoreApplication(*Argc, *Argv);
    Server = new TCaptureServer;
    FUZZ_CHECK(Server->Listen());
    QObject::connect(Server, &TCaptureServer::CaptureRequested, [] { ++Requests; });
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size) {
    const QByteArray message(reinterpret_cast<const char*>(Data), qsizetype(Size));
    const bool request = message.startsWith(RequestLine);
    const bool whole = request || message.contains('\n') || message.size() >= MaxLine;
    const int before = Requests;
    const QByteArray answer = Send(message, whole);
    if (whole) {
        FUZZ_CHECK(answer == (request ? ReplyLine : ""));
        FUZZ_CHECK(Requests == before + request);
    }
    // The next request is served as the first was, and only it is asked for.
    FUZZ_CHECK(Send(RequestLine, true) == ReplyLine);
    FUZZ_CHECK(Requests == before + request + 1);
    return 0;
}
