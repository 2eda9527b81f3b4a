// The board finder on pictures up to a whole 4K screen: pictures of the
// input's bytes in any format, and grids of one-pixel lines, checks and
// coloured squares at pitches the input chooses, with our board on them or
// not, where it must end in bounded time and memory (libFuzzer's -timeout
// and -rss_limit_mb) with an area, if any, of a board's size on the picture;
// noise, where it finds no board; and our board drawn at our size on a plain
// picture, where it finds the capture's area exactly.
#include "recognition/board_finder.h"
#include "fuzz/fuzz_check.h"
#include "fuzz/fuzz_input.h"
#include "graphics/graphics.h"

#include <QPainter>

#include <optional>

namespace {

// The largest pictures the target builds: a 4K screen, where the finder's
// bound on its work matters most. Noise and plain pictures with a board stay
// smaller, at a few inputs a second.
constexpr int MaxWidth = 3840, MaxHeight = 2160;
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

// A grid of one-pixel lines, checks or coloured squares filling a picture of
// up to MaxWidth x MaxHeight, at pitches and in colours the input chooses,
// with our board on it where the input says so.
QImage Pattern(TFuzzInput& In) {
    const int width = 1 + In.U16() % MaxWidth, height = 1 + In.U16() % MaxHeight;
    const int kind = In.Choose(3), across = 2 + In.U8() % 63, down = 2 + In.U8() % 63;
    const QColor ground(In.U8(), In.U8(), In.U8()), ink(In.U8(), In.U8(), In.U8());
    QImage picture(width, height, QImage::Format_RGB32);
    picture.fill(ground);
    QPainter painter(&picture);
    for (int y = 0; y < height; y += down)
        for (int x = 0; x < width; x += across) switch (kind) {
            case 0: // one-pixel lines
                painter.fillRect(x, y, across, 1, ink);
                painter.fillRect(x, y, 1, down, ink);
                break;
            case 1: // checks
                if ((x / across + y / down) % 2) painter.fillRect(x, y, across, down, ink);
                break;
            default: // squares of every colour, a pixel apart
                painter.fillRect(x, y, across - 1, down - 1,
                                 QColor::fromRgb(uint32_t(x * 2654435761u ^ y * 40503u)));
            }
    if (In.U8() % 2) {
        QImage board(BoardPictureSize, BoardPictureSize, QImage::Format_RGB32);
        board.fill(Qt::black);
        QPainter drawn(&board);
        Graphics().DrawBoard(drawn, TBoardCells{});
        drawn.end();
        painter.drawImage(In.U16() % width, In.U16() % height, board);
    }
    return picture;
}

// An area, if any, of a board of the sizes searched within Picture (a pixel
// of slack).
void CheckArea(const QImage& Picture, const std::optional<TBoardArea>& Area) {
    if (!Area) return;
    FUZZ_CHECK(Area->Scale() >= MinBoardScale * 0.99 && Area->Scale() <= MaxBoardScale * 1.01);
    FUZZ_CHECK(Area->X >= -1 && Area->Y >= -1);
    FUZZ_CHECK(Area->X + Area->Side() <= Picture.width() + 1);
    FUZZ_CHECK(Area->Y + Area->Side() <= Picture.height() + 1);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size) {
    TFuzzInput in(Data, Size);
    switch (in.Choose(4)) {
    case 0: {
        const QImage picture = ReadPicture(in, MaxWidth, int64_t(MaxWidth) * MaxHeight);
        CheckArea(picture, FindBoard(picture));
        return 0;
    }
    case 3: {
        const QImage picture = Pattern(in);
        CheckArea(picture, FindBoard(picture));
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
        const std::optional<TBoardArea> area = FindBoard(placed);
        FUZZ_CHECK(area && area->AtOurScale());
        FUZZ_CHECK(area->Rect() ==
                   QRect(x + BoardMargin, y + BoardMargin, RecogAreaSize, RecogAreaSize));
        return 0;
    }
    }
}
