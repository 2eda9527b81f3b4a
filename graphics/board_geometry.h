// Where the cells lie on the board picture, and so on a grab of the game's
// board: squares of 51 pixels at a pitch of 54.
#pragma once

#include "engine/board.h"

#include <bitset>

// A set of cells of the board: bit CellIndex(c, r) stands for cell (c, r).
using TCellSet = std::bitset<CellCount>;

// Board picture geometry: 334 x 334, cell (c, r) at ((c-1)*54 + 5, (r-1)*54 + 5).
constexpr int BoardPictureSize = 334;
constexpr int BoardMargin = 5;
constexpr int CellPitch = 54;
constexpr int CellPictureSize = 51;
constexpr int CellLeft(int Column) {
    return (Column - 1) * CellPitch + BoardMargin;
}
constexpr int CellTop(int Row) {
    return (Row - 1) * CellPitch + BoardMargin;
}
// The cell under pixel (X, Y) of the board picture. The margin before the first
// cell counts to it; the last pixels (329 to 333) lie past column or row 6 and,
// like pixels off the picture, name no cell (0).
constexpr TCellPos CellAtPixel(int X, int Y) {
    if (X < 0 || Y < 0 || X >= BoardPictureSize || Y >= BoardPictureSize) return 0;
    const int column = (X - BoardMargin) / CellPitch + 1; // truncates toward zero
    const int row = (Y - BoardMargin) / CellPitch + 1;
    if (column > BoardSize || row > BoardSize) return 0;
    return CellPos(uint8_t(column), uint8_t(row));
}
// The move marker's top-left corner over a cell: 6 pixels left of and above
// the cell's picture, so that it frames the cell.
constexpr int MarkerLeft(int Column) {
    return CellLeft(Column) - 6;
}
constexpr int MarkerTop(int Row) {
    return CellTop(Row) - 6;
}

// Side of the grabbed area: cell squares of 51 at a pitch of 54 from (0, 0), so the
// last one ends at 5 * 54 + 51. The board picture holds the same squares 5 pixels in.
constexpr int RecogAreaSize = (BoardSize - 1) * CellPitch + CellPictureSize;
