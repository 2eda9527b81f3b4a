/*
 * Shows a screen picture and turns a left click into one of its pixels. Painting divides by the
 * device pixel ratio and the click multiplies by it, so the two must change together.
 */
#include "ui/form_capture_picture.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>

#include <cmath>

TFormCapturePicture::TFormCapturePicture(QImage Screen, QWidget* Parent)
    : QDialog(Parent, Qt::Window | Qt::FramelessWindowHint), FScreen(std::move(Screen)) {
    setWindowTitle(QStringLiteral("Zarbix"));
    setCursor(Qt::CrossCursor);
    setModal(true);
    setWindowState(Qt::WindowFullScreen);
}

QString TFormCapturePicture::Hint() {
    return QCoreApplication::translate(
        "TFormCapturePicture", "Щёлкните левую верхнюю ячейку игрового поля (Esc - отмена)");
}

void TFormCapturePicture::keyPressEvent(QKeyEvent* Event) {
    if (Event->key() == Qt::Key_Escape) reject();
    Event->accept();
}

// The picture lies at the window's corner in screen pixels.
void TFormCapturePicture::mouseReleaseEvent(QMouseEvent* Event) {
    if (Event->button() != Qt::LeftButton) return;
    // The event's position is in logical units: at a ratio of 1.5, x = 101 gives 151.5, and floor
    // picks pixel 151, which contains that point.
    const QPointF pixel = Event->position() * devicePixelRatioF();
    ClickedPixel = QPoint(int(std::floor(pixel.x())), int(std::floor(pixel.y())));
    accept();
}

void TFormCapturePicture::paintEvent(QPaintEvent*) {
    QPainter canvas(this);
    canvas.fillRect(rect(), Qt::black);
    const qreal ratio = devicePixelRatioF();
    canvas.save();
    // Cancels Qt's scale for the picture only; restore() returns to logical units for the hint.
    canvas.scale(1 / ratio, 1 / ratio);
    canvas.drawImage(0, 0, FScreen);
    canvas.restore();
    const QString hint = Hint();
    QRect band = fontMetrics().boundingRect(hint).adjusted(-8, -4, 8, 4);
    // The text's bounding box starts above the baseline, so it is moved down to the top edge and
    // centred.
    band.moveTopLeft(QPoint((width() - band.width()) / 2, 0));
    canvas.fillRect(band, QColor(255, 255, 220));
    canvas.setPen(Qt::black);
    canvas.drawText(band, Qt::AlignCenter, hint);
}
