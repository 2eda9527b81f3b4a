/*
 * Holds an image whose pixel count may differ from the widget's units and paints it at that
 * image's own device pixel ratio. CanvasRect converts from pixels to units; SetPicture sizes the
 * widget by it, and FitCanvasToScreen redraws by it after a change of scale.
 */
#include "ui/picture_box.h"

#include <QMouseEvent>
#include <QPainter>

#include <cmath>

TPictureBox::TPictureBox(QWidget* Parent) : QWidget(Parent) {}

void TPictureBox::SetPicture(const QImage& Picture) {
    Canvas = Picture;
    if (AutoSize) resize(CanvasRect().size());
    update();
}

void TPictureBox::ClearCanvas(int Width, int Height) {
    const qreal ratio = devicePixelRatioF();
    // Rounded up so the canvas covers the whole area: 101 units at a ratio of 1.25 are 126.25
    // pixels and get 127.
    Canvas = QImage(int(std::ceil(Width * ratio)), int(std::ceil(Height * ratio)),
                    QImage::Format_ARGB32_Premultiplied);
    Canvas.setDevicePixelRatio(ratio);
    Canvas.fill(palette().color(QPalette::Window));
    update();
}

bool TPictureBox::FitCanvasToScreen() {
    if (Canvas.isNull() || qFuzzyCompare(Canvas.devicePixelRatio(), devicePixelRatioF()))
        return false;
    // Both the old image and its rectangle are taken first, because ClearCanvas replaces Canvas.
    const QImage shown = Canvas;
    const QRect rect = CanvasRect();
    ClearCanvas(rect.width(), rect.height());
    QPainter painter(&Canvas);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawImage(QRectF(rect), shown);
    return true;
}

QRect TPictureBox::CanvasRect() const {
    return QRect(QPoint(0, 0), Canvas.deviceIndependentSize().toSize());
}

void TPictureBox::paintEvent(QPaintEvent*) {
    if (Canvas.isNull()) return;
    QPainter painter(this);
    // A picture of the control's units on a scaled display.
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawImage(0, 0, Canvas);
}

void TPictureBox::mousePressEvent(QMouseEvent* Event) {
    if (OnMouseDown) OnMouseDown(Event);
}
