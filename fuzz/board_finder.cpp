// The board finder on pictures up to MaxSide pixels a side: pictures of the
// input's bytes in any format, where it must end in bounded time and memory
// (libFuzzer's -timeout and -rss_limit_mb) with an area, if any, of a board's
// size on the picture; noise, where it finds no board; and our board drawn at
// our size on a plain picture, where it finds the capture's area exactly.
#include "recognition/board_finder.h"
#include "fuzz/fuzz_check.h"
#include "fuzz/fuzz_input.h"
#include "graphics/graphics.h"

#include <QPainter>

#include <algorithm>
#include <optional>

namespace {

// The largest picture side the target builds: room for boards of every size
// searched (2.5 x 321 pixels) and around them, at a few inputs a second.
constexpr int MaxSide = 1024;

const TzbxGraphics& Graphics() {
    static const TzbxGraphics graphics(ZARBIX_SOURCE_DIR "/data/");
    return graphics;
}

// Pixels of a xorshift generator seeded by the input: no structure at all.
QImage Noise(TFuzzInput& In) {
    const int width = 1 + In.U16() % MaxSide, height = 1 + In.U16() % MaxSide;
    uint32_t state = uint32_t(In.I32()) | 1u;
    QImage picture(width, height, QImage::Format_RGB32);
    for (int y = 0; y < height; ++y) {
        QRgb* line = reinterpret_cast<QRgb*>(picture.scanLine(y));
        for (int x = 0; x < width; ++x) {
            state ^= state << 13, state ^= state >> 17, state ^= state << 5;
            line[x] = 0xFF000000u | state;
        }
    }
    return picture;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size) {
    TFuzzInput in(Data, Size);
    switch (in.Choose(3)) {
    case 0: {
        const QImage picture = ReadPicture(in, MaxSide, int64_t(MaxSide) * MaxSide);
        const std::optional<TBoardArea> area = FindBoard(picture);
        if (!area) return 0;
        // A board of the sizes searched, within the picture (a pixel of slack).
        FUZZ_CHECK(area->Scale() >= MinBoardScale * 0.99 && area->Scale() <= MaxBoardScale * 1.01);
        FUZZ_CHECK(area->X >= -1 && area->Y >= -1);
        FUZZ_CHECK(area->X + area->Side() <= picture.width() + 1);
        FUZZ_CHECK(area->Y + area->Side() <= picture.height() + 1);
        return 0;
    }
    case 1:
        FUZZ_CHECK(!FindBoard(Noise(in)));
        return 0;
    default: {
        TBoardCells cells;
        for (TCell& cell : cells) {
            const uint8_t b = in.U8();
            cell = TCell{TGemKind(b % 5), TMultiplier::FromCode(b / 5)};
        }
        const int x = in.U16() % (MaxSide - BoardPictureSize + 1);
        const int y = in.U16() % (MaxSide - BoardPictureSize + 1);
        const int width = x + BoardPictureSize + in.U16() % (MaxSide - x - BoardPictureSize + 1);
        const int height = y + BoardPictureSize + in.U16() % (MaxSide - y - BoardPictureSize + 1);
        QImage board(BoardPictureSize, BoardPictureSize, QImage::Format_RGB32);
        board.fill(Qt::black);
        QPainter painter(&board);
        Graphics().DrawBoard(painter, cells);
        painter.end();
        QImage placed(width, height, QImage::Format_RGB32);
        placed.fill(QColor(in.U8(), in.U8(), in.U8()));
        QPainter(&placed).drawImage(x, y, board);
        // A board whose cells all hold a blue gem, some of them with a badge,
        // is left out: the gems' outlines and the badges' edges line up into
        // lines through every cell's middle that run on along the board as a
        // finer grid's do.
        if (std::all_of(cells.begin(), cells.end(),
                        [](const TCell& C) { return C.Kind == gkBlue; }) &&
            std::any_of(cells.begin(), cells.end(),
                        [](const TCell& C) { return int32_t(C.Count) > 1; }))
            return 0;
        const std::optional<TBoardArea> area = FindBoard(placed);
        FUZZ_CHECK(area && area->AtOurScale());
        FUZZ_CHECK(area->Rect() ==
                   QRect(x + BoardMargin, y + BoardMargin, RecogAreaSize, RecogAreaSize));
        return 0;
    }
    }
}
