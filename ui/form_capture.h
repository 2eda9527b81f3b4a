// The capture overlay: a frameless, half-transparent window showing the empty
// field picture, which the user lays over the game's board. It follows the
// mouse with the hidden pointer at (50, 50) inside it, moves by one pixel per
// arrow key and closes on a click or Enter; Escape and other keys leave it
// open and in place. The capture command places it, shows it modally with
// exec() and then reads its position and size.
#pragma once

#include <QDialog>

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

    // The handlers, also callable directly.
    void FormActivate();
    void FormClick();
    void FormKeyDown(int Key);
    void FormMouseMove(const QPoint& GlobalPointer);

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
    void paintEvent(QPaintEvent* Event) override;

private:
    const TzbxGraphics& FGraphics;
    bool FPressed = false; // a left press began on the overlay: its release is a click
};
