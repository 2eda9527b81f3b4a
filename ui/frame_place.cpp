#include "ui/frame_place.h"

#include <QTimer>
#include <QWidget>

#include <memory>

namespace {

constexpr int PollMs = 20;
constexpr int PollLimit = 150; // a window manager that never frames: three seconds shown
} // namespace

void PlaceFrame(QWidget& Window, const std::function<QPoint()>& Corner, const QWidget* FramedLike) {
    const QPoint inset =
        FramedLike ? FramedLike->geometry().topLeft() - FramedLike->frameGeometry().topLeft()
                   : QPoint();
    Window.move(Corner() + inset);
    auto* timer = new QTimer(&Window);
    auto polls = std::make_shared<int>(0);
    QObject::connect(timer, &QTimer::timeout, &Window, [&Window, timer, polls, Corner] {
        // Waiting counts only once the window is shown: a slow start must not
        // use up the time the window manager takes to frame it.
        if (!Window.isVisible()) return;
        const bool framed = Window.frameGeometry() != Window.geometry();
        if (framed) Window.move(Corner());
        if (framed || ++*polls > PollLimit) timer->deleteLater();
    });
    timer->start(PollMs);
}
