// Board values shared by the whole program: gem kinds, cells, the 6x6 board,
// packed cell coordinates and the tallies of what a move collected.
#pragma once

#include <array>
#include <cstdint>
#include <optional>

// What a cell holds. No other code occurs on a board.
enum TGemKind : uint8_t { gkEmpty = 0, gkRed = 1, gkBlue = 2, gkGreen = 3, gkSkull = 4 };

// A cell's multiplier: 1 plain, 3 or 5, and 0 on a never-filled board. No other
// value exists: a literal is checked while compiling, any other number goes
// through MultiplierOf, so every board holds a two-bit code per cell (0, 1, 2, 3
// for 0, 1, 3, 5) and reads as the number.
class TMultiplier {
public:
    constexpr TMultiplier() = default;
    consteval TMultiplier(int Value) : FCode(CodeOf(Value)) {}
    constexpr operator int32_t() const { return (0x05030100 >> (FCode * 8)) & 0xFF; }

    constexpr unsigned Code() const { return FCode; }
    static constexpr TMultiplier FromCode(unsigned Code) {
        TMultiplier m;
        m.FCode = uint8_t(Code & 3);
        return m;
    }

private:
    static consteval uint8_t CodeOf(int Value) {
        switch (Value) {
        case 0:
            return 0;
        case 1:
            return 1;
        case 3:
            return 2;
        case 5:
            return 3;
        }
        throw "a multiplier is 0, 1, 3 or 5";
    }

    uint8_t FCode = 0;
};

// The multiplier Value, or nothing when Value is not 0, 1, 3 or 5.
constexpr std::optional<TMultiplier> MultiplierOf(int Value) {
    switch (Value) {
    case 0:
        return TMultiplier::FromCode(0);
    case 1:
        return TMultiplier::FromCode(1);
    case 3:
        return TMultiplier::FromCode(2);
    case 5:
        return TMultiplier::FromCode(3);
    }
    return std::nullopt;
}

// One cell. Count is the multiplier; an emptied cell keeps its stale Count.
struct TCell {
    TGemKind Kind = gkEmpty;
    TMultiplier Count;

    friend bool operator==(const TCell&, const TCell&) = default;
};

constexpr int BoardSize = 6;
constexpr int CellCount = BoardSize * BoardSize;

// The board, column by column: cell (c, r) is element (c-1)*6 + (r-1); column 1
// is the left edge, row 1 the top edge. A plain value, always copied whole.
using TBoardCells = std::array<TCell, CellCount>;

// Packed coordinate: column in the low byte, row in the high byte; 0 is no cell.
using TCellPos = uint16_t;

constexpr TCellPos CellPos(uint8_t Column, uint8_t Row) {
    return TCellPos(Row * 256 + Column);
}
constexpr int PosColumn(TCellPos Pos) {
    return Pos & 0xFF;
}
constexpr int PosRow(TCellPos Pos) {
    return Pos >> 8;
}
constexpr int CellIndex(int Column, int Row) {
    return (Column - 1) * BoardSize + (Row - 1);
}
constexpr int PosIndex(TCellPos Pos) {
    return CellIndex(PosColumn(Pos), PosRow(Pos));
}

inline TCell GetCell(const TBoardCells& Cells, TCellPos Pos) {
    return Cells[PosIndex(Pos)];
}

// What a move, or one wave of removals, collected. Amounts are weighted, not
// cell counts; every field wraps modulo 256.
struct TGains {
    uint8_t Red = 0;
    uint8_t Blue = 0;
    uint8_t Green = 0;
    uint8_t Skulls = 0;
    uint8_t Cascades = 0;  // removal waves after the first one
    uint8_t ExtraTurn = 0; // 1 when a line longer than three was made

    friend bool operator==(const TGains&, const TGains&) = default;
};

void ClearGains(TGains& Gains);
// Adds Amount to the tally of Kind; gkEmpty and unknown codes add nothing.
void AddGain(TGains& Gains, TGemKind Kind, uint8_t Amount);
// Adds the four collections and Cascades; ExtraTurn becomes the OR of both.
void AddGains(TGains& Total, const TGains& Part);
// True when anything was collected; Cascades and ExtraTurn do not count.
bool HasGains(const TGains& Gains);

// True when every cell of the examined area is empty: the 2x2 bottom-right
// corner with CornerOnly, the whole board otherwise. Count is not looked at.
bool IsBoardEmpty(const TBoardCells& Cells, bool CornerOnly);
// True when red gems strictly outnumber both blue and green gems.
bool RedPrevails(const TBoardCells& Cells);
// Number of cells whose Kind is gkEmpty.
int EmptyCount(const TBoardCells& Cells);
