#include "platform/screen_grab.h"

#include <cstdint>

QImage BlackPicture(const TRect32& Rect) {
    const int64_t width = int64_t(Rect.Right) - Rect.Left;
    const int64_t height = int64_t(Rect.Bottom) - Rect.Top;
    if (width <= 0 || height <= 0 || width > INT32_MAX || height > INT32_MAX) return {};
    QImage picture(int(width), int(height), QImage::Format_RGB32);
    if (!picture.isNull()) picture.fill(Qt::black);
    return picture;
}
