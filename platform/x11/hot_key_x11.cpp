#include "platform/x11/hot_key_x11.h"

#include "platform/x11/x11_connection.h"

#include <QByteArray>

#include <xcb/xcb.h>
#include <xcb/xcb_keysyms.h>

#include <cstdlib>
#include <memory>
#include <vector>

namespace {

constexpr xcb_keysym_t KeysymF2 = 0xffbf;
constexpr xcb_keysym_t KeysymNumLock = 0xff7f;
// A held key repeats every few tens of milliseconds; a press this long after
// the last one of a key still down is a new press whose release was lost.
constexpr xcb_timestamp_t RepeatGapMs = 1000;

struct TFreeKeySymbols {
    void operator()(xcb_key_symbols_t* Symbols) const { xcb_key_symbols_free(Symbols); }
};

// Every key code that produces Keysym (a keyboard may have several).
std::vector<xcb_keycode_t> KeyCodes(xcb_key_symbols_t* Symbols, xcb_keysym_t Keysym) {
    std::vector<xcb_keycode_t> Result;
    X11::TReply<xcb_keycode_t> Codes(xcb_key_symbols_get_keycode(Symbols, Keysym));
    for (const xcb_keycode_t* Code = Codes.get(); Code && *Code != XCB_NO_SYMBOL; ++Code)
        Result.push_back(*Code);
    return Result;
}

// The modifier bit that NumLock sets (Mod2 on most keyboards), 0 if none.
uint16_t NumLockMask(xcb_connection_t* Connection, xcb_key_symbols_t* Symbols) {
    const std::vector<xcb_keycode_t> NumLockCodes = KeyCodes(Symbols, KeysymNumLock);
    const X11::TReply<xcb_get_modifier_mapping_reply_t> Map(
        xcb_get_modifier_mapping_reply(Connection, xcb_get_modifier_mapping(Connection), nullptr));
    if (!Map || NumLockCodes.empty()) return 0;
    const xcb_keycode_t* Codes = xcb_get_modifier_mapping_keycodes(Map.get());
    const int PerModifier = Map->keycodes_per_modifier;
    for (int Modifier = 0; Modifier < 8; ++Modifier)
        for (int I = 0; I < PerModifier; ++I)
            for (const xcb_keycode_t Code : NumLockCodes)
                if (Codes[Modifier * PerModifier + I] == Code) return uint16_t(1u << Modifier);
    return 0;
}

} // namespace

TX11HotKey::TX11HotKey(THotKey& Owner) : FOwner(Owner) {}

TX11HotKey::~TX11HotKey() {
    Unregister();
}

bool TX11HotKey::Register() {
    if (!FGrabs.empty()) return true;
    FConnection = X11::QtConnection();
    if (!FConnection) return false;
    const xcb_screen_t* Screen = X11::DefaultScreen(FConnection);
    FRoot = Screen ? Screen->root : xcb_window_t(XCB_WINDOW_NONE);
    const std::unique_ptr<xcb_key_symbols_t, TFreeKeySymbols> Symbols(
        xcb_key_symbols_alloc(FConnection));
    if (FRoot == XCB_WINDOW_NONE || !Symbols) return false;
    FNumLock = NumLockMask(FConnection, Symbols.get());
    const std::vector<xcb_keycode_t> Codes = KeyCodes(Symbols.get(), KeysymF2);
    // Lock states that must not stop the key: none, NumLock, CapsLock, both.
    const uint16_t Locks[] = {0, FNumLock, XCB_MOD_MASK_LOCK,
                              uint16_t(FNumLock | XCB_MOD_MASK_LOCK)};
    // Send every grab, then check each answer: another client's grab of
    // the same combination is refused with BadAccess.
    std::vector<std::pair<TGrab, xcb_void_cookie_t>> Sent;
    for (const xcb_keycode_t Code : Codes)
        for (size_t I = 0; I < std::size(Locks); ++I) {
            if (I > 0 && Locks[I] == 0) continue; // no NumLock modifier
            const TGrab Grab{Code, uint16_t(XCB_MOD_MASK_CONTROL | Locks[I])};
            Sent.emplace_back(Grab,
                              xcb_grab_key_checked(FConnection, 1, FRoot, Grab.Modifiers, Grab.Code,
                                                   XCB_GRAB_MODE_ASYNC, XCB_GRAB_MODE_ASYNC));
        }
    bool Refused = Sent.empty();
    for (const auto& [Grab, Cookie] : Sent) {
        X11::TReply<xcb_generic_error_t> Error(xcb_request_check(FConnection, Cookie));
        if (Error)
            Refused = true;
        else
            FGrabs.push_back(Grab);
    }
    if (Refused) {
        Unregister(); // gives back the combinations that were granted
        return false;
    }
    qGuiApp->installNativeEventFilter(this);
    return true;
}

void TX11HotKey::Unregister() {
    if (FGrabs.empty()) return;
    if (qGuiApp) qGuiApp->removeNativeEventFilter(this);
    // The connection is gone with the application; so are its grabs.
    if (X11::QtConnection() == FConnection) {
        for (const TGrab& Grab : FGrabs)
            xcb_ungrab_key(FConnection, Grab.Code, FRoot, Grab.Modifiers);
        xcb_flush(FConnection);
    }
    FGrabs.clear();
}

bool TX11HotKey::IsRegistered() const {
    return !FGrabs.empty();
}

bool TX11HotKey::nativeEventFilter(const QByteArray& EventType, void* Message, qintptr*) {
    if (EventType != "xcb_generic_event_t") return false;
    const auto* Event = static_cast<const xcb_generic_event_t*>(Message);
    const uint8_t Type = Event->response_type & 0x7f;
    if (Type != XCB_KEY_PRESS && Type != XCB_KEY_RELEASE) return false;
    // A release has the press's layout. The grab holds the keyboard from the
    // press to the release, so the release comes to this client; to one of its
    // windows rather than the root when that has the focus by then.
    const auto* Key = static_cast<const xcb_key_press_event_t*>(Message);
    if (Type == XCB_KEY_RELEASE) {
        if (Key->detail == FHeld) {
            FHeld = 0;
            FReleaseTime = Key->time;
        }
        return false;
    }
    if (Key->event != FRoot) return false;
    const uint16_t Modifiers = Key->state & ~(FNumLock | XCB_MOD_MASK_LOCK) &
                               (XCB_MOD_MASK_SHIFT | XCB_MOD_MASK_CONTROL | XCB_MOD_MASK_1 |
                                XCB_MOD_MASK_2 | XCB_MOD_MASK_3 | XCB_MOD_MASK_4 | XCB_MOD_MASK_5);
    for (const TGrab& Grab : FGrabs)
        if (Grab.Code == Key->detail && Modifiers == XCB_MOD_MASK_CONTROL) {
            // The server repeats a held key as presses alone, or as a release
            // and a press at the same moment.
            const bool Repeat =
                (FHeld == Key->detail && xcb_timestamp_t(Key->time - FHeldTime) < RepeatGapMs) ||
                (FHeld == 0 && Key->time == FReleaseTime);
            FHeld = Key->detail;
            FHeldTime = Key->time;
            if (!Repeat) emit FOwner.Activated();
            return true;
        }
    return false;
}
