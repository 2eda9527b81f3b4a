// A rectangle of 32-bit edges, as the settings keep the recogniser's regions
// and the screen grab takes its area.
#pragma once

#include <algorithm>
#include <cstdint>

// A + B held at the ends of the int32 range: an edge or a point measured from a
// corner that may lie anywhere in it.
constexpr int32_t SaturatedAdd(int32_t A, int32_t B) {
    return int32_t(std::clamp<int64_t>(int64_t(A) + B, INT32_MIN, INT32_MAX));
}

struct TRect32 {
    int32_t Left = 0;
    int32_t Top = 0;
    int32_t Right = 0;
    int32_t Bottom = 0;

    friend bool operator==(const TRect32&, const TRect32&) = default;
};
