#include "engine/table.h"

#include "engine/marks.h"

namespace {

// Marks every run of three or more equal non-empty cells of one column or
// row. Its cell number i (1..6) is element First + (i-1)*Stride; the line is
// walked from cell 6 back to cell 1, and each run is marked from its lower
// numbered end (top or left).
bool MarkLines(const TBoardCells& Cells, TBoardMarks& Marks, TGains& Wave, int First, int Stride) {
    bool found = false;
    int i = BoardSize;
    while (i >= 1) {
        const TGemKind kind = Cells[First + (i - 1) * Stride].Kind;
        const int start = i;
        while (i >= 1 && Cells[First + (i - 1) * Stride].Kind == kind) --i;
        const int length = start - i;
        if (kind == gkEmpty || length < 3) continue;
        found = true;
        for (int j = i + 1; j <= start; ++j)
            MarkCell(Marks, First + (j - 1) * Stride, LineWeight(length));
        if (length > 3) Wave.ExtraTurn = 1;
    }
    return found;
}

// Where lines start, from one bitboard per kind: bit (c-1)*8 + (r-1), so a
// column's cells are neighbouring bits and a row's are 8 apart; the two spare
// bits of every byte keep runs from crossing into the next column. A set bit of
// Vertical (Horizontal) is the top (left) cell of three equal cells. Most
// candidates form no line, and every resolution ends with a wave that finds
// none: these answer that without a scan, and point the scan at the columns
// and rows that hold a line. (Kind codes above 7 never occur on a board.)
struct TLineStarts {
    uint64_t Vertical = 0;
    uint64_t Horizontal = 0;
};

TLineStarts FindLineStarts(const TBoardCells& Cells) {
    uint64_t masks[8] = {};
    for (int c = 0; c < BoardSize; ++c)
        for (int r = 0; r < BoardSize; ++r)
            masks[Cells[c * BoardSize + r].Kind & 7] |= uint64_t(1) << (c * 8 + r);
    TLineStarts starts;
    for (int k = 1; k < 8; ++k) {
        const uint64_t m = masks[k];
        starts.Vertical |= m & (m >> 1) & (m >> 2);
        starts.Horizontal |= m & (m >> 8) & (m >> 16);
    }
    return starts;
}

bool FindAndRemoveLinesIn(TBoardCells& Cells, TGains& Wave) {
    ClearGains(Wave);
    const TLineStarts starts = FindLineStarts(Cells);
    if (!(starts.Vertical | starts.Horizontal)) return false;
    TBoardMarks marks(Cells);
    // 1. Vertical lines, then 2. horizontal lines, both on the board as it was.
    //    A column or row without a line start has no run to mark and is skipped.
    constexpr uint64_t RowBits = 0x0000010101010101;
    for (int c = BoardSize; c >= 1; --c)
        if ((starts.Vertical >> ((c - 1) * 8)) & 0xFF)
            MarkLines(Cells, marks, Wave, CellIndex(c, 1), 1);
    for (int r = BoardSize; r >= 1; --r)
        if (starts.Horizontal & (RowBits << (r - 1)))
            MarkLines(Cells, marks, Wave, CellIndex(1, r), BoardSize);
    // 3. Removal: weight times Count, truncated to a byte; Count stays behind.
    //    The tallies are sums modulo 256, so the order of the cells is free.
    for (uint64_t m = marks.Marked; m; m &= m - 1) {
        const int i = __builtin_ctzll(m);
        TCell& cell = Cells[i];
        AddGain(Wave, cell.Kind, uint8_t(uint32_t(marks.Marks[i]) * uint32_t(cell.Count)));
        cell.Kind = gkEmpty;
    }
    return true;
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
