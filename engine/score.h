// Weighted scoring of a tallies record.
#pragma once

#include "engine/board.h"

// Points per unit of each tally and for an extra turn.
struct TPoints {
    int32_t Red = 0;
    int32_t Blue = 0;
    int32_t Green = 0;
    int32_t Skull = 0;
    int32_t Turn = 0;
};

// Red*RedPoints + Blue*BluePoints + Green*GreenPoints + Skulls*SkullPoints, plus
// Turn when ExtraTurn is set. Cascades takes no part. The sum wraps in signed
// 32-bit arithmetic.
int32_t ScoreGains(const TPoints& Points, const TGains& Gains);

// Signed 32-bit addition that wraps instead of overflowing.
constexpr int32_t WrapAdd(int32_t A, int32_t B) {
    return int32_t(uint32_t(A) + uint32_t(B));
}
constexpr int32_t WrapMul(int32_t A, int32_t B) {
    return int32_t(uint32_t(A) * uint32_t(B));
}
