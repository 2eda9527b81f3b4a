#include "recognition/board_coarse.h"

#include <algorithm>

namespace BoardFinding {

namespace {

// Whether Axis holds the seven edges of a 6 x 6 grid starting at First with
// the given pitch, each spanning From..To but for Hidden blocks (another
// window over a cell at the board's edge cuts the lines there).
// Between two cells the edge may lie anywhere in the gap. The five inner
// edges are the sides of cells, which step one way all along (every cell is
// darker, or lighter, than the gaps); the lines of an image editor's checks
// change their sign at every square. The outer edges meet whatever lies
// around the board.
bool GridLines(const TAxisEdges& Axis, double First, double Pitch, double From, double To,
               double Hidden) {
    const double slack = Slack(Pitch) + 0.5, gap = Pitch * (1 - CellShare);
    for (int k = 1; k < BoardSize; ++k) {
        const double low = First + k * Pitch - gap - slack, high = First + k * Pitch + slack;
        if (!Axis.HasLine(low, high, From, To, Hidden) ||
            Axis.Sums.Steps(Axis.Upright, low, high, From, To).Either() < InnerLineSign)
            return false;
    }
    const double last = First + SidePitches * Pitch;
    return Axis.HasLine(last - slack, last + slack, From, To, Hidden);
}

// Whether most of the six cells of a grid starting at First with the given
// pitch are crossed through their middles by straight edges along From..To:
// stripes, or a finer grid. Gems make no such edge across the whole board;
// gems all alike line their outlines up into edges that stop at the gaps,
// which the first crossed cell's edge tells (the others are alike).
bool CrossedMiddles(const TAxisEdges& Axis, double First, double Pitch, double From, double To) {
    constexpr int Most = BoardSize / 2 + 1;
    int crossed = 0, firstCrossed = 0;
    auto middle = [&](int K, double Share) { return First + (K + Share) * Pitch; };
    for (int k = 0; k < BoardSize && crossed < Most && k - crossed <= BoardSize - Most; ++k)
        if (Axis.Sums.Contrast(Axis.Upright, middle(k, MiddleFrom), middle(k, MiddleTo), From, To,
                               0, true) >= MiddleLineSign &&
            crossed++ == 0)
            firstCrossed = k;
    return crossed >= Most && AcrossGaps(Axis.Sums, Axis.Upright, middle(firstCrossed, MiddleFrom),
                                         middle(firstCrossed, MiddleTo), From, To, Pitch);
}

} // namespace

namespace {

// Places from pairs of long lines of Sides a board's side apart, each with a
// line of Ends across them as the board's first edge. Sides are the vertical
// lines and Ends the horizontal ones, or the other way round when Transposed
// (the places are then given with their axes swapped back). With Covered the
// lines may miss a cell's length.
bool CoarseAlong(const TAxisEdges& Sides, const TAxisEdges& Ends, bool Transposed, bool Covered,
                 TFinderWork& Work, std::stop_token Stop,
                 const std::function<bool(const TCoarse&)>& Visit) {
    const double overlap = SideOverlap * (Covered ? HiddenCellShare : 1);
    const double minSide = MinBoardScale * RecogAreaSize / Block;
    const double maxSide = MaxBoardScale * RecogAreaSize / Block;
    const std::vector<TLine>& sides = Sides.Lines;
    const std::vector<TLine>& ends = Ends.Lines;
    for (const TLine& left : sides) {
        if (left.To - left.From + 1 < minSide * overlap) continue;
        auto right = std::lower_bound(sides.begin(), sides.end(), left.At + minSide,
                                      [](const TLine& L, double V) { return L.At < V; });
        for (; right != sides.end() && right->At <= left.At + maxSide; ++right) {
            if (++Work.Pairs > MaxPairs || Stop.stop_requested()) return false;
            const double side = right->At - left.At;
            const int from = std::max(left.From, right->From), to = std::min(left.To, right->To);
            if (to - from < overlap * side) continue;
            const double pitch = side / SidePitches, inset = pitch / 4;
            const double hidden = Covered ? pitch : 0;
            // The inner lines between the pair first: they rule out most pairs.
            if (!GridLines(Sides, left.At, pitch, from + inset, to - inset, hidden) ||
                CrossedMiddles(Sides, left.At, pitch, from + inset, to - inset))
                continue;
            auto top = std::lower_bound(ends.begin(), ends.end(), from - side / 4,
                                        [](const TLine& L, double V) { return L.At < V; });
            const double x0 = left.At + inset, x1 = right->At - inset;
            const double slack = Slack(pitch) + 0.5;
            for (int previous = -1; top != ends.end() && top->At <= to - side * 0.75; ++top) {
                // The lines at one place are looked at together, as the
                // pieces of one line a covered cell may cut in two.
                if (top->At == previous) continue;
                previous = top->At;
                if (++Work.Pairs > MaxPairs || Stop.stop_requested()) return false;
                if (!Ends.HasLine(top->At, top->At, x0, x1, hidden)) continue;
                // The line is the board's first edge, or the first gap's when
                // what lies before the board is as dark (or light) as its
                // ground and leaves no edge there (where there is one, that
                // line is tried as the first in its turn).
                for (const double first : {double(top->At), top->At - pitch}) {
                    const double y0 = first + inset, y1 = first + side - inset;
                    if ((first == top->At ||
                         !Ends.HasLine(first - slack, first + slack, x0, x1, hidden)) &&
                        GridLines(Ends, first, pitch, x0, x1, hidden) &&
                        !CrossedMiddles(Ends, first, pitch, x0, x1) &&
                        GridLines(Sides, left.At, pitch, y0, y1, hidden) &&
                        !CrossedMiddles(Sides, left.At, pitch, y0, y1)) {
                        // Across, a place whose outer lines both run whole
                        // was found along the other axis already.
                        const double last = first + SidePitches * pitch;
                        if (Transposed && Ends.HasLine(first - slack, first + slack, y0, y1) &&
                            Ends.HasLine(last - slack, last + slack, y0, y1))
                            continue;
                        ++Work.Places;
                        const TCoarse place = Transposed ? TCoarse{first, double(left.At), pitch}
                                                         : TCoarse{double(left.At), first, pitch};
                        if (!Visit(place)) return false;
                    }
                }
            }
        }
    }
    return true;
}

} // namespace

bool CoarseBoards(const TLines& Lines, const TEdgeSums& Sums, bool Covered, TFinderWork& Work,
                  std::stop_token Stop, const std::function<bool(const TCoarse&)>& Visit) {
    const std::vector<uint32_t> verticalStarts = LineStarts(Lines.Vertical);
    const std::vector<uint32_t> horizontalStarts = LineStarts(Lines.Horizontal);
    const TAxisEdges across{Lines.Vertical, verticalStarts, Sums, true};
    const TAxisEdges down{Lines.Horizontal, horizontalStarts, Sums, false};
    // Covered, pairs of horizontal lines too: a cell hidden at the middle of
    // the board's left or right edge cuts the vertical line there in two.
    return CoarseAlong(across, down, false, Covered, Work, Stop, Visit) &&
           (!Covered || CoarseAlong(down, across, true, Covered, Work, Stop, Visit));
}

} // namespace BoardFinding
