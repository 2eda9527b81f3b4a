// The board finder's third stage: how a 6 x 6 grid at a place shows on the
// picture's edges, and the best grid near a coarse place.
#pragma once

#include "recognition/board_coarse.h"

#include <cstdint>
#include <optional>
#include <utility>

namespace BoardFinding {

// The sides of a grid's cells: each cell's left, right, top and bottom; a
// grid may miss a sixth of them (gems and badges over a side, a worn art).
constexpr int AllSides = 4 * BoardSize * BoardSize, MissableSides = AllSides / 6;

// How a 6 x 6 grid of cells whose first cell's near sides lie at (Left, Top)
// with the given pitch (in blocks) shows on the picture: of the 144 cell sides
// (each cell's left, right, top and bottom) how many are straight edges; of the
// 72 stretches of line through the cells' middles how many are, and of the
// six whole lines through them on one axis how many (a finer grid or a table's
// rows show whole, a gem's straight outline in its own cell only); whether the
// grid goes on past one of its four ends: the most cells of a seventh column or row
// found there, a cell counting when its sides show as the grid's cells do,
// but for the one by the grid's outer line (a window's edge beside a board
// shows one side only); and the most
// of the five lines between the grid's rows (or columns) that go on there, a
// line counting when either cell side along it shows.
// Unseen counts the cells that miss more than one of their sides.
struct TEvidence {
    int Sides = 0, Middles = 0, MiddleLines = 0, Beyond = 0, GoingOn = 0, Unseen = 0;
    double Strength = 0;
    int Polarity = 1; // the sign of the step into a cell
    int Read = 0;     // cell sides and stretches of line read to tell all this

    // Cells of one size at one pitch, 6 x 6 of them.
    bool IsGrid() const {
        return Sides >= AllSides - MissableSides && Middles < AllSides / 3 &&
               MiddleLines < BoardSize / 2 + 1;
    }
    // ... that do not go on: for pitches measured to a fraction of a pixel.
    // Content beside a board may line up with two or three of its lines, a
    // grid going on with all five. A window over a cell at the board's edge
    // (Covered) hides that one cell (and gems may hide two sides of a few
    // more), and may line one more up with its side past the board; a grid
    // of fewer cells with things beside it that pass for its cut lines
    // misses a row of cells or more.
    bool IsBoard(bool Covered = false) const {
        constexpr int CoveredUnseen = 3;
        return IsGrid() && Beyond <= 2 && GoingOn <= (Covered ? 4 : 3) &&
               (!Covered || Unseen <= CoveredUnseen);
    }
};

// The evidence of the grid at (Left, Top) with Pitch, in blocks; whether it
// goes on past its ends is looked at only when Beyond.
TEvidence BoardEvidence(const TEdgeSums& Sums, double Left, double Top, double Pitch,
                        bool Beyond = true);

// The best grid near a coarse place: corners within two blocks, pitch within 2%.
// Read counts the cell sides read.
std::optional<std::pair<TCoarse, TEvidence>> ConfirmBoard(const TEdgeSums& Sums,
                                                          const TCoarse& Coarse, int64_t& Read);

} // namespace BoardFinding
