// Qt's own X connection and default screen, for the few places that talk to
// the X server directly (the screen grab and the hot key). Using Qt's
// connection keeps requests in order with everything Qt has drawn.
#pragma once

#include <QGuiApplication>

#include <xcb/xcb.h>

#include <cstdlib>
#include <memory>

namespace X11 {

// Replies and errors of xcb are malloc'ed and released with free.
struct TFree {
    void operator()(void* Reply) const { std::free(Reply); }
};
template <typename T> using TReply = std::unique_ptr<T, TFree>;

// Qt's connection, or null when the application does not run on X11 or its
// connection has broken.
inline xcb_connection_t* QtConnection() {
    auto* X11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    xcb_connection_t* Connection = X11 ? X11->connection() : nullptr;
    return Connection && !xcb_connection_has_error(Connection) ? Connection : nullptr;
}

// The screen number of $DISPLAY (the one Qt connected to).
inline int ScreenNumber() {
    char* Host = nullptr;
    int Display = 0, Number = 0;
    if (!xcb_parse_display(nullptr, &Host, &Display, &Number)) Number = 0;
    std::free(Host);
    return Number;
}

// The screen of $DISPLAY, or null.
inline xcb_screen_t* DefaultScreen(xcb_connection_t* Connection) {
    const int ScreenNumber = X11::ScreenNumber();
    xcb_screen_iterator_t It = xcb_setup_roots_iterator(xcb_get_setup(Connection));
    for (int I = 0; I < ScreenNumber && It.rem > 1; ++I) xcb_screen_next(&It);
    return It.rem > 0 ? It.data : nullptr;
}

} // namespace X11
