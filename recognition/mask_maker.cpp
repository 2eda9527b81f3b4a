#include "recognition/mask_maker.h"

#include "graphics/graphics.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <limits>

namespace {

constexpr const char* Titles[MaskCount] = {"red gem", "blue gem", "green gem",
                                           "skull",   "x3 badge", "x5 badge"};
const char* const KindNames[] = {"empty", "red", "blue", "green", "a skull"};

// Gem masks count 3 to 5 pixels: fewer say too little, and every one more adds
// its noise to the distance of the right kind. Badges are larger and plainer.
constexpr int GemMinPixels = 3, GemMaxPixels = 5;
constexpr int BadgeMinPixels = 16, BadgeMaxPixels = 24;
// A taught likeness limit lies at this share of the least likeness of a right
// cell: room for a pointer over a gem, and for a board read at another size.
constexpr double LikenessShare = 0.5;

bool IsGemMask(int Mask) {
    return Mask <= miSkull;
}

// A 51 x 51 cell square on a sample's picture: a cell at its true place, or a
// grab of the capture-point search off by a non-zero offset.
struct TSquare {
    const QImage* Picture;
    int X, Y;
    TCell Cell; // the true cell; unused when Shifted
    bool Shifted;
};

enum TRole { roNone, roRight, roWrong };

// What a mask must say about a square. Badges are looked at only on cells that
// hold a gem or skull, at the true place, as the recogniser does.
TRole RoleOf(int Mask, const TSquare& Square) {
    if (IsGemMask(Mask))
        return !Square.Shifted && Square.Cell.Kind == TGemKind(Mask + 1) ? roRight : roWrong;
    if (Square.Shifted || Square.Cell.Kind == gkEmpty) return roNone;
    return Square.Cell.Count == (Mask == miX3 ? 3 : 5) ? roRight : roWrong;
}

// The pixels of a rectangle in cell coordinates, axes crossed as the
// recogniser reads them, clipped to the cell square.
std::vector<QPoint> RegionPixels(const TRect32& Rect) {
    std::vector<QPoint> points;
    for (int x = std::max(Rect.Top, 0); x <= std::min(Rect.Bottom, CellPictureSize - 1); ++x)
        for (int y = std::max(Rect.Left, 0); y <= std::min(Rect.Right, CellPictureSize - 1); ++y)
            points.push_back(QPoint(x, y));
    return points;
}

QRgb PixelAt(const TSquare& Square, QPoint P) {
    return reinterpret_cast<const QRgb*>(
        Square.Picture->constScanLine(Square.Y + P.y()))[Square.X + P.x()];
}

// Every cell of every sample at its true place, and, for the gem masks, every
// offset of the capture-point search whose gem region stays on the picture.
std::vector<TSquare> Squares(const std::vector<TTeachSample>& Samples, const QRect& GemBounds) {
    std::vector<TSquare> squares;
    for (const TTeachSample& sample : Samples)
        for (int c = 1; c <= BoardSize; ++c)
            for (int r = 1; r <= BoardSize; ++r) {
                const int x = (c - 1) * CellPitch, y = (r - 1) * CellPitch;
                squares.push_back(
                    {&sample.Picture, x, y, VisibleCell(sample.Board[CellIndex(c, r)]), false});
                if (GemBounds.isEmpty()) continue;
                for (int dx = SearchShiftFirst; dx <= SearchShiftLast; ++dx)
                    for (int dy = SearchShiftFirst; dy <= SearchShiftLast; ++dy)
                        if ((dx || dy) &&
                            sample.Picture.rect().contains(GemBounds.translated(x + dx, y + dy)))
                            squares.push_back({&sample.Picture, x + dx, y + dy, TCell{}, true});
            }
    return squares;
}

// Picture as the resampling of a board found at another size may show it:
// moved by Dx, Dy pixels (each picture pixel then reads the picture Dx, Dy
// further on, interpolated), and smoothed by a [1 2 1] / 4 kernel on both axes
// when Blur. Pixels off the edge repeat the edge.
QImage Variant(const QImage& Picture, double Dx, double Dy, bool Blur) {
    // The weights of the pixels at offsets -Reach..Reach along one axis.
    constexpr int Reach = 2, Taps = 2 * Reach + 1;
    auto kernel = [Blur](double Shift) {
        std::array<double, Taps> moved{}, out{};
        const double whole = std::floor(Shift), part = Shift - whole;
        moved[size_t(Reach + int(whole))] += 1 - part;
        moved[size_t(Reach + int(whole) + 1)] += part;
        if (!Blur) return moved;
        for (int o = 0; o < Taps; ++o)
            for (int b = -1; b <= 1; ++b)
                if (o + b >= 0 && o + b < Taps)
                    out[size_t(o + b)] += moved[size_t(o)] * (b == 0 ? 0.5 : 0.25);
        return out;
    };
    const auto across = kernel(Dx), down = kernel(Dy);
    const int width = Picture.width(), height = Picture.height();
    std::vector<double> rows(size_t(width) * size_t(height) * 3);
    for (int y = 0; y < height; ++y) {
        const QRgb* line = reinterpret_cast<const QRgb*>(Picture.constScanLine(y));
        for (int x = 0; x < width; ++x) {
            double* out = rows.data() + (size_t(y) * size_t(width) + size_t(x)) * 3;
            for (int o = 0; o < Taps; ++o) {
                const QRgb p = line[std::clamp(x + o - Reach, 0, width - 1)];
                out[0] += across[size_t(o)] * qRed(p);
                out[1] += across[size_t(o)] * qGreen(p);
                out[2] += across[size_t(o)] * qBlue(p);
            }
        }
    }
    QImage result(width, height, QImage::Format_RGB32);
    for (int y = 0; y < height; ++y) {
        QRgb* line = reinterpret_cast<QRgb*>(result.scanLine(y));
        for (int x = 0; x < width; ++x) {
            double sum[3] = {};
            for (int o = 0; o < Taps; ++o) {
                const double* in =
                    rows.data() +
                    (size_t(std::clamp(y + o - Reach, 0, height - 1)) * size_t(width) + size_t(x)) *
                        3;
                for (int c = 0; c < 3; ++c) sum[c] += down[size_t(o)] * in[c];
            }
            auto channel = [](double V) { return std::clamp(int(std::lround(V)), 0, 255); };
            line[x] = qRgb(channel(sum[0]), channel(sum[1]), channel(sum[2]));
        }
    }
    return result;
}

uint8_t Median(std::vector<uint8_t>& Values) {
    std::nth_element(Values.begin(), Values.begin() + Values.size() / 2, Values.end());
    return Values[Values.size() / 2];
}

// Steps of a made mask:
// 1. Each pixel of the region takes the median colour of the right cells there;
//    black medians are dropped, since the recogniser skips black mask pixels.
// 2. Pixels are added one at a time, each time the one that leaves the widest
//    margin: the nearest wrong answer's summed distance minus the farthest
//    right cell's.
// 3. Of the sets of MinPixels to MaxPixels pixels so found, the one with the
//    most margin per pixel wins: the noise of a grab grows with every pixel.
QImage MakeMask(int Mask, const std::vector<TSquare>& Squares, const std::vector<QPoint>& Region,
                int MinPixels, int MaxPixels) {
    std::vector<const TSquare*> right, wrong;
    for (const TSquare& square : Squares) {
        const TRole role = RoleOf(Mask, square);
        if (role == roRight) right.push_back(&square);
        if (role == roWrong) wrong.push_back(&square);
    }

    // 1. Candidates and their colours.
    std::vector<QPoint> points;
    std::vector<QRgb> colours;
    std::vector<uint8_t> reds, greens, blues;
    for (const QPoint p : Region) {
        reds.clear(), greens.clear(), blues.clear();
        for (const TSquare* square : right) {
            const QRgb c = PixelAt(*square, p);
            reds.push_back(uint8_t(qRed(c))), greens.push_back(uint8_t(qGreen(c)));
            blues.push_back(uint8_t(qBlue(c)));
        }
        const QRgb colour = qRgb(Median(reds), Median(greens), Median(blues));
        if ((colour & 0xFFFFFFu) == 0) continue;
        points.push_back(p);
        colours.push_back(colour);
    }
    const size_t n = points.size();
    const auto distances = [&](const std::vector<const TSquare*>& Of) {
        std::vector<uint16_t> d(Of.size() * n);
        for (size_t s = 0; s < Of.size(); ++s)
            for (size_t i = 0; i < n; ++i)
                d[s * n + i] = uint16_t(
                    TzbxRecognition::ColorDistance(colours[i], PixelAt(*Of[s], points[i])));
        return d;
    };
    const std::vector<uint16_t> rightD = distances(right), wrongD = distances(wrong);

    // 2. Greedy growth.
    std::vector<int32_t> rightSum(right.size()), wrongSum(wrong.size());
    std::vector<bool> used(n);
    std::vector<size_t> order;
    std::vector<int64_t> margins;
    for (int step = 0; step < MaxPixels && size_t(step) < n; ++step) {
        size_t best = n;
        int64_t bestMargin = std::numeric_limits<int64_t>::min();
        for (size_t i = 0; i < n; ++i) {
            if (used[i]) continue;
            int64_t worst = 0, nearest = INT32_MAX;
            for (size_t s = 0; s < right.size(); ++s)
                worst = std::max<int64_t>(worst, rightSum[s] + rightD[s * n + i]);
            for (size_t s = 0; s < wrong.size() && nearest - worst > bestMargin; ++s)
                nearest = std::min<int64_t>(nearest, wrongSum[s] + wrongD[s * n + i]);
            if (nearest - worst > bestMargin) {
                bestMargin = nearest - worst;
                best = i;
            }
        }
        used[best] = true;
        order.push_back(best);
        margins.push_back(bestMargin);
        for (size_t s = 0; s < right.size(); ++s) rightSum[s] += rightD[s * n + best];
        for (size_t s = 0; s < wrong.size(); ++s) wrongSum[s] += wrongD[s * n + best];
    }

    // 3. The size with the most margin per pixel.
    QImage mask(CellPictureSize, CellPictureSize, QImage::Format_RGB32);
    mask.fill(Qt::black);
    size_t size = order.size();
    if (size == 0) return mask;
    for (size_t k = size_t(MinPixels); k < order.size(); ++k)
        if (double(margins[k - 1]) / double(k) > double(margins[size - 1]) / double(size)) size = k;
    for (size_t k = 0; k < size; ++k) mask.setPixel(points[order[k]], colours[order[k]]);
    return mask;
}

// The measures of a mask set over the squares, with the recogniser's own
// comparison on each square as a grab shows it.
std::array<TMaskMeasure, MaskCount>
Measure(const TMaskSet& Masks, const std::vector<TSquare>& Squares, const TTeachInput& Input) {
    TzbxRecognition recog;
    recog.MaskBackground = 0;
    std::array<TMaskMeasure, MaskCount> measures;
    for (const TSquare& square : Squares) {
        const QImage cell =
            square.Picture->copy(square.X, square.Y, CellPictureSize, CellPictureSize);
        for (int m = 0; m < MaskCount; ++m) {
            const TRole role = RoleOf(m, square);
            if (role == roNone) continue;
            const int32_t d = recog.RegionDistance(Masks[size_t(m)], cell,
                                                   IsGemMask(m) ? Input.GemRect : Input.CountRect);
            TMaskMeasure& measure = measures[size_t(m)];
            if (role == roRight)
                measure.WorstRight = std::max(measure.WorstRight, d);
            else
                measure.NearestWrong = std::min(measure.NearestWrong, d);
        }
    }
    return measures;
}

// The gap of a group of masks sharing one limit: the farthest right cell of any
// of them below, the nearest wrong answer of any of them above.
TLimitProposal Propose(const std::array<TMaskMeasure, MaskCount>& Measures, int First, int Last,
                       int32_t Old) {
    TLimitProposal limit{Old, Old, -1, INT32_MAX, false};
    for (int m = First; m <= Last; ++m) {
        limit.Low = std::max(limit.Low, Measures[size_t(m)].WorstRight);
        limit.High = std::min(limit.High, Measures[size_t(m)].NearestWrong);
    }
    limit.Measured = limit.Low >= 0 && limit.High < INT32_MAX;
    if (limit.Measured && limit.High > limit.Low)
        limit.New = int32_t(limit.Low + (int64_t(limit.High) - limit.Low) / 2);
    return limit;
}

// The likeness limit: a share of the least likeness of a right cell.
TLimitProposal ProposeLikeness(const std::vector<TSquare>& Squares, const TTeachInput& Input) {
    TLimitProposal limit{Input.LikenessLimit, Input.LikenessLimit, 100, 0, false};
    TCellLikeness likeness;
    likeness.SetArt(Input.Art);
    for (const TSquare& square : Squares) {
        if (square.Shifted || square.Cell.Kind == gkEmpty) continue;
        const int kind = int(square.Cell.Kind) - 1;
        if (!likeness.Judges(kind)) continue;
        const QImage cell =
            square.Picture->copy(square.X, square.Y, CellPictureSize, CellPictureSize);
        limit.Low = std::min(limit.Low, likeness.Measure(cell, kind));
        limit.Measured = true;
    }
    if (limit.Measured) limit.New = int32_t(limit.Low * LikenessShare);
    return limit;
}

// Names the masks that close the gap of the group First..Last.
std::string NoGap(const char* Key, const TTeachResult& Result, int First, int Last, TMaskUse Use) {
    const TLimitProposal& limit = First == miGemRed ? Result.Gem : Result.Count;
    std::string right, wrong;
    for (int m = First; m <= Last; ++m) {
        const std::string kept = Result.Made[size_t(m)] ? "" : ", kept";
        if (Result.After[size_t(m)].WorstRight == limit.Low)
            right += std::string(right.empty() ? "" : ", ") + MaskFileName(m, Use) + kept;
        if (Result.After[size_t(m)].NearestWrong == limit.High)
            wrong += std::string(wrong.empty() ? "" : ", ") + MaskFileName(m, Use) + kept;
    }
    return "no " + std::string(Key) +
           " tells right from wrong on this board: the farthest right cell lies at " +
           std::to_string(limit.Low) + " (" + right + "), the nearest wrong answer at " +
           std::to_string(limit.High) + " (" + wrong + ")";
}

} // namespace

const char* MaskTitle(int Mask) {
    return Titles[Mask];
}

TCell VisibleCell(TCell Cell) {
    if (Cell.Kind == gkEmpty || (Cell.Count != 3 && Cell.Count != 5)) Cell.Count = 1;
    return Cell;
}

bool TeachMasks(const std::vector<TTeachSample>& Samples, const TTeachInput& Input,
                TTeachResult& Result, std::string& Error) {
    // The checks: pictures of a capture's size, and more than one kind.
    if (Samples.empty()) {
        Error = "no board to learn from";
        return false;
    }
    std::vector<TTeachSample> samples = Samples;
    bool oneKind = true;
    for (TTeachSample& sample : samples) {
        if (sample.Picture.size() != QSize(RecogAreaSize, RecogAreaSize)) {
            Error = "the picture is " + std::to_string(sample.Picture.width()) + " x " +
                    std::to_string(sample.Picture.height()) + " pixels; a capture is " +
                    std::to_string(RecogAreaSize) + " x " + std::to_string(RecogAreaSize);
            return false;
        }
        sample.Picture = sample.Picture.convertToFormat(QImage::Format_RGB32);
        for (const TCell& cell : sample.Board)
            oneKind = oneKind && cell.Kind == samples.front().Board.front().Kind;
    }
    if (oneKind) {
        const int kind = samples.front().Board.front().Kind;
        Error = std::string("every cell of the board is ") +
                (kind <= gkSkull ? KindNames[kind] : "unknown") +
                ": the masks need at least two kinds to tell apart";
        return false;
    }

    // The masks: made where the samples show the kind or badge, kept elsewhere.
    Result = TTeachResult{};
    const std::vector<QPoint> gemRegion = RegionPixels(Input.GemRect),
                              countRegion = RegionPixels(Input.CountRect);
    QRect gemBounds;
    for (const QPoint p : gemRegion) gemBounds |= QRect(p, QSize(1, 1));
    // For any size, every cell also as the picture shows it half a pixel off
    // and blurred, all right where the sample is. The offsets of the
    // capture-point search are then left out: no few pixels of a gem that stay
    // alike half a pixel off and blurred still tell a grab one pixel off, and a
    // board found at another size is placed by the finder, not by the search.
    std::vector<TSquare> squares = Squares(samples, Input.AnySize ? QRect() : gemBounds);
    std::vector<TTeachSample> variants;
    if (Input.AnySize)
        for (const TTeachSample& sample : samples)
            for (const bool blur : {false, true})
                for (const double dx : {-0.5, 0.0, 0.5})
                    for (const double dy : {-0.5, 0.0, 0.5})
                        if (blur || dx != 0 || dy != 0)
                            variants.push_back(
                                {Variant(sample.Picture, dx, dy, blur), sample.Board});
    const std::vector<TSquare> more = Squares(variants, QRect());
    squares.insert(squares.end(), more.begin(), more.end());
    TMaskSet old = Input.OldMasks;
    for (QImage& mask : old)
        if (!mask.isNull()) mask = mask.convertToFormat(QImage::Format_RGB32);
    for (int m = 0; m < MaskCount; ++m) {
        const bool shown = std::any_of(squares.begin(), squares.end(),
                                       [m](const TSquare& S) { return RoleOf(m, S) == roRight; });
        Result.Made[size_t(m)] = shown;
        Result.Masks[size_t(m)] =
            shown
                ? (IsGemMask(m) ? MakeMask(m, squares, gemRegion, GemMinPixels, GemMaxPixels)
                                : MakeMask(m, squares, countRegion, BadgeMinPixels, BadgeMaxPixels))
                : old[size_t(m)];
        if (shown)
            for (const QPoint p : IsGemMask(m) ? gemRegion : countRegion)
                Result.Pixels[size_t(m)] += (Result.Masks[size_t(m)].pixel(p) & 0xFFFFFFu) != 0;
    }

    // The margins before and after, and the limits for the new masks.
    Result.Before = Measure(old, squares, Input);
    Result.After = Measure(Result.Masks, squares, Input);
    Result.Gem = Propose(Result.After, miGemRed, miSkull, Input.GemLimit);
    Result.Count = Propose(Result.After, miX3, miX5, Input.CountLimit);
    Result.Likeness = ProposeLikeness(squares, Input);
    Result.Measured = true;
    if (!Result.Gem.Measured || Result.Gem.High <= Result.Gem.Low) {
        Error = Input.AnySize ? NoGap("found_gem_limit", Result, miGemRed, miSkull, muFound)
                              : NoGap("gem_limit", Result, miGemRed, miSkull, muStrict);
        return false;
    }
    if (Result.Count.Measured && Result.Count.High <= Result.Count.Low) {
        Error = Input.AnySize ? NoGap("found_count_limit", Result, miX3, miX5, muFound)
                              : NoGap("count_limit", Result, miX3, miX5, muStrict);
        return false;
    }
    return true;
}

bool TeachMaskSets(const std::vector<TTeachSample>& Samples, const TTeachInput& Strict,
                   TTeachInput Found, bool AtOurScale, TTaughtMasks& Result, std::string& Error) {
    Result = TTaughtMasks{};
    if (AtOurScale) {
        if (!TeachMasks(Samples, Strict, Result.Strict, Error)) return false;
    } else {
        Result.Strict.Masks = Strict.OldMasks;
        Result.Strict.Gem = {Strict.GemLimit, Strict.GemLimit, 0, 0, false};
        Result.Strict.Count = {Strict.CountLimit, Strict.CountLimit, 0, 0, false};
        Result.Strict.Likeness = {Strict.LikenessLimit, Strict.LikenessLimit, 0, 0, false};
    }
    Found.AnySize = true;
    if (TeachMasks(Samples, Found, Result.Found, Error)) return true;
    Error = "for boards found at another size: " + Error;
    return false;
}
