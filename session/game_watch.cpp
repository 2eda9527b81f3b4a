#include "session/game_watch.h"

#include <QPainter>

#include <algorithm>

namespace {

// Whether A and B, pictures of Area, agree outside LeftOut (screen pixels).
bool Agree(const QImage& A, const QImage& B, const TRect32& Area, const QRegion& LeftOut) {
    const QRegion out = LeftOut.translated(-Area.Left, -Area.Top) & QRect(QPoint(0, 0), A.size());
    if (out.isEmpty() || A.size() != B.size()) return A == B;
    QImage a = A, b = B;
    for (QImage* picture : {&a, &b}) {
        QPainter painter(picture);
        for (const QRect& r : out) painter.fillRect(r, Qt::black);
    }
    return a == b;
}

} // namespace

TGameWatch::TGameWatch(THooks Hooks) : FHooks(std::move(Hooks)) {
    FTimer.setSingleShot(true);
    QObject::connect(&FTimer, &QTimer::timeout, [this] { Schedule(Step(FClock.elapsed())); });
    FClock.start();
}

TGameWatch::~TGameWatch() {
    FTimer.stop();
    if (FWatch) FWatch->OnEnded = nullptr;
}

void TGameWatch::Start(std::unique_ptr<TScreenWatch> Watch) {
    Stop();
    FRetired.reset();
    FWatch = std::move(Watch);
    FSettled = {};
    FMoving = false;
    FWaiting = false;
    TScreenWatch* const watch = FWatch.get();
    watch->OnEnded = [this, watch](const QString& Why) {
        if (watch != FWatch.get() || !FRunning) return;
        FInCallback = true;
        Ended(Why);
        FInCallback = false;
    };
    FInCallback = true;
    watch->Start([this, watch](const QString& Why) {
        // A Stop or another Start meanwhile has let this watch go.
        if (watch != FWatch.get()) return;
        const bool nested = FInCallback;
        FInCallback = true;
        if (Why.isEmpty()) {
            FRunning = true;
            if (FHooks.Started) FHooks.Started();
            Schedule(0);
        } else {
            Ended(Why);
        }
        FInCallback = nested;
    });
    FInCallback = false;
}

void TGameWatch::Stop() {
    FRunning = false;
    FTimer.stop();
    if (!FInCallback) FRetired.reset();
    if (!FWatch) return;
    FWatch->OnEnded = nullptr;
    // From within the watch's own callbacks it goes later, once they returned.
    if (FInCallback)
        FRetired = std::move(FWatch);
    else
        FWatch.reset();
}

std::string TGameWatch::RestoreToken() const {
    return FWatch && FRunning ? FWatch->RestoreToken() : std::string();
}

TScreenWatch* TGameWatch::CaptureSource() const {
    return FRunning && FWatch && FWatch->ServesCaptures() ? FWatch.get() : nullptr;
}

void TGameWatch::Ended(const QString& Why) {
    Stop();
    if (FHooks.Stopped) FHooks.Stopped(Why);
}

void TGameWatch::Schedule(int Ms) {
    if (Ms >= 0 && FRunning) FTimer.start(Ms);
}

void TGameWatch::Settle() {
    if (!FRunning) return;
    FMoving = false;
    FArea = FHooks.Area();
    const TGrabResult look = FWatch->Look(FArea);
    FSettled = look.Ok() ? look.Picture : QImage();
}

int TGameWatch::Step(int64_t Now) {
    FRetired.reset();
    if (!FRunning) return -1;
    // The capture asked for runs the event loop in its waits, where no look
    // may start another.
    if (FCapturing || (FHooks.Busy && FHooks.Busy())) return LookIntervalMs;

    // Step 1. A capture is due: the picture stood still by the at-rest rule,
    // or it kept changing past the rule's limit (a capture would read it so
    // too), or a capture that found nothing is tried again.
    const auto capture = [&] {
        FMoving = false;
        // A Stop meanwhile (the window closes) lets the watch go only once
        // the capture, which may read through it, has returned.
        FInCallback = true;
        FCapturing = true;
        const TWatchSight sight = FHooks.Capture();
        FCapturing = false;
        FInCallback = false;
        // The capture may have stopped watching (a closing window).
        if (!FRunning) return -1;
        FWaiting = sight == TWatchSight::NoBoard || sight == TWatchSight::Failed;
        FWaitingSince = Now;
        // The session settles after every capture; an owner that does not
        // gets the picture settled here.
        if (FSettled.isNull()) Settle();
        return LookIntervalMs;
    };
    if (FWaiting) return Now - FWaitingSince >= RetryIntervalMs ? capture() : LookIntervalMs;

    // Step 2. Look, and compare with the picture the board was read from.
    const TRect32 area = FHooks.Area();
    if (area != FArea) {
        // A new capture point: whatever shows there is read once it stands.
        FArea = area;
        FSettled = {};
        FMoving = false;
    }
    const TGrabResult look = FWatch->Look(area);
    // No picture yet (a stream's first frame has not come): look again soon.
    if (!look.Ok()) return LookIntervalMs;
    const QRegion leftOut = FHooks.LeftOut ? FHooks.LeftOut() : QRegion();
    if (!FSettled.isNull() && Agree(look.Picture, FSettled, area, leftOut)) {
        FMoving = false;
        return LookIntervalMs;
    }

    // Step 3. It differs: read it once two looks RestCheckMs apart agree.
    const int restCheckMs = std::max(1, FHooks.RestCheckMs ? FHooks.RestCheckMs() : 0);
    if (FMoving && Agree(look.Picture, FLast, area, leftOut)) {
        FSettled = {};
        return capture();
    }
    if (!FMoving) {
        FMoving = true;
        FMovingSince = Now;
        if (FHooks.Moved) FHooks.Moved();
    }
    FLast = look.Picture;
    const int restLimitMs = FHooks.RestLimitMs ? FHooks.RestLimitMs() : 0;
    if (Now - FMovingSince >= restLimitMs && Now > FMovingSince) {
        FSettled = {};
        return capture();
    }
    return restCheckMs;
}
