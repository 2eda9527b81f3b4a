// Boards drawn with the data folder's pictures read back as the same boards,
// with the default recog settings, in a larger screen and under mild noise; and
// the capture-point search over a screen holding a board stops only where the
// board really lies.
#include "graphics/graphics.h"
#include "recognition/recognition.h"
#include "tests/recognition/shipped_recognition.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>

#include <algorithm>
#include <random>
#include <sstream>
#include <string>
#include <vector>

namespace {

constexpr TGemKind Kinds[] = {gkEmpty, gkRed, gkBlue, gkGreen, gkSkull};
constexpr TMultiplier Counts[] = {0, 1, 3, 5};

// What the board picture can show of a cell: an empty cell draws no badge, and
// only 3 and 5 draw one.
TCell Visible(TCell Cell) {
    if (Cell.Kind == gkEmpty || (Cell.Count != 3 && Cell.Count != 5)) Cell.Count = 1;
    return Cell;
}

// Every kind with every Count, in the first 20 cells; the rest empty.
TBoardCells AllCombinations() {
    TBoardCells cells{};
    int i = 0;
    for (TGemKind kind : Kinds)
        for (TMultiplier count : Counts) cells[i++] = TCell{kind, count};
    return cells;
}

std::vector<TBoardCells> TestBoards() {
    std::vector<TBoardCells> boards = {AllCombinations()};
    std::mt19937 random(20240611);
    for (int b = 0; b < 60; ++b) {
        TBoardCells cells;
        for (TCell& cell : cells)
            cell = TCell{Kinds[random() % std::size(Kinds)], Counts[random() % std::size(Counts)]};
        boards.push_back(cells);
    }
    return boards;
}

class RecognitionRoundTrip : public ShippedRecognitionTest {
protected:
    // Recognises the area at (X, Y) of Screen and compares every cell, naming the
    // cell and its six distances on a mismatch.
    void ExpectRecognized(const QImage& Screen, int X, int Y, const TBoardCells& Cells,
                          const char* What) {
        Recog.SetScreenImage(Screen.copy(X, Y, RecogAreaSize, RecogAreaSize));
        Recog.RecognizedCells.fill(TCell{gkSkull, 0});
        EXPECT_FALSE(Recog.Recognize(false));
        for (int c = 1; c <= BoardSize; ++c)
            for (int r = 1; r <= BoardSize; ++r) {
                const TCell expected = Visible(Cells[CellIndex(c, r)]);
                const TCell got = Recog.RecognizedCells[CellIndex(c, r)];
                if (got == expected) continue;
                ADD_FAILURE() << What << ": cell (" << c << ", " << r << ") expected kind "
                              << int(expected.Kind) << " x" << expected.Count << ", got kind "
                              << int(got.Kind) << " x" << got.Count << "; " << Distances(c, r);
            }
    }

    std::string Distances(int Column, int Row) {
        const int left = (Column - 1) * CellPitch, top = (Row - 1) * CellPitch;
        const QImage cell = Recog.ScreenImage.copy(left, top, CellPictureSize, CellPictureSize);
        std::ostringstream out;
        out << "red " << Recog.RegionDistance(Graphics->FMaskGemRed, cell, Recog.GemRect)
            << " blue " << Recog.RegionDistance(Graphics->FMaskGemBlue, cell, Recog.GemRect)
            << " green " << Recog.RegionDistance(Graphics->FMaskGemGreen, cell, Recog.GemRect)
            << " skull " << Recog.RegionDistance(Graphics->FMaskSkull, cell, Recog.GemRect)
            << " x3 " << Recog.RegionDistance(Graphics->FMaskX3, cell, Recog.CountRect) << " x5 "
            << Recog.RegionDistance(Graphics->FMaskX5, cell, Recog.CountRect);
        return out.str();
    }

    // Adds uniform noise of -3..+3 to every channel of Picture.
    static void AddNoise(QImage& Picture, unsigned Seed) {
        std::mt19937 random(Seed);
        std::uniform_int_distribution<int> noise(-3, 3);
        for (int y = 0; y < Picture.height(); ++y) {
            QRgb* line = reinterpret_cast<QRgb*>(Picture.scanLine(y));
            for (int x = 0; x < Picture.width(); ++x) {
                auto shake = [&](int V) { return std::clamp(V + noise(random), 0, 255); };
                line[x] = qRgb(shake(qRed(line[x])), shake(qGreen(line[x])), shake(qBlue(line[x])));
            }
        }
    }
};

TEST_F(RecognitionRoundTrip, BoardPictureReadsBack) {
    for (const TBoardCells& cells : TestBoards())
        ExpectRecognized(BoardPicture(cells), BoardMargin, BoardMargin, cells, "board picture");
}

TEST_F(RecognitionRoundTrip, BoardInsideALargerScreen) {
    QImage screen(1280, 1024, QImage::Format_RGB32);
    const struct { int X, Y; } offsets[] = {{0, 0}, {217, 133}, {946, 690}};
    for (const TBoardCells& cells : TestBoards()) {
        screen.fill(qRgb(24, 28, 36));
        for (const auto& at : offsets) {
            QPainter(&screen).drawImage(at.X, at.Y, BoardPicture(cells));
            ExpectRecognized(screen, at.X + BoardMargin, at.Y + BoardMargin, cells, "screen");
        }
    }
}

TEST_F(RecognitionRoundTrip, MildNoiseChangesNothing) {
    unsigned seed = 7;
    for (const TBoardCells& cells : TestBoards()) {
        QImage picture = BoardPicture(cells);
        AddNoise(picture, seed++);
        ExpectRecognized(picture, BoardMargin, BoardMargin, cells, "noisy picture");
    }
}

// Every kind, empty cells and both badges, with the bottom-right corner full.
// Capitals carry x3 in odd rows and x5 in even rows; '.' is an empty cell.
TBoardCells SweepBoard() {
    const char* rows[BoardSize] = {"RbG.sB", "g.SrbR", "Bs.gRg", "rGbS.s", "SgRbGr", "bR.gSB"};
    TBoardCells cells{};
    for (int r = 1; r <= BoardSize; ++r)
        for (int c = 1; c <= BoardSize; ++c) {
            const char ch = rows[r - 1][c - 1];
            const char lower = char(ch | 0x20);
            const TGemKind kind = lower == 'r'   ? gkRed
                                  : lower == 'b' ? gkBlue
                                  : lower == 'g' ? gkGreen
                                  : lower == 's' ? gkSkull
                                                 : gkEmpty;
            const bool badge = ch >= 'A' && ch <= 'Z';
            cells[CellIndex(c, r)] =
                TCell{kind, badge ? (r % 2 ? TMultiplier(3) : TMultiplier(5)) : TMultiplier(1)};
        }
    return cells;
}

// The capture-point search grabs the area at every offset from 7 pixels before
// to 10 pixels past the board's first cell on each axis, probes it, and reads
// it in full where the probe finds something. Only the true offset may find
// anything, and there the whole board must read back, with or without noise.
TEST_F(RecognitionRoundTrip, SweepFindsTheBoardOnlyWhereItLies) {
    const TBoardCells cells = SweepBoard();
    constexpr int BoardX = 403, BoardY = 287; // the board picture on the screen
    constexpr int First = -7, Last = 10;
    for (const bool noisy : {false, true}) {
        SCOPED_TRACE(noisy ? "noisy screen" : "clean screen");
        QImage screen(1280, 1024, QImage::Format_RGB32);
        screen.fill(qRgb(24, 28, 36));
        QPainter(&screen).drawImage(BoardX, BoardY, BoardPicture(cells));
        if (noisy) AddNoise(screen, 11);
        const int cellX = BoardX + BoardMargin, cellY = BoardY + BoardMargin;
        std::ostringstream found;
        int foundCount = 0;
        for (int dx = First; dx <= Last; ++dx)
            for (int dy = First; dy <= Last; ++dy) {
                Recog.SetScreenImage(
                    screen.copy(cellX + dx, cellY + dy, RecogAreaSize, RecogAreaSize));
                const bool probed = Recog.Recognize(true);
                if (dx == 0 && dy == 0) {
                    EXPECT_TRUE(probed) << "the true position";
                } else if (probed) {
                    ++foundCount;
                    found << " (" << dx << ", " << dy << ")";
                }
            }
        EXPECT_EQ(foundCount, 0) << "the probe finds a cell at offsets" << found.str();
        ExpectRecognized(screen, cellX, cellY, cells, noisy ? "noisy sweep" : "sweep");
    }
}

} // namespace
