/*
 * Turns a resolved candidate into a record, holding the cells and the bit words of one board side
 * by side.
 */
#include "engine/combo.h"

void TCustomCombo::Report(TMoveKind Kind, const TBitBoard& Board, const TGains& SpellGains,
                          const TGains& Gains, TCellPos Pos1, TCellPos Pos2) {
    // Clears any Score or BestChildScore a receiver wrote into the previous record.
    FItem = TLogItem{};
    FItem.MoveKind = Kind;
    FItem.SpellGains = SpellGains;
    FItem.Gains = Gains;
    FItem.Board = ToCells(Board);
    FBoard = Board;
    FItem.ParentNode = ParentNode;
    FItem.Pos1 = Pos1;
    FItem.Pos2 = Pos2;
    FItem.PlayerTurn = Gains.ExtraTurn ? PlayerTurn : !PlayerTurn;
    Current = &FItem;
    if (OnResult) OnResult(*this, FItem);
}
