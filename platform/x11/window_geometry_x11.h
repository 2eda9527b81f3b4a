// A window's place and size in the X server's own pixels, read and set
// directly, past Qt's logical coordinates; and whether a compositing manager
// runs.
#pragma once

#include <QRect>
#include <QRegion>
#include <QWindow>

namespace X11 {

// The client area of Window in root coordinates; invalid when unknown.
QRect WindowScreenGeometry(WId Window);
// Moves and sizes the client area of Window to Rect (root coordinates).
void SetWindowScreenGeometry(WId Window, const QRect& Rect);

// Shapes Window to Region (its own screen pixels): only there is it drawn and
// does it take the pointer.
void SetWindowShape(WId Window, const QRegion& Region);
// Empties the input shape of Window: the pointer passes through it everywhere
// to the windows below, whatever it draws.
void ClearWindowInputShape(WId Window);

// True when some client owns the selection _NET_WM_CM_S<screen> of Qt's
// screen, the compositing manager's sign that it runs.
bool HasCompositor();

} // namespace X11
