// A picture control with a drawable canvas: paints its canvas at its top-left
// corner and reports mouse presses. With AutoSize the control takes the canvas's
// size whenever a new canvas is set. A canvas made by ClearCanvas holds the
// screen's pixels (its device pixel ratio is the control's), so that what is
// drawn on it in the control's units shows sharp on a scaled display.
#pragma once

#include <QImage>
#include <QWidget>

#include <functional>

class TPictureBox : public QWidget {
public:
    explicit TPictureBox(QWidget* Parent = nullptr);

    // The canvas that drawing operations paint on; call update() afterwards.
    QImage Canvas;
    bool AutoSize = false;
    std::function<void(QMouseEvent* Event)> OnMouseDown;

    // Replaces the canvas (a copy of Picture) and, with AutoSize, resizes.
    void SetPicture(const QImage& Picture);
    // A blank canvas of the given size (the control's units) in the window
    // colour, for drawing on.
    void ClearCanvas(int Width, int Height);
    // The canvas's rectangle in the control's units.
    QRect CanvasRect() const;
    // Remakes a canvas made for another device pixel ratio (the window went
    // to a screen of another scale) at the control's, showing what it showed.
    // False when it already fitted.
    bool FitCanvasToScreen();

protected:
    void paintEvent(QPaintEvent* Event) override;
    void mousePressEvent(QMouseEvent* Event) override;
};
