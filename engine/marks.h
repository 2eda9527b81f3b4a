// Marking the cells a removal reaches. Lines (weights) and spells (hits) mark
// the same way: a skull whose Count is exactly 5 spreads the mark over its 3x3
// block, clipped at the edges, and on through further such skulls. Each mark
// only ever grows, and the spread enters unmarked cells only, so it ends.
#pragma once

#include "engine/board.h"

#include <algorithm>
#include <array>

template <class TMark> class TSpreadMarks {
public:
    explicit TSpreadMarks(const TBoardCells& Cells) : FCells(Cells) {}

    // Raises the mark of (Column, Row) to Value and spreads from an exploding skull.
    void Mark(int Column, int Row, TMark Value) {
        const int i = CellIndex(Column, Row);
        Marks[i] = std::max(Marks[i], Value);
        const TCell& cell = FCells[i];
        if (cell.Kind != gkSkull || cell.Count != 5) return;
        for (int dc = -1; dc <= 1; ++dc)
            for (int dr = -1; dr <= 1; ++dr) {
                const int c = Column + dc, r = Row + dr;
                if (c < 1 || c > BoardSize || r < 1 || r > BoardSize) continue;
                if (!Marks[CellIndex(c, r)]) Mark(c, r, TMark(1));
            }
    }
    bool IsMarked(int Column, int Row) const { return Marks[CellIndex(Column, Row)] != TMark(0); }

    std::array<TMark, CellCount> Marks{};

private:
    const TBoardCells& FCells; // read only while marking
};

// Removal weights of one wave of lines.
using TBoardMarks = TSpreadMarks<uint8_t>;
// Cells one spell cast destroys.
using THitMarks = TSpreadMarks<bool>;
