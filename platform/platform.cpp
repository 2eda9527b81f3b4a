/*
 * Picks the screen and hot-key implementations at run time from Qt's platform plugin and
 * WAYLAND_DISPLAY. The grabber and the watch follow CurrentSession, while the compositor test and
 * the hot key look at the plugin alone, so under Xwayland these two still take the X11 path. Each
 * call decides anew.
 */
#include "platform/platform.h"

#include "platform/hot_key.h"
#include "platform/portal/screen_cast_portal.h"
#include "platform/portal/screen_grab_portal.h"
#include "platform/x11/hot_key_x11.h"
#include "platform/x11/screen_grab_x11.h"
#include "platform/x11/window_geometry_x11.h"

#include <QCoreApplication>
#include <QGuiApplication>

TSession CurrentSession() {
    const QString Plugin = QGuiApplication::platformName();
    if (Plugin.startsWith(QLatin1String("wayland"))) return TSession::Wayland;
    // Plugins such as offscreen end here, so WAYLAND_DISPLAY matters only to xcb.
    if (Plugin != QLatin1String("xcb")) return TSession::Other;
    // Xwayland's root window shows only the X clients, not the desktop.
    return qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY") ? TSession::X11 : TSession::Wayland;
}

bool HasCompositor() {
    if (QGuiApplication::platformName() != QLatin1String("xcb")) return true;
    return X11::HasCompositor();
}

std::unique_ptr<TScreenGrabber> CreateScreenGrabber() {
    if (CurrentSession() == TSession::X11) return std::make_unique<TX11ScreenGrabber>();
    // TSession::Other gets the portal too, never null, so GrabScreen can use the result unchecked.
    return std::make_unique<TPortalScreenGrabber>();
}

std::unique_ptr<TScreenWatch> CreateScreenWatch(const std::string& RestoreToken) {
    switch (CurrentSession()) {
    case TSession::X11:
        return MakeGrabberWatch(CreateScreenGrabber());
    case TSession::Wayland:
        return std::make_unique<TScreenCastWatch>(RestoreToken);
    case TSession::Other:
        break;
    }
    return MakeUnavailableWatch(
        QCoreApplication::translate("ScreenGrab", "слежение за экраном здесь не поддерживается"));
}

std::unique_ptr<THotKeyBackend> CreateHotKeyBackend(THotKey& Owner) {
    // Under Xwayland the key grab sees only keys pressed in X windows.
    if (QGuiApplication::platformName() == QLatin1String("xcb"))
        return std::make_unique<TX11HotKey>(Owner);
    // THotKey takes null as no global keys, and its Register then returns false.
    return nullptr;
}

TGrabResult GrabScreen(const TRect32& Rect) {
    return CreateScreenGrabber()->Grab(Rect);
}
