#include "engine/spells.h"

namespace {

void MarkBlock(THitMarks& Marks, const TBoardCells&, TCellPos Target) {
    const int tc = PosColumn(Target), tr = PosRow(Target);
    for (int dc = -1; dc <= 1; ++dc)
        for (int dr = -1; dr <= 1; ++dr) {
            const int c = tc + dc, r = tr + dr;
            if (c < 1 || c > BoardSize || r < 1 || r > BoardSize || Marks.IsMarked(c, r)) continue;
            MarkHit(Marks, CellPos(uint8_t(c), uint8_t(r)));
        }
}

void MarkCross(THitMarks& Marks, const TBoardCells&, TCellPos Target) {
    const int tc = PosColumn(Target), tr = PosRow(Target);
    for (int c = 1; c <= BoardSize; ++c)
        if (!Marks.IsMarked(c, tr)) MarkHit(Marks, CellPos(uint8_t(c), uint8_t(tr)));
    for (int r = 1; r <= BoardSize; ++r)
        if (!Marks.IsMarked(tc, r)) MarkHit(Marks, CellPos(uint8_t(tc), uint8_t(r)));
}

// Every skull whose Count passes Accept, columns 6 to 1, rows 6 to 1.
template <bool (*Accept)(int32_t Count)>
void MarkSkulls(THitMarks& Marks, const TBoardCells& Cells, TCellPos) {
    for (int c = BoardSize; c >= 1; --c)
        for (int r = BoardSize; r >= 1; --r) {
            const TCell& cell = Cells[CellIndex(c, r)];
            if (cell.Kind == gkSkull && Accept(cell.Count) && !Marks.IsMarked(c, r))
                MarkHit(Marks, CellPos(uint8_t(c), uint8_t(r)));
        }
}

bool AnyCount(int32_t) {
    return true;
}
bool PlainCount(int32_t Count) {
    return Count == 1;
}

const TSpellShape DetonationShape{mkDetonation, true, true, MarkBlock};
const TSpellShape ShiftShape{mkShift, true, true, MarkCross};
const TSpellShape AAttackShape{mkAAttack, false, false, MarkSkulls<AnyCount>};
const TSpellShape RitualShape{mkRitual, false, false, MarkSkulls<PlainCount>};

} // namespace

TDetonationCombo::TDetonationCombo(TTable& OnTable) : TSpellCombo(OnTable, DetonationShape) {}
TShiftCombo::TShiftCombo(TTable& OnTable) : TSpellCombo(OnTable, ShiftShape) {}
TAAttackCombo::TAAttackCombo(TTable& OnTable) : TSpellCombo(OnTable, AAttackShape) {}
TRitualCombo::TRitualCombo(TTable& OnTable) : TSpellCombo(OnTable, RitualShape) {}
