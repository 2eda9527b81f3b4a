// The rules written out cell by cell, literally as the game states them: the
// reference the engine's word-wide resolution and spells are checked against.
#pragma once

#include "engine/board.h"
#include "engine/log_item.h"
#include "engine/table.h"

#include <algorithm>
#include <array>
#include <vector>

namespace reference {

// Marks of one wave (weights) or one cast (hits): a cell marked while it holds
// a skull whose Count is 5 marks every unmarked cell of its 3x3 block with 1.
struct TMarks {
    const TBoardCells& Cells;
    std::array<uint8_t, CellCount> Mark{};

    void MarkCell(int Column, int Row, uint8_t Weight) {
        uint8_t& m = Mark[CellIndex(Column, Row)];
        m = std::max(m, Weight);
        const TCell& cell = Cells[CellIndex(Column, Row)];
        if (cell.Kind != gkSkull || cell.Count != 5) return;
        for (int dc = -1; dc <= 1; ++dc)
            for (int dr = -1; dr <= 1; ++dr) {
                const int c = Column + dc, r = Row + dr;
                if (c < 1 || c > BoardSize || r < 1 || r > BoardSize) continue;
                if (!Mark[CellIndex(c, r)]) MarkCell(c, r, 1);
            }
    }
    bool IsMarked(int Column, int Row) const { return Mark[CellIndex(Column, Row)] != 0; }
};

// Marks the runs of one column (Vertical) or row; Line is its number.
inline bool MarkRuns(TMarks& Marks, TGains& Wave, int Line, bool Vertical) {
    auto at = [&](int i) -> const TCell& {
        return Marks.Cells[Vertical ? CellIndex(Line, i) : CellIndex(i, Line)];
    };
    bool found = false;
    for (int i = BoardSize; i >= 1;) {
        const TGemKind kind = at(i).Kind;
        int top = i;
        while (top - 1 >= 1 && at(top - 1).Kind == kind) --top;
        const int length = i - top + 1;
        if (kind != gkEmpty && length >= 3) {
            found = true;
            for (int j = top; j <= i; ++j)
                Marks.MarkCell(Vertical ? Line : j, Vertical ? j : Line, LineWeight(length));
            if (length > 3) Wave.ExtraTurn = 1;
        }
        i = top - 1;
    }
    return found;
}

inline bool FindAndRemoveLines(TBoardCells& Cells, TGains& Wave) {
    ClearGains(Wave);
    TMarks marks{Cells};
    bool found = false;
    for (int c = BoardSize; c >= 1; --c) found |= MarkRuns(marks, Wave, c, true);
    for (int r = BoardSize; r >= 1; --r) found |= MarkRuns(marks, Wave, r, false);
    for (int c = BoardSize; c >= 1; --c)
        for (int r = BoardSize; r >= 1; --r) {
            const uint8_t m = marks.Mark[CellIndex(c, r)];
            if (!m) continue;
            TCell& cell = Cells[CellIndex(c, r)];
            AddGain(Wave, cell.Kind, uint8_t(uint32_t(m) * uint32_t(cell.Count)));
            cell.Kind = gkEmpty;
        }
    return found;
}

inline bool Collapse(TBoardCells& Cells) {
    bool moved = false;
    auto move = [&](int From, int To) {
        Cells[To] = Cells[From];
        Cells[From].Kind = gkEmpty;
        moved = true;
    };
    for (int r = BoardSize; r >= 2; --r)
        for (int c = BoardSize; c >= 1; --c) {
            if (Cells[CellIndex(c, r)].Kind != gkEmpty) continue;
            for (int d = r - 1; d >= 1; --d)
                if (Cells[CellIndex(c, d)].Kind != gkEmpty) {
                    move(CellIndex(c, d), CellIndex(c, r));
                    break;
                }
        }
    for (int c = BoardSize; c >= 2; --c)
        for (int r = BoardSize; r >= 1; --r) {
            if (Cells[CellIndex(c, r)].Kind != gkEmpty) continue;
            for (int d = c - 1; d >= 1; --d)
                if (Cells[CellIndex(d, r)].Kind != gkEmpty) {
                    move(CellIndex(d, r), CellIndex(c, r));
                    break;
                }
        }
    return moved;
}

// Resolves Cells, adding into Gains, and returns the board after every step.
inline std::vector<TBoardCells> Resolve(TBoardCells& Cells, TGains& Gains, bool FallFirst) {
    std::vector<TBoardCells> steps;
    TGains wave;
    bool anyWave = false;
    if (FallFirst) {
        Collapse(Cells);
        steps.push_back(Cells);
    }
    for (;;) {
        const bool found = FindAndRemoveLines(Cells, wave);
        steps.push_back(Cells);
        if (!found) break;
        AddGains(Gains, wave);
        anyWave = true;
        const bool moved = Collapse(Cells);
        Gains.Cascades = uint8_t(Gains.Cascades + 1);
        steps.push_back(Cells);
        if (!moved) break;
    }
    if (anyWave) Gains.Cascades = uint8_t(Gains.Cascades - 1);
    return steps;
}

// The direct effect of a spell: what it marks first, spread through exploding
// skulls, destroyed and tallied by Count alone.
inline TGains CastSpell(TBoardCells& Cells, TMoveKind Kind, TCellPos Target) {
    const TBoardCells before = Cells;
    TMarks marks{before};
    const int tc = PosColumn(Target), tr = PosRow(Target);
    auto hit = [&](int c, int r) {
        if (!marks.IsMarked(c, r)) marks.MarkCell(c, r, 1);
    };
    switch (Kind) {
    case mkDetonation:
        for (int c = tc - 1; c <= tc + 1; ++c)
            for (int r = tr - 1; r <= tr + 1; ++r)
                if (c >= 1 && c <= BoardSize && r >= 1 && r <= BoardSize) hit(c, r);
        break;
    case mkShift:
        for (int c = 1; c <= BoardSize; ++c) hit(c, tr);
        for (int r = 1; r <= BoardSize; ++r) hit(tc, r);
        break;
    default: // the alternative attack takes every skull, the ritual the plain ones
        for (int c = BoardSize; c >= 1; --c)
            for (int r = BoardSize; r >= 1; --r) {
                const TCell& cell = before[CellIndex(c, r)];
                if (cell.Kind == gkSkull && (Kind == mkAAttack || cell.Count == 1)) hit(c, r);
            }
    }
    TGains gains;
    for (int i = CellCount - 1; i >= 0; --i) {
        if (!marks.Mark[i]) continue;
        AddGain(gains, Cells[i].Kind, uint8_t(Cells[i].Count));
        Cells[i] = TCell{gkEmpty, 0};
    }
    return gains;
}

} // namespace reference
