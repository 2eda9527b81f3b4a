// Places a top-level window by the top-left corner of its frame. The window
// manager frames a window only after it is shown, so the window is moved at
// once and again as soon as its frame is known.
#pragma once

#include <QPoint>

#include <functional>

class QWidget;

// Corner is asked again at each move, so it may depend on the frame's size.
// Before the window is framed a move places its client area; FramedLike, a
// window already framed by the same window manager, tells how far in that
// lies, so that the window appears at its place at once.
void PlaceFrame(QWidget& Window, const std::function<QPoint()>& Corner,
                const QWidget* FramedLike = nullptr);
