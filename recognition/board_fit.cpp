#include "recognition/board_fit.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <iterator>
#include <vector>

namespace BoardFinding {

namespace {

// Sums along each line Start + i (columns when Columns, else rows) across a
// band of the picture: Profile[i] is the sum of Step(Grey, At, Across) over
// the band, Outside where the line lies off the picture. Grey(Along, Across)
// is the grey of a pixel, the sum of its three channels.
template <typename TStep>
std::vector<double> BandSums(const QImage& Picture, bool Columns, int Start, int Count,
                             int BandFrom, int BandTo, int32_t Outside, TStep Step) {
    std::vector<double> profile(size_t(Count), 0.0);
    const int limit = Columns ? Picture.width() : Picture.height();
    const int bandLimit = Columns ? Picture.height() : Picture.width();
    BandFrom = std::max(BandFrom, 0);
    BandTo = std::min(BandTo, bandLimit - 1);
    if (BandTo < BandFrom) return profile;
    // The greys of the lines Start - 1 .. Start + Count - 1 over the band, read
    // from the picture once; lines off the picture are never read.
    const int first = Start - 1, lines = Count + 1, depth = BandTo - BandFrom + 1;
    std::vector<int32_t> greys(size_t(lines) * size_t(depth), 0);
    auto value = [](QRgb Pixel) { return int32_t(qRed(Pixel)) + qGreen(Pixel) + qBlue(Pixel); };
    const int lineFrom = std::max(first, 0), lineTo = std::min(first + lines, limit);
    if (Columns)
        for (int across = BandFrom; across <= BandTo; ++across) {
            const QRgb* row = reinterpret_cast<const QRgb*>(Picture.constScanLine(across));
            int32_t* out = greys.data() + size_t(across - BandFrom) * size_t(lines);
            for (int line = lineFrom; line < lineTo; ++line) out[line - first] = value(row[line]);
        }
    else
        for (int line = lineFrom; line < lineTo; ++line) {
            const QRgb* row = reinterpret_cast<const QRgb*>(Picture.constScanLine(line));
            for (int across = BandFrom; across <= BandTo; ++across)
                greys[size_t(across - BandFrom) * size_t(lines) + size_t(line - first)] =
                    value(row[across]);
        }
    auto grey = [&](int Along, int Across) {
        return greys[size_t(Across - BandFrom) * size_t(lines) + size_t(Along - first)];
    };
    for (int i = 0; i < Count; ++i) {
        const int at = Start + i;
        if (at < 1 || at >= limit) {
            profile[size_t(i)] = double(Outside) * (BandTo - BandFrom);
            continue;
        }
        int64_t sum = 0;
        for (int across = BandFrom; across < BandTo; ++across) sum += Step(grey, at, across);
        profile[size_t(i)] = double(sum);
    }
    return profile;
}

std::vector<double> ChangeProfile(const QImage& Picture, bool Columns, int Start, int Count,
                                  int BandFrom, int BandTo) {
    const std::vector<double> profile =
        BandSums(Picture, Columns, Start, Count, BandFrom, BandTo, ProfileStep,
                 [](const auto& Grey, int At, int Across) {
                     const int32_t step = std::abs(Grey(At, Across + 1) - Grey(At, Across));
                     return std::clamp(step - ProfileGrain, 0, ProfileStep);
                 });
    // Smoothed over three lines, so that a gap's middle is its lowest point.
    std::vector<double> smooth(profile.size());
    for (size_t i = 0; i < profile.size(); ++i)
        smooth[i] = (profile[i > 0 ? i - 1 : i] + profile[i] +
                     profile[std::min(i + 1, profile.size() - 1)]) /
                    3;
    return smooth;
}

// The profile between its samples, by straight lines; zero outside it.
double ProfileAt(const std::vector<double>& Profile, double At) {
    const double floor = std::floor(At);
    const auto i = int64_t(floor);
    const double f = At - floor;
    auto value = [&](int64_t Index) {
        return Profile[size_t(std::clamp<int64_t>(Index, 0, int64_t(Profile.size()) - 1))];
    };
    return value(i) * (1 - f) + value(i + 1) * f;
}

// The middle of the gap before the first cell at a pitch: the place from Low
// to High (in quarter pixels) where the five gaps between the cells change
// least. The gaps around the board are left out: a frame may lie there.
// Where the least change holds along a stretch of places (on a large board a
// gap and the plain edges of the slots beside it change nothing at all), the
// middle of the longest such stretch; Width is its length, which is longest
// at the pitch where the five gaps line up.
struct TFit {
    double Gap = 0, Change = 1e300, Width = 0;
};
TFit FitGaps(const std::vector<double>& Profile, int Start, double Low, double High, double Pitch) {
    std::vector<double> changes;
    const double first = std::floor(Low);
    for (double gap = first; gap <= High; gap += PlaceStep) {
        double change = 0;
        for (int k = 1; k < BoardSize; ++k) change += ProfileAt(Profile, gap + k * Pitch - Start);
        changes.push_back(change);
    }
    TFit best;
    if (changes.empty()) return best;
    best.Change = *std::min_element(changes.begin(), changes.end());
    size_t from = 0, longest = 0;
    for (size_t i = 0; i < changes.size(); ++i) {
        if (changes[i] > best.Change) {
            from = i + 1;
            continue;
        }
        if (i + 1 - from > longest) {
            longest = i + 1 - from;
            best.Gap = first + PlaceStep * double(from + i) / 2;
            best.Width = PlaceStep * double(i - from);
        }
    }
    return best;
}

} // namespace

TFine PlaceByGaps(const QImage& Picture, const TCoarse& Coarse) {
    const double pitch = Coarse.Pitch * Block;
    const double x = Coarse.Left * Block + 1, y = Coarse.Top * Block + 1;
    const double reach = GapReach(pitch);
    const double maxPitch = pitch * FinePitchHigh, side = maxPitch * BoardSize;
    const int startX = int(std::floor(x - reach)) - 2, startY = int(std::floor(y - reach)) - 2;
    const int count = int(std::ceil(side + 2 * reach)) + 4;
    const std::vector<double> columns =
        ChangeProfile(Picture, true, startX, count, int(y), int(y + pitch * BoardSize));
    const std::vector<double> rows =
        ChangeProfile(Picture, false, startY, count, int(x), int(x + pitch * BoardSize));
    // Every pitch's fit; of those whose gaps change least, the one whose
    // stretch of least change is longest, the middle one where several are.
    struct TPitchFit {
        double Pitch;
        TFit Across, Down;
        double Change() const { return Across.Change + Down.Change; }
        double Width() const { return Across.Width + Down.Width; }
    };
    std::vector<TPitchFit> fits;
    for (double p = std::round(pitch * FinePitchLow / FinePitchStep) * FinePitchStep; p <= maxPitch;
         p += FinePitchStep)
        fits.push_back({p, FitGaps(columns, startX, x - reach, x + reach * GapReachAfter, p),
                        FitGaps(rows, startY, y - reach, y + reach * GapReachAfter, p)});
    double least = 1e300, widest = -1;
    for (const TPitchFit& fit : fits) least = std::min(least, fit.Change());
    for (const TPitchFit& fit : fits)
        if (fit.Change() == least) widest = std::max(widest, fit.Width());
    std::vector<const TPitchFit*> tied;
    for (const TPitchFit& fit : fits)
        if (fit.Change() == least && fit.Width() == widest) tied.push_back(&fit);
    const TPitchFit& chosen = *tied[tied.size() / 2];
    const double p = chosen.Pitch, inset = (p - p * CellShare) / 2;
    TFine best;
    best.Area = {chosen.Across.Gap + p / 2 - p * CellShare / 2,
                 chosen.Down.Gap + p / 2 - p * CellShare / 2, p};
    best.Near = {(best.Area.X + inset - 1) / Block, (best.Area.Y + inset - 1) / Block, p / Block};
    if (std::abs(best.Area.Pitch - CellPitch) < FinePitchStep / 2) {
        best.Area.Pitch = CellPitch;
        best.Area.X = std::round(best.Area.X);
        best.Area.Y = std::round(best.Area.Y);
    }
    return best;
}

namespace {

// Sum of the signed grey steps between neighbouring pixels along one axis over
// a band of the picture: Profile[i] is the step into pixel Start + i. Each
// step counts at most ProfileStep, so that a straight edge along the whole
// band outweighs the bright outline of a few gems.

std::vector<double> StepProfile(const QImage& Picture, bool Columns, int Start, int Count,
                                int BandFrom, int BandTo) {
    return BandSums(Picture, Columns, Start, Count, BandFrom, BandTo, 0,
                    [](const auto& Grey, int At, int Across) {
                        return std::clamp(Grey(At, Across) - Grey(At - 1, Across), -ProfileStep,
                                          ProfileStep);
                    });
}

// The best place for one side of the cells at a pitch: the one where the
// five inner sides (near sides of cells 2 to 6, or far sides of cells 1 to 5)
// step most with the sign Sign. The outer sides are left out: a frame around
// the board may step more. Places run from Low to High in quarter pixels.
struct TSideFit {
    double First = 0, Score = -1e300;
};
// The place from Low to High, in quarter pixels, where Score is highest. An
// edge between pixel steps (a blurred or partly covered one) shows on two of
// them, and an edge of a board drawn larger than ours on as many more as it
// is drawn larger (a pitch of Pitch): its place is their centre of weight.
template <typename TScore> TSideFit Peak(double Low, double High, double Pitch, TScore Score) {
    TSideFit best;
    for (double first = std::floor(Low); first <= High; first += PlaceStep)
        if (const double s = Score(first); s > best.Score) best = {first, s};
    const double spread = std::max(1.0, std::floor(Pitch / CellPitch));
    double weight = 0, moment = 0;
    for (double d = -spread; d <= spread; ++d) {
        const double w = std::max(0.0, Score(best.First + d));
        weight += w;
        moment += w * d;
    }
    if (weight > 0) best.First += moment / weight;
    return best;
}

TSideFit FitSides(const std::vector<double>& Profile, int Start, double Low, double High,
                  double Pitch, bool Near, int Sign) {
    return Peak(Low, High, Pitch, [&](double First) {
        double sum = 0;
        for (int k = Near ? 1 : 0; k < (Near ? BoardSize : BoardSize - 1); ++k)
            sum += Sign * ProfileAt(Profile, First + k * Pitch - Start);
        return sum;
    });
}

// The near and far sides of all cells together at Pitch: the near sides, stepping
// with Polarity, from At - Reach to At + Reach; the far sides, stepping the other
// way, MinSlot to MaxSlot pitches after them.
std::pair<TSideFit, TSideFit> FitCellSides(const std::vector<double>& Profile, int Start, double At,
                                           double Reach, double Pitch, int Polarity) {
    const TSideFit into = FitSides(Profile, Start, At - Reach, At + Reach, Pitch, true, Polarity);
    const TSideFit out = FitSides(Profile, Start, into.First + MinSlot * Pitch,
                                  into.First + MaxSlot * Pitch, Pitch, false, -Polarity);
    return {into, out};
}

// The line through one row of sides (the inner near sides, or the inner far
// sides), each side found on its own: Slope is its pitch, MeanPlace and MeanK
// the mean place and index of the sides it was drawn through.
struct TSideLine {
    double MeanPlace = 0, MeanK = 0, Slope = 0;
};

// The line through Place[From] .. Place[To - 1], side k lying at Place[k], by
// least squares. A side outdone by another edge near it (a badge's edge a few
// pixels before a cell's side) lies off the line through the others: places
// more than SideKeep from the median of their offsets are left out. The median
// itself always stays. One side alone gives no slope: the pitch stands.
TSideLine LineThroughSides(const double (&Place)[BoardSize], int From, int To, double Pitch) {
    double offsets[BoardSize] = {};
    for (int k = From; k < To; ++k) offsets[k - From] = Place[k] - k * Pitch;
    std::nth_element(offsets, offsets + (To - From) / 2, offsets + (To - From));
    const double median = offsets[(To - From) / 2], keep = SideKeep(Pitch);
    const auto kept = [&](int K) { return std::abs(Place[K] - K * Pitch - median) <= keep; };
    TSideLine line;
    double n = 0;
    for (int k = From; k < To; ++k)
        if (kept(k)) {
            ++n;
            line.MeanK += k;
            line.MeanPlace += Place[k];
        }
    line.MeanK /= n;
    line.MeanPlace /= n;
    double covariance = 0, variance = 0;
    for (int k = From; k < To; ++k)
        if (kept(k)) {
            covariance += (k - line.MeanK) * (Place[k] - line.MeanPlace);
            variance += (k - line.MeanK) * (k - line.MeanK);
        }
    line.Slope = variance > 0 ? covariance / variance : Pitch;
    return line;
}

// Each inner side of one row on its own, within Reach of where the cells
// fitted together put it (the first at First), then the line through them.
TSideLine FitSideLine(const std::vector<double>& Profile, int Start, double First, bool Near,
                      int Polarity, double Pitch, double Reach) {
    const int from = Near ? 1 : 0, to = Near ? BoardSize : BoardSize - 1;
    const int sign = Near ? Polarity : -Polarity;
    double place[BoardSize] = {};
    for (int k = from; k < to; ++k) {
        const double at = First + k * Pitch;
        place[k] = Peak(at - Reach, at + Reach, Pitch, [&](double D) {
                       return sign * ProfileAt(Profile, D - Start);
                   }).First;
    }
    return LineThroughSides(place, from, to, Pitch);
}

// The step profiles across the cells' sides and the coarse grid they were
// read around, in picture pixels.
struct TSideProfiles {
    std::vector<double> Columns, Rows;
    int StartX = 0, StartY = 0;
    double X = 0, Y = 0, Pitch = 0, Reach = 0;
};

// The grid of cells that step into their near sides by Polarity.
TEdgeFine FitWay(const TSideProfiles& S, int Polarity) {
    // 1. The near and far sides of all cells together, at the coarse pitch.
    const auto [left, right] = FitCellSides(S.Columns, S.StartX, S.X, S.Reach, S.Pitch, Polarity);
    const auto [top, bottom] = FitCellSides(S.Rows, S.StartY, S.Y, S.Reach, S.Pitch, Polarity);
    // 2. Each inner side on its own near its place: the pitch is taken from
    // the slopes of the four rows of sides, the first cell's sides are their
    // mean place less the pitches before them.
    const auto line = [&](const std::vector<double>& Profile, int Start, const TSideFit& Fit,
                          bool Near) {
        return FitSideLine(Profile, Start, Fit.First, Near, Polarity, S.Pitch, S.Reach);
    };
    const TSideLine leftSides = line(S.Columns, S.StartX, left, true);
    const TSideLine rightSides = line(S.Columns, S.StartX, right, false);
    const TSideLine topSides = line(S.Rows, S.StartY, top, true);
    const TSideLine bottomSides = line(S.Rows, S.StartY, bottom, false);
    // The pitch is the mean of the two middle slopes of the four: a window
    // over a cell at the board's edge may pull one row of sides off with its
    // own edge in a gap.
    double four[] = {leftSides.Slope, rightSides.Slope, topSides.Slope, bottomSides.Slope};
    std::sort(std::begin(four), std::end(four));
    const double slopes = (four[1] + four[2]) / 2;
    // 3. A pitch measured near ours is ours: the sides' mean places are then
    // taken back to the first cell at exactly that pitch, and the corner
    // rounded to whole pixels, as a capture grabs it.
    const bool ours = std::abs(slopes - CellPitch) < OurPitchSlack;
    const double p = ours ? CellPitch : slopes;
    const auto first = [&](const TSideLine& Sides) { return Sides.MeanPlace - Sides.MeanK * p; };
    const double cell = p * CellShare;
    TBoardArea best{(first(leftSides) + first(rightSides) - cell) / 2,
                    (first(topSides) + first(bottomSides) - cell) / 2, p};
    const TCoarse near{(first(leftSides) - 1) / Block, (first(topSides) - 1) / Block, p / Block};
    if (ours) {
        best.X = std::round(best.X);
        best.Y = std::round(best.Y);
    }
    return {best, near, std::min(left.Score, right.Score) + std::min(top.Score, bottom.Score)};
}

} // namespace

std::pair<TEdgeFine, TEdgeFine> FitEdges(const QImage& Picture, const TCoarse& Coarse, int Way) {
    TSideProfiles s;
    s.Pitch = Coarse.Pitch * Block;
    s.X = Coarse.Left * Block + 1;
    s.Y = Coarse.Top * Block + 1;
    s.Reach = SideReach(s.Pitch);
    const double side = s.Pitch * FinePitchHigh * BoardSize;
    s.StartX = int(std::floor(s.X - s.Reach)) - 1;
    s.StartY = int(std::floor(s.Y - s.Reach)) - 1;
    const int count = int(std::ceil(side + 2 * s.Reach)) + 3;
    const auto inset = int(s.Pitch * SideBandInset);
    s.Columns = StepProfile(Picture, true, s.StartX, count, int(s.Y) + inset,
                            int(s.Y + s.Pitch * 6) - inset);
    s.Rows = StepProfile(Picture, false, s.StartY, count, int(s.X) + inset,
                         int(s.X + s.Pitch * 6) - inset);
    // The profiles serve both ways a cell may step.
    return {FitWay(s, Way), FitWay(s, -Way)};
}

} // namespace BoardFinding
