// Watching the screen through the desktop's screen-cast portal
// (org.freedesktop.portal.ScreenCast on the session bus), for sessions whose
// clients may not read the screen themselves (Wayland): one session with the
// portal for one monitor, whose frames come over PipeWire. The portal may
// ask the user which monitor to share; a restore token from an earlier
// session lets it skip the question.
#pragma once

#include "platform/portal/cast_frame.h"
#include "platform/portal/portal_requests.h"
#include "platform/screen_watch.h"

#include <QDBusConnection>
#include <QObject>
#include <QString>
#include <QVariantMap>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

class TPipeWireStream;

// What Start's Response tells of the shared monitor.
struct TCastStart {
    uint32_t Node = 0; // the PipeWire node of its video
    TCastArea Area;    // where it lies on the desktop; zero sizes: the frames'
    std::string RestoreToken;
};

// The first stream of Start's results ("streams", a(ua{sv}), with the
// optional "position" and "size", both (ii)); none where they name no
// stream or not in the portal's types.
std::optional<TCastStart> ParseCastStart(const QVariantMap& Results);

class TScreenCastWatch : public QObject, public TScreenWatch {
    Q_OBJECT

public:
    explicit TScreenCastWatch(std::string RestoreToken);
    // Stops the frames and closes the portal's session.
    ~TScreenCastWatch() override;

    void Start(std::function<void(const QString& Why)> Done) override;
    TGrabResult Look(const TRect32& Rect) override;
    std::string RestoreToken() const override { return FRestoreToken; }
    bool ServesCaptures() const override { return true; }

private slots:
    void SessionClosed(const QVariantMap& Details);

private:
    using TThen = std::function<void(const TPortalAnswer&)>;

    // The steps, each started by the answer to the one before.
    void ReadProperties();
    void CreateSession();
    void SelectSources();
    void StartCast();
    void OpenRemote(uint32_t Node);
    // Calls Method of the portal with Arguments, whose options carry Token;
    // Then gets the portal's Response to that request.
    void Ask(const QString& Method, const QList<QVariant>& Arguments, const QString& Token,
             TThen Then);
    void TakeAnswer();
    void Finish(const QString& Why);
    void End(const QString& Why);
    QString NewToken();

    QDBusConnection FBus;
    std::function<void(const QString&)> FDone;
    std::string FRestoreToken;
    // What the portal offers: its interface's version and cursor modes.
    uint FVersion = 1;
    uint FCursorModes = 0;
    QString FSession; // the session's object path, once made
    QString FWaiting; // the request whose Response is awaited
    TThen FThen;
    TCastArea FArea;
    bool FLooking = false;
    bool FEnded = false;
    TFrameSlot FFrames;
    std::unique_ptr<TPipeWireStream> FStream;
};
