// A screenshot portal for tests, on the session bus it is started with. It
// owns org.freedesktop.portal.Desktop (and the permission store's name) and
// answers every Screenshot call as its first argument says:
//   answer FILE        the Response with FILE, after the call's reply
//   other-path FILE    the Response with FILE on a request path of its own,
//                      before the call's reply that names that path
//   refuse CODE        the Response CODE
//   deny               the Response 2, and a "no" to screenshots in the
//                      permission store, as GNOME keeps the answer "Deny"
//   needs-folder DIR FILE  the Response with FILE while DIR is a folder,
//                      else the Response 1 (the KDE portal without Pictures)
//   silent FILE        no Response until the method Answer of
//                      org.zarbix.FakePortal at /control sends it with FILE
// It prints "ready" once it owns its names.
#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusContext>
#include <QDBusMessage>
#include <QDBusMetaType>
#include <QDBusObjectPath>
#include <QDBusVariant>
#include <QFileInfo>
#include <QMap>
#include <QStringList>
#include <QUrl>
#include <QVariantMap>

#include <cstdio>

namespace {

using TPermissions = QMap<QString, QStringList>;

QStringList Args;

QString Arg(int Index) {
    return Args.value(Index);
}

QVariantMap FileResults(const QString& File) {
    return {{QStringLiteral("uri"), QUrl::fromLocalFile(File).toString()}};
}

} // namespace

class TScreenshot : public QObject, protected QDBusContext {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.portal.Screenshot")

public:
    QString LastCaller;
    QString LastPath;

    void Respond(uint Code, const QVariantMap& Results) {
        QDBusMessage signal = QDBusMessage::createTargetedSignal(
            LastCaller, LastPath, QStringLiteral("org.freedesktop.portal.Request"),
            QStringLiteral("Response"));
        signal << Code << Results;
        QDBusConnection::sessionBus().send(signal);
    }

public slots:
    QDBusObjectPath Screenshot(const QString& /*Parent*/, const QVariantMap& Options) {
        LastCaller = message().service();
        QString sender = LastCaller.mid(1);
        sender.replace('.', '_');
        const QString requests =
            QStringLiteral("/org/freedesktop/portal/desktop/request/") + sender;
        LastPath = requests + '/' + Options.value(QStringLiteral("handle_token")).toString();
        const QString mode = Arg(1);
        if (mode == QLatin1String("other-path")) {
            LastPath = requests + QStringLiteral("/other");
            Respond(0, FileResults(Arg(2)));
            return QDBusObjectPath(LastPath);
        }
        setDelayedReply(true);
        QDBusConnection::sessionBus().send(
            message().createReply(QVariant::fromValue(QDBusObjectPath(LastPath))));
        if (mode == QLatin1String("answer"))
            Respond(0, FileResults(Arg(2)));
        else if (mode == QLatin1String("refuse"))
            Respond(Arg(2).toUInt(), {});
        else if (mode == QLatin1String("deny"))
            Respond(2, {});
        else if (mode == QLatin1String("needs-folder"))
            QFileInfo(Arg(2)).isDir() ? Respond(0, FileResults(Arg(3))) : Respond(1, {});
        return {};
    }
};

class TControl : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.zarbix.FakePortal")

public:
    explicit TControl(TScreenshot& Screenshot) : FScreenshot(Screenshot) {}

public slots:
    void Answer() { FScreenshot.Respond(0, FileResults(Arg(2))); }

private:
    TScreenshot& FScreenshot;
};

class TPermissionStore : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.impl.portal.PermissionStore")

public slots:
    TPermissions Lookup(const QString& /*Table*/, const QString& /*Id*/, QDBusVariant& Data) {
        Data = QDBusVariant(QVariant(0u));
        return {{QString(), {QStringLiteral("no")}}};
    }
};

int main(int Argc, char** Argv) {
    QCoreApplication app(Argc, Argv);
    Args = app.arguments();
    qDBusRegisterMetaType<TPermissions>();
    QDBusConnection bus = QDBusConnection::sessionBus();
    TScreenshot screenshot;
    TControl control(screenshot);
    TPermissionStore store;
    const bool deny = Arg(1) == QLatin1String("deny");
    const bool ready =
        bus.registerObject(QStringLiteral("/org/freedesktop/portal/desktop"), &screenshot,
                           QDBusConnection::ExportAllSlots) &&
        bus.registerObject(QStringLiteral("/control"), &control, QDBusConnection::ExportAllSlots) &&
        (!deny || bus.registerObject(QStringLiteral("/org/freedesktop/impl/portal/PermissionStore"),
                                     &store, QDBusConnection::ExportAllSlots)) &&
        (!deny ||
         bus.registerService(QStringLiteral("org.freedesktop.impl.portal.PermissionStore"))) &&
        bus.registerService(QStringLiteral("org.freedesktop.portal.Desktop"));
    if (!ready) {
        std::fprintf(stderr, "fake_portal: %s\n", qPrintable(bus.lastError().message()));
        return 1;
    }
    std::printf("ready\n");
    std::fflush(stdout);
    return app.exec();
}

#include "fake_portal.moc"
