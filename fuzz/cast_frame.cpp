// A screen-cast buffer as the stream's producer describes it (offset, stride,
// size) and the cut of a desktop rectangle from the frame it makes: the copy
// reads nothing outside the buffer and takes each row where the description
// puts it; the cut has the rectangle's size, and where the frame is not
// stretched its corner pixel is the frame's pixel there, or black off it.
#include "platform/portal/cast_frame.h"
#include "fuzz/fuzz_check.h"
#include "fuzz/fuzz_input.h"

#include <cstring>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size) {
    TFuzzInput in(Data, Size);
    const size_t offset = in.U16();
    const int64_t stride = in.I32();
    const int width = in.U8();
    const int height = in.U8();
    const TFrameLayout layout = in.Choose(2) == 0 ? TFrameLayout::Bgrx : TFrameLayout::Rgbx;
    const TCastArea area{in.I32(), in.I32(), in.Choose(3) == 0 ? in.I32() : 0,
                         in.Choose(3) == 0 ? in.I32() : 0};
    const int32_t left = in.I32();
    const int32_t top = in.I32();
    const TRect32 rect{left, top, SaturatedAdd(left, in.U8()), SaturatedAdd(top, in.U8())};
    // The rest is the buffer, in memory of its own exact size.
    const std::vector<uint8_t> buffer(in.Rest(), in.Rest() + in.RestSize());

    const auto frame =
        CopyFrame(buffer.data(), buffer.size(), offset, stride, width, height, layout);
    if (!frame) return 0;
    FUZZ_CHECK(frame->Width == width && frame->Height == height);
    FUZZ_CHECK(frame->Bytes.size() == size_t(width) * size_t(height) * 4);
    const size_t last = size_t(height - 1);
    FUZZ_CHECK(std::memcmp(frame->Bytes.data() + last * size_t(width) * 4,
                           buffer.data() + offset + last * size_t(stride), size_t(width) * 4) == 0);

    const QImage cut = CutCastFrame(*frame, area, rect);
    const int64_t cutWidth = int64_t(rect.Right) - rect.Left;
    const int64_t cutHeight = int64_t(rect.Bottom) - rect.Top;
    if (cutWidth <= 0 || cutHeight <= 0) {
        FUZZ_CHECK(cut.isNull());
        return 0;
    }
    FUZZ_CHECK(cut.width() == cutWidth && cut.height() == cutHeight);
    FUZZ_CHECK(cut.format() == QImage::Format_RGB32);
    if (area.Width > 0 || area.Height > 0) return 0;
    const int64_t x = int64_t(rect.Left) - area.X;
    const int64_t y = int64_t(rect.Top) - area.Y;
    QRgb expected = qRgb(0, 0, 0);
    if (x >= 0 && y >= 0 && x < width && y < height) {
        const uint8_t* pixel = frame->Bytes.data() + (size_t(y) * size_t(width) + size_t(x)) * 4;
        expected = layout == TFrameLayout::Bgrx ? qRgb(pixel[2], pixel[1], pixel[0])
                                                : qRgb(pixel[0], pixel[1], pixel[2]);
    }
    FUZZ_CHECK(cut.pixel(0, 0) == expected);
    return 0;
}
