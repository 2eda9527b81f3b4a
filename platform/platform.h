// The desktop behind the platform interfaces: which session the program runs
// in, and the implementations that serve it, chosen when asked for.
#pragma once

#include "platform/screen_grab.h"
#include "platform/screen_watch.h"

#include <memory>
#include <string>

class THotKey;
class THotKeyBackend;

// The desktop sessions the program knows how to serve: an X server of its
// own (the X11 grab and key grab work), a Wayland compositor (the program
// reaches the screen only through the desktop's portals), or anything else.
enum class TSession { X11, Wayland, Other };

// The session of the running application: its Qt platform plugin, and for
// an X client of a Wayland compositor (Xwayland) that compositor.
TSession CurrentSession();

// True when a compositing manager draws the desktop, so that translucent
// windows show what lies below them. On X11 it is the owner of the selection
// _NET_WM_CM_S<screen>; a Wayland compositor always composites.
bool HasCompositor();

// A screen grabber for the session: the X11 grab on an X server, the
// screenshot portal elsewhere.
std::unique_ptr<TScreenGrabber> CreateScreenGrabber();
// A screen watch for the session: X11 grabs on an X server, the screen-cast
// portal on Wayland; elsewhere one that says why the screen cannot be watched. RestoreToken is what
// the last watch's RestoreToken gave, to skip the user's choice of screen.
std::unique_ptr<TScreenWatch> CreateScreenWatch(const std::string& RestoreToken);
// The global hot key's backend for the session; null where the session has
// no global key grabs.
std::unique_ptr<THotKeyBackend> CreateHotKeyBackend(THotKey& Owner);
