#include "platform/capture_channel.h"

#include <QFile>
#include <QLocalSocket>
#include <QStandardPaths>
#include <QTimer>

namespace {

// The protocol: the client sends the request line, the server answers with
// the reply line once it has taken the request.
constexpr char RequestLine[] = "capture\n";
constexpr char ReplyLine[] = "ok\n";
constexpr qint64 MaxLine = 64;         // longer input is not a request
constexpr int ClientTimeoutMs = 5000;  // a client silent this long is dropped
constexpr int RequestTimeoutMs = 3000; // how long the sender waits for each step

// The display this process runs on, as a file-name part: "wayland-0", "0" for
// ":0.1", "host_10" for "host:10".
QString DisplayKey() {
    QString Display = qEnvironmentVariable("WAYLAND_DISPLAY");
    if (Display.isEmpty()) {
        Display = qEnvironmentVariable("DISPLAY");
        const qsizetype Colon = Display.lastIndexOf(':');
        const qsizetype Dot = Display.indexOf('.', Colon + 1);
        if (Colon >= 0 && Dot > Colon) Display.truncate(Dot); // the screen number
        if (Display.startsWith(':')) Display.remove(0, 1);
    }
    if (Display.isEmpty()) return QStringLiteral("none");
    for (QChar& C : Display)
        if (!C.isLetterOrNumber() && C != '-' && C != '.') C = '_';
    return Display;
}

} // namespace

QString CaptureChannelPath() {
    // Qt makes sure the folder exists, belongs to the user and is private.
    const QString Folder = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    if (Folder.isEmpty()) return {};
    return Folder + "/zarbix-capture-" + DisplayKey();
}

TCaptureServer::TCaptureServer(QObject* Parent) : QObject(Parent) {
    FServer.setSocketOptions(QLocalServer::UserAccessOption);
    connect(&FServer, &QLocalServer::newConnection, this, &TCaptureServer::Accept);
}

bool TCaptureServer::Listen() {
    if (FServer.isListening()) return true;
    const QString Path = CaptureChannelPath();
    if (Path.isEmpty()) return false;
    // Listening with an access option replaces an existing socket file, so
    // look first: a live instance answers on it, a crashed one left it behind.
    if (QFile::exists(Path)) {
        QLocalSocket Probe;
        Probe.connectToServer(Path);
        if (Probe.waitForConnected(RequestTimeoutMs)) return false;
        QLocalServer::removeServer(Path);
    }
    return FServer.listen(Path);
}

void TCaptureServer::Accept() {
    while (QLocalSocket* Client = FServer.nextPendingConnection()) {
        connect(Client, &QLocalSocket::disconnected, Client, &QObject::deleteLater);
        QTimer::singleShot(ClientTimeoutMs, Client, &QLocalSocket::abort);
        connect(Client, &QLocalSocket::readyRead, this, [this, Client] {
            if (!Client->canReadLine()) {
                if (Client->bytesAvailable() >= MaxLine) Client->abort();
                return;
            }
            const QByteArray Line = Client->readLine(MaxLine);
            if (Line != RequestLine) {
                Client->abort();
                return;
            }
            Client->write(ReplyLine);
            Client->disconnectFromServer(); // sends the answer first
            QTimer::singleShot(0, this, &TCaptureServer::CaptureRequested);
        });
    }
}

int SendCaptureRequest(QString& Message) {
    const QString Path = CaptureChannelPath();
    QLocalSocket Socket;
    Socket.connectToServer(Path);
    if (Path.isEmpty() || !Socket.waitForConnected(RequestTimeoutMs)) {
        Message = QStringLiteral("no running Zarbix instance on this display");
        return 1;
    }
    Socket.write(RequestLine);
    bool Answered = Socket.waitForBytesWritten(RequestTimeoutMs);
    while (Answered && !Socket.canReadLine()) Answered = Socket.waitForReadyRead(RequestTimeoutMs);
    if (!Answered || Socket.readLine(MaxLine) != ReplyLine) {
        Message = QStringLiteral("the running Zarbix instance did not answer the capture request");
        return 1;
    }
    Message.clear();
    return 0;
}
