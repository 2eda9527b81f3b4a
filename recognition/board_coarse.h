// The board finder's second stage: coarse places where a board may lie,
// from the picture's long straight lines, each within a block or two.
#pragma once

#include "recognition/board_edges.h"

#include <cmath>
#include <cstdint>
#include <functional>
#include <stop_token>
#include <unordered_map>
#include <vector>

namespace BoardFinding {

// A board on the blocks: the left edge of its first column of cells at Left,
// the top edge of its first row at Top, the pitch in blocks.
struct TCoarse {
    double Left, Top, Pitch;
};

// The edges along one axis: its straight lines, where they start, and the
// running counts of its edge blocks that tell a line's sign.
struct TAxisEdges {
    const std::vector<TLine>& Lines;
    const std::vector<uint32_t>& Starts;
    const TEdgeSums& Sums;
    bool Upright; // vertical lines, lying at columns

    // Whether lines at Low..High (fractional blocks) span From..To, but for
    // up to Hidden blocks (a cell covered there): one line missing at most
    // that at one of its ends, or cut in two by a gap of at most Hidden and
    // CutReach: one piece a line reaching an end, the other, past the gap,
    // stepping along LineShare of the rest (too short, maybe, to be a line).
    bool HasLine(double Low, double High, double From, double To, double Hidden = 0) const {
        const auto first = std::max(0.0, std::ceil(Low));
        if (first >= double(Starts.size())) return false;
        const double cut = Hidden * (1 + CutReach);
        auto steps = [&](double Start, double End) {
            return End <= Start || Sums.Steps(Upright, Low, High, Start, End).Either() >= LineShare;
        };
        for (size_t i = Starts[size_t(first)]; i < Lines.size() && Lines[i].At <= High; ++i) {
            const TLine& line = Lines[i];
            if ((line.From <= From && line.To >= To - Hidden) ||
                (line.From <= From + Hidden && line.To >= To))
                return true;
            if (Hidden > 0 && ((line.From <= From && steps(line.To + 1 + cut, To)) ||
                               (line.To >= To && steps(From, line.From - cut))))
                return true;
        }
        return false;
    }
};

// Whether the straight edge through Low..High (fractional lines, columns when
// Upright) that runs along From..To runs on as a pattern's line does, across
// the gaps of a grid at Pitch (all in blocks): along MiddleLineSign of each
// stretch of RunStretch pitches, every half stretch, over its middle pitch,
// where whatever lies beside the line may take the sharpness from a little of
// it. The straight outlines of gems all alike line up through every cell's
// middle too, but stop at the gaps and the plain slots around them.
inline bool AcrossGaps(const TEdgeSums& Sums, bool Upright, double Low, double High, double From,
                       double To, double Pitch) {
    const double start = (From + To - Pitch) / 2, stretch = RunStretch * Pitch;
    for (double at = start; at + stretch <= start + Pitch + 1e-9; at += stretch / 2)
        if (Sums.Contrast(Upright, Low, High, at, at + stretch, 0, false) < MiddleLineSign)
            return false;
    return true;
}

// Whether a straight edge through Low..High runs along MiddleLineSign of
// From..To, a slope counting nothing (Contrast's Sharp), and on across a
// grid's gaps.
inline bool RunsOn(const TEdgeSums& Sums, bool Upright, double Low, double High, double From,
                   double To, double Pitch) {
    return Sums.Contrast(Upright, Low, High, From, To, 0, true) >= MiddleLineSign &&
           AcrossGaps(Sums, Upright, Low, High, From, To, Pitch);
}

// Places where a board may lie: pairs of long vertical (or horizontal) lines
// a board's side apart give the pitch, a line across them the top (or left)
// edge, and the grid's inner lines must be there, its cells' middles clear. Busy pictures give
// many; BoardEvidence decides. Visit(place) is called for each place in turn;
// the search stops, and gives false, as soon as Visit gives false or a stop
// is requested of Stop.
// With Covered, the places of boards with one cell at an edge hidden instead
// (lines cut short there or cut in two).
bool CoarseBoards(const TLines& Lines, const TEdgeSums& Sums, bool Covered, TFinderWork& Work,
                  std::stop_token Stop, const std::function<bool(const TCoarse&)>& Visit);

// The coarse places already tried. Neighbouring lines of one edge give the
// same place several times over, and gems all alike, whose outlines line up
// into lines beside every cell's sides, give thousands: a place within
// TriedReach blocks of a tried one on both axes, at a pitch within
// TriedPitchShare of its, is the same place, whose grids ConfirmBoard has
// looked at all around it. Places are kept in buckets TriedReach blocks
// square, so that a look-up reads the 3 x 3 buckets around a place and costs
// the same however many were tried.
class TTriedPlaces {
public:
    // Whether At is a new place; if so it counts as tried from now on.
    bool Add(const TCoarse& At) {
        const auto x = int32_t(std::floor(At.Left / TriedReach)),
                   y = int32_t(std::floor(At.Top / TriedReach));
        for (int32_t bx = x - 1; bx <= x + 1; ++bx)
            for (int32_t by = y - 1; by <= y + 1; ++by) {
                const auto bucket = Buckets.find(Key(bx, by));
                if (bucket == Buckets.end()) continue;
                for (const TCoarse& d : bucket->second)
                    if (std::abs(d.Left - At.Left) <= TriedReach &&
                        std::abs(d.Top - At.Top) <= TriedReach &&
                        std::abs(d.Pitch - At.Pitch) < d.Pitch * TriedPitchShare)
                        return false;
            }
        Buckets[Key(x, y)].push_back(At);
        return true;
    }

private:
    static uint64_t Key(int32_t X, int32_t Y) {
        return (uint64_t(uint32_t(X)) << 32) | uint64_t(uint32_t(Y));
    }
    std::unordered_map<uint64_t, std::vector<TCoarse>> Buckets;
};

} // namespace BoardFinding
