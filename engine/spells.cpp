/*
 * Holds what sets the four spells apart: a marking function and the shape that pairs it with a
 * move kind and flags. The shared base keeps only a reference to its shape, so the shapes must
 * outlive the combos.
 */
#include "engine/spells.h"

namespace {

THitMarks MarkBlock(const TBitBoard&, TCellPos Target) {
    return Around(CellBit(Target));
}

THitMarks MarkCross(const TBitBoard&, TCellPos Target) {
    // The target is in both sets, but the OR gives it one bit, so it is tallied once.
    return RowBits(PosRow(Target)) | ColumnBits(PosColumn(Target));
}

THitMarks MarkSkulls(const TBitBoard& Board, TCellPos) {
    return Board.Kinds[gkSkull - 1];
}

THitMarks MarkPlainSkulls(const TBitBoard& Board, TCellPos) {
    return Board.PlainSkulls();
}

const TSpellShape DetonationShape{mkDetonation, true, true, MarkBlock};
const TSpellShape ShiftShape{mkShift, true, true, MarkCross};
const TSpellShape AAttackShape{mkAAttack, false, false, MarkSkulls};
const TSpellShape RitualShape{mkRitual, false, false, MarkPlainSkulls};

} // namespace

TDetonationCombo::TDetonationCombo(TTable& OnTable) : TSpellCombo(OnTable, DetonationShape) {}
TShiftCombo::TShiftCombo(TTable& OnTable) : TSpellCombo(OnTable, ShiftShape) {}
TAAttackCombo::TAAttackCombo(TTable& OnTable) : TSpellCombo(OnTable, AAttackShape) {}
TRitualCombo::TRitualCombo(TTable& OnTable) : TSpellCombo(OnTable, RitualShape) {}
