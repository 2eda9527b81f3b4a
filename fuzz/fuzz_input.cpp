/*
 * Takes little-endian fields off the front of an input, then fills a picture from what is left.
 * The wider reads go through U8, which alone checks the end and moves the offset. ReadPicture
 * leaves its pixel bytes unread, so fields read after it come from those same bytes.
 */
#include "fuzz/fuzz_input.h"

#include <algorithm>
#include <array>
#include <cstring>

namespace {

// Every format a file or a grab can come in: the ones the screen and the
// usual picture files give, indexed and grey ones, 16 and 64 bits a pixel,
// and none at all (a null picture).
constexpr std::array<QImage::Format, 16> Formats = {
    QImage::Format_Invalid,    QImage::Format_RGB32,
    QImage::Format_ARGB32,     QImage::Format_ARGB32_Premultiplied,
    QImage::Format_RGB888,     QImage::Format_BGR888,
    QImage::Format_RGB16,      QImage::Format_RGB444,
    QImage::Format_Indexed8,   QImage::Format_Mono,
    QImage::Format_Grayscale8, QImage::Format_Grayscale16,
    QImage::Format_Alpha8,     QImage::Format_RGBA8888,
    QImage::Format_RGBX64,     QImage::Format_RGBA64_Premultiplied,
};

} // namespace

uint8_t TFuzzInput::U8() {
    return Offset < Size ? Data[Offset++] : 0;
}

uint16_t TFuzzInput::U16() {
    const uint16_t low = U8();
    // The low byte has its own statement because the operands of | have no fixed order: 0x34, 0x12
    // gives 0x1234.
    return uint16_t(low | (U8() << 8));
}

int32_t TFuzzInput::I32() {
    uint32_t value = 0;
    // Unsigned before the shift, as a high byte of 0x80 or more would overflow int.
    for (int i = 0; i < 4; ++i) value |= uint32_t(U8()) << (8 * i);
    return int32_t(value);
}

QImage ReadPicture(TFuzzInput& In, int MaxSide, int64_t MaxPixels) {
    const QImage::Format format = Formats[size_t(In.Choose(int(Formats.size())))];
    int width = In.U16() % (MaxSide + 1);
    const int height = In.U16() % (MaxSide + 1);
    // Only the width gives way: 3840 x 3840 under 8294400 pixels becomes 2160 x 3840.
    if (int64_t(width) * height > MaxPixels) width = int(MaxPixels / std::max(height, 1));
    if (format == QImage::Format_Invalid) return {};
    QImage picture(width, height, format);
    // A zero side ends here too, before any row is touched.
    if (picture.isNull()) return picture;
    if (format == QImage::Format_Indexed8) {
        // A full table makes every byte a valid index.
        QList<QRgb> table;
        for (int i = 0; i < 256; ++i) table.append(qRgb(i, 255 - i, (i * 37) & 0xFF));
        picture.setColorTable(table);
    }
    if (format == QImage::Format_Mono) picture.setColorTable({qRgb(0, 0, 0), qRgb(255, 255, 255)});
    const uint8_t* bytes = In.Rest();
    const size_t count = In.RestSize();
    // Includes the row's padding, which therefore uses up input bytes as well.
    const size_t line = size_t(picture.bytesPerLine());
    size_t at = 0;
    for (int y = 0; y < height; ++y) {
        uchar* out = picture.scanLine(y);
        if (count == 0) {
            std::memset(out, 0, line);
            continue;
        }
        // The position carries over from row to row and wraps at count.
        for (size_t x = 0; x < line; ++x, at = at + 1 == count ? 0 : at + 1) out[x] = bytes[at];
    }
    return picture;
}
