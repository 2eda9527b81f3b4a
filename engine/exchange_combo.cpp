/*
 * Tries swaps of neighbouring cells. The board is converted to bit words once per search, and each
 * candidate is swapped, resolved and counted on its own copy, so the search itself leaves Table
 * alone. ApplyExchange is the method that writes to Table.
 */
#include "engine/exchange_combo.h"

#include <utility>

void TExchangeCombo::Execute() {
    Search();
    FireEnd();
}

void TExchangeCombo::Search() {
    const TBitBoard bits = ToBits(Table->Cells);
    const uint64_t occupied = bits.Occupied();
    for (int c = BoardSize; c >= 1; --c)
        for (int r = BoardSize; r >= 1; --r) {
            // An empty cell starts no swap, yet it can still be the partner of a filled cell below
            // it or to its right.
            if (!((occupied >> BitIndex(c, r)) & 1)) continue;
            // Row 1 has nothing above and column 1 nothing to its left, so a full board gives 30 +
            // 30 = 60 tries.
            if (r != 1) TryExchangeOn(bits, CellPos(uint8_t(c), uint8_t(r)), true);
            if (c != 1) TryExchangeOn(bits, CellPos(uint8_t(c), uint8_t(r)), false);
        }
}

void TExchangeCombo::TryExchange(TCellPos Pos, bool Vertical) {
    TryExchangeOn(ToBits(Table->Cells), Pos, Vertical);
}

void TExchangeCombo::TryExchangeOn(const TBitBoard& Bits, TCellPos Pos, bool Vertical) {
    TGains gains;
    const int c = PosColumn(Pos), r = PosRow(Pos);
    const TCellPos partner =
        Vertical ? CellPos(uint8_t(c), uint8_t(r - 1)) : CellPos(uint8_t(c - 1), uint8_t(r));
    TBitBoard board = Bits;
    SwapCells(board, Pos, partner);
    Resolve(board, gains, false);
    // Counted before the filter, so dropped candidates are included.
    ++Evaluations;
    if (OnlyProductive && !HasGains(gains)) return;
    Report(mkExchange, board, TGains{}, gains, Pos, partner);
}

void TExchangeCombo::MakeExchange(TCellPos A, TCellPos B, TBoardCells& Cells) const {
    Cells = Table->Cells;
    std::swap(Cells[PosIndex(A)], Cells[PosIndex(B)]);
}

void TExchangeCombo::ApplyExchange(TCellPos A, TCellPos B) {
    std::swap(Table->Cells[PosIndex(A)], Table->Cells[PosIndex(B)]);
}
