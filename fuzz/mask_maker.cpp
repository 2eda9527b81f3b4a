// The mask maker on one or two captures drawn with the shipped pictures (with
// noise the input chooses) or made of the input's bytes, the board each shows
// given by the input, for any regions, limits and old masks, judged against the
// shipped gem pictures or none. A refusal says why; masks it makes, with the
// limits it proposes, read every sample right:
// every kind, and every badge where it measured the badges' limit.
#include "recognition/mask_maker.h"
#include "fuzz/fuzz_check.h"
#include "fuzz/fuzz_input.h"
#include "graphics/graphics.h"
#include "recognition/cell_likeness.h"

#include <QPainter>

#include <string>
#include <vector>

namespace {

const TzbxGraphics& Graphics() {
    static const TzbxGraphics graphics(ZARBIX_SOURCE_DIR "/data/");
    return graphics;
}

// The usual value most of the time; else a small one near the cell, or the
// end of the int32 range on that side (Low: towards INT32_MIN).
int32_t Edge(TFuzzInput& In, int32_t Usual, bool Low) {
    switch (In.Choose(8)) {
    case 0:
        return Low ? INT32_MIN : INT32_MAX;
    case 1:
    case 2:
        return Usual + In.Choose(13) - 6;
    default:
        return Usual;
    }
}

TRect32 Region(TFuzzInput& In, const TRect32& Usual) {
    return {Edge(In, Usual.Left, true), Edge(In, Usual.Top, true), Edge(In, Usual.Right, false),
            Edge(In, Usual.Bottom, false)};
}

TBoardCells Board(TFuzzInput& In) {
    static constexpr TMultiplier Counts[] = {1, 1, 3, 5, 0};
    TBoardCells cells;
    for (TCell& cell : cells) {
        const uint8_t b = In.U8();
        cell = TCell{TGemKind(b % 5), Counts[(b / 5) % 5]};
    }
    return cells;
}

// The area a capture grabs of the board as the shipped pictures draw it, each
// channel of each pixel moved by up to Noise, as the input's bytes say.
QImage Capture(const TBoardCells& Cells, int Noise, TFuzzInput& In) {
    QImage board(BoardPictureSize, BoardPictureSize, QImage::Format_RGB32);
    board.fill(Qt::black);
    QPainter painter(&board);
    Graphics().DrawBoard(painter, Cells);
    painter.end();
    QImage area = board.copy(BoardMargin, BoardMargin, RecogAreaSize, RecogAreaSize);
    if (Noise == 0 || In.RestSize() == 0) return area;
    const uint8_t* bytes = In.Rest();
    size_t at = 0;
    for (int y = 0; y < area.height(); ++y) {
        QRgb* line = reinterpret_cast<QRgb*>(area.scanLine(y));
        for (int x = 0; x < area.width(); ++x, at = (at + 1) % In.RestSize()) {
            auto move = [&](int V, int Shift) {
                return std::clamp(V + int((bytes[at] >> Shift) % (2 * Noise + 1)) - Noise, 0, 255);
            };
            line[x] =
                qRgb(move(qRed(line[x]), 0), move(qGreen(line[x]), 2), move(qBlue(line[x]), 4));
        }
    }
    return area;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size) {
    TFuzzInput in(Data, Size);
    const uint8_t flags = in.U8();
    TTeachInput input;
    // Any size makes seventeen variants of every sample: one input in eight.
    input.AnySize = (flags & 7) == 7;
    input.GemRect = Region(in, {23, 17, 27, 21});
    input.CountRect = Region(in, {33, 40, 48, 50});
    input.GemLimit = in.Choose(4) == 0 ? in.I32() : 50;
    input.CountLimit = in.Choose(4) == 0 ? in.I32() : 500;
    if (!(flags & 0x08)) input.OldMasks = MasksOf(Graphics());
    // The likeness to the shipped gem pictures, learnt too.
    if (flags & 0x40) {
        input.Art = KindArtOf(Graphics());
        input.LikenessLimit = 50;
    }

    std::vector<TTeachSample> samples(flags & 0x10 ? 2 : 1);
    for (TTeachSample& sample : samples) {
        sample.Board = Board(in);
        const int noise = in.Choose(8);
        sample.Picture = flags & 0x20 ? ReadPicture(in, RecogAreaSize, int64_t(1) << 20)
                                      : Capture(sample.Board, noise * noise, in);
    }

    TTeachResult result;
    std::string error;
    if (!TeachMasks(samples, input, result, error)) {
        FUZZ_CHECK(!error.empty());
        return 0;
    }
    FUZZ_CHECK(result.Measured);
    FUZZ_CHECK(result.Gem.Measured && result.Gem.Low <= result.Gem.New &&
               result.Gem.New < result.Gem.High);

    TzbxRecognition recog;
    recog.Masks = result.Masks;
    recog.GemRect = input.GemRect;
    recog.CountRect = input.CountRect;
    recog.GemLimit = result.Gem.New;
    recog.CountLimit = result.Count.Measured ? result.Count.New : input.CountLimit;
    recog.Likeness.SetArt(input.Art);
    recog.LikenessLimit = result.Likeness.New;
    if (result.Likeness.Measured) FUZZ_CHECK(result.Likeness.New <= result.Likeness.Low);
    for (const TTeachSample& sample : samples) {
        recog.SetScreenImage(sample.Picture.convertToFormat(QImage::Format_RGB32));
        recog.Recognize(false);
        for (int i = 0; i < CellCount; ++i) {
            const TCell want = VisibleCell(sample.Board[size_t(i)]);
            const TCell read = recog.RecognizedCells[size_t(i)];
            FUZZ_CHECK(read.Kind == want.Kind);
            if (result.Count.Measured) FUZZ_CHECK(read.Count == want.Count);
        }
    }
    return 0;
}
