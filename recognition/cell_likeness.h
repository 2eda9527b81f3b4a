// Whether a cell that the masks take for a gem or skull shows that gem's
// picture at all: the masks look at a few pixels only, so a flat rectangle of
// a gem's colour over the cell (another window, a pop-up) matches them.
#pragma once

#include "graphics/mask_set.h"

#include <QImage>

#include <array>
#include <vector>

class TzbxGraphics;

// The gem and skull pictures of the art, in mask order (miGemRed..miSkull),
// and the side of the square badge drawn over a cell's bottom-right corner.
constexpr int KindMaskCount = miSkull + 1;
struct TKindArt {
    std::array<QImage, KindMaskCount> Pictures;
    int BadgeSide = 0;
};
TKindArt KindArtOf(const TzbxGraphics& Graphics);

// Likeness in percent: the correlation of a cell's colours with those of a
// kind's picture, over the picture's opaque pixels off the badge's corner,
// each channel taken about its own mean. A gem of that kind reads near 100,
// blurred or half a pixel off too; a flat colour reads 0, a pattern near 0.
class TCellLikeness {
public:
    // Readies the comparisons with Art; a kind whose picture is absent (or
    // shows no opaque pixel) is not judged.
    void SetArt(const TKindArt& Art);
    bool Judges(int Kind) const { return !FReferences[size_t(Kind)].Pixels.empty(); }
    // Likeness of Cell, a 51 x 51 picture in a 32-bit format, to the picture
    // of Kind (miGemRed..miSkull), 0 to 100; 100 for a kind not judged.
    int Measure(const QImage& Cell, int Kind) const;

private:
    // A picture's pixels that count, as offsets into a 51 x 51 cell, and
    // their colours less the picture's mean colour.
    struct TReference {
        std::vector<int> Pixels;
        std::vector<std::array<float, 3>> Centred;
        double Norm = 0; // the sum of the squares of Centred
    };
    std::array<TReference, KindMaskCount> FReferences;
};
