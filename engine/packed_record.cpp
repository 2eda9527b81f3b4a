/*
 * Converts a move record to its packed form and back. Packing folds four kind masks and two
 * multiplier masks into five planes, squeezes each to 36 adjoining bits and merges it into the
 * byte array; unpacking runs the same steps in reverse. Both directions must agree on plane order
 * and bit offsets.
 */
#include "engine/packed_record.h"

namespace {

constexpr int PlaneBits = CellCount;
constexpr uint8_t KindMask = 0x07, TurnFlag = 0x08;

// Column bytes of a bit word (six bits each) side by side, and back.
uint64_t Squeeze(uint64_t Word) {
    uint64_t out = 0;
    // Column 2 moves from bits 8-13 to bits 6-11; the top two bits of each column byte are
    // dropped.
    for (int c = 0; c < BoardSize; ++c) out |= ((Word >> (c * 8)) & 0x3F) << (c * 6);
    return out;
}
uint64_t Spread(uint64_t Plane) {
    uint64_t out = 0;
    for (int c = 0; c < BoardSize; ++c) out |= ((Plane >> (c * 6)) & 0x3F) << (c * 8);
    return out;
}

// Only sets bits, so the plane's place in Board must be zero beforehand.
void WritePlane(uint8_t (&Board)[23], int Index, uint64_t Plane) {
    const int first = Index * PlaneBits;
    for (int bit = 0; bit < PlaneBits; bit += 8) {
        // Up to eight bits at a time, straddling at most two bytes.
        const int at = first + bit;
        const uint64_t part = (Plane >> bit) & 0xFF;
        Board[at / 8] = uint8_t(Board[at / 8] | (part << (at % 8)));
        // Plane 1 starts at bit 36, so its first eight bits fill the upper half of byte 4 and the
        // lower half of byte 5.
        if (at % 8 && at / 8 + 1 < int(sizeof Board))
            Board[at / 8 + 1] = uint8_t(Board[at / 8 + 1] | (part >> (8 - at % 8)));
    }
}

uint64_t ReadPlane(const uint8_t (&Board)[23], int Index) {
    const int first = Index * PlaneBits;
    uint64_t plane = 0;
    for (int byte = first / 8; byte <= (first + PlaneBits - 1) / 8; ++byte) {
        // Negative when the plane starts inside this byte: plane 1 reads byte 4 with shift 32 - 36
        // = -4, which drops the last four bits of plane 0.
        const int shift = byte * 8 - first;
        plane |= shift >= 0 ? uint64_t(Board[byte]) << shift : uint64_t(Board[byte]) >> -shift;
    }
    // Removes bits of the following plane that came in with the last byte.
    return plane & ((uint64_t(1) << PlaneBits) - 1);
}

} // namespace

void PackRecord(const TLogItem& Item, TPackedRecord& Packed) {
    PackRecord(Item, ToBits(Item.Board), Packed);
}

void PackRecord(const TLogItem& Item, const TBitBoard& Board, TPackedRecord& Packed) {
    // Kind codes 1 to 4 as three bits: red 001, blue 010, green 011, skull 100.
    const uint64_t planes[5] = {Board.Kinds[0] | Board.Kinds[2], Board.Kinds[1] | Board.Kinds[2],
                                Board.Kinds[3], Board.Codes[0], Board.Codes[1]};
    // Zeroes the array for WritePlane, and also clears the holder's flag bits 4-7, so a holder
    // must set them after packing.
    Packed = TPackedRecord{};
    for (int p = 0; p < 5; ++p) WritePlane(Packed.Board, p, Squeeze(planes[p]));
    Packed.Flags = uint8_t((Item.MoveKind & KindMask) | (Item.PlayerTurn ? TurnFlag : 0));
    Packed.SpellGains = Item.SpellGains;
    Packed.Gains = Item.Gains;
    Packed.Pos1 = Item.Pos1;
    Packed.Pos2 = Item.Pos2;
    Packed.Score = Item.Score;
    Packed.BestChildScore = Item.BestChildScore;
}

TBitBoard UnpackBoard(const TPackedRecord& Packed) {
    uint64_t planes[5];
    for (int p = 0; p < 5; ++p) planes[p] = Spread(ReadPlane(Packed.Board, p));
    TBitBoard bits;
    // Green sets both low planes, so red and blue must each exclude the other's plane.
    bits.Kinds[0] = planes[0] & ~planes[1];
    bits.Kinds[1] = planes[1] & ~planes[0];
    bits.Kinds[2] = planes[0] & planes[1];
    bits.Kinds[3] = planes[2];
    bits.Codes[0] = planes[3];
    bits.Codes[1] = planes[4];
    return bits;
}

TLogItem UnpackRecord(const TPackedRecord& Packed, TNodeRef Parent) {
    TLogItem item;
    item.MoveKind = Packed.MoveKind();
    item.SpellGains = Packed.SpellGains;
    item.Gains = Packed.Gains;
    item.Board = ToCells(UnpackBoard(Packed));
    item.ParentNode = Parent;
    item.Pos1 = Packed.Pos1;
    item.Pos2 = Packed.Pos2;
    item.PlayerTurn = Packed.PlayerTurn();
    item.Score = Packed.Score;
    item.BestChildScore = Packed.BestChildScore;
    return item;
}
