#include "platform/portal/screen_grab_portal.h"

#include "platform/portal/pictures_folder.h"
#include "platform/portal/portal_file.h"
#include "platform/portal/portal_requests.h"

#include <QCoreApplication>
#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusMetaType>
#include <QDBusObjectPath>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QMap>
#include <QStringList>
#include <QTimer>
#include <QUrl>
#include <QVariantMap>

#include <atomic>

namespace {

const QString PortalService = QStringLiteral("org.freedesktop.portal.Desktop");
const QString PortalPath = QStringLiteral("/org/freedesktop/portal/desktop");
const QString ScreenshotInterface = QStringLiteral("org.freedesktop.portal.Screenshot");
const QString PermissionStore = QStringLiteral("org.freedesktop.impl.portal.PermissionStore");
const QString PermissionStorePath = QStringLiteral("/org/freedesktop/impl/portal/PermissionStore");

// What to install where the portal is missing, named in every such message
// (each pulls in xdg-desktop-portal itself).
const char* const PortalPackages =
    QT_TRANSLATE_NOOP("ScreenGrab", "установите xdg-desktop-portal-gnome, -kde или -wlr с -gtk");

// The Response codes of a request.
constexpr uint CodeCancelled = 1;

std::atomic<qint64> PortalMs{-1};
std::atomic<qint64> AllPortalMs{0};
std::atomic<int> Grabs{0};

TGrabResult NoPortal(const QString& What) {
    return GrabFailure(What + QStringLiteral("; ") +
                       QCoreApplication::translate("ScreenGrab", PortalPackages));
}

// The request object the portal makes for a handle token: its path is
// derived from the caller's unique bus name.
QString RequestPath(const QDBusConnection& Bus, const QString& Token) {
    QString Sender = Bus.baseService().mid(1); // ":1.42" -> "1.42"
    Sender.replace('.', '_');
    return PortalPath + QStringLiteral("/request/") + Sender + '/' + Token;
}

// True when the desktop's permission store holds a "no" to screenshots for
// programs outside a sandbox, as GNOME keeps the answer "Deny" to its
// question (table "screenshot", entry "screenshot", application "").
bool ScreenshotsDenied(QDBusConnection& Bus, int CallMs) {
    using TPermissions = QMap<QString, QStringList>;
    qDBusRegisterMetaType<TPermissions>();
    QDBusMessage call = QDBusMessage::createMethodCall(PermissionStore, PermissionStorePath,
                                                       PermissionStore, QStringLiteral("Lookup"));
    call << QStringLiteral("screenshot") << QStringLiteral("screenshot");
    const QDBusMessage reply = Bus.call(call, QDBus::Block, CallMs);
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty()) return false;
    const auto permissions =
        qdbus_cast<TPermissions>(reply.arguments().at(0).value<QDBusArgument>());
    return permissions.value(QString()).contains(QStringLiteral("no"));
}

// Why the portal refused with Code, as far as can be known.
QString Refusal(QDBusConnection& Bus, int CallMs, uint Code, const TPicturesFolder& Pictures) {
    if (!Pictures.Error.isEmpty()) return Pictures.Error;
    if (Code != CodeCancelled && ScreenshotsDenied(Bus, CallMs))
        return QCoreApplication::translate(
            "ScreenGrab",
            "рабочий стол запомнил ответ «Запретить» на вопрос, можно ли программам делать "
            "снимки экрана; разрешите их командой gdbus call --session --dest "
            "org.freedesktop.impl.portal.PermissionStore --object-path "
            "/org/freedesktop/impl/portal/PermissionStore --method "
            "org.freedesktop.impl.portal.PermissionStore.SetPermission screenshot true "
            "screenshot '' \"['yes']\"");
    if (Code == CodeCancelled)
        return QCoreApplication::translate("ScreenGrab", "снимок экрана отменён на рабочем столе");
    return QCoreApplication::translate("ScreenGrab",
                                       "рабочий стол отказал в снимке экрана (ответ портала %1)")
        .arg(Code);
}

} // namespace

QString ScreenshotFile(const QVariantMap& Results) {
    const QString File = QUrl(Results.value(QStringLiteral("uri")).toString()).toLocalFile();
    // "file:name" names a file of the current folder, which is not the
    // portal's and must not be removed.
    return QDir::isAbsolutePath(File) ? File : QString();
}

TPortalScreenGrabber::TPortalScreenGrabber(TPortalTimes Times) : FTimes(Times) {}

void TPortalScreenGrabber::CancelWait() {
    FCancelled = true;
    if (FWait) FWait->quit();
}

bool TPortalScreenGrabber::WaitForAnswer(const QString& Path) {
    TPortalRequests& requests = TPortalRequests::Get();
    QEventLoop loop;
    QTimer moment;
    QTimer deadline;
    moment.setSingleShot(true);
    deadline.setSingleShot(true);
    bool waiting = false;
    bool answered = false;
    QObject::connect(&requests, &TPortalRequests::Answered, &loop, [&](const QString& Arrived) {
        if (Arrived == Path) loop.quit();
    });
    QObject::connect(&moment, &QTimer::timeout, &loop, [&] {
        waiting = true;
        if (OnDesktopWait) OnDesktopWait(true);
    });
    QObject::connect(&deadline, &QTimer::timeout, &loop, &QEventLoop::quit);
    moment.start(FTimes.MomentMs);
    deadline.start(FTimes.ResponseMs);
    FWait = &loop;
    // Every event gets through, a close of the window among them, which may
    // end the wait (CancelWait); a caller that must keep the user's clicks
    // and keys from its windows meanwhile holds them back itself.
    while (!FCancelled && deadline.isActive() && !(answered = requests.Has(Path))) loop.exec();
    FWait = nullptr;
    if (waiting && OnDesktopWait) OnDesktopWait(false);
    return answered;
}

TGrabResult TPortalScreenGrabber::RequestScreenshot() {
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected())
        return GrabFailure(QCoreApplication::translate(
            "ScreenGrab", "нет сеансовой шины D-Bus; установите dbus-user-session "
                          "и войдите в сеанс заново"));
    // Subscribed before the first call: the answer may come at once.
    TPortalRequests& requests = TPortalRequests::Get();
    const TPicturesFolder pictures = EnsurePicturesFolder();
    static std::atomic<unsigned> Counter{0};
    const QString token = QStringLiteral("zarbix%1").arg(++Counter);
    QDBusMessage call = QDBusMessage::createMethodCall(PortalService, PortalPath,
                                                       ScreenshotInterface, "Screenshot");
    call << QString() << QVariantMap{{"handle_token", token}, {"interactive", false}};
    const QDBusMessage reply = bus.call(call, QDBus::Block, FTimes.CallMs);
    if (reply.type() == QDBusMessage::ErrorMessage) {
        if (reply.errorName() == QLatin1String("org.freedesktop.DBus.Error.NoReply") ||
            reply.errorName() == QLatin1String("org.freedesktop.DBus.Error.Timeout"))
            return NoPortal(
                QCoreApplication::translate("ScreenGrab", "портал снимков экрана не отвечает"));
        return NoPortal(QCoreApplication::translate("ScreenGrab", "нет портала снимков экрана"));
    }
    // An older portal names a request path of its own; its answer may have
    // come already, and is kept for it.
    QString path = reply.arguments().value(0).value<QDBusObjectPath>().path();
    if (path.isEmpty()) path = RequestPath(bus, token);

    FCancelled = false;
    if (!WaitForAnswer(path)) {
        requests.Abandon(path);
        if (FCancelled)
            return GrabFailure(QCoreApplication::translate("ScreenGrab", "снимок экрана отменён"));
        return GrabFailure(QCoreApplication::translate(
                               "ScreenGrab", "рабочий стол не прислал снимок за %1 с; если он "
                                             "спрашивал, можно ли делать снимки экрана, повторите "
                                             "захват и ответьте «Разрешить»")
                               .arg(FTimes.ResponseMs / 1000));
    }
    const TPortalAnswer answer = *requests.Take(path);
    if (answer.Code != 0) return GrabFailure(Refusal(bus, FTimes.CallMs, answer.Code, pictures));
    const QString name = ScreenshotFile(answer.Results);
    if (name.isEmpty())
        return GrabFailure(QCoreApplication::translate(
                               "ScreenGrab", "портал снимков экрана прислал не имя файла (%1)")
                               .arg(answer.Results.value(QStringLiteral("uri")).toString()));
    const TPortalFile file = TakePortalFile(name);
    if (!file.Error.isEmpty()) return GrabFailure(file.Error);
    const QImage screen = QImage::fromData(file.Data);
    if (screen.isNull())
        return GrabFailure(QCoreApplication::translate(
                               "ScreenGrab",
                               "портал снимков экрана прислал файл, который не читается как "
                               "картинка (%1)")
                               .arg(name));
    return {screen.convertToFormat(QImage::Format_RGB32), {}, file.Warning};
}

TGrabResult TPortalScreenGrabber::Grab(const TRect32& Rect) {
    if (Rect.Right <= Rect.Left || Rect.Bottom <= Rect.Top) return {};
    QElapsedTimer clock;
    clock.start();
    TGrabResult screen = RequestScreenshot();
    PortalMs = clock.elapsed();
    AllPortalMs += PortalMs;
    ++Grabs;
    if (!screen.Ok()) return screen;
    return {CutPicture(screen.Picture, QPoint(0, 0), Rect), {}, screen.Warning};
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
