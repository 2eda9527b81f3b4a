#include "recognition/board_confirm.h"

#include "recognition/board_edges.h"

#include <cmath>

namespace BoardFinding {

namespace {

// The edge sums of the pixels of Area, and a place's offset on them: a side
// stepping into pixel First lies at (First - 1) / Block on the blocks (both
// blocks beside the step are marked) and at First - 1/2 on the pixels.
struct TPixelEdges {
    QRect Area;
    TEdgeSums Sums;

    TCoarse FromBlocks(const TCoarse& Place) const {
        return {Place.Left * Block + 0.5 - Area.left(), Place.Top * Block + 0.5 - Area.top(),
                Place.Pitch * Block};
    }
    TCoarse ToBlocks(const TCoarse& Place) const {
        return {(Place.Left + Area.left() - 0.5) / Block, (Place.Top + Area.top() - 0.5) / Block,
                Place.Pitch / Block};
    }
};

// The pixels of the grid at Place (in blocks) and Margin pitches around it.
TPixelEdges PixelEdges(const QImage& Picture, const TCoarse& Place, double Margin) {
    const double pitch = Place.Pitch * Block, left = Place.Left * Block, top = Place.Top * Block;
    const double before = Margin * pitch, after = (BoardSize + Margin) * pitch;
    const QRect area = QRect(QPoint(int(std::floor(left - before)), int(std::floor(top - before))),
                             QPoint(int(std::ceil(left + after)), int(std::ceil(top + after))))
                           .intersected(Picture.rect());
    return {area, TEdgeSums(PixelGrey(Picture, area), area.width(), area.height())};
}

// The evidence within half a unit of Sums of the grid at Left, Top.
TEvidence NearEvidence(const TEdgeSums& Sums, double Left, double Top, double Pitch) {
    TEvidence best;
    for (const double dx : {0.0, -0.25, 0.25, -0.5, 0.5})
        for (const double dy : {0.0, -0.25, 0.25, -0.5, 0.5})
            if (const TEvidence e = BoardEvidence(Sums, Left + dx, Top + dy, Pitch);
                e.Sides > best.Sides)
                best = e;
    return best;
}

} // namespace

std::optional<std::pair<TCoarse, TEvidence>> ConfirmOnPixels(const QImage& Picture,
                                                             const TCoarse& Place, int64_t& Read) {
    const TPixelEdges pixels = PixelEdges(Picture, Place, ConfirmMargin);
    Read += int64_t(pixels.Area.width()) * pixels.Area.height() / PixelsPerSide;
    auto best = ConfirmBoard(pixels.Sums, pixels.FromBlocks(Place), Read);
    if (best) best->first = pixels.ToBlocks(best->first);
    return best;
}

TEvidence FineEvidence(const QImage& Picture, const TEdgeSums& Sums, const TCoarse& Near) {
    if (!ThinGaps(Near.Pitch)) return NearEvidence(Sums, Near.Left, Near.Top, Near.Pitch);
    const TPixelEdges pixels = PixelEdges(Picture, Near, BeyondMargin);
    const TCoarse at = pixels.FromBlocks(Near);
    return NearEvidence(pixels.Sums, at.Left, at.Top, at.Pitch);
}

} // namespace BoardFinding
