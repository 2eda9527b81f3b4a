// Screen pixels and Qt's logical pixels. Under a scale factor (QT_SCALE_FACTOR,
// Xft.dpi) Qt places and sizes windows in logical pixels, while the screen,
// its grabs and the capture point count screen pixels. Qt keeps each
// monitor's corner at the same place in both and scales around it; these
// helpers do the same. Windows that must cover exact screen pixels are placed
// through ScreenGeometry and SetScreenGeometry.
#pragma once

#include <QPoint>
#include <QPointF>
#include <QRect>

class QRegion;
class QWindow;

// The screen pixel under a global point in logical pixels, and back.
QPoint ToScreenPixels(const QPointF& Logical);
QPointF FromScreenPixels(const QPoint& Screen);
// The screen pixels a rectangle in logical pixels covers.
QRect ToScreenPixels(const QRect& Logical);

// The whole desktop (every monitor) in screen pixels.
QRect DesktopScreenRect();

// Window's client area in screen pixels.
QRect ScreenGeometry(QWindow& Window);
// Places Window's client area on exactly Rect (screen pixels). On X11 the
// window system is told the screen pixels themselves; elsewhere Rect is
// converted to the nearest logical geometry.
void SetScreenGeometry(QWindow& Window, const QRect& Rect);

// Shapes Window to Region, given in its own screen pixels: only there is it
// drawn and does it take the pointer. On X11 the window system is told the
// screen pixels themselves; elsewhere the region is converted to logical
// pixels, every piece at least one wide.
void SetScreenShape(QWindow& Window, const QRegion& Region);
// Lets the pointer through Window to the windows below, everywhere: on an X
// server its input shape is made empty; elsewhere only Qt's
// WindowTransparentForInput, which Window should carry anyway, does it.
// False where the pointer may still stop at the window: Xwayland heeds no
// input shape, and its compositor gives the clicks on the window's whole
// rectangle to it.
bool LetInputThrough(QWindow& Window);
