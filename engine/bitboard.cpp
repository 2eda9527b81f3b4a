#include "engine/bitboard.h"

#include <bit>
#include <cstring>
#include <type_traits>

namespace {

// Cells that can still fall (rows 1 to 5) or slide (columns 1 to 5).
constexpr uint64_t FallFrom = 0x00001F1F1F1F1F1F;
constexpr uint64_t SlideFrom = 0x000000FFFFFFFFFF & BoardBits;

// The cells of the runs of three or more that start at Starts, runs being
// Length cells long at least and Step bits between neighbours.
constexpr uint64_t RunCells(uint64_t Starts, int Length, int Step) {
    uint64_t cells = Starts;
    for (int i = 1; i < Length; ++i) cells |= Starts << (i * Step);
    return cells;
}

// Moves every marked cell of the six words one step (Shift bits) into the
// empty cell beside it while one has an empty cell there; returns whether
// anything moved. The words are the kinds and the codes of occupied cells.
bool Pack(uint64_t (&Planes)[6], uint64_t From, int Shift) {
    uint64_t occupied = Planes[0] | Planes[1] | Planes[2] | Planes[3];
    bool moved = false;
    for (;;) {
        const uint64_t movers = occupied & ~(occupied >> Shift) & From;
        if (!movers) return moved;
        moved = true;
        for (uint64_t& p : Planes) p = (p & ~movers) | ((p & movers) << Shift);
        occupied = (occupied & ~movers) | (movers << Shift);
    }
}

// One phase of the collapse. Cells that end up empty keep the Count they had
// before the phase; the others bring theirs along.
bool PackPhase(TBitBoard& Bits, uint64_t From, int Shift) {
    const uint64_t occupied = Bits.Occupied();
    uint64_t planes[6] = {Bits.Kinds[0],
                          Bits.Kinds[1],
                          Bits.Kinds[2],
                          Bits.Kinds[3],
                          Bits.Codes[0] & occupied,
                          Bits.Codes[1] & occupied};
    if (!Pack(planes, From, Shift)) return false;
    const uint64_t packed = planes[0] | planes[1] | planes[2] | planes[3];
    for (int k = 0; k < 4; ++k) Bits.Kinds[k] = planes[k];
    for (int j = 0; j < 2; ++j) Bits.Codes[j] = planes[4 + j] | (Bits.Codes[j] & ~packed);
    return true;
}

} // namespace

// A column of cells is 12 bytes, kind and multiplier code alternating, row 1
// first; these turn it into a byte per cell of each and back, eight cells at a
// time.
static_assert(sizeof(TCell) == 2 && std::is_trivially_copyable_v<TCell> &&
              std::endian::native == std::endian::little);

namespace {

constexpr uint64_t ByteLows = 0x0101010101010101;

// Bit i of a column's six bits to the low bit of byte i, and back.
constexpr uint64_t BitsToBytes(uint64_t Bits) {
    return ((Bits & 0x3F) * 0x0002040810204081) & ByteLows;
}
constexpr uint64_t BytesToBits(uint64_t Bytes) {
    return ((Bytes & ByteLows) * 0x0102040810204080) >> 56;
}

// Every other byte of Word (bytes 0, 2, 4, 6) side by side, and back.
constexpr uint64_t EvenBytes(uint64_t Word) {
    Word &= 0x00FF00FF00FF00FF;
    Word = (Word | (Word >> 8)) & 0x0000FFFF0000FFFF;
    return (Word | (Word >> 16)) & 0xFFFFFFFF;
}
constexpr uint64_t SpreadBytes(uint64_t Word) {
    Word &= 0xFFFFFFFF;
    Word = (Word | (Word << 16)) & 0x0000FFFF0000FFFF;
    return (Word | (Word << 8)) & 0x00FF00FF00FF00FF;
}

} // namespace

TBitBoard ToBits(const TBoardCells& Cells) {
    TBitBoard bits;
    for (int c = 0; c < BoardSize; ++c) {
        uint64_t low = 0, high = 0;
        std::memcpy(&low, &Cells[size_t(c * BoardSize)], 8);
        std::memcpy(&high, &Cells[size_t(c * BoardSize + 4)], 4);
        const uint64_t kinds = EvenBytes(low) | EvenBytes(high) << 32;
        const uint64_t codes = EvenBytes(low >> 8) | EvenBytes(high >> 8) << 32;
        // Kind codes above gkSkull never occur on a board; they would read as empty.
        const uint64_t k0 = BytesToBits(kinds), k1 = BytesToBits(kinds >> 1),
                       k2 = BytesToBits(kinds >> 2);
        const int shift = c * 8;
        bits.Kinds[0] |= (k0 & ~k1 & ~k2) << shift;
        bits.Kinds[1] |= (k1 & ~k0 & ~k2) << shift;
        bits.Kinds[2] |= (k0 & k1 & ~k2) << shift;
        bits.Kinds[3] |= (k2 & ~k0 & ~k1) << shift;
        bits.Codes[0] |= BytesToBits(codes) << shift;
        bits.Codes[1] |= BytesToBits(codes >> 1) << shift;
    }
    return bits;
}

TBoardCells ToCells(const TBitBoard& Bits) {
    // Kind codes as three bit planes: red 001, blue 010, green 011, skull 100.
    const uint64_t planes[5] = {Bits.Kinds[0] | Bits.Kinds[2], Bits.Kinds[1] | Bits.Kinds[2],
                                Bits.Kinds[3], Bits.Codes[0], Bits.Codes[1]};
    TBoardCells cells;
    for (int c = 0; c < BoardSize; ++c) {
        const int shift = c * 8;
        const uint64_t kinds = BitsToBytes(planes[0] >> shift) |
                               BitsToBytes(planes[1] >> shift) << 1 |
                               BitsToBytes(planes[2] >> shift) << 2;
        const uint64_t codes = BitsToBytes(planes[3] >> shift) | BitsToBytes(planes[4] >> shift)
                                                                     << 1;
        const uint64_t low = SpreadBytes(kinds) | SpreadBytes(codes) << 8;
        const uint64_t high = SpreadBytes(kinds >> 32) | SpreadBytes(codes >> 32) << 8;
        std::memcpy(static_cast<void*>(&cells[size_t(c * BoardSize)]), &low, 8);
        std::memcpy(static_cast<void*>(&cells[size_t(c * BoardSize + 4)]), &high, 4);
    }
    return cells;
}

void SwapCells(TBitBoard& Bits, TCellPos A, TCellPos B) {
    const int a = BitIndex(PosColumn(A), PosRow(A)), b = BitIndex(PosColumn(B), PosRow(B));
    auto swap = [a, b](uint64_t& Plane) {
        const uint64_t differ = ((Plane >> a) ^ (Plane >> b)) & 1;
        Plane ^= (differ << a) | (differ << b);
    };
    for (uint64_t& p : Bits.Kinds) swap(p);
    for (uint64_t& p : Bits.Codes) swap(p);
}

bool FindAndRemoveLines(TBitBoard& Bits, TGains& Wave) {
    ClearGains(Wave);
    // 1. Lines of every kind, vertical and horizontal, on the board as it was.
    //    A cell's weight is the number of the sets Weight[0..2] it is in: in a
    //    run of three or more, of four or more, of five or more. A cell in two
    //    lines thus keeps the larger weight.
    uint64_t weight[3] = {};
    for (const uint64_t m : Bits.Kinds) {
        const uint64_t v3 = m & (m >> 1) & (m >> 2), h3 = m & (m >> 8) & (m >> 16);
        if (!(v3 | h3)) continue;
        weight[0] |= RunCells(v3, 3, 1) | RunCells(h3, 3, 8);
        const uint64_t v4 = v3 & (m >> 3), h4 = h3 & (m >> 24);
        if (!(v4 | h4)) continue;
        Wave.ExtraTurn = 1;
        weight[1] |= RunCells(v4, 4, 1) | RunCells(h4, 4, 8);
        weight[2] |= RunCells(v4 & (m >> 4), 5, 1) | RunCells(h4 & (m >> 32), 5, 8);
    }
    if (!weight[0]) return false;
    // 2. Exploding skulls reached add their blocks with weight 1.
    weight[0] = SpreadMarks(weight[0], Bits.ExplodingSkulls());
    // 3. Removal: weight times Count per cell, summed modulo 256; Count stays.
    uint8_t* tallies[4] = {&Wave.Red, &Wave.Blue, &Wave.Green, &Wave.Skulls};
    for (int k = 0; k < 4; ++k) {
        uint8_t sum = 0;
        for (const uint64_t w : weight)
            if (const uint64_t cells = w & Bits.Kinds[k])
                sum = uint8_t(sum + CountSum(Bits, cells));
        *tallies[k] = sum;
        Bits.Kinds[k] &= ~weight[0];
    }
    return true;
}

bool Collapse(TBitBoard& Bits) {
    // 1. Fall toward row 6 (one bit up), 2. then slide toward column 6 (one byte up).
    const bool fell = PackPhase(Bits, FallFrom, 1);
    const bool slid = PackPhase(Bits, SlideFrom, 8);
    return fell || slid;
}
