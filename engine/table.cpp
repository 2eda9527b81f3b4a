#include "engine/table.h"

#include "engine/marks.h"

namespace {

// Marks every run of three or more equal non-empty cells in one line of the
// board. Cell(i) gives the (column, row) of the i-th cell of the line walked
// from its far end (row 6 or column 6) back to index 1.
template <class TCellAt>
bool MarkLines(const TBoardCells& Cells, TBoardMarks& Marks, TGains& Wave, TCellAt CellAt) {
    bool found = false;
    int i = BoardSize;
    while (i >= 1) {
        const auto [c0, r0] = CellAt(i);
        const TGemKind kind = Cells[CellIndex(c0, r0)].Kind;
        const int start = i;
        while (i >= 1) {
            const auto [c, r] = CellAt(i);
            if (Cells[CellIndex(c, r)].Kind != kind) break;
            --i;
        }
        const int length = start - i;
        if (kind == gkEmpty || length < 3) continue;
        found = true;
        // Marked from the top (or leftmost) cell to the bottom (or rightmost) one.
        for (int j = i + 1; j <= start; ++j) {
            const auto [c, r] = CellAt(j);
            Marks.Mark(c, r, LineWeight(length));
        }
        if (length > 3) Wave.ExtraTurn = 1;
    }
    return found;
}

struct TColRow {
    int Column, Row;
};

// Whether any line exists, from one bitboard per kind: bit (c-1)*8 + (r-1), so
// a column's cells are neighbouring bits and a row's are 8 apart. The two
// spare bits of every byte keep runs from crossing into the next column.
// Most candidates form no line, and every resolution ends with a wave that
// finds none: this answers those without marking anything.
bool HasAnyLine(const TBoardCells& Cells) {
    uint64_t masks[8] = {};
    for (int c = 0; c < BoardSize; ++c)
        for (int r = 0; r < BoardSize; ++r)
            masks[Cells[c * BoardSize + r].Kind & 7] |= uint64_t(1) << (c * 8 + r);
    for (int k = 1; k < 8; ++k) {
        const uint64_t m = masks[k];
        if ((m & (m >> 1) & (m >> 2)) | (m & (m >> 8) & (m >> 16))) return true;
    }
    return false;
}

bool FindAndRemoveLinesIn(TBoardCells& Cells, TGains& Wave) {
    ClearGains(Wave);
    if (!HasAnyLine(Cells)) return false;
    TBoardMarks marks(Cells);
    bool found = false;
    // 1. Vertical lines, then 2. horizontal lines, both on the board as it was.
    for (int c = BoardSize; c >= 1; --c)
        found |= MarkLines(Cells, marks, Wave, [c](int r) { return TColRow{c, r}; });
    for (int r = BoardSize; r >= 1; --r)
        found |= MarkLines(Cells, marks, Wave, [r](int c) { return TColRow{c, r}; });
    // 3. Removal: weight times Count, truncated to a byte; Count stays behind.
    for (int i = CellCount - 1; i >= 0; --i) {
        const uint8_t m = marks.Marks[i];
        if (m == 0) continue;
        TCell& cell = Cells[i];
        AddGain(Wave, cell.Kind, uint8_t(uint32_t(m) * uint32_t(cell.Count)));
        cell.Kind = gkEmpty;
    }
    return found;
}

// Moves the cell at From into the empty cell To; From keeps its stale Count.
inline void MoveCell(TBoardCells& Cells, int From, int To) {
    Cells[To] = Cells[From];
    Cells[From].Kind = gkEmpty;
}

bool CollapseIn(TBoardCells& Cells) {
    bool moved = false;
    // 1. Fall: bottom row first, each empty cell takes the nearest cell above it.
    for (int r = BoardSize; r >= 2; --r)
        for (int c = BoardSize; c >= 1; --c) {
            if (Cells[CellIndex(c, r)].Kind != gkEmpty) continue;
            for (int d = r - 1; d >= 1; --d)
                if (Cells[CellIndex(c, d)].Kind != gkEmpty) {
                    MoveCell(Cells, CellIndex(c, d), CellIndex(c, r));
                    moved = true;
                    break;
                }
        }
    // 2. Slide: rightmost column first, each empty cell takes the nearest cell to its left.
    for (int c = BoardSize; c >= 2; --c)
        for (int r = BoardSize; r >= 1; --r) {
            if (Cells[CellIndex(c, r)].Kind != gkEmpty) continue;
            for (int d = c - 1; d >= 1; --d)
                if (Cells[CellIndex(d, r)].Kind != gkEmpty) {
                    MoveCell(Cells, CellIndex(d, r), CellIndex(c, r));
                    moved = true;
                    break;
                }
        }
    return moved;
}

template <class TStep>
bool ResolveIn(TBoardCells& Cells, TGains& Gains, bool FallFirst, TStep Step) {
    TGains wave;
    bool anyWave = false;
    if (FallFirst) {
        CollapseIn(Cells);
        Step();
    }
    for (;;) {
        const bool found = FindAndRemoveLinesIn(Cells, wave);
        Step();
        if (!found) break;
        AddGains(Gains, wave);
        anyWave = true;
        const bool moved = CollapseIn(Cells);
        Gains.Cascades = uint8_t(Gains.Cascades + 1);
        Step();
        if (!moved) break;
    }
    // Cascades counts the waves after the first one.
    if (anyWave) Gains.Cascades = uint8_t(Gains.Cascades - 1);
    return HasGains(Gains);
}

} // namespace

bool TTable::FindAndRemoveLines(TGains& Wave) {
    return FindAndRemoveLinesIn(Cells, Wave);
}

bool TTable::Collapse() {
    return CollapseIn(Cells);
}

bool TTable::Resolve(TGains& Gains, bool FallFirst) {
    return ResolveIn(Cells, Gains, FallFirst, [this] {
        if (OnStep) OnStep(*this);
    });
}

bool EvaluateBoard(TBoardCells& Cells, TGains& Gains, bool FallFirst) {
    // The caller's block is the scratch board: no TTable is touched.
    return ResolveIn(Cells, Gains, FallFirst, [] {});
}
