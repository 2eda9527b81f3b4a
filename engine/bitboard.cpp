#include "engine/bitboard.h"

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

TBitBoard ToBits(const TBoardCells& Cells) {
    TBitBoard bits;
    for (int c = 1; c <= BoardSize; ++c)
        for (int r = 1; r <= BoardSize; ++r) {
            const TCell& cell = Cells[CellIndex(c, r)];
            const uint64_t bit = uint64_t(1) << BitIndex(c, r);
            // Kind codes above gkSkull never occur on a board.
            if (cell.Kind >= gkRed && cell.Kind <= gkSkull) bits.Kinds[cell.Kind - 1] |= bit;
            const unsigned code = cell.Count.Code();
            if (code & 1) bits.Codes[0] |= bit;
            if (code & 2) bits.Codes[1] |= bit;
        }
    return bits;
}

TBoardCells ToCells(const TBitBoard& Bits) {
    TBoardCells cells;
    for (int c = 1; c <= BoardSize; ++c)
        for (int r = 1; r <= BoardSize; ++r) {
            const int b = BitIndex(c, r);
            TCell& cell = cells[CellIndex(c, r)];
            unsigned kind = 0;
            for (unsigned k = 0; k < 4; ++k)
                if ((Bits.Kinds[k] >> b) & 1) kind = k + 1;
            cell.Kind = TGemKind(kind);
            cell.Count = TMultiplier::FromCode(unsigned((Bits.Codes[0] >> b) & 1) |
                                               unsigned(((Bits.Codes[1] >> b) & 1) << 1));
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
