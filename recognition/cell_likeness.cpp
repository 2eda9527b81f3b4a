#include "recognition/cell_likeness.h"

#include "graphics/board_geometry.h"
#include "graphics/graphics.h"

#include <algorithm>
#include <cmath>

namespace {

// Only pixels the picture covers wholly: the others show the cell's own
// background through it, which the art does not fix.
constexpr int OpaqueAlpha = 255;
// A cell whose colours spread less than this over all its pixels together is
// one flat colour: what differs is rounding, not structure.
constexpr double FlatSpread = 0.5;

} // namespace

TKindArt KindArtOf(const TzbxGraphics& Graphics) {
    return {{Graphics.FGemRed, Graphics.FGemBlue, Graphics.FGemGreen, Graphics.FSkull},
            std::max(Graphics.FX3.width(), Graphics.FX5.width())};
}

void TCellLikeness::SetArt(const TKindArt& Art) {
    // The badge covers the cell's corner from here on both axes.
    const int badgeFirst = CellPictureSize - std::clamp(Art.BadgeSide, 0, CellPictureSize);
    for (int k = 0; k < KindMaskCount; ++k) {
        TReference& reference = FReferences[size_t(k)];
        reference = TReference{};
        const QImage& source = Art.Pictures[size_t(k)];
        if (source.isNull()) continue;
        const QImage picture = source.convertToFormat(QImage::Format_ARGB32);
        const int width = std::min(picture.width(), CellPictureSize);
        const int height = std::min(picture.height(), CellPictureSize);
        std::vector<std::array<float, 3>> colours;
        double sum[3] = {};
        for (int y = 0; y < height; ++y) {
            const QRgb* line = reinterpret_cast<const QRgb*>(picture.constScanLine(y));
            for (int x = 0; x < width; ++x) {
                if (qAlpha(line[x]) < OpaqueAlpha) continue;
                if (x >= badgeFirst && y >= badgeFirst) continue;
                const std::array<float, 3> colour = {float(qRed(line[x])), float(qGreen(line[x])),
                                                     float(qBlue(line[x]))};
                for (int c = 0; c < 3; ++c) sum[c] += colour[size_t(c)];
                colours.push_back(colour);
                reference.Pixels.push_back(y * CellPictureSize + x);
            }
        }
        if (colours.empty()) continue;
        const double n = double(colours.size());
        for (std::array<float, 3>& colour : colours)
            for (int c = 0; c < 3; ++c) {
                colour[size_t(c)] -= float(sum[c] / n);
                reference.Norm += double(colour[size_t(c)]) * colour[size_t(c)];
            }
        reference.Centred = std::move(colours);
        // A picture of one flat colour tells nothing by its structure.
        if (reference.Norm <= 0) reference = TReference{};
    }
}

int TCellLikeness::Measure(const QImage& Cell, int Kind) const {
    const TReference& reference = FReferences[size_t(Kind)];
    if (reference.Pixels.empty()) return 100;
    // One pass: the cross sum needs no mean of the cell, as the reference's
    // centred colours sum to 0; the cell's spread comes from its sums.
    const QRgb* bits = reinterpret_cast<const QRgb*>(Cell.constBits());
    const qsizetype stride = Cell.bytesPerLine() / qsizetype(sizeof(QRgb));
    double cross = 0, sum[3] = {}, squares[3] = {};
    for (size_t i = 0; i < reference.Pixels.size(); ++i) {
        const int offset = reference.Pixels[i];
        const QRgb pixel = bits[(offset / CellPictureSize) * stride + offset % CellPictureSize];
        const double colour[3] = {double(qRed(pixel)), double(qGreen(pixel)), double(qBlue(pixel))};
        for (int c = 0; c < 3; ++c) {
            cross += reference.Centred[i][size_t(c)] * colour[c];
            sum[c] += colour[c];
            squares[c] += colour[c] * colour[c];
        }
    }
    const double n = double(reference.Pixels.size());
    double spread = 0;
    for (int c = 0; c < 3; ++c) spread += squares[c] - sum[c] * sum[c] / n;
    // A flat cell: nothing of the picture's structure shows.
    if (spread <= FlatSpread) return 0;
    const double correlation = cross / std::sqrt(reference.Norm * spread);
    return std::clamp(int(std::floor(correlation * 100)), 0, 100);
}
