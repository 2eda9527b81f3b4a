// A game drawn in art of its own: the shipped masks misread it; masks taught
// from one capture of it read every cell of other boards in that art, and the
// capture-point search still finds the board only where it lies.
#include "graphics/graphics.h"
#include "recognition/mask_maker.h"
#include "tests/recognition/teaching_boards.h"
#include "tools/reskin/reskin_art.h"

#include <gtest/gtest.h>

#include <QPainter>

#include <random>
#include <sstream>

namespace {

constexpr const char* DataDir = ZARBIX_SOURCE_DIR "/data/";
constexpr TRect32 GemRect{23, 17, 27, 21}, CountRect{33, 40, 48, 50};
constexpr int GemLimit = 50, CountLimit = 500, LikenessLimit = 50; // the defaults
constexpr int Noise = 3;

class Reskin : public ::testing::Test {
protected:
    void SetUp() override {
        Shipped = std::make_unique<TzbxGraphics>(DataDir);
        Recog.Masks = MasksOf(*Shipped);
        Recog.GemRect = GemRect;
        Recog.CountRect = CountRect;
        Recog.GemLimit = GemLimit;
        Recog.CountLimit = CountLimit;
        // Cells are judged against our art's pictures, which this art does not
        // draw: teaching learns how alike they are.
        Recog.Likeness.SetArt(KindArtOf(*Shipped));
        Recog.LikenessLimit = LikenessLimit;
    }

    TTeachInput Input() const {
        TTeachInput input{GemRect, CountRect, GemLimit, CountLimit, MasksOf(*Shipped)};
        input.LikenessLimit = LikenessLimit;
        input.Art = KindArtOf(*Shipped);
        return input;
    }

    // The cells of Cells that the recogniser reads wrong from Capture.
    int Misread(const QImage& Capture, const TBoardCells& Cells, std::ostringstream& Where) {
        Recog.SetScreenImage(Capture);
        Recog.Recognize(false);
        int wrong = 0;
        for (int i = 0; i < CellCount; ++i)
            if (Recog.RecognizedCells[size_t(i)] != VisibleCell(Cells[size_t(i)])) {
                ++wrong;
                Where << " (" << i / BoardSize + 1 << ", " << i % BoardSize + 1 << ")";
            }
        return wrong;
    }

    // Puts taught masks and limits into the recogniser, as the window does.
    void Learn(const TTeachResult& Taught) {
        for (int m = 0; m < MaskCount; ++m) Shipped.get()->*MaskField(m) = Taught.Masks[size_t(m)];
        Recog.Masks = MasksOf(*Shipped);
        Recog.GemLimit = Taught.Gem.New;
        Recog.CountLimit = Taught.Count.New;
        Recog.LikenessLimit = Taught.Likeness.New;
    }

    std::unique_ptr<TzbxGraphics> Shipped;
    TzbxRecognition Recog;
};

TEST_F(Reskin, TaughtMasksReadTheNewArt) {
    // 1. The shipped masks misread the new art.
    const TBoardCells taughtBoard = TeachingBoard();
    const QImage capture = ReskinnedCapture(taughtBoard, Noise, 1);
    std::ostringstream before;
    EXPECT_GE(Misread(capture, taughtBoard, before), CellCount / 2) << before.str();

    // 2. Teaching from that one capture.
    TTeachResult taught;
    std::string error;
    ASSERT_TRUE(TeachMasks({{capture, taughtBoard}}, Input(), taught, error)) << error;
    // No shipped gem mask could be given a limit on this art; every taught one can.
    for (int m = 0; m < MaskCount; ++m) {
        EXPECT_TRUE(taught.Made[size_t(m)]) << MaskFileName(m);
        EXPECT_GT(taught.After[size_t(m)].Margin(), 0) << MaskFileName(m);
        if (m <= miSkull) {
            EXPECT_LT(taught.Before[size_t(m)].Margin(), 0) << MaskFileName(m);
        }
    }
    EXPECT_TRUE(taught.Likeness.Measured);
    Learn(taught);

    // 3. Other boards in the same art, with other noise, read exactly.
    for (unsigned seed = 2; seed < 8; ++seed) {
        const TBoardCells cells = RandomBoard(seed);
        std::ostringstream where;
        EXPECT_EQ(Misread(ReskinnedCapture(cells, Noise, seed), cells, where), 0)
            << "board " << seed << ":" << where.str();
    }
}

// The capture-point search tries every offset from 7 pixels before to 10 past
// the board on each axis: a probe, then a full scan, then the check that the
// bottom-right corner holds something. With the taught masks only the true
// position passes.
TEST_F(Reskin, SearchFindsOnlyTheTruePosition) {
    const TBoardCells taughtBoard = TeachingBoard();
    TTeachResult taught;
    std::string error;
    ASSERT_TRUE(TeachMasks({{ReskinnedCapture(taughtBoard, Noise, 1), taughtBoard}}, Input(),
                           taught, error))
        << error;
    Learn(taught);

    constexpr int BoardX = 137, BoardY = 91;
    for (unsigned seed : {11u, 12u}) {
        TBoardCells cells = RandomBoard(seed);
        cells[CellIndex(6, 6)] = TCell{gkRed, 1}; // the corner check needs something there
        TBoardCells visible;
        for (int i = 0; i < CellCount; ++i) visible[size_t(i)] = VisibleCell(cells[size_t(i)]);
        QImage screen(640, 520, QImage::Format_RGB32);
        screen.fill(qRgb(14, 30, 44));
        QPainter(&screen).drawImage(BoardX, BoardY, ReskinnedCapture(cells, Noise, seed));
        std::ostringstream found;
        bool foundTrue = false;
        for (int dx = SearchShiftFirst; dx <= SearchShiftLast; ++dx)
            for (int dy = SearchShiftFirst; dy <= SearchShiftLast; ++dy) {
                Recog.SetScreenImage(
                    screen.copy(BoardX + dx, BoardY + dy, RecogAreaSize, RecogAreaSize));
                if (!Recog.Recognize(true)) continue;
                Recog.Recognize(false);
                if (IsBoardEmpty(Recog.RecognizedCells, true)) continue;
                if (dx || dy) {
                    found << " (" << dx << ", " << dy << ")";
                } else {
                    foundTrue = true;
                    EXPECT_EQ(Recog.RecognizedCells, visible) << "board " << seed;
                }
            }
        EXPECT_TRUE(foundTrue) << "board " << seed << " missed at its true position";
        EXPECT_EQ(found.str(), "") << "board " << seed << " offered at offsets";
    }
}

} // namespace
