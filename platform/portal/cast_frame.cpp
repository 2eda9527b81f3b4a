#include "platform/portal/cast_frame.h"

#include <algorithm>
#include <cstring>

namespace {

constexpr int64_t PixelBytes = 4;

} // namespace

std::shared_ptr<const TCastFrame> CopyFrame(const uint8_t* Data, size_t Size, size_t Offset,
                                            int64_t Stride, int Width, int Height,
                                            TFrameLayout Layout) {
    if (!Data || Width <= 0 || Height <= 0) return nullptr;
    const int64_t row = int64_t(Width) * PixelBytes;
    // A stride below a row's bytes would read rows into each other; the
    // stream's buffers are at most a few hundred megabytes, so the sums below
    // stay far inside 64 bits once the sizes are checked against Size.
    if (Stride < row || Offset > Size) return nullptr;
    const uint64_t available = Size - Offset;
    if (uint64_t(Stride) > available ||
        uint64_t(Height - 1) > (available - uint64_t(row)) / uint64_t(Stride))
        return nullptr;
    auto frame = std::make_shared<TCastFrame>();
    frame->Width = Width;
    frame->Height = Height;
    frame->Layout = Layout;
    frame->Bytes.resize(size_t(row) * size_t(Height));
    const uint8_t* from = Data + Offset;
    for (int y = 0; y < Height; ++y)
        std::memcpy(frame->Bytes.data() + size_t(y) * size_t(row),
                    from + size_t(y) * size_t(Stride), size_t(row));
    return frame;
}

QImage CutCastFrame(const TCastFrame& Frame, const TCastArea& Area, const TRect32& Rect) {
    QImage picture = BlackPicture(Rect);
    if (picture.isNull() || Frame.Width <= 0 || Frame.Height <= 0 ||
        Frame.Bytes.size() != size_t(Frame.Width) * size_t(Frame.Height) * PixelBytes)
        return picture;
    const int64_t areaWidth = Area.Width > 0 ? Area.Width : Frame.Width;
    const int64_t areaHeight = Area.Height > 0 ? Area.Height : Frame.Height;
    // The frame's column for each of the picture's columns, -1 off the area
    // (nearest pixel; exact where the frame has the area's size).
    std::vector<int> columns(size_t(picture.width()), -1);
    for (int x = 0; x < picture.width(); ++x) {
        const int64_t inArea = int64_t(Rect.Left) + x - Area.X;
        if (inArea >= 0 && inArea < areaWidth)
            columns[size_t(x)] = int(inArea * Frame.Width / areaWidth);
    }
    const bool bgr = Frame.Layout == TFrameLayout::Bgrx;
    for (int y = 0; y < picture.height(); ++y) {
        const int64_t inArea = int64_t(Rect.Top) + y - Area.Y;
        if (inArea < 0 || inArea >= areaHeight) continue;
        const uint8_t* row = Frame.Bytes.data() + size_t(inArea * Frame.Height / areaHeight) *
                                                      size_t(Frame.Width) * PixelBytes;
        auto* out = reinterpret_cast<QRgb*>(picture.scanLine(y));
        for (int x = 0; x < picture.width(); ++x) {
            if (columns[size_t(x)] < 0) continue;
            const uint8_t* pixel = row + size_t(columns[size_t(x)]) * PixelBytes;
            out[x] = bgr ? qRgb(pixel[2], pixel[1], pixel[0]) : qRgb(pixel[0], pixel[1], pixel[2]);
        }
    }
    return picture;
}

void TFrameSlot::Put(std::shared_ptr<const TCastFrame> Frame) {
    std::shared_ptr<const TCastFrame> old;
    std::lock_guard lock(FLock);
    old.swap(FFrame);
    FFrame = std::move(Frame);
    // The old frame is freed after the lock, by whoever holds it last.
}

std::shared_ptr<const TCastFrame> TFrameSlot::Latest() const {
    std::lock_guard lock(FLock);
    return FFrame;
}

void TFrameSlot::Clear() {
    Put(nullptr);
}
