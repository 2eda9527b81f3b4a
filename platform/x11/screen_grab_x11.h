// The screen grab on X11: one GetImage of the root window per monitor the
// rectangle touches, on Qt's own connection so that everything Qt has drawn
// before the call is on the screen when the server copies it.
#pragma once

#include "platform/screen_grab.h"

class TX11ScreenGrabber : public TScreenGrabber {
public:
    TGrabResult Grab(const TRect32& Rect) override;
};
