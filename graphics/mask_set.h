// The six recognition masks as one value: what the recogniser compares cells
// with and what teaching makes. The pictures object loads them from the data
// folder (MasksOf).
#pragma once

#include "graphics/board_geometry.h"

#include <QImage>

#include <array>
#include <cstdint>

// The masks in one fixed order; gem and skull masks first.
enum TMaskKind : uint8_t { miGemRed, miGemBlue, miGemGreen, miSkull, miX3, miX5 };
constexpr int MaskCount = 6;
using TMaskSet = std::array<QImage, MaskCount>;

// The two sets of masks. The strict ones tell whether a grab at a fixed point
// is the board, to the pixel: they refuse a grab one pixel off, so the probe at
// the capture point and the capture-point search use them. The found ones read
// a board whose place the board finder measured at another size: they accept
// a cell half a pixel off and softened by the resampling, and so cannot tell
// by themselves whether a grab shows a board.
enum TMaskUse : uint8_t { muStrict, muFound };

// The side of a mask's picture: a mask lies on one cell's picture, corner on
// corner, and the found masks read a found board brought to our cell size.
constexpr int MaskSide(TMaskUse Use) {
    switch (Use) {
    case muStrict:
    case muFound:
        return CellPictureSize;
    }
    return CellPictureSize;
}
