// Boards for tests, written as the command line's board text.
#pragma once

#include "engine/board_text.h"

#include <gtest/gtest.h>

#include <random>
#include <sstream>

inline TBoardCells Board(const char* Text) {
    std::istringstream in(Text);
    TBoardCells cells{};
    std::string error;
    EXPECT_TRUE(ParseBoardText(in, cells, error)) << error;
    return cells;
}

inline TBoardCells Board(const std::string& Text) {
    return Board(Text.c_str());
}

// The committed sample board, data/sample-board.txt.
inline TBoardCells SampleBoard() {
    TBoardCells cells{};
    std::string error;
    EXPECT_TRUE(ReadBoardFile(ZARBIX_SOURCE_DIR "/data/sample-board.txt", cells, error)) << error;
    return cells;
}

// The sample board with a top row whose two left cells, swapped, make a line
// of greens: the swap (2,1)-(1,1).
inline constexpr const char* GreenSwapBoardText = R"(
g  r  g  g  s  b
g  r  b  g  s5 r
b  g  r  b  g  s
s  r5 g  r  b  g
r  b  s  g  r3 b
g  s  r  b  g  r
)";

inline std::string Show(const TBoardCells& Cells) {
    std::string s = "\n";
    s += FormatBoardText(Cells);
    return s;
}

// A full board of random gems and skulls with random multipliers.
inline TBoardCells RandomBoard(std::mt19937& Rng, bool WithEmpty = false) {
    TBoardCells cells{};
    constexpr TMultiplier counts[] = {1, 1, 1, 1, 3, 5};
    for (TCell& cell : cells) {
        cell.Kind = TGemKind(std::uniform_int_distribution<int>(WithEmpty ? 0 : 1, 4)(Rng));
        cell.Count = counts[std::uniform_int_distribution<int>(0, 5)(Rng)];
    }
    return cells;
}

// True when no line of three equal non-empty cells exists.
inline bool HasNoLine(const TBoardCells& Cells) {
    for (int c = 1; c <= BoardSize; ++c)
        for (int r = 1; r <= BoardSize; ++r) {
            const TGemKind k = Cells[CellIndex(c, r)].Kind;
            if (k == gkEmpty) continue;
            if (r <= 4 && Cells[CellIndex(c, r + 1)].Kind == k &&
                Cells[CellIndex(c, r + 2)].Kind == k)
                return false;
            if (c <= 4 && Cells[CellIndex(c + 1, r)].Kind == k &&
                Cells[CellIndex(c + 2, r)].Kind == k)
                return false;
        }
    return true;
}

// A full random board without lines, plain cells only.
inline TBoardCells RandomBoardWithoutLines(std::mt19937& Rng) {
    for (;;) {
        TBoardCells cells = RandomBoard(Rng);
        for (TCell& cell : cells) cell.Count = 1;
        if (HasNoLine(cells)) return cells;
    }
}

// Five empty rows above the given bottom row.
inline std::string Bottom6(const char* Row6) {
    std::string s = ". . . . . .\n. . . . . .\n. . . . . .\n. . . . . .\n. . . . . .\n";
    s += Row6;
    s += '\n';
    return s;
}
