// The kinds of move and the record of one evaluated move.
#pragma once

#include "engine/board.h"

enum TMoveKind : uint8_t {
    mkExchange = 0,
    mkDetonation = 1,
    mkShift = 2,
    mkAAttack = 3,
    mkRitual = 4,
};
constexpr int MoveKindCount = 5;

// A set of move kinds in one byte: bit i stands for the kind with code i.
using TMoveKinds = uint8_t;
constexpr TMoveKinds MoveKindBit(TMoveKind Kind) {
    return TMoveKinds(1u << Kind);
}
constexpr bool HasMoveKind(TMoveKinds Set, TMoveKind Kind) {
    return (Set & MoveKindBit(Kind)) != 0;
}

// Opaque reference to the result-tree node a record is filed under; 0 is the
// top level.
using TNodeRef = uint32_t;

// One evaluated move. A generator fills everything up to PlayerTurn; Score and
// BestChildScore belong to whoever files the record.
struct TLogItem {
    TMoveKind MoveKind = mkExchange;
    TGains SpellGains; // what a spell destroyed by itself; zero for a swap
    TGains Gains;      // what the resolution after the move collected
    TBoardCells Board{};
    TNodeRef ParentNode = 0;
    TCellPos Pos1 = 0;       // swap: the lower or right cell; spell: its target, or 0
    TCellPos Pos2 = 0;       // swap: the partner above or to the left; spell: 0
    bool PlayerTurn = false; // the user is to move after this move
    int32_t Score = 0;
    int32_t BestChildScore = 0;

    int EmptyCount() const { return ::EmptyCount(Board); }
    bool RedPrevails() const { return ::RedPrevails(Board); }

    friend bool operator==(const TLogItem&, const TLogItem&) = default;
};
