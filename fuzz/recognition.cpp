// A picture of any format and size into the recogniser, with any thresholds,
// regions and background colour, and one more cell at any corner of the
// int32 range, judged against the shipped gem pictures or one of any size.
// Every cell read is a cell the board can hold, a cell not read is empty and
// counts 1; the probe stops
// at the first cell the full scan finds not empty, agrees with the full scan
// up to there and leaves the cells after it alone; alpha changes nothing.
#include "recognition/recognition.h"
#include "fuzz/fuzz_check.h"
#include "fuzz/fuzz_input.h"
#include "graphics/graphics.h"

#include <string>

namespace {

// The recogniser reads the 321 x 321 area at the picture's corner; a larger
// picture only adds work to its conversion.
constexpr int MaxSide = 512;

// A cell of the six the recogniser can tell; an empty one counts 1.
bool Readable(const TCell& Cell) {
    if (Cell.Kind > gkSkull) return false;
    if (Cell.Kind == gkEmpty) return Cell.Count == 1;
    return Cell.Count == 1 || Cell.Count == 3 || Cell.Count == 5;
}

// The shipped masks, or none: absent masks read nothing.
TMaskSet ShippedMasks() {
    TMaskSet masks;
    for (int m = 0; m < MaskCount; ++m)
        masks[size_t(m)] = QImage(QString(ZARBIX_SOURCE_DIR "/data/") + MaskFileName(m));
    return masks;
}

// Keeps the usual values most of the time, so that the scan meets real
// masks and regions; any int32 otherwise.
int32_t Setting(TFuzzInput& In, int32_t Usual) {
    return In.U8() % 4 == 0 ? In.I32() : Usual;
}

TRect32 Region(TFuzzInput& In, const TRect32& Usual) {
    return {Setting(In, Usual.Left), Setting(In, Usual.Top), Setting(In, Usual.Right),
            Setting(In, Usual.Bottom)};
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size) {
    static const TMaskSet Shipped = ShippedMasks();
    for (const QImage& mask : Shipped) FUZZ_CHECK(!mask.isNull());
    static const TKindArt ShippedArt = KindArtOf(TzbxGraphics(ZARBIX_SOURCE_DIR "/data/"));
    for (const QImage& picture : ShippedArt.Pictures) FUZZ_CHECK(!picture.isNull());

    TFuzzInput in(Data, Size);
    TzbxRecognition recog;
    recog.Masks = in.U8() % 8 == 0 ? TMaskSet{} : Shipped;
    recog.GemLimit = Setting(in, 50);
    recog.CountLimit = Setting(in, 500);
    recog.GemRect = Region(in, {23, 17, 27, 21});
    recog.CountRect = Region(in, {33, 40, 48, 50});
    recog.MaskBackground = uint32_t(Setting(in, 0));
    recog.LikenessLimit = Setting(in, 50);
    TKindArt art = ShippedArt;
    art.BadgeSide = Setting(in, art.BadgeSide);
    const uint8_t artKind = in.U8();
    const int32_t cornerX = in.I32(), cornerY = in.I32();
    const QImage picture = ReadPicture(in, MaxSide, MaxSide * MaxSide);
    // Now and then the picture is also the art of one kind.
    if (artKind < KindMaskCount) art.Pictures[artKind] = picture;
    recog.Likeness.SetArt(art);

    recog.SetScreenImage(picture);
    FUZZ_CHECK(!recog.Recognize(false));
    const TBoardCells full = recog.RecognizedCells;
    const TCellSet unread = recog.UnreadCells;
    for (int i = 0; i < CellCount; ++i) {
        FUZZ_CHECK(Readable(full[i]));
        FUZZ_CHECK(!unread.test(size_t(i)) || full[i] == (TCell{gkEmpty, 1}));
    }

    // The probe, over cells that hold something the scan never gives.
    constexpr TCell Untouched{gkSkull, 0};
    recog.RecognizedCells.fill(Untouched);
    const bool found = recog.Recognize(true);
    bool stopped = false, anyFull = false;
    for (int c = 1; c <= BoardSize; ++c)
        for (int r = 1; r <= BoardSize; ++r) {
            const int i = CellIndex(c, r);
            anyFull = anyFull || full[i].Kind != gkEmpty;
            if (stopped) {
                FUZZ_CHECK(recog.RecognizedCells[i] == Untouched);
                continue;
            }
            FUZZ_CHECK(recog.RecognizedCells[i] == full[i]);
            stopped = full[i].Kind != gkEmpty;
        }
    FUZZ_CHECK(found == anyFull);

    // Only red, green and blue count: the same picture fully opaque reads the
    // same. (Other formats with alpha are converted first, which may change
    // their colours.)
    if (picture.format() == QImage::Format_ARGB32) {
        QImage opaque = picture.copy();
        for (int y = 0; y < opaque.height(); ++y) {
            QRgb* line = reinterpret_cast<QRgb*>(opaque.scanLine(y));
            for (int x = 0; x < opaque.width(); ++x) line[x] |= 0xFF000000u;
        }
        TzbxRecognition again;
        again.Masks = recog.Masks;
        again.GemLimit = recog.GemLimit, again.CountLimit = recog.CountLimit;
        again.GemRect = recog.GemRect, again.CountRect = recog.CountRect;
        again.MaskBackground = recog.MaskBackground;
        again.Likeness = recog.Likeness;
        again.LikenessLimit = recog.LikenessLimit;
        again.SetScreenImage(opaque);
        again.Recognize(false);
        FUZZ_CHECK(again.RecognizedCells == full);
        FUZZ_CHECK(again.UnreadCells == unread);
    }

    // One more cell, its corner anywhere; the debug text's places stay in range.
    int texts = 0;
    recog.OnDebugText = [&texts](int, int, const std::string& Text) {
        FUZZ_CHECK(!Text.empty());
        ++texts;
    };
    TCell cell;
    recog.RecognizeCell({cornerX, cornerY, cornerX, cornerY}, cell);
    FUZZ_CHECK(Readable(cell));
    FUZZ_CHECK(texts == 2);
    return 0;
}
