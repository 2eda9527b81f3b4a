// The mask maker: the six recognition masks learnt from grabbed boards whose
// true cells are known, the margins they leave and the limits they call for.
// The artwork generator makes the shipped masks with it, and a user teaches the
// recogniser a game's own art with it from one corrected capture.
#pragma once

#include "recognition/recognition.h"
#include "settings/rect.h"

#include <array>
#include <cstdint>
#include <string>
#include <vector>

// "red gem", "skull", "x3 badge", ...
const char* MaskTitle(int Mask);

// The capture-point search grabs at every offset from 7 pixels before to 10
// pixels past the true position on each axis; a gem mask must claim nothing at
// any offset but the true one.
constexpr int SearchShiftFirst = -7, SearchShiftLast = 10;

// One grabbed area (321 x 321) and the cells it really shows.
struct TTeachSample {
    QImage Picture;
    TBoardCells Board{};
};

// The recogniser's settings the masks are made for, and its present masks.
struct TTeachInput {
    TRect32 GemRect;
    TRect32 CountRect;
    int32_t GemLimit = 0;
    int32_t CountLimit = 0;
    TMaskSet OldMasks;
    // The samples were resampled from a found board, and the masks are to read
    // boards found at any size: right cells must match also when the picture
    // lies half a pixel off or is a little blurred, as another size's
    // resampling leaves it. Such masks are not held to refuse the grabs of the
    // capture-point search off the true place (no few pixels that stay alike
    // half a pixel off and blurred tell a grab one pixel off), so they read a
    // board the finder placed but cannot tell by themselves whether a grab
    // shows a board: a probe with them claims much of a desktop.
    bool AnySize = false;
    // The likeness limit of the set (see TzbxRecognition::Likeness) and the
    // art's pictures it is measured against.
    int32_t LikenessLimit = 0;
    TKindArt Art{};
};

// How a mask separates on the samples, in RegionDistance units. A gem or skull
// mask must claim the cells of its kind and nothing else: no other kind, no
// empty cell, no grab off by an offset of the capture-point search (unless
// taught for any size). A badge mask must claim the cells with its badge and
// neither plain cells nor the other badge.
struct TMaskMeasure {
    int32_t WorstRight = -1;          // the farthest right cell; -1 when there is none
    int32_t NearestWrong = INT32_MAX; // the nearest wrong answer
    bool HasRight() const { return WorstRight >= 0; }
    int64_t Margin() const { return int64_t(NearestWrong) - WorstRight; }
};

// A limit and the gap it should fall in: every right cell at most Low, every
// wrong answer above High - 1. Measured is false when the samples give one
// side only (no badge on the board): the limit then stays as it was.
struct TLimitProposal {
    int32_t Old = 0, New = 0;
    int32_t Low = 0, High = 0;
    bool Measured = false;
};

struct TTeachResult {
    TMaskSet Masks; // new where Made, the old mask elsewhere
    std::array<bool, MaskCount> Made{};
    std::array<int, MaskCount> Pixels{}; // pixels a made mask counts
    std::array<TMaskMeasure, MaskCount> Before, After;
    TLimitProposal Gem, Count;
    // The likeness limit: Low is the least likeness of a right gem or skull
    // cell (High unused); New leaves room below it (see TeachMasks).
    TLimitProposal Likeness;
    // True once the masks are made and measured, even when no limit fits.
    bool Measured = false;
};

// What teaching learns from one corrected board: both sets of masks (see
// TMaskUse), each with its limits.
struct TTaughtMasks {
    TTeachResult Strict, Found;
};

// Makes a mask for every kind and badge that some sample shows; the others keep
// their old masks. Each made mask counts the pixels of its rectangle (crossed
// axes, as the recogniser reads it) where the right cells agree and the wrong
// answers differ most, coloured with the right cells' median colour; the rest
// is black. Limits are proposed in the middle of the measured gaps. Fails, with
// Error saying why, for a picture that is not 321 x 321, for samples whose
// cells are all one kind, and when the pictures leave no gap to put a limit in
// (Result is then measured all the same, so that the margins can be shown).
// The likeness limit is proposed at half the least likeness of a right gem
// or skull cell, which leaves room for a pointer over a cell; it stays as it
// was when the art has no pictures or the board no gem.
bool TeachMasks(const std::vector<TTeachSample>& Samples, const TTeachInput& Input,
                TTeachResult& Result, std::string& Error);

// The cell as a grab can show it: an empty cell or a Count other than 3 and 5
// draws no badge.
TCell VisibleCell(TCell Cell);

// Both sets from the same samples: the strict one with Strict, the found one
// with Found taught for any size. The strict set is taught only from samples
// grabbed at our size (AtOurScale): it must tell a grab at a fixed point to
// the pixel, which a board resampled from another size cannot show, and at
// another size the board is read with the found set anyway. Otherwise the
// strict set stays as it was (Strict.OldMasks and limits, nothing made, not
// Measured). Fails, with Error saying why, when a set taught fails; Result
// then holds what was measured, so that the margins can be shown.
bool TeachMaskSets(const std::vector<TTeachSample>& Samples, const TTeachInput& Strict,
                   TTeachInput Found, bool AtOurScale, TTaughtMasks& Result, std::string& Error);
