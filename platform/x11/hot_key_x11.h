// The global hot key on X11: a passive grab of Ctrl+F2 (also under NumLock and
// CapsLock) on the root window of Qt's own connection, and a native event
// filter that turns the grabbed key presses into the owner's Activated, once
// per press: a held key's repeats activate nothing.
#pragma once

#include "platform/hot_key.h"

#include <QAbstractNativeEventFilter>

#include <xcb/xcb.h>

#include <vector>

class TX11HotKey : public THotKeyBackend, public QAbstractNativeEventFilter {
public:
    explicit TX11HotKey(THotKey& Owner);
    ~TX11HotKey() override;

    bool Register() override;
    void Unregister() override;
    bool IsRegistered() const override;

    bool nativeEventFilter(const QByteArray& EventType, void* Message, qintptr* Result) override;

private:
    struct TGrab {
        xcb_keycode_t Code;
        uint16_t Modifiers;
    };

    THotKey& FOwner;
    xcb_connection_t* FConnection = nullptr;
    xcb_window_t FRoot = XCB_WINDOW_NONE;
    uint16_t FNumLock = 0;
    std::vector<TGrab> FGrabs; // registered when not empty
    // The grabbed key that is down (0: none), when it last came, and when a
    // grabbed key last went up; X server time in milliseconds.
    xcb_keycode_t FHeld = 0;
    xcb_timestamp_t FHeldTime = 0;
    xcb_timestamp_t FReleaseTime = 0;
};
