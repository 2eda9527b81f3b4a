// Marking the cells a removal reaches. Lines (weights) and spells (hits) mark
// the same way: a skull whose Count is exactly 5 spreads the mark over its 3x3
// block, clipped at the edges, and on through further such skulls. Each mark
// only ever grows, and the spread enters unmarked cells only, so it ends.
#pragma once

#include "engine/board.h"

#include <algorithm>
#include <array>
#include <cstdint>

template <class TMark> class TSpreadMarks {
public:
    explicit TSpreadMarks(const TBoardCells& Cells) : FCells(Cells) {}

    // Raises the mark of cell Index to Value and spreads from an exploding skull.
    void MarkIndex(int Index, TMark Value) {
        Marks[Index] = std::max(Marks[Index], Value);
        Marked |= uint64_t(1) << Index;
        const TCell& cell = FCells[Index];
        if (cell.Kind == gkSkull && cell.Count == 5) Explode(Index);
    }
    void Mark(int Column, int Row, TMark Value) { MarkIndex(CellIndex(Column, Row), Value); }
    bool IsMarked(int Column, int Row) const { return Marks[CellIndex(Column, Row)] != TMark(0); }

    std::array<TMark, CellCount> Marks{};
    uint64_t Marked = 0; // bit i: Marks[i] is set

private:
    // Marks the unmarked cells of the 3x3 block around Index, clipped.
    void Explode(int Index) {
        const int column = Index / BoardSize + 1, row = Index % BoardSize + 1;
        for (int dc = -1; dc <= 1; ++dc)
            for (int dr = -1; dr <= 1; ++dr) {
                const int c = column + dc, r = row + dr;
                if (c < 1 || c > BoardSize || r < 1 || r > BoardSize) continue;
                if (!Marks[CellIndex(c, r)]) MarkIndex(CellIndex(c, r), TMark(1));
            }
    }

    const TBoardCells& FCells; // read only while marking
};

// Removal weights of one wave of lines.
using TBoardMarks = TSpreadMarks<uint8_t>;
// Gives cell Index of a line the larger of its mark and Weight.
inline void MarkCell(TBoardMarks& Marks, int Index, uint8_t Weight) {
    Marks.MarkIndex(Index, Weight);
}
// Cells one spell cast destroys.
using THitMarks = TSpreadMarks<bool>;
