// A session listener that passes every call on to the one that listened
// before it, for as long as it lives: a test overrides the call it hears or
// changes on its way.
#pragma once

#include "session/game_session.h"

class TSessionRelay : public TSessionListener {
public:
    explicit TSessionRelay(TGameSession& Session) : FSession(Session), FInner(Session.Listener()) {
        FSession.SetListener(this);
    }
    ~TSessionRelay() override { FSession.SetListener(&FInner); }
    TSessionRelay(const TSessionRelay&) = delete;
    TSessionRelay& operator=(const TSessionRelay&) = delete;

    void SearchStarted(TSearchCause Cause) override { FInner.SearchStarted(Cause); }
    void SearchProgress(const TSearchRunner::TProgress& P) override { FInner.SearchProgress(P); }
    void SearchFinished(const TSearchOutcome& Outcome) override { FInner.SearchFinished(Outcome); }
    void CaptureReported(const TCaptureReport& Report) override { FInner.CaptureReported(Report); }
    void DesktopWait(bool Waiting) override { FInner.DesktopWait(Waiting); }
    void GameBoardChanged() override { FInner.GameBoardChanged(); }
    void WatchStopped(const QString& Why) override { FInner.WatchStopped(Why); }
    bool WatchBusy() const override { return FInner.WatchBusy(); }
    QRegion WatchLeftOut() const override { return FInner.WatchLeftOut(); }
    std::optional<TCaptureReport> WatchCapture(bool Locate) override {
        return FInner.WatchCapture(Locate);
    }

private:
    TGameSession& FSession;
    TSessionListener& FInner;
};
