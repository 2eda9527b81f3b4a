/*
 * Builds what a grab returns: a failure with its reason and no picture, or a cut of the desktop
 * picture painted over black, so that parts it does not cover stay black.
 */
#include "platform/screen_grab.h"

#include <QCoreApplication>
#include <QPainter>

#include <cstdint>

TGrabResult GrabFailure(const QString& Why) {
    return {QImage(), QCoreApplication::translate("ScreenGrab", "Захват не удался: ") + Why};
}

QImage BlackPicture(const TRect32& Rect) {
    // Subtracted in 64 bits, as a Rect from INT32_MIN to INT32_MAX would overflow int.
    const int64_t width = int64_t(Rect.Right) - Rect.Left;
    const int64_t height = int64_t(Rect.Bottom) - Rect.Top;
    if (width <= 0 || height <= 0 || width > INT32_MAX || height > INT32_MAX) return {};
    QImage picture(int(width), int(height), QImage::Format_RGB32);
    if (!picture.isNull()) picture.fill(Qt::black);
    return picture;
}

QImage CutPicture(const QImage& Screen, const QPoint& Origin, const TRect32& Rect) {
    QImage picture = BlackPicture(Rect);
    if (picture.isNull()) return picture;
    // Where the screen picture lies on the cut, in 64 bits: Rect may lie far
    // outside it.
    const int64_t left = int64_t(Origin.x()) - Rect.Left;
    const int64_t top = int64_t(Origin.y()) - Rect.Top;
    // Without overlap the cut stays black; past this test both offsets are small enough for the
    // int casts below.
    if (left >= picture.width() || top >= picture.height() || left + Screen.width() <= 0 ||
        top + Screen.height() <= 0)
        return picture;
    QPainter painter(&picture);
    painter.setCompositionMode(QPainter::CompositionMode_Source);
    painter.drawImage(int(left), int(top), Screen.convertToFormat(QImage::Format_RGB32));
    return picture;
}
