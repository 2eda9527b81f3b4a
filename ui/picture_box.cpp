#include "ui/picture_box.h"

#include <QMouseEvent>
#include <QPainter>

TPictureBox::TPictureBox(QWidget* Parent) : QWidget(Parent) {}

void TPictureBox::SetPicture(const QImage& Picture) {
    Canvas = Picture;
    if (AutoSize) resize(Canvas.size());
    update();
}

void TPictureBox::ClearCanvas(int Width, int Height) {
    Canvas = QImage(Width, Height, QImage::Format_ARGB32_Premultiplied);
    Canvas.fill(palette().color(QPalette::Window));
    update();
}

void TPictureBox::paintEvent(QPaintEvent*) {
    if (Canvas.isNull()) return;
    QPainter painter(this);
    painter.drawImage(0, 0, Canvas);
}

void TPictureBox::mousePressEvent(QMouseEvent* Event) {
    if (OnMouseDown) OnMouseDown(Event);
}
