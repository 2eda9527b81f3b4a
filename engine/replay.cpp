/*
 * Replays a filed move on a board of its own, leaving Start unchanged. The generator class of the
 * move's kind applies it, using just the two cells from Item, and the resolution then runs with
 * the caller's callback attached.
 */
#include "engine/replay.h"

#include "engine/exchange_combo.h"
#include "engine/spells.h"

void ReplayMove(const TBoardCells& Start, const TLogItem& Item,
                const std::function<void(TTable& Table)>& OnStep) {
    TTable table;
    table.Cells = Start;
    // The move alone; the generator reports nothing here.
    TGains scratch;
    switch (Item.MoveKind) {
    case mkExchange:
        TExchangeCombo(table).ApplyExchange(Item.Pos1, Item.Pos2);
        break;
    case mkDetonation:
        TDetonationCombo(table).ApplyDetonation(Item.Pos1, Item.Pos2, scratch);
        break;
    case mkShift:
        TShiftCombo(table).ApplyShift(Item.Pos1, Item.Pos2, scratch);
        break;
    case mkAAttack:
        TAAttackCombo(table).ApplyAAttack(Item.Pos1, Item.Pos2, scratch);
        break;
    case mkRitual:
        TRitualCombo(table).ApplyRitual(Item.Pos1, Item.Pos2, scratch);
        break;
    }
    // The callback is attached to table only after this, so the bare move is shown by this direct
    // call.
    if (OnStep) OnStep(table);
    // Every step of the resolution; its tallies are not needed.
    table.OnStep = OnStep;
    table.Resolve(scratch, Item.MoveKind != mkExchange);
}
