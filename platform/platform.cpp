#include "platform/platform.h"

#include "platform/hot_key.h"
#include "platform/x11/hot_key_x11.h"
#include "platform/x11/screen_grab_x11.h"

#include <QGuiApplication>

namespace {

// Where no grab works: the full-size black picture of a failed grab.
class TNoScreenGrabber : public TScreenGrabber {
public:
    QImage Grab(const TRect32& Rect) override { return BlackPicture(Rect); }
};

} // namespace

TSession CurrentSession() {
    return QGuiApplication::platformName() == QLatin1String("xcb") ? TSession::X11
                                                                   : TSession::Other;
}

std::unique_ptr<TScreenGrabber> CreateScreenGrabber() {
    switch (CurrentSession()) {
    case TSession::X11:
        return std::make_unique<TX11ScreenGrabber>();
    case TSession::Other:
        break;
    }
    return std::make_unique<TNoScreenGrabber>();
}

std::unique_ptr<THotKeyBackend> CreateHotKeyBackend(THotKey& Owner) {
    switch (CurrentSession()) {
    case TSession::X11:
        return std::make_unique<TX11HotKey>(Owner);
    case TSession::Other:
        break;
    }
    return nullptr;
}

QImage GrabScreen(const TRect32& Rect) {
    return CreateScreenGrabber()->Grab(Rect);
}
