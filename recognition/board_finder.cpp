#include "recognition/board_finder.h"

#include "recognition/board_evidence.h"
#include "recognition/board_fit.h"

#include <algorithm>
#include <cmath>
#include <vector>

using namespace BoardFinding;

QRect TBoardArea::Rect() const {
    const int side = int(std::lround(Side()));
    return QRect(int(std::lround(X)), int(std::lround(Y)), side, side);
}

std::optional<TBoardArea> FindBoard(const QImage& Picture, TFinderWork* Work) {
    TFinderWork unused;
    TFinderWork& work = Work ? *Work : unused;
    work = {};
    const QImage picture =
        Picture.format() == QImage::Format_RGB32 || Picture.format() == QImage::Format_ARGB32
            ? Picture
            : Picture.convertToFormat(QImage::Format_RGB32);
    const int width = picture.width() / Block, height = picture.height() / Block;
    if (width < 3 || height < 3) return std::nullopt;
    const std::vector<int32_t> grey = BlockGrey(picture, width, height);
    const TEdgeMaps maps = EdgeMaps(grey, width, height);
    const TEdgeSums sums(grey, width, height);
    // Each coarse place is looked at once.
    TTriedPlaces tried;
    std::vector<std::pair<TCoarse, TEvidence>> grids;
    const bool searched = CoarseBoards(EdgeLines(maps), sums, work, [&](const TCoarse& C) {
        if (!tried.Add(C)) return true;
        ++work.Tried;
        if (const auto grid = ConfirmBoard(sums, C, work.SidesRead)) grids.push_back(*grid);
        return work.SidesRead <= MaxSidesRead;
    });
    if (!searched) {
        work.GaveUp = true;
        return std::nullopt;
    }
    // The strongest grid first; measured to a fraction of a pixel, it must
    // still be a grid and must not go on past its ends.
    std::sort(grids.begin(), grids.end(),
              [](const auto& A, const auto& B) { return A.second.Strength > B.second.Strength; });
    std::optional<TBoardArea> best;
    std::vector<TCoarse> refined;
    for (const auto& [grid, evidence] : grids) {
        // Captured by name: clang before 16 cannot capture a structured binding.
        if (std::any_of(refined.begin(), refined.end(), [&g = grid](const TCoarse& d) {
                return std::abs(d.Left - g.Left) < d.Pitch / 4 &&
                       std::abs(d.Top - g.Top) < d.Pitch / 4 &&
                       std::abs(d.Pitch - g.Pitch) < d.Pitch / 50;
            }))
            continue;
        refined.push_back(grid);
        if (++work.Grids > MaxGrids) {
            work.GaveUp = true;
            return std::nullopt;
        }
        // The gaps place the grid within a pixel or two; the cells' own edges
        // then to a fraction of one. Which way a cell steps may be told wrong
        // where gems have straight outlines, whose fit then lies a gap and a
        // margin away: the way that keeps nearer the gaps' place wins. A
        // coarse pitch a few percent off leaves both short of the true place,
        // so a fit that moved the pitch much is placed again from itself; the
        // edges are fitted once more from the place found, where their
        // windows lie centred on the sides.
        int polarity = evidence.Polarity;
        auto place = [&](const TCoarse& At) {
            const TFine gaps = PlaceByGaps(picture, At);
            auto away = [&](const TEdgeFine& Fit) {
                return std::abs(Fit.Area.X - gaps.Area.X) + std::abs(Fit.Area.Y - gaps.Area.Y);
            };
            auto [fit, other] = FitEdges(picture, gaps.Near, polarity);
            if (away(other) < away(fit)) {
                polarity = -polarity;
                return other;
            }
            return fit;
        };
        TEdgeFine fit = place(grid);
        if (std::abs(fit.Near.Pitch - grid.Pitch) > grid.Pitch / 100) fit = place(fit.Near);
        fit = FitEdges(picture, fit.Near, polarity).first;
        // On blocks a side may fall either side of a block's edge: the
        // evidence is taken where, within half a block, most sides show.
        TEvidence fine;
        for (const double dx : {0.0, -0.25, 0.25, -0.5, 0.5})
            for (const double dy : {0.0, -0.25, 0.25, -0.5, 0.5})
                if (const TEvidence e =
                        BoardEvidence(sums, fit.Near.Left + dx, fit.Near.Top + dy, fit.Near.Pitch);
                    e.Sides > fine.Sides)
                    fine = e;
        if (fine.IsBoard()) {
            best = fit.Area;
            break;
        }
    }
    return best;
}
