// The four spells. Each differs from the others only in its TSpellShape; the
// named operations are the shared ones under the spell's own name.
#pragma once

#include "engine/spell_combo.h"

// Destroys the 3x3 block around a non-empty target.
class TDetonationCombo : public TSpellCombo {
public:
    explicit TDetonationCombo(TTable& OnTable);
    using TSpellCombo::AcceptRedPrevails;
    void TryDetonation(TCellPos Pos) { TrySpell(Pos); }
    void MakeDetonation(TCellPos Pos, TBoardCells& Cells, TGains& SpellGains) const {
        MakeSpell(Pos, Cells, SpellGains);
    }
    void ApplyDetonation(TCellPos Pos1, TCellPos /*Pos2*/, TGains& SpellGains) {
        ApplySpell(Pos1, SpellGains);
    }
};

// Destroys the whole row and the whole column of a non-empty target.
class TShiftCombo : public TSpellCombo {
public:
    explicit TShiftCombo(TTable& OnTable);
    using TSpellCombo::AcceptRedPrevails;
    void TryShift(TCellPos Pos) { TrySpell(Pos); }
    void MakeShift(TCellPos Pos, TBoardCells& Cells, TGains& SpellGains) const {
        MakeSpell(Pos, Cells, SpellGains);
    }
    void ApplyShift(TCellPos Pos1, TCellPos /*Pos2*/, TGains& SpellGains) {
        ApplySpell(Pos1, SpellGains);
    }
};

// Destroys every skull, whatever its multiplier; always reported.
class TAAttackCombo : public TSpellCombo {
public:
    explicit TAAttackCombo(TTable& OnTable);
    void TryAAttack() { TrySpell(0); }
    void MakeAAttack(TBoardCells& Cells, TGains& SpellGains) const {
        MakeSpell(0, Cells, SpellGains);
    }
    void ApplyAAttack(TCellPos /*Pos1*/, TCellPos /*Pos2*/, TGains& SpellGains) {
        ApplySpell(0, SpellGains);
    }
};

// Destroys every plain skull (Count 1); always reported.
class TRitualCombo : public TSpellCombo {
public:
    explicit TRitualCombo(TTable& OnTable);
    void TryRitual() { TrySpell(0); }
    void MakeRitual(TBoardCells& Cells, TGains& SpellGains) const {
        MakeSpell(0, Cells, SpellGains);
    }
    void ApplyRitual(TCellPos /*Pos1*/, TCellPos /*Pos2*/, TGains& SpellGains) {
        ApplySpell(0, SpellGains);
    }
};
