/*
 * Reduces a tallies record to one number; because every step wraps, the order of the terms cannot
 * change the total.
 */
#include "engine/score.h"

int32_t ScoreGains(const TPoints& Points, const TGains& Gains) {
    int32_t score = WrapMul(Gains.Red, Points.Red);
    score = WrapAdd(score, WrapMul(Gains.Blue, Points.Blue));
    score = WrapAdd(score, WrapMul(Gains.Green, Points.Green));
    score = WrapAdd(score, WrapMul(Gains.Skulls, Points.Skull));
    if (Gains.ExtraTurn) score = WrapAdd(score, Points.Turn);
    return score;
}
