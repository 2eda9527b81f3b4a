#include "ui/frame_place.h"

#include <QTimer>
#include <QWidget>

#include <memory>

namespace {

constexpr int PollMs = 20;
constexpr int PollLimit = 50; // a window manager that never frames: one second
} // namespace

void PlaceFrame(QWidget& Window, const std::function<QPoint()>& Corner,
                const QWidget* FramedLike) {
    const QPoint inset =
        FramedLike ? FramedLike->geometry().topLeft() - FramedLike->frameGeometry().topLeft()
                   : QPoint();
    Window.move(Corner() + inset);
    auto* timer = new QTimer(&Window);
    auto polls = std::make_shared<int>(0);
    QObject::connect(timer, &QTimer::timeout, &Window, [&Window, timer, polls, Corner] {
        const bool framed = Window.isVisible() && Window.frameGeometry() != Window.geometry();
        if (framed) Window.move(Corner());
        if (framed || ++*polls > PollLimit) timer->deleteLater();
    });
    timer->start(PollMs);
}
