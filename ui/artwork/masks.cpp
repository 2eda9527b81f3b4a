#include "ui/artwork/artwork.h"
#include "ui/graphics.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <vector>

namespace {

// The regions the recogniser compares with its default settings, in cell
// picture coordinates (its rectangles bind y with Left/Right, x with Top/Bottom).
const QRect GemRegion(QPoint(17, 23), QPoint(21, 27));
const QRect CountRegion(QPoint(40, 33), QPoint(50, 48));
// Gem masks count 3 to 5 pixels: fewer say too little about what lies under
// them, and every one more adds its noise to the distance of the right kind.
constexpr int GemMinPixels = 3, GemMaxPixels = 5;
constexpr int GemLimit = 50; // the recogniser's default
// The capture-point search places the grab from 7 pixels before to 10 pixels
// past the board's first cell on each axis; a gem mask must match nothing at
// any of these offsets but the right one.
constexpr int ShiftLow = -7, ShiftHigh = 10;
constexpr int BadgeDigitPixels = 8; // where "3" and "5" differ
constexpr int BadgePixels = 24;

int ColorDistance(QRgb A, QRgb B) {
    return std::abs(qRed(A) - qRed(B)) + std::abs(qGreen(A) - qGreen(B)) +
           std::abs(qBlue(A) - qBlue(B));
}

// The 36 cell pictures of a board filled with one kind and multiplier, as a
// grab of the drawn board shows them.
std::vector<QImage> CellPictures(const TzbxGraphics& Graphics, TGemKind Kind, int Count) {
    TBoardCells cells;
    cells.fill(TCell{Kind, Count});
    QImage board(BoardPictureSize, BoardPictureSize, QImage::Format_RGB32);
    board.fill(Qt::black);
    QPainter painter(&board);
    Graphics.DrawBoard(painter, cells);
    painter.end();
    std::vector<QImage> pictures;
    for (int c = 1; c <= BoardSize; ++c)
        for (int r = 1; r <= BoardSize; ++r)
            pictures.push_back(
                board.copy(CellLeft(c), CellTop(r), CellPictureSize, CellPictureSize));
    return pictures;
}

// The smallest distance of Colour to pixel P of any of Pictures.
int Nearest(QRgb Colour, QPoint P, const std::vector<QImage>& Pictures) {
    int best = 765;
    for (const QImage& picture : Pictures)
        best = std::min(best, ColorDistance(Colour, picture.pixel(P)));
    return best;
}

struct TCandidate {
    QPoint P;
    int Score;
};

// The Count best candidates, earlier ones first among equals.
std::vector<QPoint> Best(std::vector<TCandidate> Candidates, int Count) {
    std::stable_sort(Candidates.begin(), Candidates.end(),
                     [](const TCandidate& A, const TCandidate& B) { return A.Score > B.Score; });
    std::vector<QPoint> points;
    for (int i = 0; i < Count && i < int(Candidates.size()); ++i)
        points.push_back(Candidates[size_t(i)].P);
    return points;
}

// For each picture a gem mask must not match, and each way it can lie under
// the mask, the distances of the candidate pixels to what they then cover: one
// row of Candidates.size() values per case, duplicates dropped. Others are
// compared at every offset of the search, Same (pictures of the mask's own
// kind) at every offset but the true one.
struct TMismatches {
    size_t Width = 0;
    std::vector<uint16_t> Rows; // Width values per row
};

TMismatches Mismatches(const QImage& Own, const std::vector<QPoint>& Candidates,
                       const std::vector<const QImage*>& Others,
                       const std::vector<const QImage*>& Same) {
    const size_t n = Candidates.size();
    std::vector<std::vector<uint16_t>> rows;
    std::vector<uint16_t> row(n);
    const auto add = [&](const QImage& Picture, bool SkipTrue) {
        for (int dx = ShiftLow; dx <= ShiftHigh; ++dx)
            for (int dy = ShiftLow; dy <= ShiftHigh; ++dy) {
                if (SkipTrue && dx == 0 && dy == 0) continue;
                for (size_t i = 0; i < n; ++i) {
                    const QPoint p = Candidates[i];
                    row[i] = uint16_t(
                        ColorDistance(Own.pixel(p), Picture.pixel(p.x() + dx, p.y() + dy)));
                }
                rows.push_back(row);
            }
    };
    for (const QImage* picture : Others) add(*picture, false);
    for (const QImage* picture : Same) add(*picture, true);
    std::sort(rows.begin(), rows.end());
    rows.erase(std::unique(rows.begin(), rows.end()), rows.end());
    TMismatches result;
    result.Width = n;
    for (const std::vector<uint16_t>& r : rows)
        result.Rows.insert(result.Rows.end(), r.begin(), r.end());
    return result;
}

struct TGemChoice {
    std::vector<QPoint> Points;
    int Closest = 0; // the smallest distance to any case of the mismatches
};

// Among all sets of MinPixels to MaxPixels candidates, the one that tolerates
// the most noise: a set of n pixels whose closest mismatch lies at distance C
// keeps its own kind within GemLimit and everything else above it as long as
// the noise on one pixel (summed over its three channels) stays within
// min(GemLimit, C - GemLimit - 1) / n. Among equals the larger C wins, then
// the smaller set, then the earlier candidates. The search is exhaustive; it
// stays quick because a set is dropped at the first row that rules it out,
// and rows that ruled out a set are tried first on the next ones.
TGemChoice BestSet(const std::vector<QPoint>& Candidates, const TMismatches& Mismatches,
                   int MinPixels, int MaxPixels) {
    const size_t n = Candidates.size(), rowCount = Mismatches.Rows.size() / std::max<size_t>(n, 1);
    constexpr int MaxDistance = 765 * 8;
    std::vector<size_t> killers, set, bestSet;
    int64_t bestTolerance = 0; // over bestSet.size()
    int bestClosest = -1;
    const auto tolerance = [](int Closest) {
        return int64_t(std::min(GemLimit, Closest - GemLimit - 1));
    };
    const auto wins = [&](int Closest, int Size) {
        if (bestSet.empty()) return true;
        const int64_t mine = tolerance(Closest) * int64_t(bestSet.size()),
                      best = bestTolerance * Size;
        return mine > best || (mine == best && Closest > bestClosest);
    };
    // The largest closest distance with which a set of Size pixels loses.
    const auto threshold = [&](int Size) {
        int lo = -1, hi = MaxDistance; // wins(lo) false or lo == -1; wins(hi) decides
        if (!wins(hi, Size)) return hi;
        while (hi - lo > 1) {
            const int mid = lo + (hi - lo) / 2;
            (wins(mid, Size) ? hi : lo) = mid;
        }
        return lo;
    };
    // The smallest row sum over the set, or a value not above Threshold as
    // soon as one row reaches it.
    const auto closest = [&](int Threshold) {
        const auto sum = [&](size_t Row) {
            const uint16_t* r = &Mismatches.Rows[Row * n];
            int s = 0;
            for (const size_t i : set) s += r[i];
            return s;
        };
        for (const size_t row : killers)
            if (sum(row) <= Threshold) return Threshold;
        int least = MaxDistance;
        for (size_t row = 0; row < rowCount; ++row) {
            const int s = sum(row);
            if (s <= Threshold) {
                killers.insert(killers.begin(), row);
                if (killers.size() > 32) killers.pop_back();
                return s;
            }
            least = std::min(least, s);
        }
        return least;
    };
    int limit = 0; // threshold() for the current size and best set
    // Every set of Size candidates in increasing index order.
    const auto search = [&](auto& Self, size_t From, int Size) -> void {
        if (int(set.size()) == Size) {
            const int least = closest(limit);
            if (least > limit && wins(least, Size)) {
                bestTolerance = tolerance(least);
                bestClosest = least;
                bestSet = set;
                limit = threshold(Size);
            }
            return;
        }
        for (size_t i = From; i < n; ++i) {
            set.push_back(i);
            Self(Self, i + 1, Size);
            set.pop_back();
        }
    };
    for (int size = MinPixels; size <= MaxPixels && size <= int(n); ++size) {
        limit = threshold(size);
        if (limit < MaxDistance) search(search, 0, size);
    }
    TGemChoice choice;
    for (const size_t i : bestSet) choice.Points.push_back(Candidates[i]);
    choice.Closest = bestClosest;
    return choice;
}

// A mask showing Picture at Points and black elsewhere.
QImage MaskOf(const QImage& Picture, const std::vector<QPoint>& Points) {
    QImage mask(CellPictureSize, CellPictureSize, QImage::Format_RGB32);
    mask.fill(Qt::black);
    for (const QPoint& p : Points) mask.setPixel(p, Picture.pixel(p));
    return mask;
}

bool Opaque(const QImage& Picture, QPoint P) {
    return Picture.rect().contains(P) && qAlpha(Picture.pixel(P)) == 255;
}

} // namespace

TMaskSet BuildMasks(const TzbxGraphics& Graphics) {
    const TGemKind kinds[4] = {gkRed, gkBlue, gkGreen, gkSkull};
    const QImage* pictures[4] = {&Graphics.FGemRed, &Graphics.FGemBlue, &Graphics.FGemGreen,
                                 &Graphics.FSkull};
    std::vector<QImage> plain[4], badged[4];
    for (int k = 0; k < 4; ++k) {
        plain[k] = CellPictures(Graphics, kinds[k], 1);
        badged[k] = CellPictures(Graphics, kinds[k], 3);
        for (QImage& picture : CellPictures(Graphics, kinds[k], 5))
            badged[k].push_back(std::move(picture));
    }
    const std::vector<QImage> empty = CellPictures(Graphics, gkEmpty, 1);

    // Gems: the pixels that keep the kind apart, with the most room for noise,
    // from everything else the capture-point search can put under the mask:
    // another kind, an empty slot, or this very kind a few pixels off.
    QImage gemMasks[4];
    int closest[4] = {};
    for (int k = 0; k < 4; ++k) {
        const QImage& own = plain[k].front();
        std::vector<QPoint> candidates;
        for (int x = GemRegion.left(); x <= GemRegion.right(); ++x)
            for (int y = GemRegion.top(); y <= GemRegion.bottom(); ++y) {
                const QPoint p(x, y);
                if (Opaque(*pictures[k], p) && (own.pixel(p) & 0xFFFFFF) != 0)
                    candidates.push_back(p);
            }
        std::vector<const QImage*> others;
        for (const QImage& picture : empty) others.push_back(&picture);
        for (int j = 0; j < 4; ++j)
            if (j != k)
                for (const QImage& picture : plain[j]) others.push_back(&picture);
        std::vector<const QImage*> same;
        for (int j = 0; j < 4; ++j)
            for (const QImage& picture : badged[j]) (j == k ? same : others).push_back(&picture);
        for (const QImage& picture : plain[k]) same.push_back(&picture);
        const TMismatches mismatches = Mismatches(own, candidates, others, same);
        const TGemChoice choice = BestSet(candidates, mismatches, GemMinPixels, GemMaxPixels);
        gemMasks[k] = MaskOf(own, choice.Points);
        closest[k] = choice.Closest;
    }

    // Badges: first where the two digits differ most, then where the badges
    // stand furthest from every unbadged cell.
    const QImage x3 = CellPictures(Graphics, gkRed, 3).front();
    const QImage x5 = CellPictures(Graphics, gkRed, 5).front();
    const auto badgePixel = [](const QImage& Badge, QPoint P) {
        return P - QPoint(CellPictureSize - Badge.width(), CellPictureSize - Badge.height());
    };
    std::vector<TCandidate> digits, plates;
    for (int x = CountRegion.left(); x <= CountRegion.right(); ++x)
        for (int y = CountRegion.top(); y <= CountRegion.bottom(); ++y) {
            const QPoint p(x, y);
            if (!Opaque(Graphics.FX3, badgePixel(Graphics.FX3, p)) ||
                !Opaque(Graphics.FX5, badgePixel(Graphics.FX5, p)))
                continue;
            digits.push_back({p, ColorDistance(x3.pixel(p), x5.pixel(p))});
            int score = 765;
            for (const std::vector<QImage>& kind : plain)
                score =
                    std::min({score, Nearest(x3.pixel(p), p, kind), Nearest(x5.pixel(p), p, kind)});
            plates.push_back({p, score});
        }
    std::vector<QPoint> chosen = Best(digits, BadgeDigitPixels);
    std::erase_if(plates, [&chosen](const TCandidate& C) {
        return std::find(chosen.begin(), chosen.end(), C.P) != chosen.end();
    });
    for (const QPoint& p : Best(plates, BadgePixels - int(chosen.size()))) chosen.push_back(p);

    return {gemMasks[0],
            gemMasks[1],
            gemMasks[2],
            gemMasks[3],
            MaskOf(x3, chosen),
            MaskOf(x5, chosen),
            {closest[0], closest[1], closest[2], closest[3]}};
}
