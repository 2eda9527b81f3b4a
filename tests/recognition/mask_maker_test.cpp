// The mask maker on boards drawn with the shipped pictures: what it refuses,
// which masks it keeps, and where a made mask may count pixels.
#include "graphics/graphics.h"
#include "recognition/cell_likeness.h"
#include "recognition/mask_maker.h"
#include "tests/engine/test_boards.h"
#include "tests/support/board_picture.h"

#include <gtest/gtest.h>

#include <QPainter>

#include <sstream>

namespace {

constexpr const char* DataDir = ZARBIX_SOURCE_DIR "/data/";
constexpr TRect32 GemRect{23, 17, 27, 21}, CountRect{33, 40, 48, 50};

// No skull and no x5 anywhere.
const char* const NoSkullNoX5 = "r  b3 g  r  b  g\n"
                                "b  g  r3 b  .  r\n"
                                "g  r  b  g3 r  b\n"
                                ".  b  g  r  b3 g\n"
                                "r  g3 .  b  g  r\n"
                                "b  r  g  .  r  b3\n";

// Every kind and both badges.
const char* const Full = "r  b3 g5 s  .  b\n"
                         "g  r5 b  g3 s5 r\n"
                         ".  .  s3 .  .  .\n"
                         "s3 r  g  r  b5 g\n"
                         "r  b  s5 g  r3 b\n"
                         "g  s  r  b  g  r3\n";

class MaskMaker : public ::testing::Test {
protected:
    static void SetUpTestSuite() { Graphics = new TzbxGraphics(DataDir); }
    static void TearDownTestSuite() { delete Graphics; }

    // The area a capture grabs of the board as Graphics draws it.
    static TTeachSample Capture(const TBoardCells& Cells) {
        return {DrawnBoard(*Graphics, Cells)
                    .copy(BoardMargin, BoardMargin, RecogAreaSize, RecogAreaSize),
                Cells};
    }
    static TTeachInput Input() { return {GemRect, CountRect, 50, 500, MasksOf(*Graphics)}; }

    static inline TzbxGraphics* Graphics = nullptr;
};

TEST_F(MaskMaker, RefusesWhatItCannotLearnFrom) {
    TTeachSample small = Capture(Board(NoSkullNoX5));
    small.Picture = small.Picture.copy(0, 0, 320, 321);
    TBoardCells allEmpty, allRed;
    allEmpty.fill(TCell{gkEmpty, 1});
    allRed.fill(TCell{gkRed, 3});
    // Blue drawn as red: the two kinds cannot be told apart.
    const TTeachSample twins = [] {
        const QImage blue = Graphics->FGemBlue;
        Graphics->FGemBlue = Graphics->FGemRed;
        TTeachSample sample = Capture(Board(NoSkullNoX5));
        Graphics->FGemBlue = blue;
        return sample;
    }();
    const struct {
        std::vector<TTeachSample> Samples;
        std::string Message;
    } cases[] = {
        {{}, "no board to learn from"},
        {{small}, "the picture is 320 x 321 pixels; a capture is 321 x 321"},
        {{Capture(allEmpty)}, "every cell of the board is empty"},
        {{Capture(allRed)}, "every cell of the board is red"},
        {{twins}, "no gem_limit tells right from wrong on this board"},
    };
    for (const auto& c : cases) {
        TTeachResult result;
        std::string error;
        EXPECT_FALSE(TeachMasks(c.Samples, Input(), result, error)) << c.Message;
        EXPECT_EQ(error.rfind(c.Message, 0), 0u) << error;
    }
}

TEST_F(MaskMaker, KeepsTheMasksOfWhatTheBoardLacks) {
    TTeachResult result;
    std::string error;
    ASSERT_TRUE(TeachMasks({Capture(Board(NoSkullNoX5))}, Input(), result, error)) << error;
    const TMaskSet old = MasksOf(*Graphics);
    for (int m = 0; m < MaskCount; ++m) {
        SCOPED_TRACE(MaskFileName(m));
        const bool absent = m == miSkull || m == miX5;
        EXPECT_EQ(result.Made[size_t(m)], !absent);
        if (absent) {
            EXPECT_TRUE(result.Masks[size_t(m)] == old[size_t(m)]);
            EXPECT_FALSE(result.After[size_t(m)].HasRight());
            EXPECT_EQ(result.After[size_t(m)].NearestWrong, result.Before[size_t(m)].NearestWrong);
        } else {
            EXPECT_TRUE(result.After[size_t(m)].HasRight());
            EXPECT_GT(result.After[size_t(m)].Margin(), 0);
        }
    }
    // Clean pictures: every right cell matches its new mask exactly, and the
    // limits fall in the middle of their gaps.
    EXPECT_EQ(result.Gem.Low, 0);
    EXPECT_EQ(result.Gem.New, result.Gem.High / 2);
    EXPECT_TRUE(result.Count.Measured);
    EXPECT_EQ(result.Count.New, result.Count.Low + (result.Count.High - result.Count.Low) / 2);
}

// A made mask counts pixels of its own rectangle only, read with crossed axes,
// and as many as its kind allows. (A kept mask, cut for another rectangle,
// would count nothing there and match anything.)
TEST_F(MaskMaker, MadeMasksCountOnlyTheirRectangle) {
    TTeachResult result;
    std::string error;
    TTeachInput input = Input();
    input.GemRect = {20, 10, 30, 14}; // rows 20..30, columns 10..14
    ASSERT_TRUE(TeachMasks({Capture(Board(Full))}, input, result, error)) << error;
    for (int m = 0; m < MaskCount; ++m) {
        SCOPED_TRACE(MaskFileName(m));
        const QImage& mask = result.Masks[size_t(m)];
        const bool badge = m == miX3 || m == miX5;
        const TRect32 rect = badge ? CountRect : input.GemRect;
        int counted = 0;
        for (int y = 0; y < CellPictureSize; ++y)
            for (int x = 0; x < CellPictureSize; ++x)
                if ((mask.pixel(x, y) & 0xFFFFFFu) != 0) {
                    EXPECT_TRUE(x >= rect.Top && x <= rect.Bottom && y >= rect.Left &&
                                y <= rect.Right)
                        << x << "," << y;
                    ++counted;
                }
        EXPECT_EQ(counted, result.Pixels[size_t(m)]);
        EXPECT_GE(counted, badge ? 16 : 3);
        EXPECT_LE(counted, badge ? 24 : 5);
    }
}

// The likeness limit: half the least likeness of a gem or skull of the board
// to the art's picture of it; kept where there is no picture to measure
// against, and kept by the strict set when the board was found at another size.
TEST_F(MaskMaker, LikenessLimitFromTheBoardsGems) {
    TTeachInput input = Input();
    input.LikenessLimit = 37;
    TTeachResult result;
    std::string error;
    ASSERT_TRUE(TeachMasks({Capture(Board(Full))}, input, result, error)) << error;
    EXPECT_FALSE(result.Likeness.Measured);
    EXPECT_EQ(result.Likeness.New, 37);

    input.Art = KindArtOf(*Graphics);
    ASSERT_TRUE(TeachMasks({Capture(Board(Full))}, input, result, error)) << error;
    EXPECT_TRUE(result.Likeness.Measured);
    EXPECT_GE(result.Likeness.Low, 95); // the art's own pictures
    EXPECT_EQ(result.Likeness.New, result.Likeness.Low / 2);

    TTaughtMasks both;
    ASSERT_TRUE(TeachMaskSets({Capture(Board(Full))}, input, input, false, both, error)) << error;
    EXPECT_FALSE(both.Strict.Likeness.Measured);
    EXPECT_EQ(both.Strict.Likeness.New, 37);
    EXPECT_TRUE(both.Found.Likeness.Measured);
    EXPECT_EQ(both.Found.Likeness.New, both.Found.Likeness.Low / 2);
}

} // namespace
