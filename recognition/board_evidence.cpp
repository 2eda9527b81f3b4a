#include "recognition/board_evidence.h"

#include <algorithm>
#include <cmath>
#include <iterator>

namespace BoardFinding {

TEvidence BoardEvidence(const TEdgeSums& Sums, double Left, double Top, double Pitch, bool Beyond) {
    const double slack = 0.75 + 0.015 * Pitch, slot = NominalSlot * Pitch;
    TEvidence evidence;
    // How strongly a line (upright or lying) at Low..High steps along the
    // stretch of a cell side starting at Start that no rounded corner reaches.
    auto contrast = [&](bool Upright, double Low, double High, double Start, int Sign, bool Sharp) {
        const double from = Start + 0.2 * slot;
        return Sums.Contrast(Upright, Low, High, from, from + 0.6 * slot, Sign, Sharp);
    };
    // A cell's near side lies at its start, its far side anywhere a slot's
    // width after it.
    auto nearSide = [&](bool Upright, double Start, double Along, int Sign) {
        return contrast(Upright, Start - slack, Start + slack, Along, Sign, false);
    };
    auto farSide = [&](bool Upright, double Start, double Along, int Sign) {
        return contrast(Upright, Start + MinSlot * Pitch - slack, Start + MaxSlot * Pitch, Along,
                        Sign, false);
    };
    // Inside the grid every cell's near sides step one way and its far sides
    // the other (a cell is darker or lighter than the gaps around it), which
    // tells cells from the gaps between them; the grid's outer sides meet
    // whatever lies around it and may step either way.
    // Both ways at once, each cell side's steps read once; as soon as
    // neither way can show enough sides any more the grid is given up.
    struct TWay {
        int Sign, Sides = 0;
        double Strength = 0;
        int Missed[BoardSize * BoardSize] = {}; // sides missed by cell
    } ways[] = {{1}, {-1}};
    int looked = 0;
    for (const bool upright : {true, false}) {
        const double first = upright ? Left : Top, other = upright ? Top : Left;
        for (int k = 0; k < BoardSize; ++k)
            for (int r = 0; r < BoardSize; ++r) {
                const double start = first + k * Pitch, from = other + r * Pitch + 0.2 * slot;
                const TEdgeSums::TSteps near =
                    Sums.Steps(upright, start - slack, start + slack, from, from + 0.6 * slot);
                const TEdgeSums::TSteps far =
                    Sums.Steps(upright, start + MinSlot * Pitch - slack, start + MaxSlot * Pitch,
                               from, from + 0.6 * slot);
                for (TWay& way : ways) {
                    const bool rising = way.Sign > 0;
                    const double into = k == 0   ? near.Either()
                                        : rising ? near.Rising
                                                 : near.Falling;
                    const double out = k == BoardSize - 1 ? far.Either()
                                       : rising           ? far.Falling
                                                          : far.Rising;
                    for (const double c : {into, out}) {
                        way.Strength += c;
                        way.Sides += c >= SideShown;
                        way.Missed[upright ? k * BoardSize + r : r * BoardSize + k] +=
                            c < SideShown;
                    }
                }
                looked += 2;
                if (looked - ways[0].Sides > MissableSides &&
                    looked - ways[1].Sides > MissableSides) {
                    evidence.Sides = std::max(ways[0].Sides, ways[1].Sides);
                    evidence.Read = looked;
                    return evidence;
                }
            }
    }
    for (const TWay& way : ways)
        if (way.Strength > evidence.Strength) {
            evidence.Sides = way.Sides;
            evidence.Strength = way.Strength;
            evidence.Polarity = way.Sign;
            evidence.Unseen = int(std::count_if(std::begin(way.Missed), std::end(way.Missed),
                                                [](int Missed) { return Missed > 1; }));
        }
    evidence.Read = looked;
    if (evidence.Sides < AllSides - MissableSides) return evidence;
    // The middles of the cells, and the cells and lines past the ends.
    evidence.Read += AllSides / 2 + (Beyond ? 8 * (2 * BoardSize - 1) : 0);
    const int polarity = evidence.Polarity;
    // A cell of a seventh column (or row) past the grid, After it or before
    // it: the grid's lines across go on along it, both its sides stepping as
    // the grid's cells do, and so does its side away from the grid (the side
    // toward it lies by the grid's outer line, where a frame steps). A
    // window's edge beside a board is one line, not six pairs at the pitch;
    // coloured squares beside it meet some of the lines across by chance.
    auto isCell = [&](bool Upright, double Start, double Along, bool After) {
        const double away = After ? farSide(Upright, Start, Along, -polarity)
                                  : nearSide(Upright, Start, Along, polarity);
        return nearSide(!Upright, Along, Start, polarity) >= SideShown &&
               farSide(!Upright, Along, Start, -polarity) >= SideShown && away >= SideShown;
    };
    // Whether most cells of the column (or row) of cells from Start are
    // crossed through their middles by a thin line all across them: a step
    // one way and, within EdgeSpread blocks, one back, each along LineAcross
    // of a pitch. The edge of a slot or of a gem steps once.
    auto crossedCells = [&](bool Upright, double Start) {
        const double other = Upright ? Top : Left;
        const double from = slack + EdgeSpread, to = MinSlot * Pitch - slack - EdgeSpread;
        int crossed = 0;
        for (int r = 0; r < BoardSize; ++r) {
            const double cell = other + r * Pitch;
            bool thin = false;
            for (double at = std::ceil(cell + from); at <= cell + to && !thin; ++at) {
                const auto here = Sums.Steps(!Upright, at, at, Start, Start + Pitch);
                const auto back =
                    Sums.Steps(!Upright, at + 1, at + EdgeSpread, Start, Start + Pitch);
                thin = std::max(std::min(here.Rising, back.Falling),
                                std::min(here.Falling, back.Rising)) >= LineAcross;
            }
            crossed += thin;
        }
        return crossed > BoardSize / 2;
    };
    for (const bool upright : {true, false}) {
        const double first = upright ? Left : Top, other = upright ? Top : Left;
        int lines = 0;
        for (int k = 0; k < BoardSize; ++k) {
            int along = 0;
            const double start = first + k * Pitch;
            for (int r = 0; r < BoardSize; ++r) {
                along += contrast(upright, start + 0.4 * Pitch, start + 0.5 * Pitch,
                                  other + r * Pitch, 0, true) >= SideShown;
            }
            // Cells all alike line their straight outlines up through every
            // cell's middle, but such a line stops at the gaps and the plain
            // slot around each gem, where a finer grid's or a table's line
            // runs on along the whole board: those outlines count neither as
            // crossed middles nor as a line.
            const bool lined = along >= BoardSize - 1;
            const bool runsOn =
                lined && RunsOn(Sums, upright, start + 0.4 * Pitch, start + 0.5 * Pitch,
                                other + SideBandInset * Pitch,
                                other + (SidePitches - SideBandInset) * Pitch, Pitch);
            if (!lined || runsOn) evidence.Middles += along;
            lines += runsOn;
        }
        evidence.MiddleLines = std::max(evidence.MiddleLines, lines);
        // The cells of a seventh column (or row) before and after the grid.
        if (!Beyond) continue;
        for (const double start : {first - Pitch, first + BoardSize * Pitch}) {
            // Thin lines across most cells past the grid, where the grid's
            // own cells at that end show none, are a finer pattern beside
            // the board (one-pixel lines, a table's rows), whose lines meet
            // the grid's by chance and tell nothing of the grid going on.
            const double edge = start < first ? first : first + (BoardSize - 1) * Pitch;
            if (crossedCells(upright, start) && !crossedCells(upright, edge)) continue;
            int found = 0, goingOn = 0;
            for (int r = 0; r < BoardSize; ++r)
                found += isCell(upright, start, other + r * Pitch, start > first);
            for (int r = 1; r < BoardSize; ++r)
                goingOn +=
                    nearSide(!upright, other + r * Pitch, start, polarity) >= SideShown ||
                    farSide(!upright, other + (r - 1) * Pitch, start, -polarity) >= SideShown;
            evidence.Beyond = std::max(evidence.Beyond, found);
            evidence.GoingOn = std::max(evidence.GoingOn, goingOn);
        }
    }
    return evidence;
}

std::optional<std::pair<TCoarse, TEvidence>> ConfirmBoard(const TEdgeSums& Sums,
                                                          const TCoarse& Coarse, int64_t& Read) {
    std::optional<std::pair<TCoarse, TEvidence>> best;
    auto tryAt = [&](const TCoarse& At) {
        const TEvidence evidence = BoardEvidence(Sums, At.Left, At.Top, At.Pitch, false);
        Read += evidence.Read;
        if (evidence.IsGrid() && (!best || evidence.Strength > best->second.Strength))
            best = std::pair(At, evidence);
    };
    // Every second place first, then the neighbours of the best one.
    for (const double scale : {0.98, 1.0, 1.02})
        for (const int dx : {-2, 0, 2})
            for (const int dy : {-2, 0, 2})
                tryAt({Coarse.Left + dx, Coarse.Top + dy, Coarse.Pitch * scale});
    if (!best) return best;
    const TCoarse centre = best->first;
    for (const double scale : {0.99, 1.0, 1.01})
        for (const int dx : {-1, 0, 1})
            for (const int dy : {-1, 0, 1})
                if (dx || dy || scale != 1.0)
                    tryAt({centre.Left + dx, centre.Top + dy, centre.Pitch * scale});
    return best;
}

} // namespace BoardFinding
