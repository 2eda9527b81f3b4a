// The board object and the rules by which a changed board settles: lines of
// three or more are removed and tallied, cells fall down and then slide right,
// and new lines cascade until nothing more happens. Nothing is ever refilled.
#pragma once

#include "engine/board.h"

#include <functional>

class TTable {
public:
    TBoardCells Cells{};
    // Called with the board after every step of Resolve, when bound.
    std::function<void(TTable& Table)> OnStep;

    // One wave of removals. Returns true when a line was found; Wave receives
    // what this wave collected either way (Cascades stays 0).
    bool FindAndRemoveLines(TGains& Wave);
    // Cells fall toward row 6, then slide toward column 6. True when any moved.
    bool Collapse();
    // The full resolution, adding into Gains (never clearing it). Returns
    // HasGains(Gains) afterwards.
    bool Resolve(TGains& Gains, bool FallFirst);
};

// Resolves a block of cells in place as TTable::Resolve would, without any
// caller's TTable and without step notifications.
bool EvaluateBoard(TBoardCells& Cells, TGains& Gains, bool FallFirst);

// Weight that a line of the given length (3 to 6) gives each of its cells.
constexpr uint8_t LineWeight(int Length) {
    return Length >= 5 ? 3 : uint8_t(Length - 2);
}
