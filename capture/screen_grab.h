// Copies a rectangle of the screen, as displayed, into a new picture.
#pragma once

#include "settings/options.h"

#include <QImage>

// The picture of Rect (Left, Top, Right, Bottom in device pixels of the
// virtual desktop; Right and Bottom exclusive) as a Format_RGB32 picture of
// (Right - Left) x (Bottom - Top) pixels. Everything on a monitor is what it
// shows there, this program's windows included; parts on no monitor (outside
// the desktop, or in a gap between monitors of different sizes) are black.
// An empty or inverted Rect gives a null picture; a grab that fails gives a
// black picture of the full size.
QImage GrabScreen(const TRect32& Rect);
