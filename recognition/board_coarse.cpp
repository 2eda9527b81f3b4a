#include "recognition/board_coarse.h"

#include <algorithm>

namespace BoardFinding {

namespace {

// Whether Axis holds the seven edges of a 6 x 6 grid starting at First with
// the given pitch, each spanning From..To. Between two cells the edge may lie
// anywhere in the gap. The five inner edges are the sides of cells, which
// step one way all along (every cell is darker, or lighter, than the gaps);
// the lines of an image editor's checks change their sign at every square.
// The outer edges meet whatever lies around the board.
bool GridLines(const TAxisEdges& Axis, double First, double Pitch, double From, double To) {
    const double slack = Slack(Pitch) + 0.5, gap = Pitch * (1 - CellShare);
    for (int k = 1; k < BoardSize; ++k) {
        const double low = First + k * Pitch - gap - slack, high = First + k * Pitch + slack;
        if (!Axis.HasLine(low, high, From, To) ||
            Axis.Sums.Steps(Axis.Upright, low, high, From, To).Either() < InnerLineSign)
            return false;
    }
    const double last = First + SidePitches * Pitch;
    return Axis.HasLine(last - slack, last + slack, From, To);
}

// Whether most of the six cells of a grid starting at First with the given
// pitch are crossed through their middles by straight edges along From..To:
// stripes, or a finer grid. Gems make no such edge across the whole board.
bool CrossedMiddles(const TAxisEdges& Axis, double First, double Pitch, double From, double To) {
    constexpr int Most = BoardSize / 2 + 1;
    int crossed = 0;
    for (int k = 0; k < BoardSize && crossed < Most && k - crossed <= BoardSize - Most; ++k)
        crossed +=
            Axis.Sums.Contrast(Axis.Upright, First + (k + MiddleFrom) * Pitch,
                               First + (k + MiddleTo) * Pitch, From, To, 0, true) >= MiddleLineSign;
    return crossed >= Most;
}

} // namespace

bool CoarseBoards(const TLines& Lines, const TEdgeSums& Sums, TFinderWork& Work,
                  std::stop_token Stop, const std::function<bool(const TCoarse&)>& Visit) {
    const double minSide = MinBoardScale * RecogAreaSize / Block;
    const double maxSide = MaxBoardScale * RecogAreaSize / Block;
    const std::vector<TLine>& vertical = Lines.Vertical;
    const std::vector<TLine>& horizontal = Lines.Horizontal;
    const std::vector<uint32_t> verticalStarts = LineStarts(vertical);
    const std::vector<uint32_t> horizontalStarts = LineStarts(horizontal);
    const TAxisEdges across{vertical, verticalStarts, Sums, true};
    const TAxisEdges down{horizontal, horizontalStarts, Sums, false};
    for (const TLine& left : vertical) {
        if (left.To - left.From + 1 < minSide * SideOverlap) continue;
        auto right = std::lower_bound(vertical.begin(), vertical.end(), left.At + minSide,
                                      [](const TLine& L, double V) { return L.At < V; });
        for (; right != vertical.end() && right->At <= left.At + maxSide; ++right) {
            if (++Work.Pairs > MaxPairs || Stop.stop_requested()) return false;
            const double side = right->At - left.At;
            const int from = std::max(left.From, right->From), to = std::min(left.To, right->To);
            if (to - from < SideOverlap * side) continue;
            const double pitch = side / SidePitches, inset = pitch / 4;
            // The inner vertical lines first: they rule out most pairs.
            if (!GridLines(across, left.At, pitch, from + inset, to - inset) ||
                CrossedMiddles(across, left.At, pitch, from + inset, to - inset))
                continue;
            auto top = std::lower_bound(horizontal.begin(), horizontal.end(), from - side / 4,
                                        [](const TLine& L, double V) { return L.At < V; });
            for (; top != horizontal.end() && top->At <= to - side * 0.75; ++top) {
                const double x0 = left.At + inset, x1 = right->At - inset;
                if (top->From > x0 || top->To < x1) continue;
                // The line is the board's top edge, or the first gap's when
                // what lies above the board is as dark (or light) as its
                // ground and leaves no edge there (where there is one, that
                // line is tried as the top in its turn).
                const double slack = Slack(pitch) + 0.5;
                for (const double first : {double(top->At), top->At - pitch}) {
                    const double y0 = first + inset, y1 = first + side - inset;
                    if ((first == top->At || !down.HasLine(first - slack, first + slack, x0, x1)) &&
                        GridLines(down, first, pitch, x0, x1) &&
                        !CrossedMiddles(down, first, pitch, x0, x1) &&
                        GridLines(across, left.At, pitch, y0, y1) &&
                        !CrossedMiddles(across, left.At, pitch, y0, y1)) {
                        ++Work.Places;
                        if (!Visit(TCoarse{double(left.At), first, pitch})) return false;
                    }
                }
            }
        }
    }
    return true;
}

} // namespace BoardFinding
