// The board as the resolution and the generators work on it: one 64-bit word
// per kind and two for the multiplier codes. Cell (c, r) is bit (c-1)*8 + (r-1),
// so a column is one byte with row 1 in its lowest bit, and a row is every
// eighth bit. The two spare bits of every byte stay 0 and keep shifts within a
// column from running into the next one.
//
// A line is found by shifts and masks, a wave is tallied by popcount per weight
// and multiplier, and the fall and the slide move every cell that has an empty
// cell below (or to its right) one step at a time until none has.
#pragma once

#include "engine/board.h"

#include <cstdint>

struct TBitBoard {
    // gkRed, gkBlue, gkGreen, gkSkull: the cells holding that kind. A cell in
    // none of them is empty.
    uint64_t Kinds[4] = {};
    // Low and high bit of every cell's multiplier code (TMultiplier), empty
    // cells included: 1 is x1, 2 is x3, 3 is x5.
    uint64_t Codes[2] = {};

    uint64_t Occupied() const { return Kinds[0] | Kinds[1] | Kinds[2] | Kinds[3]; }
    // Skulls whose Count is 5: a removal that reaches one takes its 3x3 block too.
    uint64_t ExplodingSkulls() const { return Kinds[3] & Codes[0] & Codes[1]; }
    // Skulls whose Count is 1.
    uint64_t PlainSkulls() const { return Kinds[3] & Codes[0] & ~Codes[1]; }

    friend bool operator==(const TBitBoard&, const TBitBoard&) = default;
};

constexpr uint64_t BoardBits = 0x00003F3F3F3F3F3F;

constexpr int BitIndex(int Column, int Row) {
    return (Column - 1) * 8 + (Row - 1);
}
constexpr uint64_t CellBit(TCellPos Pos) {
    return uint64_t(1) << BitIndex(PosColumn(Pos), PosRow(Pos));
}
constexpr uint64_t ColumnBits(int Column) {
    return uint64_t(0x3F) << ((Column - 1) * 8);
}
constexpr uint64_t RowBits(int Row) {
    return uint64_t(0x010101010101) << (Row - 1);
}

TBitBoard ToBits(const TBoardCells& Cells);
TBoardCells ToCells(const TBitBoard& Bits);

// The cells of Cells and their 3x3 neighbourhoods, clipped at the edges.
constexpr uint64_t Around(uint64_t Cells) {
    const uint64_t column = (Cells | (Cells << 1) | (Cells >> 1)) & BoardBits;
    return (column | (column << 8) | (column >> 8)) & BoardBits;
}

// Spreads a set of marked cells through the exploding skulls among them: each
// one adds its 3x3 block, and so on through the skulls that brings in.
constexpr uint64_t SpreadMarks(uint64_t Marked, uint64_t Exploding) {
    uint64_t done = 0;
    for (uint64_t e = Marked & Exploding; e; e = Marked & Exploding & ~done) {
        done |= e;
        Marked |= Around(e);
    }
    return Marked;
}

// Bits set in every byte of a word, in that byte. Counted by hand: without a
// popcount instruction in the target, std::popcount is a library call.
constexpr uint64_t ByteBitCounts(uint64_t Word) {
    Word -= (Word >> 1) & 0x5555555555555555;
    Word = (Word & 0x3333333333333333) + ((Word >> 2) & 0x3333333333333333);
    return (Word + (Word >> 4)) & 0x0F0F0F0F0F0F0F0F;
}
// Sum of the bytes of a word whose bytes add up to less than 256.
constexpr int ByteSum(uint64_t Word) {
    return int((Word * 0x0101010101010101) >> 56);
}
constexpr int BitCount(uint64_t Word) {
    return ByteSum(ByteBitCounts(Word));
}

// Sum of the Counts of the given cells: x1 is code 1, x3 code 2 and x5 code 3,
// so a cell counts its low code bit, three times its high bit, and one more
// when both are set. At most 6 * 5 per column byte, 180 in all.
constexpr uint8_t CountSum(const TBitBoard& Bits, uint64_t Cells) {
    const uint64_t lo = Cells & Bits.Codes[0], hi = Cells & Bits.Codes[1];
    return uint8_t(ByteSum(ByteBitCounts(lo) + 3 * ByteBitCounts(hi) + ByteBitCounts(lo & hi)));
}

// Swaps two cells whole, Kind and Count together.
void SwapCells(TBitBoard& Bits, TCellPos A, TCellPos B);

// True when red gems strictly outnumber both blue and green gems.
inline bool RedPrevails(const TBitBoard& Bits) {
    const int red = BitCount(Bits.Kinds[0]);
    return red > BitCount(Bits.Kinds[1]) && red > BitCount(Bits.Kinds[2]);
}

// One wave of removals; see TTable::FindAndRemoveLines.
bool FindAndRemoveLines(TBitBoard& Bits, TGains& Wave);
// The fall and the slide; see TTable::Collapse.
bool Collapse(TBitBoard& Bits);

// The full resolution; see TTable::Resolve. Step is called after every step.
template <class TStep> bool Resolve(TBitBoard& Bits, TGains& Gains, bool FallFirst, TStep&& Step) {
    TGains wave;
    bool anyWave = false;
    if (FallFirst) {
        Collapse(Bits);
        Step();
    }
    for (;;) {
        const bool found = FindAndRemoveLines(Bits, wave);
        Step();
        if (!found) break;
        AddGains(Gains, wave);
        anyWave = true;
        const bool moved = Collapse(Bits);
        Gains.Cascades = uint8_t(Gains.Cascades + 1);
        Step();
        if (!moved) break;
    }
    // Cascades counts the waves after the first one.
    if (anyWave) Gains.Cascades = uint8_t(Gains.Cascades - 1);
    return HasGains(Gains);
}

inline bool Resolve(TBitBoard& Bits, TGains& Gains, bool FallFirst) {
    return Resolve(Bits, Gains, FallFirst, [] {});
}
