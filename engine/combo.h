// The base of the move generators. A generator takes one position, enumerates
// every move of its kind, resolves each candidate on its own copy of the cells
// and reports the worthwhile ones through OnResult, then fires OnEnd once.
//
// A generator takes its board as bit words once per run; each candidate is
// made and resolved on a copy of those words, and only a reported one is
// turned back into cells. The reported record lives in the generator and is
// reused for the next candidate: a receiver keeps a record by copying it. So a
// candidate that is not kept costs no allocation.
#pragma once

#include "engine/bitboard.h"
#include "engine/log_item.h"
#include "engine/table.h"

#include <cstdint>
#include <functional>

class TCustomCombo {
public:
    using TResultEvent = std::function<void(TCustomCombo& Sender, TLogItem& Item)>;
    using TEndEvent = std::function<void(TCustomCombo& Sender)>;

    explicit TCustomCombo(TTable& OnTable) : Table(&OnTable) {}
    TCustomCombo(const TCustomCombo&) = delete;
    TCustomCombo& operator=(const TCustomCombo&) = delete;

    TResultEvent OnResult;
    TEndEvent OnEnd;
    bool OnlyProductive = false; // drop candidates whose resolution collected nothing
    bool PlayerTurn = false;     // the user is to move in the searched position
    TLogItem* Current = nullptr; // the record most recently reported
    TNodeRef ParentNode = 0;     // copied into every record
    TTable* Table;               // the searched position; not owned
    uint32_t Evaluations = 0;    // candidates resolved by this generator

    void SetOnlyProductive(bool Value) { OnlyProductive = Value; }
    void SetPlayerTurn(bool Value) { PlayerTurn = Value; }
    // Current's board as the bit words it was made from, so that a receiver
    // keeping it packed need not convert the cells back.
    const TBitBoard& CurrentBoard() const { return FBoard; }

protected:
    // Fills the record of one candidate, makes it Current and reports it. The
    // move keeps the turn only when its resolution made a line longer than three.
    void Report(TMoveKind Kind, const TBitBoard& Board, const TGains& SpellGains,
                const TGains& Gains, TCellPos Pos1, TCellPos Pos2);
    void FireEnd() {
        if (OnEnd) OnEnd(*this);
    }

private:
    TLogItem FItem;
    TBitBoard FBoard;
};
