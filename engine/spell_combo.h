// The shape the four spells share. A cast marks what it hits first (the only
// part that differs), spreads the hit through skulls whose Count is 5, destroys
// the marked cells and tallies them by Count alone, then resolves with a fall
// first and reports:
//
// | spell       | casts tried                   | marked first                  | filter     |
// |-------------|-------------------------------|-------------------------------|------------|
// | detonation  | each non-empty cell, c/r 6..1 | 3x3 block around the target   | productive |
// | shift       | each non-empty cell, c/r 6..1 | target's row and its column   | productive |
// | alt. attack | one, no target                | every skull                   | none       |
// | ritual      | one, no target                | every skull with Count 1      | none       |
//
// "Productive" (with OnlyProductive) means the cascades collected something,
// or AcceptRedPrevails is on and red prevails on the board the cast leaves.
#pragma once

#include "engine/combo.h"

// Cells one cast destroys, one bit per cell as in TBitBoard.
using THitMarks = uint64_t;

struct TSpellShape {
    TMoveKind Kind;
    bool Targeted; // one cast per non-empty cell; otherwise one cast without a target
    bool Filtered; // OnlyProductive applies
    // The cells the cast hits directly, before the spread.
    THitMarks (*MarkArea)(const TBitBoard& Board, TCellPos Target);
};

// Adds to Hits what the exploding skulls among them take along: the marking
// step of every spell.
inline THitMarks MarkHit(const TBitBoard& Board, THitMarks Hits) {
    return SpreadMarks(Hits, Board.ExplodingSkulls());
}

class TSpellCombo : public TCustomCombo {
public:
    // Search, then OnEnd.
    void Execute();
    // Tries every cast of the spell.
    void Search();

protected:
    TSpellCombo(TTable& OnTable, const TSpellShape& Shape) : TCustomCombo(OnTable), FShape(Shape) {}

    void TrySpell(TCellPos Target);
    // Table's cells after the cast's own destruction, before any collapse.
    void MakeSpell(TCellPos Target, TBoardCells& Cells, TGains& SpellGains) const;
    // Casts on Table itself, unresolved (replay only).
    void ApplySpell(TCellPos Target, TGains& SpellGains);

    bool AcceptRedPrevails = false; // exposed by the spells that use it

private:
    void TrySpellOn(const TBitBoard& Bits, TCellPos Target);
    // Board after the cast's own destruction; returns what it destroyed.
    TGains CastOn(TBitBoard& Board, TCellPos Target) const;

    const TSpellShape& FShape;
};
