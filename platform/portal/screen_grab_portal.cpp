#include "platform/portal/screen_grab_portal.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QObject>
#include <QTimer>
#include <QUrl>
#include <QVariantMap>

#include <atomic>

namespace {

const QString PortalService = QStringLiteral("org.freedesktop.portal.Desktop");
const QString PortalPath = QStringLiteral("/org/freedesktop/portal/desktop");
const QString ScreenshotInterface = QStringLiteral("org.freedesktop.portal.Screenshot");
const QString RequestInterface = QStringLiteral("org.freedesktop.portal.Request");

// The call itself is answered at once; the picture may take a while (a
// desktop may ask the user once whether the program may take screenshots).
constexpr int CallTimeoutMs = 5000;
constexpr int ResponseTimeoutMs = 20000;

// What to install where the portal is missing, named in every such message
// (each pulls in xdg-desktop-portal itself).
const char* const PortalPackages = "установите xdg-desktop-portal-gnome, -kde или -wlr с -gtk";

std::atomic<qint64> PortalMs{-1};
std::atomic<qint64> AllPortalMs{0};
std::atomic<int> Grabs{0};

TGrabResult NoPortal(const QString& What) {
    return GrabFailure(What + QStringLiteral("; ") + QString::fromUtf8(PortalPackages));
}

// Receives the Response signal of one request.
class TResponse : public QObject {
    Q_OBJECT

public:
    bool Arrived = false;
    uint Code = 2;
    QVariantMap Results;

public slots:
    void Receive(uint ResponseCode, const QVariantMap& ResponseResults) {
        Arrived = true;
        Code = ResponseCode;
        Results = ResponseResults;
        emit Done();
    }

signals:
    void Done();
};

// The request object the portal makes for a handle token: its path is
// derived from the caller's unique bus name, so the signal can be subscribed
// to before the call that creates it.
QString RequestPath(const QDBusConnection& Bus, const QString& Token) {
    QString Sender = Bus.baseService().mid(1); // ":1.42" -> "1.42"
    Sender.replace('.', '_');
    return PortalPath + QStringLiteral("/request/") + Sender + '/' + Token;
}

bool Subscribe(QDBusConnection& Bus, const QString& Path, TResponse& Response) {
    return Bus.connect(PortalService, Path, RequestInterface, QStringLiteral("Response"), &Response,
                       SLOT(Receive(uint, QVariantMap)));
}

void Unsubscribe(QDBusConnection& Bus, const QString& Path, TResponse& Response) {
    Bus.disconnect(PortalService, Path, RequestInterface, QStringLiteral("Response"), &Response,
                   SLOT(Receive(uint, QVariantMap)));
}

// Asks the portal for a picture of the whole desktop; the picture, or why
// there is none.
TGrabResult RequestScreenshot() {
    QDBusConnection Bus = QDBusConnection::sessionBus();
    if (!Bus.isConnected())
        return GrabFailure(
            QString::fromUtf8("нет сеансовой шины D-Bus; установите dbus-user-session "
                              "и войдите в сеанс заново"));
    static std::atomic<unsigned> Counter{0};
    const QString Token = QStringLiteral("zarbix%1").arg(++Counter);
    QString Path = RequestPath(Bus, Token);

    TResponse Response;
    Subscribe(Bus, Path, Response); // before the call: the answer may come at once
    QDBusMessage Call = QDBusMessage::createMethodCall(PortalService, PortalPath,
                                                       ScreenshotInterface, "Screenshot");
    Call << QString() << QVariantMap{{"handle_token", Token}, {"interactive", false}};
    const QDBusMessage Reply = Bus.call(Call, QDBus::Block, CallTimeoutMs);
    if (Reply.type() == QDBusMessage::ErrorMessage) {
        Unsubscribe(Bus, Path, Response);
        if (Reply.errorName() == QLatin1String("org.freedesktop.DBus.Error.NoReply") ||
            Reply.errorName() == QLatin1String("org.freedesktop.DBus.Error.Timeout"))
            return NoPortal(QString::fromUtf8("портал снимков экрана не отвечает"));
        return NoPortal(QString::fromUtf8("нет портала снимков экрана"));
    }
    // An older portal may name a request path of its own.
    const QVariant Handle = Reply.arguments().value(0);
    const QString Named = Handle.value<QDBusObjectPath>().path();
    if (!Named.isEmpty() && Named != Path) {
        Unsubscribe(Bus, Path, Response);
        Path = Named;
        Subscribe(Bus, Path, Response);
    }

    // Wait for the answer; the user's clicks and keys wait meanwhile.
    if (!Response.Arrived) {
        QEventLoop Loop;
        QTimer Timeout;
        Timeout.setSingleShot(true);
        QObject::connect(&Timeout, &QTimer::timeout, &Loop, &QEventLoop::quit);
        QObject::connect(&Response, &TResponse::Done, &Loop, &QEventLoop::quit);
        Timeout.start(ResponseTimeoutMs);
        Loop.exec(QEventLoop::ExcludeUserInputEvents);
    }
    Unsubscribe(Bus, Path, Response);
    if (!Response.Arrived)
        return NoPortal(QString::fromUtf8("портал снимков экрана не прислал снимок за %1 с")
                            .arg(ResponseTimeoutMs / 1000));
    if (Response.Code != 0)
        return GrabFailure(QString::fromUtf8("портал снимков экрана отказал в снимке; разрешите "
                                             "Zarbix делать снимки экрана в настройках "
                                             "рабочего стола"));
    const QString File = ScreenshotFile(Response.Results);
    QImage Screen(File);
    // The file was made for this request alone.
    if (!File.isEmpty()) QFile::remove(File);
    if (Screen.isNull())
        return NoPortal(
            QString::fromUtf8("портал снимков экрана прислал файл, который не читается (") + File +
            ')');
    return {Screen.convertToFormat(QImage::Format_RGB32), {}};
}

} // namespace

QString ScreenshotFile(const QVariantMap& Results) {
    const QString File = QUrl(Results.value(QStringLiteral("uri")).toString()).toLocalFile();
    // "file:name" names a file of the current folder, which is not the
    // portal's and must not be removed.
    return QDir::isAbsolutePath(File) ? File : QString();
}

TGrabResult TPortalScreenGrabber::Grab(const TRect32& Rect) {
    if (Rect.Right <= Rect.Left || Rect.Bottom <= Rect.Top) return {};
    QElapsedTimer Clock;
    Clock.start();
    TGrabResult Screen = RequestScreenshot();
    PortalMs = Clock.elapsed();
    AllPortalMs += PortalMs;
    ++Grabs;
    if (!Screen.Ok()) return Screen;
    return {CutPicture(Screen.Picture, QPoint(0, 0), Rect), {}};
}

qint64 TPortalScreenGrabber::LastPortalMs() {
    return PortalMs;
}

qint64 TPortalScreenGrabber::TotalPortalMs() {
    return AllPortalMs;
}

int TPortalScreenGrabber::PortalGrabs() {
    return Grabs;
}

#include "screen_grab_portal.moc"
