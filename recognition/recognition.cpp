#include "recognition/recognition.h"

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <cstring>

namespace {

constexpr QRgb Black = 0xFF000000u;

bool Is32Bit(const QImage& Image) {
    return Image.format() == QImage::Format_RGB32 || Image.format() == QImage::Format_ARGB32;
}

// Any other format is turned into RGB32; a 32-bit picture is shared, not copied.
QImage As32Bit(const QImage& Image) {
    return Is32Bit(Image) || Image.isNull() ? Image : Image.convertToFormat(QImage::Format_RGB32);
}

// MaskBackground keeps red in the low byte, QRgb keeps blue there.
QRgb ToQRgb(uint32_t Color) {
    return ((Color & 0xFFu) << 16) | (Color & 0xFF00u) | ((Color >> 16) & 0xFFu);
}

} // namespace

TzbxRecognition::TzbxRecognition()
    : CellImage(CellPictureSize, CellPictureSize, QImage::Format_RGB32) {
    CellImage.fill(Qt::black);
}

void TzbxRecognition::SetScreenImage(QImage Image) {
    ScreenImage = As32Bit(Image);
}

int32_t TzbxRecognition::ColorDistance(uint32_t A, uint32_t B) {
    int32_t d = 0;
    for (int shift = 0; shift < 24; shift += 8)
        d += std::abs(int32_t((A >> shift) & 0xFFu) - int32_t((B >> shift) & 0xFFu));
    return d;
}

int32_t TzbxRecognition::RegionDistance(const QImage& Mask, const QImage& Picture,
                                        const TRect32& Rect) const {
    if (Mask.isNull()) return INT32_MAX;
    // Recognize passes 32-bit pictures; other callers may pay for a conversion.
    QImage maskConverted, pictureConverted;
    const QImage& mask = Is32Bit(Mask) ? Mask : (maskConverted = As32Bit(Mask));
    const QImage& picture = Is32Bit(Picture) ? Picture : (pictureConverted = As32Bit(Picture));
    // Crossed axes: Top..Bottom bound x, Left..Right bound y. Pixels outside either
    // picture are left out, which also makes an empty range give 0.
    const int xFirst = std::max(Rect.Top, 0);
    const int xLast = std::min<int64_t>(Rect.Bottom, std::min(mask.width(), picture.width()) - 1);
    const int yFirst = std::max(Rect.Left, 0);
    const int yLast = std::min<int64_t>(Rect.Right, std::min(mask.height(), picture.height()) - 1);
    const QRgb background = ToQRgb(MaskBackground);
    const uchar* maskBits = mask.constBits();
    const uchar* pictureBits = picture.constBits();
    const qsizetype maskStride = mask.bytesPerLine();
    const qsizetype pictureStride = picture.bytesPerLine();
    // 64 bits: a large mask and picture could pass INT32_MAX; the result saturates.
    int64_t sum = 0;
    for (int x = xFirst; x <= xLast; ++x)
        for (int y = yFirst; y <= yLast; ++y) {
            const QRgb m = reinterpret_cast<const QRgb*>(maskBits + y * maskStride)[x];
            if ((m & 0xFFFFFFu) == background) continue;
            sum +=
                ColorDistance(m, reinterpret_cast<const QRgb*>(pictureBits + y * pictureStride)[x]);
        }
    return int32_t(std::min<int64_t>(sum, INT32_MAX));
}

const QImage& TzbxRecognition::CachedMask(int Index, const QImage& Source) {
    TMaskCache& cache = MaskCache[Index];
    if (cache.SourceKey != Source.cacheKey()) {
        cache.SourceKey = Source.cacheKey();
        cache.Image = As32Bit(Source);
    }
    return cache.Image;
}

// Step 1 of a cell: the 51 x 51 square at (Left, Top) of ScreenImage into CellImage,
// pixel for pixel, black where the square leaves the picture.
void TzbxRecognition::CopyCell(int32_t Left, int32_t Top) {
    // Overlap of the square with the picture, in cell coordinates; 64-bit so that
    // no corner can overflow.
    const int64_t width = ScreenImage.width(), height = ScreenImage.height();
    const int xFirst = int(std::clamp<int64_t>(-int64_t(Left), 0, CellPictureSize));
    const int xEnd = int(std::clamp<int64_t>(width - Left, xFirst, CellPictureSize));
    for (int y = 0; y < CellPictureSize; ++y) {
        QRgb* dst = reinterpret_cast<QRgb*>(CellImage.scanLine(y));
        const int64_t sy = int64_t(Top) + y;
        if (sy < 0 || sy >= height || xFirst == xEnd) {
            std::fill(dst, dst + CellPictureSize, Black);
            continue;
        }
        const QRgb* src = reinterpret_cast<const QRgb*>(ScreenImage.constScanLine(int(sy)));
        std::fill(dst, dst + xFirst, Black);
        std::memcpy(dst + xFirst, src + (Left + xFirst), size_t(xEnd - xFirst) * sizeof(QRgb));
        std::fill(dst + xEnd, dst + CellPictureSize, Black);
    }
}

bool TzbxRecognition::RecognizeCell(const TRect32& Rect, TCell& Cell) {
    // The cell's square into the work picture.
    CopyCell(Rect.Left, Rect.Top);

    // Distances to the four kind masks and the two badge masks.
    const bool found = FUse == muFound;
    const TMaskSet& masks = found ? FoundMasks : Masks;
    const int32_t gemLimit = found ? FoundGemLimit : GemLimit;
    const int32_t countLimit = found ? FoundCountLimit : CountLimit;
    const int32_t likenessLimit = found ? FoundLikenessLimit : LikenessLimit;
    const int cache = found ? MaskCount : 0;
    const QImage& red = CachedMask(cache + miGemRed, masks[miGemRed]);
    const QImage& blue = CachedMask(cache + miGemBlue, masks[miGemBlue]);
    const QImage& green = CachedMask(cache + miGemGreen, masks[miGemGreen]);
    const QImage& skull = CachedMask(cache + miSkull, masks[miSkull]);
    const QImage& x3 = CachedMask(cache + miX3, masks[miX3]);
    const QImage& x5 = CachedMask(cache + miX5, masks[miX5]);
    const int32_t kindDistance[4] = {
        RegionDistance(red, CellImage, GemRect),
        RegionDistance(blue, CellImage, GemRect),
        RegionDistance(green, CellImage, GemRect),
        RegionDistance(skull, CellImage, GemRect),
    };
    const int32_t d3 = RegionDistance(x3, CellImage, CountRect);
    const int32_t d5 = RegionDistance(x5, CellImage, CountRect);

    // Debug text at the cell's corner on the board picture.
    if (OnDebugText) {
        const int32_t x = SaturatedAdd(Rect.Left, 5);
        OnDebugText(x, SaturatedAdd(Rect.Top, 5), std::to_string(d3));
        OnDebugText(x, SaturatedAdd(Rect.Top, 17), std::to_string(d5));
    }

    // Empty when no kind is within the limit; the badges are then not looked at.
    if (std::all_of(std::begin(kindDistance), std::end(kindDistance),
                    [gemLimit](int32_t d) { return d > gemLimit; })) {
        Cell = TCell{gkEmpty, 1};
        return true;
    }

    // The nearest kind. A tie goes to the first in the order red, blue, green,
    // skull, so the answer never depends on the cell scanned before.
    static constexpr TGemKind KindOrder[4] = {gkRed, gkBlue, gkGreen, gkSkull};
    int best = 0;
    for (int i = 1; i < 4; ++i)
        if (kindDistance[i] < kindDistance[best]) best = i;

    // A few pixels of the kind's colours are not yet its picture.
    if (likenessLimit > 0 && Likeness.Measure(CellImage, best) < likenessLimit) {
        Cell = TCell{gkEmpty, 1};
        return false;
    }
    Cell.Kind = KindOrder[best];

    // The multiplier; a tie between the badges gives 5.
    if (d3 > countLimit && d5 > countLimit)
        Cell.Count = 1;
    else
        Cell.Count = d3 < d5 ? TMultiplier(3) : TMultiplier(5);
    return true;
}

bool TzbxRecognition::Recognize(bool Probe) {
    FUse = muStrict;
    return Scan(Probe);
}

void TzbxRecognition::RecognizeFound() {
    FUse = muFound;
    Scan(false);
    FUse = muStrict;
}

bool TzbxRecognition::Scan(bool Probe) {
    if (!ScreenImage.isNull() && !Is32Bit(ScreenImage)) ScreenImage = As32Bit(ScreenImage);
    UnreadCells.reset();
    for (int c = 1; c <= BoardSize; ++c)
        for (int r = 1; r <= BoardSize; ++r) {
            const int left = (c - 1) * CellPitch;
            const int top = (r - 1) * CellPitch;
            TCell& cell = RecognizedCells[CellIndex(c, r)];
            if (!RecognizeCell(TRect32{left, top, left + CellPictureSize, top + CellPictureSize},
                               cell))
                UnreadCells.set(size_t(CellIndex(c, r)));
            if (Probe && cell.Kind != gkEmpty) return true;
        }
    return false;
}
