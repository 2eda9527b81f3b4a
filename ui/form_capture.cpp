#include "ui/form_capture.h"

#include "graphics/board_geometry.h"
#include "graphics/graphics.h"
#include "platform/platform.h"
#include "platform/screen_pixels.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QTimer>
#include <QWindow>

#include <cmath>

namespace {

constexpr double Opacity = 100.0 / 255.0;
// The outline's colour, seen on the game's dark board and its gems alike.
constexpr QRgb OutlineColour = qRgb(255, 0, 255);
constexpr int OutlineBorder = TFormCapture::PictureOffset;

// The outline in the overlay's screen pixels: its border and a one-pixel
// frame around each cell, just outside the cell's pixels.
QRegion OutlineRegion() {
    const int size = TFormCapture::ClientSize;
    QRegion region(0, 0, size, size);
    region -=
        QRegion(OutlineBorder, OutlineBorder, size - 2 * OutlineBorder, size - 2 * OutlineBorder);
    const int first = TFormCapture::PictureOffset + BoardMargin;
    for (int row = 0; row < BoardSize; ++row)
        for (int column = 0; column < BoardSize; ++column) {
            const QRect cell(first + column * CellPitch - 1, first + row * CellPitch - 1,
                             CellPictureSize + 2, CellPictureSize + 2);
            region += QRegion(cell) - QRegion(cell.adjusted(1, 1, -1, -1));
        }
    return region;
}

} // namespace

TFormCapture::TFormCapture(const TzbxGraphics& Graphics, QWidget* Parent)
    : QDialog(Parent, Qt::Dialog | Qt::FramelessWindowHint), FGraphics(Graphics) {
    // The form's fixed look: no frame, opacity 100 of 255, button-face
    // colour, no pointer over it, 338 x 338 screen pixels.
    setWindowOpacity(Opacity);
    QPalette Colours = palette();
    Colours.setColor(QPalette::Window, Colours.color(QPalette::Button));
    setPalette(Colours);
    setAutoFillBackground(true);
    setCursor(Qt::BlankCursor);
    const int Logical = int(std::lround(ClientSize / devicePixelRatioF()));
    setFixedSize(Logical, Logical);
    setMouseTracking(true);
    setModal(true);
    FScreenCorner = ToScreenPixels(pos());
}

void TFormCapture::PlaceOnScreen(const QPoint& Corner) {
    FScreenCorner = Corner;
    const QPointF Logical = FromScreenPixels(Corner);
    move(int(std::lround(Logical.x())), int(std::lround(Logical.y())));
    ApplyScreenPlace();
}

void TFormCapture::ApplyScreenPlace() {
    // Without a scale factor Qt's own placement is exact already.
    if (devicePixelRatioF() == 1.0 || !isVisible() || !windowHandle()) return;
    SetScreenGeometry(*windowHandle(), ScreenRect());
}

void TFormCapture::ChooseLook() {
    FOutlined = !HasCompositor();
    setWindowOpacity(FOutlined ? 1.0 : Opacity);
    if (FOutlined)
        SetScreenShape(*windowHandle(), OutlineRegion());
    else
        SetScreenShape(*windowHandle(), QRegion(0, 0, ClientSize, ClientSize));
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
        PlaceOnScreen(FScreenCorner + QPoint(-1, 0));
        break;
    case Qt::Key_Right:
        PlaceOnScreen(FScreenCorner + QPoint(1, 0));
        break;
    case Qt::Key_Up:
        PlaceOnScreen(FScreenCorner + QPoint(0, -1));
        break;
    case Qt::Key_Down:
        PlaceOnScreen(FScreenCorner + QPoint(0, 1));
        break;
    default:
        break; // Enter included: no move
    }
    EndMove();
    if (Key == Qt::Key_Return || Key == Qt::Key_Enter) accept();
}

void TFormCapture::FormMouseMove(const QPoint& ScreenPointer) {
    if (Moving) return;
    BeginMove();
    PlaceOnScreen(ScreenPointer - QPoint(PointerOffset, PointerOffset));
    EndMove();
}

bool TFormCapture::event(QEvent* Event) {
    if (Event->type() == QEvent::WindowActivate) {
        FormActivate();
        // The outline's holes would let the pointer reach the windows below.
        if (FOutlined) grabMouse();
    }
    return QDialog::event(Event);
}

// Every key goes to FormKeyDown; the dialog's own keys (Escape closes a
// dialog) do not apply to the overlay.
void TFormCapture::keyPressEvent(QKeyEvent* Event) {
    FormKeyDown(Event->key());
    Event->accept();
}

void TFormCapture::mouseMoveEvent(QMouseEvent* Event) {
    FormMouseMove(ToScreenPixels(Event->globalPosition()));
}

void TFormCapture::mousePressEvent(QMouseEvent* Event) {
    FPressed = Event->button() == Qt::LeftButton;
}

void TFormCapture::mouseReleaseEvent(QMouseEvent* Event) {
    const bool Click = FPressed && Event->button() == Qt::LeftButton;
    FPressed = false;
    if (Click) FormClick();
}

// A move the overlay did not make itself (the window manager's, or a plain
// move()) becomes its place; its own placements round to where Qt sees it.
void TFormCapture::moveEvent(QMoveEvent* Event) {
    const QPointF Placed = FromScreenPixels(FScreenCorner);
    if (QPoint(int(std::lround(Placed.x())), int(std::lround(Placed.y()))) != pos())
        FScreenCorner = ToScreenPixels(pos());
    QDialog::moveEvent(Event);
}

// The window system asks for repaints at any time, so the picture is drawn on
// every paint, not only on activation: it survives being covered. Drawn in
// screen pixels, one picture pixel on each.
void TFormCapture::paintEvent(QPaintEvent*) {
    QPainter Canvas(this);
    const qreal Ratio = devicePixelRatioF();
    Canvas.scale(1 / Ratio, 1 / Ratio);
    if (FOutlined)
        Canvas.fillRect(QRect(0, 0, ClientSize, ClientSize), QColor(OutlineColour));
    else
        DrawPicture(Canvas, PictureOffset, PictureOffset, FGraphics.FBackground);
}

void TFormCapture::showEvent(QShowEvent* Event) {
    ChooseLook();
    QDialog::showEvent(Event);
    ApplyScreenPlace();
    // Once more when the window system has mapped it with Qt's own geometry.
    QTimer::singleShot(0, this, [this] { ApplyScreenPlace(); });
}

void TFormCapture::hideEvent(QHideEvent* Event) {
    releaseMouse();
    QDialog::hideEvent(Event);
}
