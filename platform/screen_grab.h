// Copies a rectangle of the screen, as displayed, into a new picture. The way
// of grabbing depends on the desktop session and is chosen at run time
// (CreateScreenGrabber in platform/platform.h).
#pragma once

#include "settings/rect.h"

#include <QImage>

class TScreenGrabber {
public:
    virtual ~TScreenGrabber() = default;

    // The picture of Rect (Left, Top, Right, Bottom in device pixels of the
    // virtual desktop; Right and Bottom exclusive) as a Format_RGB32 picture
    // of (Right - Left) x (Bottom - Top) pixels. Everything on a monitor is
    // what it shows there, this program's windows included; parts on no
    // monitor (outside the desktop, or in a gap between monitors of different
    // sizes) are black. An empty or inverted Rect gives a null picture; a grab
    // that fails gives a black picture of the full size.
    virtual QImage Grab(const TRect32& Rect) = 0;
};

// A black Format_RGB32 picture of Rect's size: what a failed grab gives. Null
// for an empty or inverted Rect, or one too large to hold.
QImage BlackPicture(const TRect32& Rect);

// The grab of this session's grabber (see TScreenGrabber::Grab).
QImage GrabScreen(const TRect32& Rect);
