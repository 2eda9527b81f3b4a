#include "ui/artwork/artwork.h"
#include "ui/graphics.h"

#include <algorithm>
#include <cstdlib>
#include <vector>

namespace {

// The regions the recogniser compares with its default settings, in cell
// picture coordinates (its rectangles bind y with Left/Right, x with Top/Bottom).
const QRect GemRegion(QPoint(17, 23), QPoint(21, 27));
const QRect CountRegion(QPoint(40, 33), QPoint(50, 48));
constexpr int GemPixels = 3;        // few, so sensor noise stays far below GemLimit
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
    std::vector<QImage> plain[4];
    for (int k = 0; k < 4; ++k) plain[k] = CellPictures(Graphics, kinds[k], 1);
    const std::vector<QImage> empty = CellPictures(Graphics, gkEmpty, 1);

    // Gems: the pixels where a kind stands furthest from every other kind and
    // from every empty slot.
    QImage gemMasks[4];
    for (int k = 0; k < 4; ++k) {
        const QImage& own = plain[k].front();
        std::vector<TCandidate> candidates;
        for (int x = GemRegion.left(); x <= GemRegion.right(); ++x)
            for (int y = GemRegion.top(); y <= GemRegion.bottom(); ++y) {
                const QPoint p(x, y);
                const QRgb colour = own.pixel(p);
                if (!Opaque(*pictures[k], p) || (colour & 0xFFFFFF) == 0) continue;
                int score = Nearest(colour, p, empty);
                for (int j = 0; j < 4; ++j)
                    if (j != k) score = std::min(score, Nearest(colour, p, plain[j]));
                candidates.push_back({p, score});
            }
        gemMasks[k] = MaskOf(own, Best(candidates, GemPixels));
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

    return {gemMasks[0], gemMasks[1],        gemMasks[2],
            gemMasks[3], MaskOf(x3, chosen), MaskOf(x5, chosen)};
}
