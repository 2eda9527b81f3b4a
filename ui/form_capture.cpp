#include "ui/form_capture.h"

#include "graphics/graphics.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>

TFormCapture::TFormCapture(const TzbxGraphics& Graphics, QWidget* Parent)
    : QDialog(Parent, Qt::Dialog | Qt::FramelessWindowHint), FGraphics(Graphics) {
    // The form's fixed look: no frame, opacity 100 of 255, button-face
    // colour, no pointer over it, 338 x 338 client pixels.
    setWindowOpacity(100.0 / 255.0);
    QPalette Colours = palette();
    Colours.setColor(QPalette::Window, Colours.color(QPalette::Button));
    setPalette(Colours);
    setAutoFillBackground(true);
    setCursor(Qt::BlankCursor);
    setFixedSize(ClientSize, ClientSize);
    setMouseTracking(true);
    setModal(true);
}

void TFormCapture::FormActivate() {
    update();
}

void TFormCapture::FormClick() {
    accept();
}

void TFormCapture::FormKeyDown(int Key) {
    BeginMove();
    switch (Key) {
    case Qt::Key_Left:
        move(x() - 1, y());
        break;
    case Qt::Key_Right:
        move(x() + 1, y());
        break;
    case Qt::Key_Up:
        move(x(), y() - 1);
        break;
    case Qt::Key_Down:
        move(x(), y() + 1);
        break;
    default:
        break; // Enter included: no move
    }
    EndMove();
    if (Key == Qt::Key_Return || Key == Qt::Key_Enter) accept();
}

void TFormCapture::FormMouseMove(const QPoint& GlobalPointer) {
    if (Moving) return;
    BeginMove();
    move(GlobalPointer.x() - PointerOffset, GlobalPointer.y() - PointerOffset);
    EndMove();
}

bool TFormCapture::event(QEvent* Event) {
    if (Event->type() == QEvent::WindowActivate) FormActivate();
    return QDialog::event(Event);
}

// Every key goes to FormKeyDown; the dialog's own keys (Escape closes a
// dialog) do not apply to the overlay.
void TFormCapture::keyPressEvent(QKeyEvent* Event) {
    FormKeyDown(Event->key());
    Event->accept();
}

void TFormCapture::mouseMoveEvent(QMouseEvent* Event) {
    FormMouseMove(Event->globalPosition().toPoint());
}

void TFormCapture::mousePressEvent(QMouseEvent* Event) {
    FPressed = Event->button() == Qt::LeftButton;
}

void TFormCapture::mouseReleaseEvent(QMouseEvent* Event) {
    const bool Click = FPressed && Event->button() == Qt::LeftButton;
    FPressed = false;
    if (Click) FormClick();
}

// The window system asks for repaints at any time, so the field picture is
// drawn on every paint, not only on activation: it survives being covered.
void TFormCapture::paintEvent(QPaintEvent*) {
    QPainter Canvas(this);
    DrawPicture(Canvas, PictureOffset, PictureOffset, FGraphics.FBackground);
}
