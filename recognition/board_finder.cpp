#include "recognition/board_finder.h"

#include "recognition/board_confirm.h"
#include "recognition/board_fit.h"

#include <algorithm>
#include <cmath>
#include <vector>

using namespace BoardFinding;

QRect TBoardArea::Rect() const {
    const int side = int(std::lround(Side()));
    return QRect(int(std::lround(X)), int(std::lround(Y)), side, side);
}

namespace {

// The first of Grids (strongest first) that, measured to a fraction of a
// pixel, is still a grid and does not go on past its ends; with Covered, one
// whose cell at an edge may be hidden under another window. Without Covered,
// the first grid that passes only as one with a cell hidden is kept in
// Hidden. Grids near one already measured are not measured again. Sets
// Work.GaveUp past MaxGrids.
std::optional<TBoardArea> MeasureGrids(const QImage& Picture, const TEdgeSums& Sums,
                                       std::vector<std::pair<TCoarse, TEvidence>> Grids,
                                       bool Covered, std::optional<TBoardArea>& Hidden,
                                       TFinderWork& Work, std::stop_token Stop) {
    std::sort(Grids.begin(), Grids.end(),
              [](const auto& A, const auto& B) { return A.second.Strength > B.second.Strength; });
    std::vector<TCoarse> refined;
    for (const auto& [grid, evidence] : Grids) {
        // Captured by name: clang before 16 cannot capture a structured binding.
        if (std::any_of(refined.begin(), refined.end(), [&g = grid](const TCoarse& d) {
                return std::abs(d.Left - g.Left) < d.Pitch / 4 &&
                       std::abs(d.Top - g.Top) < d.Pitch / 4 &&
                       std::abs(d.Pitch - g.Pitch) < d.Pitch / 50;
            }))
            continue;
        refined.push_back(grid);
        if (Stop.stop_requested()) return std::nullopt;
        if (++Work.Grids > MaxGrids) {
            Work.GaveUp = true;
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
            const TFine gaps = PlaceByGaps(Picture, At);
            auto away = [&](const TEdgeFine& Fit) {
                return std::abs(Fit.Area.X - gaps.Area.X) + std::abs(Fit.Area.Y - gaps.Area.Y);
            };
            auto [fit, other] = FitEdges(Picture, gaps.Near, polarity);
            if (away(other) < away(fit)) {
                polarity = -polarity;
                return other;
            }
            return fit;
        };
        TEdgeFine fit = place(grid);
        if (std::abs(fit.Near.Pitch - grid.Pitch) > grid.Pitch / 100) fit = place(fit.Near);
        fit = FitEdges(Picture, fit.Near, polarity).first;
        const TEvidence fine = FineEvidence(Picture, Sums, fit.Near);
        if (fine.IsBoard(Covered)) return fit.Area;
        if (!Hidden && fine.IsBoard(true)) Hidden = fit.Area;
    }
    return std::nullopt;
}

} // namespace

std::optional<TBoardArea> FindBoard(const QImage& Picture, TFinderWork* Work,
                                    std::stop_token Stop) {
    TFinderWork unused;
    TFinderWork& work = Work ? *Work : unused;
    work = {};
    const QImage picture =
        Picture.format() == QImage::Format_RGB32 || Picture.format() == QImage::Format_ARGB32
            ? Picture
            : Picture.convertToFormat(QImage::Format_RGB32);
    const int width = picture.width() / Block, height = picture.height() / Block;
    if (width < 3 || height < 3) return std::nullopt;
    // A stop is looked for in every row of the stages and in the loops of the
    // search; a stage it cut short is not read.
    const std::vector<int32_t> grey = BlockGrey(picture, width, height, Stop);
    if (Stop.stop_requested()) return std::nullopt;
    const TEdgeMaps maps = EdgeMaps(grey, width, height, Stop);
    if (Stop.stop_requested()) return std::nullopt;
    const TEdgeSums sums(grey, width, height, Stop);
    if (Stop.stop_requested()) return std::nullopt;
    const TLines lines = EdgeLines(maps, Stop);
    if (Stop.stop_requested()) return std::nullopt;
    // Where most lines are those of fine combs (a grid of thin lines, narrow
    // stripes), the search leaves them out: every pair of them would be a
    // place to rule out, more than the search affords, and a board's own
    // lines are not in a comb.
    const TLines combless{WithoutCombs(lines.Vertical), WithoutCombs(lines.Horizontal)};
    const size_t all = lines.Vertical.size() + lines.Horizontal.size();
    const size_t removed = all - combless.Vertical.size() - combless.Horizontal.size();
    const bool combed = removed >= MinCombLines && removed * 2 > all;
    // Boards seen whole first; only where none is, boards with a cell at an
    // edge hidden, whose cut lines let many more places through. Each coarse
    // place is looked at once over both.
    TTriedPlaces tried;
    std::optional<TBoardArea> hidden;
    for (const bool covered : {false, true}) {
        // Places of boards so small that their gaps are narrower than a block
        // are confirmed on the pixels around them, which costs several times
        // as much: after the others, and only where those hold no board
        // (gems all alike line their outlines up into grids of half their
        // pitch, hundreds of places).
        std::vector<std::pair<TCoarse, TEvidence>> grids;
        std::vector<TCoarse> small;
        const bool searched = CoarseBoards(
            combed ? combless : lines, sums, covered, work, Stop, [&](const TCoarse& C) {
                if (!tried.Add(C)) return true;
                ++work.Tried;
                if (ThinGaps(C.Pitch))
                    small.push_back(C);
                else if (const auto grid = ConfirmBoard(sums, C, work.SidesRead))
                    grids.push_back(*grid);
                return work.SidesRead <= MaxSidesRead && !Stop.stop_requested();
            });
        if (Stop.stop_requested()) return std::nullopt;
        if (!searched) {
            work.GaveUp = true;
            return std::nullopt;
        }
        std::optional<TBoardArea> found =
            MeasureGrids(picture, sums, std::move(grids), covered, hidden, work, Stop);
        if (found || work.GaveUp || Stop.stop_requested()) return found;
        grids.clear();
        for (const TCoarse& place : small) {
            if (const auto grid = ConfirmOnPixels(picture, place, work.SidesRead))
                grids.push_back(*grid);
            if (Stop.stop_requested()) return std::nullopt;
            if (work.SidesRead > MaxSidesRead) {
                work.GaveUp = true;
                return std::nullopt;
            }
        }
        found = MeasureGrids(picture, sums, std::move(grids), covered, hidden, work, Stop);
        if (found || work.GaveUp || Stop.stop_requested()) return found;
    }
    // Last, a grid the first pass measured that passes as one with a cell
    // hidden: the second pass does not look at its place again.
    return hidden;
}
