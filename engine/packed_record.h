// A filed result as the result tree keeps it: the record of one move in 48
// bytes. The board takes 180 bits: five planes of 36 bits, cell (c, r) at bit
// (c-1)*6 + (r-1) of each, three for the kind code and two for the multiplier
// code. Everything else is stored as it is.
#pragma once

#include "engine/bitboard.h"
#include "engine/log_item.h"

#include <cstdint>

struct TPackedRecord {
    uint8_t Board[23] = {};
    // Bits 0-2 MoveKind, bit 3 PlayerTurn; bits 4-7 are the holder's own.
    uint8_t Flags = 0;
    TGains SpellGains;
    TGains Gains;
    TCellPos Pos1 = 0;
    TCellPos Pos2 = 0;
    int32_t Score = 0;
    int32_t BestChildScore = 0;

    TMoveKind MoveKind() const { return TMoveKind(Flags & 0x07); }
    bool PlayerTurn() const { return (Flags & 0x08) != 0; }
};
static_assert(sizeof(TPackedRecord) == 48);

// Fields 1 to 4 and 6 to 10 of Item; its ParentNode is the holder's to keep.
void PackRecord(const TLogItem& Item, TPackedRecord& Packed);
// The same, with Item's board given as the bit words it was made from.
void PackRecord(const TLogItem& Item, const TBitBoard& Board, TPackedRecord& Packed);
// The record again, filed under Parent.
TLogItem UnpackRecord(const TPackedRecord& Packed, TNodeRef Parent);
// Only the board of a packed record.
TBitBoard UnpackBoard(const TPackedRecord& Packed);
