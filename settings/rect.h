// A rectangle of 32-bit edges, as the settings keep the recogniser's regions
// and the screen grab takes its area.
#pragma once

#include <cstdint>

struct TRect32 {
    int32_t Left = 0;
    int32_t Top = 0;
    int32_t Right = 0;
    int32_t Bottom = 0;

    friend bool operator==(const TRect32&, const TRect32&) = default;
};
