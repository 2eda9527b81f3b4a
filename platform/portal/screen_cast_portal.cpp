/*
 * Runs a screen cast through the desktop portal, from the first question to cutting pictures out
 * of its frames. Start leads through a chain of asynchronous steps: read the properties, create a
 * session, select the sources, start the cast, open the PipeWire remote. Each step begins in the
 * handler of the one before, and a failure anywhere leads to Finish. Once the stream runs, Look
 * serves the newest frame, and End reports the stop through OnEnded instead. FWaiting and FThen
 * hold the single request in progress, so requests must not overlap.
 */
#include "platform/portal/screen_cast_portal.h"

#include "platform/portal/pipewire_stream.h"

#include <QCoreApplication>
#include <QDBusArgument>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDBusPendingCallWatcher>
#include <QDBusUnixFileDescriptor>
#include <QDBusVariant>

#include <fcntl.h>

namespace {

const QString PortalService = QStringLiteral("org.freedesktop.portal.Desktop");
const QString PortalPath = QStringLiteral("/org/freedesktop/portal/desktop");
const QString ScreenCastInterface = QStringLiteral("org.freedesktop.portal.ScreenCast");
const QString SessionInterface = QStringLiteral("org.freedesktop.portal.Session");

// The portal's codes: source type monitor, cursor mode hidden, persist mode
// "until revoked", and the Response code of a request the user cancelled.
constexpr uint SourceMonitor = 1;
// A bit in AvailableCursorModes as well as the value sent as cursor_mode.
constexpr uint CursorHidden = 1;
constexpr uint PersistUntilRevoked = 2;
constexpr uint CodeCancelled = 1;
// The interface's version from which SelectSources takes persist_mode and
// restore_token.
constexpr uint PersistVersion = 4;

// The words for a watch that cannot begin or has ended.
QString NoScreenCast() {
    return QCoreApplication::translate("ScreenGrab",
                                       "рабочий стол не предлагает трансляцию экрана");
}

// A pair of ints (ii) under Key of Properties, if it is one.
std::optional<std::pair<int, int>> IntPair(const QVariantMap& Properties, const QString& Key) {
    const QVariant value = Properties.value(Key);
    // A structure inside a D-Bus variant arrives undecoded as a QDBusArgument; a plain value or a
    // missing key does not convert.
    if (!value.canConvert<QDBusArgument>()) return std::nullopt;
    const auto argument = value.value<QDBusArgument>();
    // Reading must follow the actual types, so the signature is checked before anything is
    // extracted.
    if (argument.currentSignature() != QLatin1String("(ii)")) return std::nullopt;
    int first = 0;
    int second = 0;
    argument.beginStructure();
    argument >> first >> second;
    argument.endStructure();
    return std::pair(first, second);
}

} // namespace

// Gives the first stream of the answer, or nothing when "streams" is missing, has another type or
// is an empty list.
std::optional<TCastStart> ParseCastStart(const QVariantMap& Results) {
    const QVariant streams = Results.value(QStringLiteral("streams"));
    if (!streams.canConvert<QDBusArgument>()) return std::nullopt;
    const auto argument = streams.value<QDBusArgument>();
    if (argument.currentSignature() != QLatin1String("a(ua{sv})")) return std::nullopt;
    std::optional<TCastStart> first;
    argument.beginArray();
    while (!argument.atEnd()) {
        uint node = 0;
        QVariantMap properties;
        argument.beginStructure();
        argument >> node >> properties;
        argument.endStructure();
        // Later streams are still read in full, because the array has to be walked to its end
        // before endArray.
        if (first) continue;
        first.emplace();
        first->Node = node;
        if (const auto position = IntPair(properties, QStringLiteral("position"))) {
            first->Area.X = position->first;
            first->Area.Y = position->second;
        }
        // A size that is not one leaves the frames' own.
        if (const auto size = IntPair(properties, QStringLiteral("size"));
            size && size->first > 0 && size->second > 0) {
            first->Area.Width = size->first;
            first->Area.Height = size->second;
        }
    }
    argument.endArray();
    if (first)
        first->RestoreToken =
            Results.value(QStringLiteral("restore_token")).toString().toStdString();
    return first;
}

TScreenCastWatch::TScreenCastWatch(std::string RestoreToken)
    : FBus(QDBusConnection::sessionBus()), FRestoreToken(std::move(RestoreToken)) {}

TScreenCastWatch::~TScreenCastWatch() {
    // The stream goes first: its thread puts frames into FFrames and calls back into this object.
    FStream.reset();
    // A request may still be open with the user. Abandoning it closes the dialog's request and has
    // a late answer discarded.
    if (!FWaiting.isEmpty()) TPortalRequests::Get().Abandon(FWaiting);
    if (!FSession.isEmpty())
        FBus.call(QDBusMessage::createMethodCall(PortalService, FSession, SessionInterface,
                                                 QStringLiteral("Close")),
                  QDBus::NoBlock);
}

void TScreenCastWatch::Start(std::function<void(const QString& Why)> Done) {
    FDone = std::move(Done);
    if (!FBus.isConnected()) {
        Finish(QCoreApplication::translate("ScreenGrab", "нет сеансовой шины D-Bus"));
        return;
    }
    // Subscribed before the first request: its answer may come at once.
    TPortalRequests& requests = TPortalRequests::Get();
    // The listener is shared by the whole process, so answers to other requests arrive here too
    // and are told apart by their path.
    connect(&requests, &TPortalRequests::Answered, this, [this](const QString& Path) {
        if (Path == FWaiting) TakeAnswer();
    });
    ReadProperties();
}

QString TScreenCastWatch::NewToken() {
    // Shared by all watches, so that two of them in one process do not ask for the same request
    // path.
    static uint Counter = 0;
    return QStringLiteral("zarbixcast%1").arg(++Counter);
}

void TScreenCastWatch::ReadProperties() {
    QDBusMessage call = QDBusMessage::createMethodCall(
        PortalService, PortalPath, QStringLiteral("org.freedesktop.DBus.Properties"),
        QStringLiteral("GetAll"));
    call << ScreenCastInterface;
    auto* watcher = new QDBusPendingCallWatcher(FBus.asyncCall(call), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this, [this](QDBusPendingCallWatcher* W) {
        W->deleteLater();
        const QDBusMessage reply = W->reply();
        // A failed call becomes an empty map. The source types then read as 0, and the test below
        // refuses it like a portal without monitors.
        const QVariantMap properties = reply.type() == QDBusMessage::ReplyMessage
                                           ? qdbus_cast<QVariantMap>(reply.arguments().value(0))
                                           : QVariantMap();
        const uint sources = properties.value(QStringLiteral("AvailableSourceTypes")).toUInt();
        // The types are bits: 3 passes because 3 & 1 is 1, while 2 alone does not.
        if (!(sources & SourceMonitor)) {
            Finish(NoScreenCast());
            return;
        }
        // A portal that names no version counts as 1, which is below PersistVersion, so it is not
        // sent options it may not know.
        FVersion = properties.value(QStringLiteral("version"), 1u).toUInt();
        FCursorModes = properties.value(QStringLiteral("AvailableCursorModes")).toUInt();
        CreateSession();
    });
}

// A portal method answers twice: its reply names a request object, and that object's Response
// signal brings the result. This handles the first half and parks Then for TakeAnswer, which
// handles the second. Token must be the handle_token in Arguments, since the path may have to be
// built from it.
void TScreenCastWatch::Ask(const QString& Method, const QList<QVariant>& Arguments,
                           const QString& Token, TThen Then) {
    QDBusMessage call =
        QDBusMessage::createMethodCall(PortalService, PortalPath, ScreenCastInterface, Method);
    call.setArguments(Arguments);
    // The watch is both the watcher's parent and the receiver of the signal, so no handler runs
    // after the watch has gone.
    auto* watcher = new QDBusPendingCallWatcher(FBus.asyncCall(call), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this,
            [this, Token, Then = std::move(Then)](QDBusPendingCallWatcher* W) {
                W->deleteLater();
                const QDBusMessage reply = W->reply();
                if (reply.type() != QDBusMessage::ReplyMessage) {
                    Finish(NoScreenCast() + QStringLiteral(" (") + reply.errorMessage() + ')');
                    return;
                }
                // An older portal names a request path of its own.
                QString path = reply.arguments().value(0).value<QDBusObjectPath>().path();
                if (path.isEmpty()) {
                    // Builds the path by the portal's own rule. For the bus name :1.42 and the
                    // token zarbixcast1 it ends in /request/1_42/zarbixcast1.
                    QString sender = FBus.baseService().mid(1);
                    sender.replace('.', '_');
                    path = PortalPath + QStringLiteral("/request/") + sender + '/' + Token;
                }
                FWaiting = path;
                FThen = Then;
                // The answer can overtake the reply. Its signal was then ignored above, because
                // FWaiting did not hold this path yet, so it has to be collected here.
                if (TPortalRequests::Get().Has(path)) TakeAnswer();
            });
}

void TScreenCastWatch::TakeAnswer() {
    const std::optional<TPortalAnswer> answer = TPortalRequests::Get().Take(FWaiting);
    // The answer can be taken once; a second notice for the same path finds nothing and changes
    // nothing.
    if (!answer) return;
    FWaiting.clear();
    // The request state is emptied before the next step runs, so that step finds room for a
    // request of its own. It also keeps the destructor from abandoning a request that was already
    // answered.
    const TThen then = std::move(FThen);
    FThen = nullptr;
    if (answer->Code == CodeCancelled) {
        Finish(QCoreApplication::translate("ScreenGrab", "пользователь не дал показать экран"));
        return;
    }
    if (answer->Code != 0) {
        Finish(QCoreApplication::translate(
                   "ScreenGrab", "рабочий стол отказал в трансляции экрана (ответ портала %1)")
                   .arg(answer->Code));
        return;
    }
    then(*answer);
}

void TScreenCastWatch::CreateSession() {
    const QString token = NewToken();
    // Two separate tokens: the first names the request, the second the session it creates.
    const QVariantMap options{{QStringLiteral("handle_token"), token},
                              {QStringLiteral("session_handle_token"), NewToken()}};
    Ask(QStringLiteral("CreateSession"), {options}, token, [this](const TPortalAnswer& Answer) {
        // The handle is kept as text, empty while there is no session; later calls wrap it as an
        // object path, the type their signature demands.
        FSession = Answer.Results.value(QStringLiteral("session_handle")).toString();
        if (FSession.isEmpty()) {
            Finish(NoScreenCast() +
                   QCoreApplication::translate("ScreenGrab", " (портал не назвал сеанс)"));
            return;
        }
        // Can be subscribed to only now, since the session's path was not known before. From here
        // on the user may stop the cast from the desktop at any time.
        FBus.connect(PortalService, FSession, SessionInterface, QStringLiteral("Closed"), this,
                     SLOT(SessionClosed(QVariantMap)));
        SelectSources();
    });
}

void TScreenCastWatch::SelectSources() {
    const QString token = NewToken();
    QVariantMap options{{QStringLiteral("handle_token"), token},
                        {QStringLiteral("types"), SourceMonitor},
                        {QStringLiteral("multiple"), false}};
    // Asked for only when offered. Missing cursor modes were read as 0, and the choice is then
    // left to the portal.
    if (FCursorModes & CursorHidden) options.insert(QStringLiteral("cursor_mode"), CursorHidden);
    if (FVersion >= PersistVersion) {
        options.insert(QStringLiteral("persist_mode"), PersistUntilRevoked);
        // Without a token the portal is still asked to remember the permission, so that a later
        // watch may receive one.
        if (!FRestoreToken.empty())
            options.insert(QStringLiteral("restore_token"), QString::fromStdString(FRestoreToken));
    }
    // The answer to this step holds nothing that is needed; arriving with code 0 is enough to go
    // on.
    Ask(QStringLiteral("SelectSources"), {QVariant::fromValue(QDBusObjectPath(FSession)), options},
        token, [this](const TPortalAnswer&) { StartCast(); });
}

void TScreenCastWatch::StartCast() {
    const QString token = NewToken();
    Ask(QStringLiteral("Start"),
        {QVariant::fromValue(QDBusObjectPath(FSession)), QString(),
         QVariantMap{{QStringLiteral("handle_token"), token}}},
        token, [this](const TPortalAnswer& Answer) {
            const std::optional<TCastStart> start = ParseCastStart(Answer.Results);
            if (!start) {
                Finish(NoScreenCast() +
                       QCoreApplication::translate("ScreenGrab", " (портал не назвал поток)"));
                return;
            }
            FArea = start->Area;
            // A portal that keeps no permission gives no token: the old one
            // is no use any more either.
            FRestoreToken = start->RestoreToken;
            OpenRemote(start->Node);
        });
}

// This call has no request object: the descriptor comes in the reply itself, so it does not go
// through Ask.
void TScreenCastWatch::OpenRemote(uint32_t Node) {
    QDBusMessage call = QDBusMessage::createMethodCall(
        PortalService, PortalPath, ScreenCastInterface, QStringLiteral("OpenPipeWireRemote"));
    call << QVariant::fromValue(QDBusObjectPath(FSession)) << QVariantMap();
    auto* watcher = new QDBusPendingCallWatcher(FBus.asyncCall(call), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this,
            [this, Node](QDBusPendingCallWatcher* W) {
                W->deleteLater();
                const QDBusMessage reply = W->reply();
                const auto remote = reply.arguments().value(0).value<QDBusUnixFileDescriptor>();
                if (reply.type() != QDBusMessage::ReplyMessage || !remote.isValid()) {
                    Finish(
                        QCoreApplication::translate("ScreenGrab", "портал не открыл PipeWire (%1)")
                            .arg(reply.errorMessage()));
                    return;
                }
                // The stream's thread tells this thread; a call queued for a
                // watch that has gone is dropped with it.
                FStream = std::make_unique<TPipeWireStream>(FFrames, [this](const QString& Why) {
                    // Queued, so End runs on the watch's thread and not before this handler has
                    // returned. FLooking is settled by then, even when the stream breaks down at
                    // once.
                    QMetaObject::invokeMethod(
                        this, [this, Why] { End(Why); }, Qt::QueuedConnection);
                });
                // The reply's descriptor is closed together with remote, and Connect closes the
                // one it is given, so it gets a duplicate. The 3 asks for a number of at least 3,
                // clear of standard input, output and error.
                const QString why =
                    FStream->Connect(fcntl(remote.fileDescriptor(), F_DUPFD_CLOEXEC, 3), Node);
                if (!why.isEmpty()) FStream.reset();
                // Set before Finish tells the caller, so that from then on an end goes to OnEnded.
                // An empty reason means success in Finish.
                FLooking = why.isEmpty();
                Finish(why);
            });
}

// Tells the starter once how the start went. The callback is moved out before it is called, so
// whatever it sets off cannot make it run a second time; later calls return at once.
void TScreenCastWatch::Finish(const QString& Why) {
    if (!FDone) return;
    const auto done = std::move(FDone);
    FDone = nullptr;
    done(Why);
}

void TScreenCastWatch::SessionClosed(const QVariantMap& /*Details*/) {
    // Emptied so that the destructor does not send Close to it again.
    FSession.clear(); // closed already
    End(QCoreApplication::translate("ScreenGrab",
                                    "трансляция экрана остановлена на рабочем столе"));
}

void TScreenCastWatch::End(const QString& Why) {
    if (FEnded) return;
    FEnded = true;
    // Its thread has told all it will; no frame comes after this one.
    FStream.reset();
    FFrames.Clear();
    // Before the picture runs, the end is the outcome of the start and belongs to the starter's
    // callback. Afterwards that callback has been used up, and OnEnded takes the news.
    if (!FLooking) {
        Finish(Why);
        return;
    }
    FLooking = false;
    if (OnEnded) OnEnded(Why);
}

TGrabResult TScreenCastWatch::Look(const TRect32& Rect) {
    // The shared pointer keeps this frame alive while it is being cut, even if the stream's thread
    // puts a newer one in its place meanwhile.
    const std::shared_ptr<const TCastFrame> frame = FEnded ? nullptr : FFrames.Latest();
    if (!frame)
        return GrabFailure(
            FEnded
                ? QCoreApplication::translate("ScreenGrab", "трансляция экрана закончилась")
                : QCoreApplication::translate("ScreenGrab", "трансляция экрана ещё не началась"));
    // Rect and the area the portal named for the stream go in together, because the frame alone
    // does not say where on the desktop it lies.
    return {CutCastFrame(*frame, FArea, Rect), {}};
}
