// The capture point on desktops whose clients can neither place their windows
// nor follow the pointer across the screen (Wayland): the grabbed picture of
// the whole screen is shown full screen, one picture pixel per screen pixel,
// and the user clicks the top-left cell of the game's board on it. Escape
// closes it without a point.
#pragma once

#include <QDialog>
#include <QImage>
#include <QPoint>

class TFormCapturePicture : public QDialog {
    Q_OBJECT

public:
    explicit TFormCapturePicture(QImage Screen, QWidget* Parent = nullptr);

    // The picture pixel clicked last; valid after exec() returned Accepted.
    QPoint ClickedPixel;

    // The line shown at the top of the picture.
    static QString Hint();

protected:
    void keyPressEvent(QKeyEvent* Event) override;
    void mouseReleaseEvent(QMouseEvent* Event) override;
    void paintEvent(QPaintEvent* Event) override;

private:
    QImage FScreen;
};
