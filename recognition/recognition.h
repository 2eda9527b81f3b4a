// The board recogniser: turns a grabbed 321 x 321 picture of the game's board
// into 36 cells by comparing two small regions of every cell with six masks.
#pragma once

#include "engine/board.h"
#include "graphics/board_geometry.h"
#include "graphics/mask_set.h"
#include "recognition/cell_likeness.h"
#include "settings/rect.h"

#include <QImage>

#include <cstdint>
#include <functional>
#include <string>

// Reads pictures as displayed: only the red, green and blue channels count,
// alpha is ignored. Plain class; the window owns one for its whole life.
class TzbxRecognition {
public:
    TzbxRecognition();

    // Cells found by the last Recognize; after a probe that stopped early only the
    // cells up to the stopping one are new.
    TBoardCells RecognizedCells{};
    // The cells of the last scan that the masks took for a gem or skull but
    // that do not show its picture (see Likeness): they read as empty, with
    // Count 1, as a cell beyond the gem limit does.
    TCellSet UnreadCells;
    // The six masks; absent ones (null pictures) are infinitely far, so with
    // none every cell reads as empty.
    TMaskSet Masks;
    // The masks and limits that read a board found at another size and
    // resampled to ours (RecognizeFound).
    TMaskSet FoundMasks;
    int32_t FoundGemLimit = 0;
    int32_t FoundCountLimit = 0;
    // The art's gem and skull pictures, which a cell the masks read must look
    // like: at least LikenessLimit percent (FoundLikenessLimit for a found
    // board). Without pictures, or at 0, every reading of the masks stands.
    TCellLikeness Likeness;
    int32_t LikenessLimit = 0;
    int32_t FoundLikenessLimit = 0;
    // The grabbed picture (owned). Assign through SetScreenImage so that it is
    // converted once; a picture assigned directly is converted by Recognize.
    // Pixels beyond its edges read as black.
    QImage ScreenImage;
    // Work picture holding one cell, 51 x 51.
    QImage CellImage;
    int32_t CountLimit = 0;
    int32_t GemLimit = 0;
    // Both rectangles are read with crossed axes, see RegionDistance.
    TRect32 CountRect;
    TRect32 GemRect;
    // Mask pixels of exactly this colour take no part; red in bits 0-7, green in
    // 8-15, blue in 16-23, the top byte ignored.
    uint32_t MaskBackground = 0;

    // Debug output: called for every cell examined (probe mode too) with d3 at
    // (Rect.Left + 5, Rect.Top + 5) and d5 at (Rect.Left + 5, Rect.Top + 17). These
    // points are the cell's corner on the 334 x 334 board picture. A place past
    // the int32 range is held at its end.
    std::function<void(int X, int Y, const std::string& Text)> OnDebugText;

    // Replaces the previous picture; converts it to a 32-bit format once.
    void SetScreenImage(QImage Image);

    // Scans column by column, rows inside. Returns true only in probe mode, as soon
    // as a cell that is not empty was stored; later cells keep what they held.
    bool Recognize(bool Probe);
    // All 36 cells with FoundMasks and their limits, for a board the board
    // finder placed: Masks would refuse the cells that the resampling left half
    // a pixel off or softened.
    void RecognizeFound();
    // Classifies the cell whose square on ScreenImage is Rect (51 x 51 from its
    // Left/Top corner; Right and Bottom are not read). False when the masks
    // took it for a gem or skull that it does not look like: it is then empty.
    bool RecognizeCell(const TRect32& Rect, TCell& Cell);

    // Sum of ColorDistance over the rectangle's pixels whose mask colour is not
    // MaskBackground. Crossed axes: x runs Rect.Top..Rect.Bottom (outer loop), y runs
    // Rect.Left..Rect.Right (inner loop), all inclusive; an empty range gives 0.
    // Only pixels that both pictures hold take part, so a mask smaller than the
    // rectangle compares the pixels it covers. A null mask (a picture that failed
    // to load) gives INT32_MAX: nothing is like a missing mask.
    int32_t RegionDistance(const QImage& Mask, const QImage& Picture, const TRect32& Rect) const;

    // |dRed| + |dGreen| + |dBlue| of two colours in the same byte layout (0..765);
    // the top byte is ignored.
    static int32_t ColorDistance(uint32_t A, uint32_t B);

private:
    // A mask in a 32-bit format, refreshed only when its source changes, so that a
    // scan neither converts nor allocates.
    struct TMaskCache {
        qint64 SourceKey = 0;
        QImage Image;
    };
    TMaskCache MaskCache[2 * MaskCount];
    // The set a scan reads with.
    TMaskUse FUse = muStrict;

    const QImage& CachedMask(int Index, const QImage& Source);
    bool Scan(bool Probe);
    void CopyCell(int32_t Left, int32_t Top);
};
