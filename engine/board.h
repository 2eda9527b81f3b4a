// Board values shared by the whole program: gem kinds, cells, the 6x6 board,
// packed cell coordinates and the tallies of what a move collected.
#pragma once

#include <array>
#include <cstdint>

// What a cell holds. No other code occurs on a board.
enum TGemKind : uint8_t { gkEmpty = 0, gkRed = 1, gkBlue = 2, gkGreen = 3, gkSkull = 4 };

// One cell. Count is the multiplier (1 plain, 3 or 5); an emptied cell keeps its
// stale Count, and a never-filled board holds 0.
struct TCell {
    TGemKind Kind = gkEmpty;
    int32_t Count = 0;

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
