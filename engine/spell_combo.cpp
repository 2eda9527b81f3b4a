/*
 * Tries a spell's casts on bitboard copies of the table and reports the boards they settle into.
 * Each cast goes through CastOn, which destroys and tallies, then Resolve, which cascades into
 * separate gains. Of these methods only ApplySpell assigns Table's cells.
 */
#include "engine/spell_combo.h"

void TSpellCombo::Execute() {
    Search();
    FireEnd();
}

void TSpellCombo::Search() {
    const TBitBoard bits = ToBits(Table->Cells);
    if (!FShape.Targeted) {
        TrySpellOn(bits, 0);
        return;
    }
    // Occupancy is read once, before any cast: TrySpellOn copies the board, so no cast changes
    // what a later one starts from.
    const uint64_t occupied = bits.Occupied();
    for (int c = BoardSize; c >= 1; --c)
        for (int r = BoardSize; r >= 1; --r)
            if ((occupied >> BitIndex(c, r)) & 1) TrySpellOn(bits, CellPos(uint8_t(c), uint8_t(r)));
}

void TSpellCombo::TrySpell(TCellPos Target) {
    TrySpellOn(ToBits(Table->Cells), Target);
}

void TSpellCombo::TrySpellOn(const TBitBoard& Bits, TCellPos Target) {
    TGains gains;
    TBitBoard board = Bits;
    const TGains spellGains = CastOn(board, Target);
    Resolve(board, gains, true);
    // Counted before the filter, so discarded casts are included.
    ++Evaluations;
    // What the cast destroyed by itself plays no part in the filter.
    if (FShape.Filtered && OnlyProductive && !HasGains(gains) &&
        !(AcceptRedPrevails && RedPrevails(board)))
        return;
    Report(FShape.Kind, board, spellGains, gains, FShape.Targeted ? Target : 0, 0);
}

TGains TSpellCombo::CastOn(TBitBoard& Board, TCellPos Target) const {
    const THitMarks hits = MarkHit(Board, FShape.MarkArea(Board, Target));
    // Destroy: each marked cell adds its Count alone and is cleared with it.
    TGains spellGains;
    uint8_t* tallies[4] = {&spellGains.Red, &spellGains.Blue, &spellGains.Green,
                           &spellGains.Skulls};
    for (int k = 0; k < 4; ++k) {
        *tallies[k] = CountSum(Board, hits & Board.Kinds[k]);
        Board.Kinds[k] &= ~hits;
    }
    // CountSum is handed the board for each kind in turn, so the codes are cleared only after the
    // last tally.
    for (uint64_t& code : Board.Codes) code &= ~hits;
    return spellGains;
}

void TSpellCombo::MakeSpell(TCellPos Target, TBoardCells& Cells, TGains& SpellGains) const {
    TBitBoard board = ToBits(Table->Cells);
    SpellGains = CastOn(board, Target);
    Cells = ToCells(board);
}

void TSpellCombo::ApplySpell(TCellPos Target, TGains& SpellGains) {
    TBoardCells cells;
    MakeSpell(Target, cells, SpellGains);
    Table->Cells = cells;
}
