// The screen cast's frames: a buffer's description checked before a byte of
// it is read, the cut of a screen rectangle in either byte order, moved and
// stretched as the stream lies on the desktop, and the newest frame handed
// whole from the stream's thread to a looking thread.
#include "platform/portal/cast_frame.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

namespace {

// A Width x Height frame of Layout whose pixel (x, y) is the colour Colour(x, y).
QRgb Colour(int X, int Y) {
    return qRgb(10 + X, 100 + Y, 200 + X + Y);
}

TCastFrame Frame(int Width, int Height, TFrameLayout Layout) {
    TCastFrame frame{Width, Height, Layout, {}};
    for (int y = 0; y < Height; ++y)
        for (int x = 0; x < Width; ++x) {
            const QRgb c = Colour(x, y);
            const uint8_t first = uint8_t(Layout == TFrameLayout::Bgrx ? qBlue(c) : qRed(c));
            const uint8_t last = uint8_t(Layout == TFrameLayout::Bgrx ? qRed(c) : qBlue(c));
            // The fourth byte is anything: it is never read as transparency.
            frame.Bytes.insert(frame.Bytes.end(), {first, uint8_t(qGreen(c)), last, 0x00});
        }
    return frame;
}

TEST(CastFrame, ABufferIsReadOnlyWhereItsDescriptionFits) {
    // Three rows of two pixels, 12 bytes apart, from byte 4 of a 40-byte buffer.
    std::vector<uint8_t> buffer(40);
    for (size_t i = 0; i < buffer.size(); ++i) buffer[i] = uint8_t(i);
    struct TCase {
        const char* Name;
        size_t Size;
        size_t Offset;
        int64_t Stride;
        int Width;
        int Height;
        bool Read;
    };
    const TCase cases[] = {
        {"rows with padding", 40, 4, 12, 2, 3, true},
        {"the last row ends at the buffer's end", 4 + 12 * 2 + 8, 4, 12, 2, 3, true},
        {"the last row one byte short", 4 + 12 * 2 + 7, 4, 12, 2, 3, false},
        {"rows overlapping", 40, 4, 7, 2, 3, false},
        {"an offset past the end", 40, 41, 12, 2, 3, false},
        {"a stride past the end", 40, 0, 41, 2, 1, false},
        {"no pixels", 40, 0, 8, 0, 3, false},
        {"a negative height", 40, 0, 8, 2, -1, false},
        {"a height whose rows would wrap around", 40, 0, 8, 2, INT32_MAX, false},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        const auto frame = CopyFrame(buffer.data(), c.Size, c.Offset, c.Stride, c.Width, c.Height,
                                     TFrameLayout::Bgrx);
        ASSERT_EQ(frame != nullptr, c.Read);
        if (!frame) continue;
        ASSERT_EQ(frame->Bytes.size(), size_t(c.Width * c.Height * 4));
        for (int y = 0; y < c.Height; ++y)
            for (int i = 0; i < c.Width * 4; ++i)
                EXPECT_EQ(frame->Bytes[size_t(y * c.Width * 4 + i)],
                          buffer[c.Offset + size_t(y * c.Stride + i)]);
    }
    EXPECT_EQ(CopyFrame(nullptr, 40, 0, 8, 2, 3, TFrameLayout::Bgrx), nullptr);
}

TEST(CastFrame, TheCutShowsTheFrameWhereItLiesOnTheDesktop) {
    for (const TFrameLayout layout : {TFrameLayout::Bgrx, TFrameLayout::Rgbx}) {
        SCOPED_TRACE(layout == TFrameLayout::Bgrx ? "BGRx" : "RGBx");
        const TCastFrame frame = Frame(8, 6, layout);
        // The frame's own size at the desktop's corner: pixel for pixel.
        QImage cut = CutCastFrame(frame, {}, {2, 1, 6, 4});
        ASSERT_EQ(cut.size(), QSize(4, 3));
        ASSERT_EQ(cut.format(), QImage::Format_RGB32);
        for (int y = 0; y < 3; ++y)
            for (int x = 0; x < 4; ++x) EXPECT_EQ(cut.pixel(x, y), Colour(2 + x, 1 + y));

        // A monitor at (100, 50): the rectangle reaches past its top-left
        // corner, where nothing is shown.
        cut = CutCastFrame(frame, {100, 50, 8, 6}, {98, 49, 102, 52});
        ASSERT_EQ(cut.size(), QSize(4, 3));
        for (int y = 0; y < 3; ++y)
            for (int x = 0; x < 4; ++x) {
                const bool on = x >= 2 && y >= 1;
                EXPECT_EQ(cut.pixel(x, y), on ? Colour(x - 2, y - 1) : qRgb(0, 0, 0))
                    << x << ',' << y;
            }

        // Frames of half the monitor's size: each frame pixel covers two by two.
        cut = CutCastFrame(frame, {0, 0, 16, 12}, {0, 0, 16, 12});
        for (int y = 0; y < 12; ++y)
            for (int x = 0; x < 16; ++x) EXPECT_EQ(cut.pixel(x, y), Colour(x / 2, y / 2));
    }
}

TEST(CastFrame, RectanglesFarOffOrEmptyGiveBlackOrNothing) {
    const TCastFrame frame = Frame(4, 4, TFrameLayout::Bgrx);
    const QImage far = CutCastFrame(frame, {INT32_MAX - 2, INT32_MIN, 4, 4},
                                    {INT32_MIN, INT32_MAX - 3, INT32_MIN + 3, INT32_MAX});
    ASSERT_EQ(far.size(), QSize(3, 3));
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 3; ++x) EXPECT_EQ(far.pixel(x, y), qRgb(0, 0, 0));
    EXPECT_TRUE(CutCastFrame(frame, {}, {5, 5, 5, 9}).isNull());
    EXPECT_TRUE(CutCastFrame(frame, {}, {5, 5, 3, 9}).isNull());
    // A frame whose bytes do not match its size shows nothing of itself.
    TCastFrame broken = frame;
    broken.Bytes.resize(8);
    const QImage cut = CutCastFrame(broken, {}, {0, 0, 2, 2});
    ASSERT_EQ(cut.size(), QSize(2, 2));
    EXPECT_EQ(cut.pixel(1, 1), qRgb(0, 0, 0));
}

// The stream's thread puts frames, each filled with its number, while this
// thread looks: every frame it takes is whole (one number throughout), the
// numbers never go back, and the last frame put is the one it ends with.
TEST(CastFrame, TheNewestFrameIsHandedOverWhole) {
    // Numbered in a byte, none 0.
    constexpr int Frames = 255;
    constexpr int Side = 64;
    TFrameSlot slot;
    EXPECT_EQ(slot.Latest(), nullptr);
    std::thread stream([&] {
        std::vector<uint8_t> buffer(size_t(Side * Side * 4));
        for (int n = 1; n <= Frames; ++n) {
            std::fill(buffer.begin(), buffer.end(), uint8_t(n));
            slot.Put(CopyFrame(buffer.data(), buffer.size(), 0, Side * 4, Side, Side,
                               TFrameLayout::Bgrx));
        }
    });
    int seen = 0;
    int torn = 0;
    int backwards = 0;
    while (seen != Frames) {
        const auto frame = slot.Latest();
        if (!frame) continue;
        const QImage cut = CutCastFrame(*frame, {}, {0, 0, Side, Side});
        const uint8_t first = frame->Bytes.front();
        if (std::any_of(frame->Bytes.begin(), frame->Bytes.end(),
                        [&](uint8_t Byte) { return Byte != first; }) ||
            cut.pixel(Side - 1, Side - 1) != qRgb(first, first, first))
            ++torn;
        if (first < seen) ++backwards;
        seen = first;
    }
    stream.join();
    EXPECT_EQ(torn, 0);
    EXPECT_EQ(backwards, 0);
    ASSERT_NE(slot.Latest(), nullptr);
    EXPECT_EQ(slot.Latest()->Bytes.back(), uint8_t(Frames));
    slot.Clear();
    EXPECT_EQ(slot.Latest(), nullptr);
}

} // namespace
