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
// In the mode "cast CODE" it offers org.freedesktop.portal.ScreenCast in its
// place: a session for every CreateSession, SelectSources granted (its
// options printed as a line "select KEY=VALUE ..."), Start answered with
// CODE, and for 0 with one stream (node 42 at 10,20, 640 x 480) and the
// restore token "token-2"; OpenPipeWireRemote fails, as where no PipeWire
// runs. With a third argument NODE (the mode "cast 0 NODE") the stream is
// that PipeWire node, and OpenPipeWireRemote gives a new connection to the
// PipeWire of its environment.
// It prints "ready" once it owns its names.
#include <QCoreApplication>
#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusContext>
#include <QDBusError>
#include <QDBusMessage>
#include <QDBusMetaType>
#include <QDBusObjectPath>
#include <QDBusUnixFileDescriptor>
#include <QDBusVariant>
#include <QFileInfo>
#include <QList>
#include <QMap>
#include <QStringList>
#include <QUrl>
#include <QVariantMap>

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>

namespace {

using TPermissions = QMap<QString, QStringList>;

QStringList Args;

QString Arg(int Index) {
    return Args.value(Index);
}

// A new connection to the PipeWire of this environment; -1 if none.
int ConnectToPipeWire() {
    const QByteArray path = qgetenv("XDG_RUNTIME_DIR") + "/pipewire-0";
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    if (size_t(path.size()) >= sizeof(address.sun_path)) return -1;
    std::memcpy(address.sun_path, path.constData(), size_t(path.size()));
    const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) return -1;
    if (connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof(address)) != 0) {
        close(fd);
        return -1;
    }
    return fd;
}

QVariantMap FileResults(const QString& File) {
    return {{QStringLiteral("uri"), QUrl::fromLocalFile(File).toString()}};
}

// A pair of ints, (ii) on the bus.
struct TPair {
    int First = 0;
    int Second = 0;
};

// A stream of Start's results, (ua{sv}) with its position and size.
struct TStream {
    uint Node = 0;
    TPair Position;
    TPair Size;
};

} // namespace

Q_DECLARE_METATYPE(TPair)
Q_DECLARE_METATYPE(TStream)

QDBusArgument& operator<<(QDBusArgument& Out, const TPair& Pair) {
    Out.beginStructure();
    Out << Pair.First << Pair.Second;
    Out.endStructure();
    return Out;
}

const QDBusArgument& operator>>(const QDBusArgument& In, TPair& Pair) {
    In.beginStructure();
    In >> Pair.First >> Pair.Second;
    In.endStructure();
    return In;
}

QDBusArgument& operator<<(QDBusArgument& Out, const TStream& Stream) {
    Out.beginStructure();
    Out << Stream.Node
        << QVariantMap{{QStringLiteral("position"), QVariant::fromValue(Stream.Position)},
                       {QStringLiteral("size"), QVariant::fromValue(Stream.Size)}};
    Out.endStructure();
    return Out;
}

const QDBusArgument& operator>>(const QDBusArgument& In, TStream& Stream) {
    QVariantMap properties;
    In.beginStructure();
    In >> Stream.Node >> properties;
    In.endStructure();
    return In;
}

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

class TScreenCast : public QObject, protected QDBusContext {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.portal.ScreenCast")
    Q_PROPERTY(uint AvailableSourceTypes READ SourceTypes)
    Q_PROPERTY(uint AvailableCursorModes READ CursorModes)
    Q_PROPERTY(uint version READ Version)

public:
    uint SourceTypes() const { return 1 | 2; }
    uint CursorModes() const { return 1 | 2; }
    uint Version() const { return 4; }

public slots:
    QDBusObjectPath CreateSession(const QVariantMap& Options) {
        const QString session = QStringLiteral("/org/freedesktop/portal/desktop/session/") +
                                Sender() + '/' +
                                Options.value(QStringLiteral("session_handle_token")).toString();
        return Answer(Options, 0, {{QStringLiteral("session_handle"), session}});
    }
    QDBusObjectPath SelectSources(const QDBusObjectPath& /*Session*/, const QVariantMap& Options) {
        QStringList shown;
        for (const char* key :
             {"types", "multiple", "cursor_mode", "persist_mode", "restore_token"})
            if (Options.contains(key))
                shown << QString::fromLatin1(key) + '=' + Options.value(key).toString();
        std::printf("select %s\n", qPrintable(shown.join(' ')));
        std::fflush(stdout);
        return Answer(Options, 0, {});
    }
    QDBusObjectPath Start(const QDBusObjectPath& /*Session*/, const QString& /*Parent*/,
                          const QVariantMap& Options) {
        const uint code = Arg(2).toUInt();
        QVariantMap results;
        if (code == 0) {
            const uint node = Arg(3).isEmpty() ? 42 : Arg(3).toUInt();
            results.insert(QStringLiteral("streams"),
                           QVariant::fromValue(QList<TStream>{{node, {10, 20}, {640, 480}}}));
            results.insert(QStringLiteral("restore_token"), QStringLiteral("token-2"));
        }
        return Answer(Options, code, results);
    }
    QDBusUnixFileDescriptor OpenPipeWireRemote(const QDBusObjectPath& /*Session*/,
                                               const QVariantMap& /*Options*/) {
        const int fd = Arg(3).isEmpty() ? -1 : ConnectToPipeWire();
        if (fd < 0) {
            sendErrorReply(QDBusError::NotSupported, QStringLiteral("no PipeWire here"));
            return {};
        }
        // The reply holds a copy of its own.
        QDBusUnixFileDescriptor remote(fd);
        close(fd);
        return remote;
    }

private:
    QString Sender() {
        QString sender = message().service().mid(1);
        sender.replace('.', '_');
        return sender;
    }
    // The request's path as the caller predicts it, its reply, and then its
    // Response.
    QDBusObjectPath Answer(const QVariantMap& Options, uint Code, const QVariantMap& Results) {
        const QString path = QStringLiteral("/org/freedesktop/portal/desktop/request/") + Sender() +
                             '/' + Options.value(QStringLiteral("handle_token")).toString();
        setDelayedReply(true);
        QDBusConnection::sessionBus().send(
            message().createReply(QVariant::fromValue(QDBusObjectPath(path))));
        QDBusMessage signal = QDBusMessage::createTargetedSignal(
            message().service(), path, QStringLiteral("org.freedesktop.portal.Request"),
            QStringLiteral("Response"));
        signal << Code << Results;
        QDBusConnection::sessionBus().send(signal);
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
    qDBusRegisterMetaType<TPair>();
    qDBusRegisterMetaType<TStream>();
    qDBusRegisterMetaType<QList<TStream>>();
    TScreenshot screenshot;
    TScreenCast cast;
    TControl control(screenshot);
    TPermissionStore store;
    const bool deny = Arg(1) == QLatin1String("deny");
    QObject* const desktop =
        Arg(1) == QLatin1String("cast") ? static_cast<QObject*>(&cast) : &screenshot;
    const bool ready =
        bus.registerObject(QStringLiteral("/org/freedesktop/portal/desktop"), desktop,
                           QDBusConnection::ExportAllSlots |
                               QDBusConnection::ExportAllProperties) &&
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
