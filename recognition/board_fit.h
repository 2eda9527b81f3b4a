// The board finder's last stage: a grid found on the blocks measured on the
// picture's own pixels, to a fraction of a pixel.
#pragma once

#include "recognition/board_coarse.h"

#include <QImage>

#include <utility>

namespace BoardFinding {

// The grid in picture pixels, fitted to the picture's own gaps: pitch within
// 1.5%, the gaps near the coarse ones; the recognition area's cells lie
// centred between the gaps. Near is where the first cell's near sides lie,
// in blocks, to check the fitted grid on them.
struct TFine {
    TBoardArea Area;
    TCoarse Near;
};
TFine PlaceByGaps(const QImage& Picture, const TCoarse& Coarse);

// The grid in picture pixels, fitted to the picture's own edges: pitch within
// 1.5%, near sides within a few pixels, far sides a slot's width after them;
// the recognition area's cells lie centred between them. Near is where the
// first cell's near sides step, in blocks. FitEdges gives the fit of cells
// stepping into them by Way (the sign of the step), then by the other way.
struct TEdgeFine {
    TBoardArea Area;
    TCoarse Near;
    // The weaker of near and far sides on each axis: a cell's own sides step
    // all along, where a gem's outline inside it steps along part of it only.
    double Score = -1e300;
};
std::pair<TEdgeFine, TEdgeFine> FitEdges(const QImage& Picture, const TCoarse& Coarse, int Way);

} // namespace BoardFinding
