// Places a top-level window by the top-left corner of its frame. The window
// manager frames a window only after it is shown, and on a busy machine Qt may
// first report a frame that does not yet fit the window or its size; so the
// window is moved at once, and again whenever its frame changes, until the
// frame has stood at its corner for a moment at the size the program set.
#pragma once

#include <QPoint>
#include <QSize>

#include <functional>

class QWidget;

// Corner is asked with the size of the frame the window will have: its
// client size as the program set it, widened by the frame the window manager
// puts around it. Before the window is framed a move places its client area;
// FramedLike, a window already framed by the same window manager, tells how
// wide that frame is, so that the window appears at its place at once.
void PlaceFrame(QWidget& Window, const std::function<QPoint(QSize Frame)>& Corner,
                const QWidget* FramedLike = nullptr);
