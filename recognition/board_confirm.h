// The board finder's checks of a grid against the picture's edges: on the
// blocks, or, for a board so small that its gaps are narrower than a block
// (see MinBlockGap), on the picture's own pixels around the grid.
#pragma once

#include "recognition/board_evidence.h"

#include <QImage>

#include <cstdint>
#include <optional>
#include <utility>

namespace BoardFinding {

// Whether a grid at Pitch (in blocks) has gaps narrower than MinBlockGap.
inline bool ThinGaps(double Pitch) {
    return Pitch * (1 - CellShare) < MinBlockGap;
}

// The best grid near the coarse place Place (in blocks), as ConfirmBoard
// finds it on the pixels around it, given in blocks. Read counts a quarter of
// a side for each pixel read.
std::optional<std::pair<TCoarse, TEvidence>> ConfirmOnPixels(const QImage& Picture,
                                                             const TCoarse& Place, int64_t& Read);

// The evidence of a grid measured to a fraction of a pixel whose first
// cell's near sides step at Near (in blocks), with the cells past its ends:
// on the blocks' Sums, or on the pixels around it where ThinGaps, taken
// where, within half a unit, most sides show, since a side may fall either
// side of the edge between two of them.
TEvidence FineEvidence(const QImage& Picture, const TEdgeSums& Sums, const TCoarse& Near);

} // namespace BoardFinding
