#include "platform/portal/portal_requests.h"

#include "platform/portal/portal_file.h"

#include <QCoreApplication>
#include <QDBusMessage>
#include <QPointer>
#include <QUrl>

#include <algorithm>

namespace {

const QString PortalService = QStringLiteral("org.freedesktop.portal.Desktop");
const QString RequestInterface = QStringLiteral("org.freedesktop.portal.Request");

// A grab claims its answer within moments; this many unclaimed answers or
// abandoned requests are more than one process ever has open.
constexpr size_t KeptRequests = 16;

} // namespace

TPortalRequests& TPortalRequests::Get() {
    // Made again for a new application after the last one took it along.
    static QPointer<TPortalRequests> Listener;
    if (!Listener) Listener = new TPortalRequests(QCoreApplication::instance());
    return *Listener;
}

TPortalRequests::TPortalRequests(QObject* Parent)
    : QObject(Parent), FBus(QDBusConnection::sessionBus()) {
    // No path: every request object of the portal.
    FSubscribed =
        FBus.isConnected() &&
        FBus.connect(PortalService, QString(), RequestInterface, QStringLiteral("Response"), this,
                     SLOT(Receive(uint, QVariantMap, QDBusMessage)));
}

bool TPortalRequests::Has(const QString& Path) const {
    return std::any_of(FAnswers.begin(), FAnswers.end(),
                       [&](const auto& Kept) { return Kept.first == Path; });
}

std::optional<TPortalAnswer> TPortalRequests::Take(const QString& Path) {
    const auto found = std::find_if(FAnswers.begin(), FAnswers.end(),
                                    [&](const auto& Kept) { return Kept.first == Path; });
    if (found == FAnswers.end()) return std::nullopt;
    TPortalAnswer answer = std::move(found->second);
    FAnswers.erase(found);
    return answer;
}

void TPortalRequests::Abandon(const QString& Path) {
    FBus.call(QDBusMessage::createMethodCall(PortalService, Path, RequestInterface,
                                             QStringLiteral("Close")),
              QDBus::NoBlock);
    if (const std::optional<TPortalAnswer> answer = Take(Path)) {
        DeleteFile(*answer);
        return;
    }
    if (FAbandoned.size() == KeptRequests) FAbandoned.pop_front();
    FAbandoned.push_back(Path);
}

void TPortalRequests::Receive(uint Code, const QVariantMap& Results, const QDBusMessage& Message) {
    const QString path = Message.path();
    const TPortalAnswer answer{Code, Results};
    const auto abandoned = std::find(FAbandoned.begin(), FAbandoned.end(), path);
    if (abandoned != FAbandoned.end()) {
        FAbandoned.erase(abandoned);
        DeleteFile(answer);
        return;
    }
    if (FAnswers.size() == KeptRequests) FAnswers.pop_front();
    FAnswers.emplace_back(path, answer);
    emit Answered(path);
}

void TPortalRequests::DeleteFile(const TPortalAnswer& Answer) {
    const QUrl uri(Answer.Results.value(QStringLiteral("uri")).toString());
    if (Answer.Code != 0 || !uri.isLocalFile()) return;
    // Taking it checks it as for a grab; a refused file is not ours to delete.
    const TPortalFile file = TakePortalFile(uri.toLocalFile());
    if (file.Error.isEmpty()) emit LateFileDeleted(uri.toLocalFile());
}
