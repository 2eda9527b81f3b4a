#include "engine/spell_combo.h"

void TSpellCombo::Execute() {
    Search();
    FireEnd();
}

void TSpellCombo::Search() {
    if (!FShape.Targeted) {
        TrySpell(0);
        return;
    }
    for (int c = BoardSize; c >= 1; --c)
        for (int r = BoardSize; r >= 1; --r)
            if (Table->Cells[CellIndex(c, r)].Kind != gkEmpty)
                TrySpell(CellPos(uint8_t(c), uint8_t(r)));
}

void TSpellCombo::TrySpell(TCellPos Target) {
    TGains spellGains, gains;
    TBoardCells board;
    MakeSpell(Target, board, spellGains);
    EvaluateBoard(board, gains, true);
    ++Evaluations;
    // What the cast destroyed by itself plays no part in the filter.
    if (FShape.Filtered && OnlyProductive && !HasGains(gains) &&
        !(AcceptRedPrevails && RedPrevails(board)))
        return;
    Report(FShape.Kind, board, spellGains, gains, FShape.Targeted ? Target : 0, 0);
}

void TSpellCombo::MakeSpell(TCellPos Target, TBoardCells& Cells, TGains& SpellGains) const {
    Cells = Table->Cells;
    ClearGains(SpellGains);
    THitMarks marks(Table->Cells);
    FShape.MarkArea(marks, Table->Cells, Target);
    // Destroy: each marked cell adds its Count alone and is cleared with it.
    for (int i = CellCount - 1; i >= 0; --i) {
        if (!marks.Marks[i]) continue;
        TCell& cell = Cells[i];
        AddGain(SpellGains, cell.Kind, uint8_t(cell.Count));
        cell = TCell{gkEmpty, 0};
    }
}

void TSpellCombo::ApplySpell(TCellPos Target, TGains& SpellGains) {
    TBoardCells cells;
    MakeSpell(Target, cells, SpellGains);
    Table->Cells = cells;
}
