// What the test video source (pipewire_source) shows.
#pragma once

#include <cstdint>

constexpr int SourceWidth = 320;
constexpr int SourceHeight = 240;

// Pixel (X, Y) as 0xRRGGBB: every pixel a colour of its own in each byte, so
// that a shift, a stride or a swapped channel shows.
constexpr uint32_t SourceColour(int X, int Y) {
    return uint32_t((X & 0xff) << 16 | (Y & 0xff) << 8 | ((X + 2 * Y) & 0xff));
}
