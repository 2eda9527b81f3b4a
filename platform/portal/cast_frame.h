// The frames of a screen-cast stream on their way from the thread that
// receives them to the thread that looks at them, and the cut of a screen
// rectangle from the newest one.
#pragma once

#include "platform/screen_grab.h"

#include <QImage>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

// The byte order of a frame's 4-byte pixels in memory; the fourth byte (alpha
// or padding) is ignored, a screen has no transparency.
enum class TFrameLayout : uint8_t { Bgrx, Rgbx };

// One frame as it came, rows packed (no padding between them); never changed
// once handed over.
struct TCastFrame {
    int Width = 0;
    int Height = 0;
    TFrameLayout Layout = TFrameLayout::Bgrx;
    std::vector<uint8_t> Bytes; // Width * Height * 4
};

// Where the stream's frames lie on the desktop, in screen pixels. A frame
// of another size than the area (a scaled monitor) is stretched over it.
struct TCastArea {
    int32_t X = 0;
    int32_t Y = 0;
    int32_t Width = 0;
    int32_t Height = 0;
};

// A copy of a frame of Width x Height pixels whose rows lie Stride bytes
// apart from Offset in the Size bytes at Data, as a buffer of the stream
// describes it; null where that description does not fit in the buffer or
// names no pixels.
std::shared_ptr<const TCastFrame> CopyFrame(const uint8_t* Data, size_t Size, size_t Offset,
                                            int64_t Stride, int Width, int Height,
                                            TFrameLayout Layout);

// Rect of the desktop (Right and Bottom exclusive) as Format_RGB32, with
// Frame laid over Area; the parts Area does not cover are black. Null for an
// empty or inverted Rect, or one too large to hold.
QImage CutCastFrame(const TCastFrame& Frame, const TCastArea& Area, const TRect32& Rect);

// The newest frame, handed from the stream's thread to the looking thread.
// A frame is never changed after Put, so a reader keeps its own reference
// and reads it without the lock.
class TFrameSlot {
public:
    void Put(std::shared_ptr<const TCastFrame> Frame);
    // The newest frame; null before the first and after Clear.
    std::shared_ptr<const TCastFrame> Latest() const;
    void Clear();

private:
    mutable std::mutex FLock;
    std::shared_ptr<const TCastFrame> FFrame;
};
