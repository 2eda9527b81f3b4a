/*
 * Runs the bitboard rules on boards held as cells: convert to bits, apply the rule, convert back.
 */
#include "engine/table.h"

#include "engine/bitboard.h"

bool TTable::FindAndRemoveLines(TGains& Wave) {
    TBitBoard bits = ToBits(Cells);
    // The leading :: picks the free function; unqualified, the name would find this member.
    const bool found = ::FindAndRemoveLines(bits, Wave);
    if (found) Cells = ToCells(bits);
    return found;
}

bool TTable::Collapse() {
    TBitBoard bits = ToBits(Cells);
    const bool moved = ::Collapse(bits);
    if (moved) Cells = ToCells(bits);
    return moved;
}

bool TTable::Resolve(TGains& Gains, bool FallFirst) {
    TBitBoard bits = ToBits(Cells);
    const bool result = ::Resolve(bits, Gains, FallFirst, [this, &bits] {
        // Without a receiver both conversions are skipped and the bits alone stay current; Cells
        // catches up once, after the last step.
        if (!OnStep) return;
        Cells = ToCells(bits);
        OnStep(*this);
        bits = ToBits(Cells); // the receiver may have changed the board
    });
    Cells = ToCells(bits);
    return result;
}

bool EvaluateBoard(TBoardCells& Cells, TGains& Gains, bool FallFirst) {
    // A local scratch board: no TTable is touched.
    TBitBoard bits = ToBits(Cells);
    const bool result = Resolve(bits, Gains, FallFirst);
    Cells = ToCells(bits);
    return result;
}
