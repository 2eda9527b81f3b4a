// The link between `zarbix --capture` and the running instance: a local
// socket, one per user and display, on which the running instance listens and
// a capture request arrives as one line. Desktops without global key grabs
// bind `zarbix --capture` to a shortcut instead of Ctrl+F2.
#pragma once

#include <QLocalServer>
#include <QObject>
#include <QString>

// The socket's path: in the user's runtime folder (XDG_RUNTIME_DIR, else a
// private folder of the user's), named after the display ($WAYLAND_DISPLAY,
// else $DISPLAY without its screen number), so instances on two displays do
// not meet. Empty when there is no usable runtime folder.
QString CaptureChannelPath();

// The running instance's end. Only well-formed requests count; anything else
// a client sends closes its connection and is otherwise ignored.
class TCaptureServer : public QObject {
    Q_OBJECT

public:
    explicit TCaptureServer(QObject* Parent = nullptr);

    // Starts listening. A socket file left by an instance that crashed is
    // removed first; false when another live instance listens on this user's
    // and display's channel, or the socket cannot be made.
    bool Listen();

signals:
    // A client asked for a capture. Emitted from the event loop after the
    // client has had its answer, never from inside the socket's handlers.
    void CaptureRequested();

private:
    void Accept();
    QLocalServer FServer;
};

// Asks the running instance for a capture. 0 when it accepted the request; 1
// otherwise, with Message saying why (no running instance, or no answer).
int SendCaptureRequest(QString& Message);
