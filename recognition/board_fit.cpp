#include "recognition/board_fit.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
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
struct TFit {
    double Gap = 0, Change = 1e300;
};
TFit FitGaps(const std::vector<double>& Profile, int Start, double Low, double High, double Pitch) {
    TFit best;
    for (double gap = std::floor(Low); gap <= High; gap += 0.25) {
        double change = 0;
        for (int k = 1; k < BoardSize; ++k) change += ProfileAt(Profile, gap + k * Pitch - Start);
        if (change < best.Change) best = {gap, change};
    }
    return best;
}

} // namespace

TFine PlaceByGaps(const QImage& Picture, const TCoarse& Coarse) {
    const double pitch = Coarse.Pitch * Block;
    const double x = Coarse.Left * Block + 1, y = Coarse.Top * Block + 1;
    const double reach = 2 + 0.15 * pitch;
    const double maxPitch = pitch * FinePitchHigh, side = maxPitch * BoardSize;
    const int startX = int(std::floor(x - reach)) - 2, startY = int(std::floor(y - reach)) - 2;
    const int count = int(std::ceil(side + 2 * reach)) + 4;
    const std::vector<double> columns =
        ChangeProfile(Picture, true, startX, count, int(y), int(y + pitch * BoardSize));
    const std::vector<double> rows =
        ChangeProfile(Picture, false, startY, count, int(x), int(x + pitch * BoardSize));
    double bestChange = 1e300;
    TFine best;
    for (double p = std::round(pitch * FinePitchLow / FinePitchStep) * FinePitchStep; p <= maxPitch;
         p += FinePitchStep) {
        const TFit across = FitGaps(columns, startX, x - reach, x + reach * 0.5, p);
        const TFit down = FitGaps(rows, startY, y - reach, y + reach * 0.5, p);
        if (across.Change + down.Change < bestChange) {
            bestChange = across.Change + down.Change;
            const double inset = (p - p * CellShare) / 2;
            best.Area = {across.Gap + p / 2 - p * CellShare / 2,
                         down.Gap + p / 2 - p * CellShare / 2, p};
            best.Near = {(best.Area.X + inset - 1) / Block, (best.Area.Y + inset - 1) / Block,
                         p / Block};
        }
    }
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
// them: its place is their centre of weight.
template <typename TScore> TSideFit Peak(double Low, double High, TScore Score) {
    TSideFit best;
    for (double first = std::floor(Low); first <= High; first += 0.25)
        if (const double s = Score(first); s > best.Score) best = {first, s};
    double weight = 0, moment = 0;
    for (const double d : {-1.0, 0.0, 1.0}) {
        const double w = std::max(0.0, Score(best.First + d));
        weight += w;
        moment += w * d;
    }
    if (weight > 0) best.First += moment / weight;
    return best;
}

TSideFit FitSides(const std::vector<double>& Profile, int Start, double Low, double High,
                  double Pitch, bool Near, int Sign) {
    return Peak(Low, High, [&](double First) {
        double sum = 0;
        for (int k = Near ? 1 : 0; k < (Near ? BoardSize : BoardSize - 1); ++k)
            sum += Sign * ProfileAt(Profile, First + k * Pitch - Start);
        return sum;
    });
}

} // namespace

std::pair<TEdgeFine, TEdgeFine> FitEdges(const QImage& Picture, const TCoarse& Coarse, int Way) {
    const double pitch = Coarse.Pitch * Block;
    const double x = Coarse.Left * Block + 1, y = Coarse.Top * Block + 1;
    const double reach = 2 + 0.02 * pitch;
    const double side = pitch * FinePitchHigh * BoardSize;
    const int startX = int(std::floor(x - reach)) - 1, startY = int(std::floor(y - reach)) - 1;
    const int count = int(std::ceil(side + 2 * reach)) + 3;
    const auto inset = int(pitch / 4);
    const std::vector<double> columns =
        StepProfile(Picture, true, startX, count, int(y) + inset, int(y + pitch * 6) - inset);
    const std::vector<double> rows =
        StepProfile(Picture, false, startY, count, int(x) + inset, int(x + pitch * 6) - inset);
    // The profiles serve both ways a cell may step.
    auto fitWay = [&](int Polarity) -> TEdgeFine {
        // 1. The near and far sides of all cells together, at the given pitch.
        auto fit = [&](const std::vector<double>& Profile, int Start, double At) {
            const TSideFit into =
                FitSides(Profile, Start, At - reach, At + reach, pitch, true, Polarity);
            const TSideFit out = FitSides(Profile, Start, into.First + MinSlot * pitch,
                                          into.First + MaxSlot * pitch, pitch, false, -Polarity);
            return std::pair(into, out);
        };
        const auto [left, right] = fit(columns, startX, x);
        const auto [top, bottom] = fit(rows, startY, y);
        // 2. Each inner side on its own near its place: the pitch is the mean
        // slope of the four rows of sides (least squares), the first cell's sides
        // their mean place less the pitches before them.
        double slopes = 0;
        auto sides = [&](const std::vector<double>& Profile, int Start, double First, bool Near) {
            const int from = Near ? 1 : 0, to = Near ? BoardSize : BoardSize - 1;
            const int sign = Near ? Polarity : -Polarity;
            double place[BoardSize] = {};
            for (int k = from; k < to; ++k) {
                const double at = First + k * pitch;
                place[k] = Peak(at - reach, at + reach, [&](double D) {
                               return sign * ProfileAt(Profile, D - Start);
                           }).First;
            }
            // A side outdone by another edge near it (a badge's edge a few
            // pixels before a cell's side) lies off the line through the
            // others: places more than a pixel or so from the median of their
            // offsets are left out. The median itself always stays.
            double offsets[BoardSize] = {};
            for (int k = from; k < to; ++k) offsets[k - from] = place[k] - k * pitch;
            std::nth_element(offsets, offsets + (to - from) / 2, offsets + (to - from));
            const double median = offsets[(to - from) / 2], keep = 1 + 0.01 * pitch;
            double n = 0, meanK = 0, meanPlace = 0;
            for (int k = from; k < to; ++k)
                if (std::abs(place[k] - k * pitch - median) <= keep) {
                    ++n;
                    meanK += k;
                    meanPlace += place[k];
                }
            meanK /= n;
            meanPlace /= n;
            double covariance = 0, variance = 0;
            for (int k = from; k < to; ++k)
                if (std::abs(place[k] - k * pitch - median) <= keep) {
                    covariance += (k - meanK) * (place[k] - meanPlace);
                    variance += (k - meanK) * (k - meanK);
                }
            // One side alone gives no slope: the pitch stands.
            slopes += (variance > 0 ? covariance / variance : pitch) / 4;
            return std::pair(meanPlace, meanK);
        };
        const auto leftSides = sides(columns, startX, left.First, true);
        const auto rightSides = sides(columns, startX, right.First, false);
        const auto topSides = sides(rows, startY, top.First, true);
        const auto bottomSides = sides(rows, startY, bottom.First, false);
        // A pitch measured near ours is ours: the sides' mean places are then
        // taken back to the first cell at exactly that pitch, and the corner
        // rounded to whole pixels, as a capture grabs it.
        const bool ours = std::abs(slopes - CellPitch) < OurPitchSlack;
        const double p = ours ? CellPitch : slopes;
        auto first = [&](const std::pair<double, double>& Sides) {
            return Sides.first - Sides.second * p;
        };
        const double cell = p * CellShare;
        TBoardArea best{(first(leftSides) + first(rightSides) - cell) / 2,
                        (first(topSides) + first(bottomSides) - cell) / 2, p};
        const TCoarse near{(first(leftSides) - 1) / Block, (first(topSides) - 1) / Block,
                           p / Block};
        if (ours) {
            best.X = std::round(best.X);
            best.Y = std::round(best.Y);
        }
        return {best, near, std::min(left.Score, right.Score) + std::min(top.Score, bottom.Score)};
    };
    return {fitWay(Way), fitWay(-Way)};
}

} // namespace BoardFinding
