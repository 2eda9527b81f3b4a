// The desktop behind the platform interfaces: which session the program runs
// in, and the implementations that serve it, chosen when asked for.
#pragma once

#include "platform/screen_grab.h"

#include <memory>

class THotKey;
class THotKeyBackend;

// The desktop sessions the program knows how to serve.
enum class TSession { X11, Other };

// The session of the running application (its Qt platform plugin).
TSession CurrentSession();

// A screen grabber for the session. Without one that works there, a grabber
// whose pictures stay black.
std::unique_ptr<TScreenGrabber> CreateScreenGrabber();
// The global hot key's backend for the session; null where the session has
// no global key grabs.
std::unique_ptr<THotKeyBackend> CreateHotKeyBackend(THotKey& Owner);
