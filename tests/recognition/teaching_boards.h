// Boards the teaching tests draw: random ones, and one with every kind and
// badge to teach from.
#pragma once

#include "engine/board.h"

#include <iterator>
#include <random>

inline const TGemKind TeachingKinds[] = {gkEmpty, gkRed, gkBlue, gkGreen, gkSkull};
inline const TMultiplier TeachingCounts[] = {1, 1, 3, 5};

inline TBoardCells RandomBoard(unsigned Seed) {
    std::mt19937 random(Seed);
    TBoardCells cells;
    for (TCell& cell : cells)
        cell = TCell{TeachingKinds[random() % std::size(TeachingKinds)],
                     TeachingCounts[random() % std::size(TeachingCounts)]};
    return cells;
}

// The taught capture: every kind with every badge, and empty cells.
inline TBoardCells TeachingBoard() {
    TBoardCells cells;
    for (int i = 0; i < CellCount; ++i)
        cells[size_t(i)] =
            TCell{TeachingKinds[i % 5], i % 5 == 0 ? TMultiplier(1) : TeachingCounts[(i / 5) % 4]};
    return cells;
}
