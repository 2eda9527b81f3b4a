// The swap of two neighbouring cells.
#pragma once

#include "engine/combo.h"

class TExchangeCombo : public TCustomCombo {
public:
    using TCustomCombo::TCustomCombo;

    // Search, then OnEnd.
    void Execute();
    // Every pair once, from its lower or right cell when that cell is not empty:
    // columns 6 to 1, rows 6 to 1; first the cell above, then the cell to the left.
    void Search();
    // Swaps Pos with the cell above it (Vertical) or to its left, resolves and reports.
    void TryExchange(TCellPos Pos, bool Vertical);
    // Table's cells with A and B exchanged whole, unresolved.
    void MakeExchange(TCellPos A, TCellPos B, TBoardCells& Cells) const;
    // Exchanges A and B in Table itself, unresolved (replay only).
    void ApplyExchange(TCellPos A, TCellPos B);

private:
    void TryExchangeOn(const TBitBoard& Bits, TCellPos Pos, bool Vertical);
};
