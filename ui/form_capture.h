// The capture overlay: a frameless window showing the empty field picture,
// which the user lays over the game's board. It follows the mouse with the
// hidden pointer at (50, 50) inside it, moves by one pixel per arrow key and
// closes on a click or Enter; Escape and other keys leave it open and in
// place. The capture command places it, shows it modally with exec() and then
// reads where it lies.
//
// It counts screen pixels, whatever Qt's scale factor: it covers exactly
// 338 x 338 of them and draws the field picture one to one on them. Where a
// compositing manager runs it is half transparent; without one translucency
// does not show, so it is a shaped window then that shows only the outline of
// the board (the border and the cells' grid) and leaves the game's board
// visible through it.
#pragma once

#include <QDialog>
#include <QPoint>
#include <QRect>

class QKeyEvent;
class QMouseEvent;
class QPaintEvent;
class TzbxGraphics;

class TFormCapture : public QDialog {
    Q_OBJECT

public:
    // Graphics must outlive the overlay; its FBackground is the field picture.
    explicit TFormCapture(const TzbxGraphics& Graphics, QWidget* Parent = nullptr);

    // Raised while the overlay's own handlers move it, so that the
    // mouse-move handler leaves it alone meanwhile.
    bool Moving = false;
    void BeginMove() { Moving = true; }
    void EndMove() { Moving = false; }

    // The handlers, also callable directly. FormMouseMove takes the pointer's
    // screen pixel.
    void FormActivate();
    void FormClick();
    void FormKeyDown(int Key);
    void FormMouseMove(const QPoint& ScreenPointer);

    // Puts the overlay's corner on the screen pixel Corner.
    void PlaceOnScreen(const QPoint& Corner);
    // The screen pixels the overlay covers (also after it closed).
    QRect ScreenRect() const { return {FScreenCorner, QSize(ClientSize, ClientSize)}; }
    // True while it shows only the board's outline (no compositor).
    bool Outlined() const { return FOutlined; }

    // The distance of the field picture from the overlay's corner, and the
    // pointer's fixed place inside the overlay while it follows the mouse.
    static constexpr int PictureOffset = 2;
    static constexpr int PointerOffset = 50;
    static constexpr int ClientSize = 338;

protected:
    bool event(QEvent* Event) override;
    void keyPressEvent(QKeyEvent* Event) override;
    void mouseMoveEvent(QMouseEvent* Event) override;
    void mousePressEvent(QMouseEvent* Event) override;
    void mouseReleaseEvent(QMouseEvent* Event) override;
    void moveEvent(QMoveEvent* Event) override;
    void paintEvent(QPaintEvent* Event) override;
    void showEvent(QShowEvent* Event) override;
    void hideEvent(QHideEvent* Event) override;

private:
    // Tells the window system the exact screen pixels (past Qt's rounding).
    void ApplyScreenPlace();
    // Translucent with a compositor, the outline without one.
    void ChooseLook();

    const TzbxGraphics& FGraphics;
    bool FPressed = false; // a left press began on the overlay: its release is a click
    bool FOutlined = false;
    QPoint FScreenCorner;
};
