/*
 * Hands each look to an owned screen grabber, or refuses every look with one fixed reason. Neither
 * kind has anything to wait for, so Done runs inside Start, before it returns, and OnEnded is
 * never told.
 */
#include "platform/screen_watch.h"

namespace {

class TGrabberWatch : public TScreenWatch {
public:
    explicit TGrabberWatch(std::unique_ptr<TScreenGrabber> Grabber)
        : FGrabber(std::move(Grabber)) {}

    // The empty Why reports success; Look does not depend on this call.
    void Start(std::function<void(const QString& Why)> Done) override { Done(QString()); }
    TGrabResult Look(const TRect32& Rect) override { return FGrabber->Grab(Rect); }

private:
    std::unique_ptr<TScreenGrabber> FGrabber;
};

class TUnavailableWatch : public TScreenWatch {
public:
    explicit TUnavailableWatch(QString Why) : FWhy(std::move(Why)) {}

    void Start(std::function<void(const QString& Why)> Done) override { Done(FWhy); }
    TGrabResult Look(const TRect32&) override { return GrabFailure(FWhy); }

private:
    QString FWhy;
};

} // namespace

std::unique_ptr<TScreenWatch> MakeGrabberWatch(std::unique_ptr<TScreenGrabber> Grabber) {
    return std::make_unique<TGrabberWatch>(std::move(Grabber));
}

std::unique_ptr<TScreenWatch> MakeUnavailableWatch(const QString& Why) {
    return std::make_unique<TUnavailableWatch>(Why);
}
