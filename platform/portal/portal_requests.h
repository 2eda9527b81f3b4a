// The answers to this process's requests to the desktop portal. The portal
// answers a request with the Response signal of its request object. One
// subscription to that signal on every path, made before the first call,
// keeps each answer by its path until it is claimed: an answer that comes
// before the caller knows its path (an older portal names a path of its own
// in the call's reply) is not lost. A request given up on is closed, and the
// file of an answer that still comes for it is deleted.
#pragma once

#include <QDBusConnection>
#include <QObject>
#include <QString>
#include <QVariantMap>

#include <deque>
#include <optional>
#include <utility>

class QDBusMessage;

// One answer: 0 done, 1 cancelled by the user, 2 ended otherwise; Results
// holds "uri" for a screenshot.
struct TPortalAnswer {
    uint Code = 2;
    QVariantMap Results;
};

class TPortalRequests : public QObject {
    Q_OBJECT

public:
    // The one listener of the session bus, made and subscribed on first use
    // (on the thread that runs the grabs), deleted with the application.
    static TPortalRequests& Get();

    bool Subscribed() const { return FSubscribed; }
    // True when an answer for Path has come and is not yet taken.
    bool Has(const QString& Path) const;
    // The answer that came for Path, once; none if none has come yet.
    std::optional<TPortalAnswer> Take(const QString& Path);
    // Gives up on the request at Path: asks the portal to close it, and
    // deletes the file of an answer that has come or still comes for it.
    void Abandon(const QString& Path);

signals:
    void Answered(const QString& Path);
    // A file of an abandoned request was taken and deleted.
    void LateFileDeleted(const QString& File);

private slots:
    void Receive(uint Code, const QVariantMap& Results, const QDBusMessage& Message);

private:
    explicit TPortalRequests(QObject* Parent);
    void DeleteFile(const TPortalAnswer& Answer);

    QDBusConnection FBus;
    bool FSubscribed = false;
    // Answers not yet claimed and requests given up on, oldest first, each
    // list bounded: answers nobody claims must not pile up.
    std::deque<std::pair<QString, TPortalAnswer>> FAnswers;
    std::deque<QString> FAbandoned;
};
