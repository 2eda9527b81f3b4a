// The recogniser's comparisons and decision rules on small hand-made pictures.
#include "recognition/recognition.h"

#include <gtest/gtest.h>

#include <QColor>
#include <QImage>

#include <climits>
#include <string>
#include <utility>
#include <vector>

namespace {

// Checks the recogniser from the bottom up: the distance of two colours, the sum of such distances
// over a rectangle of a mask and a picture, then the kind and count chosen for a cell and for the
// whole board. The lower tests call the distance functions directly on solid pictures with a few
// odd pixels. The fixture further down shrinks both rectangles to one pixel and makes the masks
// solid, so a test can dictate the distances the decision rules see. Its tests set limits and
// masks, hand over a screen picture, run the recogniser, and then read the cell it filled, the
// stored cells or the debug texts.
QImage Solid(int Width, int Height, QRgb Color) {
    QImage image(Width, Height, QImage::Format_RGB32);
    image.fill(Color);
    return image;
}

// The defaults of config.ini's recog section.
constexpr TRect32 DefaultGemRect{23, 17, 27, 21};
// Both ends of a rectangle count, and its left and right run over picture rows while top and
// bottom run over columns. So this one covers y 33..48 and x 40..50, 16 by 11 pixels.
constexpr TRect32 DefaultCountRect{33, 40, 48, 50};

TEST(ColorDistance, SumsTheThreeChannelsAndIgnoresTheTopByte) {
    struct TCase {
        uint32_t A, B;
        int32_t Expected;
    };
    // Worked example: 0x102030 against 0x302010 differs by 0x20 in the top and bottom channels and
    // by nothing in the middle one, 32 + 0 + 32 = 64. The last two rows differ in the top byte,
    // which must add nothing.
    const TCase cases[] = {
        {0x000000, 0x000000, 0},     {0xFFFFFF, 0x000000, 765},   {0x000000, 0xFFFFFF, 765},
        {0x102030, 0x302010, 64},    {0x000001, 0x000100, 2},     {0x00FF00, 0x0000FF, 510},
        {0xFF123456, 0x00123456, 0}, {0xFF000000, 0x00000005, 5},
    };
    for (const TCase& c : cases)
        EXPECT_EQ(TzbxRecognition::ColorDistance(c.A, c.B), c.Expected)
            << std::hex << c.A << " " << c.B;
}

// A picture equal to the mask except at one pixel shows which pixels a rectangle covers.
TEST(RegionDistance, DefaultRectanglesCoverCrossedAxes) {
    struct TCase {
        TRect32 Rect;
        int X, Y;
        bool Inside;
    };
    // The mirrored points tell crossed axes from plain ones: (20, 25) lies in the gem rectangle
    // but (25, 20) does not. The corner points pin both ends as inclusive, and the points one
    // pixel outside pin the borders.
    const TCase cases[] = {
        {DefaultGemRect, 17, 23, true},    {DefaultGemRect, 21, 27, true},
        {DefaultGemRect, 17, 27, true},    {DefaultGemRect, 21, 23, true},
        {DefaultGemRect, 20, 25, true},    {DefaultGemRect, 25, 20, false},
        {DefaultGemRect, 16, 25, false},   {DefaultGemRect, 22, 25, false},
        {DefaultGemRect, 20, 22, false},   {DefaultGemRect, 20, 28, false},
        {DefaultCountRect, 40, 33, true},  {DefaultCountRect, 50, 48, true},
        {DefaultCountRect, 45, 40, true},  {DefaultCountRect, 39, 40, false},
        {DefaultCountRect, 45, 32, false}, {DefaultCountRect, 45, 49, false},
        {DefaultCountRect, 33, 45, false}, {DefaultCountRect, 48, 50, false},
    };
    TzbxRecognition recog;
    const QImage mask = Solid(51, 51, qRgb(120, 130, 140));
    for (const TCase& c : cases) {
        // A fresh copy for each case, so that exactly one pixel differs from the mask and the
        // distance is either that pixel's or 0.
        QImage picture = mask.copy();
        picture.setPixel(c.X, c.Y, qRgb(125, 130, 137)); // 5 + 0 + 3
        EXPECT_EQ(recog.RegionDistance(mask, picture, c.Rect), c.Inside ? 8 : 0)
            << "pixel (" << c.X << ", " << c.Y << ")";
    }
    // Every covered pixel counts once: 25 and 176 pixels.
    const QImage offByOne = Solid(51, 51, qRgb(121, 130, 140));
    // 5 rows by 5 columns, each pixel off by 1 in red alone.
    EXPECT_EQ(recog.RegionDistance(mask, offByOne, DefaultGemRect), 25);
    EXPECT_EQ(recog.RegionDistance(mask, offByOne, DefaultCountRect), 176);
}

TEST(RegionDistance, EdgeCasesOfRectangleAndMask) {
    TzbxRecognition recog;
    const QImage mask = Solid(51, 51, qRgb(100, 100, 100));
    // One step of red away from the mask, so each distance below is simply the number of pixels
    // compared.
    const QImage picture = Solid(51, 51, qRgb(101, 100, 100));
    struct TCase {
        const char* Name;
        QImage Mask;
        TRect32 Rect;
        int32_t Expected;
    };
    // The rectangle is clipped to the pictures: from 40 to 100 leaves 40..50 on each axis, 11 *
    // 11, and from -5 to 1 leaves 0..1, 2 * 2 = 4. A reversed range compares nothing and gives 0,
    // but an absent mask gives INT32_MAX even then, so that it can't pass for a perfect match.
    const TCase cases[] = {
        {"bottom below top", mask, {0, 10, 50, 9}, 0},
        {"right below left", mask, {10, 0, 9, 50}, 0},
        {"one pixel", mask, {7, 7, 7, 7}, 1},
        {"whole cell", mask, {0, 0, 50, 50}, 51 * 51},
        {"rectangle beyond the pictures", mask, {40, 40, 100, 100}, 11 * 11},
        {"negative corner", mask, {-5, -5, 1, 1}, 4},
        // 20 wide, 25 high: x 17..19 and y 23..24 are all it covers of the gem rectangle.
        {"mask smaller than the rectangle", Solid(20, 25, qRgb(100, 100, 100)), DefaultGemRect, 6},
        {"absent mask is infinitely far", QImage(), DefaultGemRect, INT32_MAX},
        {"absent mask, empty range", QImage(), {0, 10, 50, 9}, INT32_MAX},
    };
    for (const TCase& c : cases)
        EXPECT_EQ(recog.RegionDistance(c.Mask, picture, c.Rect), c.Expected) << c.Name;
}

TEST(RegionDistance, SkipsMaskPixelsOfTheBackgroundColour) {
    TzbxRecognition recog;
    // Within the gem rectangle this leaves 22 black pixels and three coloured ones, each with its
    // own distance, so the sum shows which of them were skipped.
    QImage mask = Solid(51, 51, qRgb(0, 0, 0));
    mask.setPixel(17, 23, qRgb(255, 0, 0));                 // 265 from the picture
    mask.setPixel(18, 23, qRgb(0, 0, 200));                 // 210
    mask.setPixel(19, 23, qRgb(0, 0, 1));                   // 29
    const QImage picture = Solid(51, 51, qRgb(10, 10, 10)); // 30 from black
    // MaskBackground keeps red in its low byte; its top byte plays no part.
    struct TCase {
        uint32_t Background;
        int32_t Expected;
    };
    // Background 0x000000 skips the 22 black pixels and leaves the three coloured ones. 0x0000FF
    // is pure red in this byte order, so it skips only the 265 and the black pixels count 22 * 30
    // = 660. 0xC80000 is blue 200 and skips the 210. 0x123456 matches no mask pixel, so all 25
    // count.
    const TCase cases[] = {
        {0x000000, 265 + 210 + 29},      {0xAB000000, 265 + 210 + 29},
        {0x0000FF, 22 * 30 + 210 + 29},  {0xC80000, 22 * 30 + 265 + 29},
        {0x010000, 22 * 30 + 265 + 210}, {0x123456, 22 * 30 + 265 + 210 + 29},
    };
    for (const TCase& c : cases) {
        recog.MaskBackground = c.Background;
        EXPECT_EQ(recog.RegionDistance(mask, picture, DefaultGemRect), c.Expected)
            << std::hex << c.Background;
    }
}

// Masks that are one colour each, a picture whose cells are one colour each, and
// one-pixel rectangles: every distance is the colour distance of two colours.
class RecognitionRules : public ::testing::Test {
protected:
    static constexpr QRgb Base = 0xFF808080; // grey 128
    // Takes the distance out of red first, then green, then blue. For example 300 gives 127 + 127
    // + 46, the colour (1, 1, 82).
    static QRgb AtDistance(int D) {          // D up to 384, away from Base
        const int r = std::min(D, 127), g = std::min(D - r, 127), b = D - r - g;
        return qRgb(128 - r, 128 - g, 128 - b);
    }
    // A rectangle of four zeros still covers one pixel, (0, 0), because its ends are inclusive.
    // The cases below sit right at these limits, with 50 against 51 and 100 against 101, so
    // changing a limit means changing them too.
    void SetUp() override {
        Recog.GemLimit = 50;
        Recog.CountLimit = 100;
        Recog.GemRect = {0, 0, 0, 0};
        Recog.CountRect = {0, 0, 0, 0};
    }
    // The distances hold for a cell that shows Base. All six masks are replaced, so a test that
    // wants a special or absent mask must set it after this call.
    void SetDistances(int Red, int Blue, int Green, int Skull, int X3, int X5) {
        Recog.Masks[miGemRed] = Solid(51, 51, AtDistance(Red));
        Recog.Masks[miGemBlue] = Solid(51, 51, AtDistance(Blue));
        Recog.Masks[miGemGreen] = Solid(51, 51, AtDistance(Green));
        Recog.Masks[miSkull] = Solid(51, 51, AtDistance(Skull));
        Recog.Masks[miX3] = Solid(51, 51, AtDistance(X3));
        Recog.Masks[miX5] = Solid(51, 51, AtDistance(X5));
    }
    // Every cell far from everything, except the cells listed, which show Base.
    static QImage Screen(std::vector<TCellPos> BaseCells, QRgb Other = qRgb(255, 255, 255)) {
        // White is 3 * 127 = 381 from Base, and the masks are darker than Base or equal to it, so
        // a white cell is 381 + D from a mask set to distance D. That is beyond both limits even
        // when D is 0.
        QImage image = Solid(RecogAreaSize, RecogAreaSize, Other);
        // A cell is 51 pixels wide and starts 54 after the one before, so cell (2, 3) begins at x
        // 54, y 108, and the 3 pixels between cells keep the other colour.
        for (TCellPos pos : BaseCells)
            for (int y = 0; y < 51; ++y)
                for (int x = 0; x < 51; ++x)
                    image.setPixel((PosColumn(pos) - 1) * 54 + x, (PosRow(pos) - 1) * 54 + y, Base);
        return image;
    }
    // googletest builds a new fixture for each test, so masks, limits and the debug callback don't
    // carry over from one test to the next.
    TzbxRecognition Recog;
};

TEST_F(RecognitionRules, KindAndCountFromTheDistances) {
    struct TCase {
        int Red, Blue, Green, Skull, X3, X5;
        TCell Expected;
    };
    // A badge pair of 101 and 100 shows the order of the count rules: the two are not both above
    // 100, so the count isn't 1, and 101 is not less than 100, so it is 5. The distance of x3
    // itself is not checked against the limit once x5 is within it.
    const TCase cases[] = {
        // Empty when all four exceed GemLimit, whatever the badges say.
        {51, 51, 51, 51, 0, 0, {gkEmpty, 1}},
        {300, 51, 200, 60, 200, 200, {gkEmpty, 1}},
        // Equal to GemLimit keeps the cell.
        {50, 51, 51, 51, 200, 200, {gkRed, 1}},
        {51, 51, 51, 50, 200, 200, {gkSkull, 1}},
        {60, 5, 7, 60, 200, 200, {gkBlue, 1}},
        {60, 9, 8, 60, 200, 200, {gkGreen, 1}},
        // Count: both above the limit gives 1, d3 < d5 gives 3, otherwise 5.
        {0, 99, 99, 99, 10, 20, {gkRed, 3}},
        {0, 99, 99, 99, 20, 10, {gkRed, 5}},
        {0, 99, 99, 99, 10, 10, {gkRed, 5}},
        {0, 99, 99, 99, 100, 100, {gkRed, 5}},
        {0, 99, 99, 99, 101, 100, {gkRed, 5}},
        {0, 99, 99, 99, 100, 101, {gkRed, 3}},
        {0, 99, 99, 99, 101, 101, {gkRed, 1}},
        // Ties for the smallest gem distance: red, blue, green, skull in that order.
        {0, 0, 0, 0, 200, 200, {gkRed, 1}},
        {9, 3, 3, 3, 200, 200, {gkBlue, 1}},
        {9, 9, 3, 3, 200, 200, {gkGreen, 1}},
        {9, 3, 9, 3, 200, 200, {gkBlue, 1}},
        {3, 9, 9, 3, 200, 200, {gkRed, 1}},
    };
    // One screen serves all cases, since only the masks change between them.
    Recog.SetScreenImage(Screen({CellPos(1, 1)}));
    for (const TCase& c : cases) {
        SetDistances(c.Red, c.Blue, c.Green, c.Skull, c.X3, c.X5);
        // The two starts differ in both kind and count, so a field the recogniser failed to write
        // would be wrong in at least one of the runs.
        for (TCell start : {TCell{gkSkull, 3}, TCell{gkBlue, 5}}) { // no leftovers
            TCell cell = start;
            Recog.RecognizeCell({0, 0, 51, 51}, cell);
            EXPECT_EQ(cell, c.Expected) << c.Red << " " << c.Blue << " " << c.Green << " "
                                        << c.Skull << " / " << c.X3 << " " << c.X5;
        }
    }
}

TEST_F(RecognitionRules, ProbeStopsAtTheFirstCellThatIsNotEmpty) {
    SetDistances(0, 99, 99, 99, 200, 200);
    // A count of 0 appears in no expected result here, so it marks a cell the probe did not touch.
    const TCell stale{gkSkull, 0};
    for (TCellPos gem : {CellPos(1, 1), CellPos(2, 3), CellPos(6, 6)}) {
        Recog.RecognizedCells.fill(stale);
        Recog.SetScreenImage(Screen({gem}));
        EXPECT_TRUE(Recog.Recognize(true));
        // Cells before the gem must be renewed as empty and cells after it left stale. With the
        // gem at (1, 1) nothing comes before it; at (6, 6) nothing is left stale.
        const int stop = PosIndex(gem); // the scan order is the storage order
        for (int i = 0; i < CellCount; ++i) {
            const TCell expected = i < stop    ? TCell{gkEmpty, 1}
                                   : i == stop ? TCell{gkRed, 1}
                                               : stale;
            EXPECT_EQ(Recog.RecognizedCells[i], expected)
                << "gem " << PosColumn(gem) << "," << PosRow(gem) << " cell " << i;
        }
    }
}

TEST_F(RecognitionRules, EmptyProbeAndFullScanRenewEveryCell) {
    SetDistances(0, 99, 99, 99, 200, 200);
    Recog.RecognizedCells.fill(TCell{gkSkull, 0});
    Recog.SetScreenImage(Screen({}));
    EXPECT_FALSE(Recog.Recognize(true));
    for (const TCell& cell : Recog.RecognizedCells) EXPECT_EQ(cell, (TCell{gkEmpty, 1}));

    // A full scan returns false and renews all 36 cells, found or not.
    Recog.RecognizedCells.fill(TCell{gkSkull, 0});
    // Two gems, so that a full scan which stopped at the first one would leave stale cells behind.
    Recog.SetScreenImage(Screen({CellPos(2, 3), CellPos(5, 1)}));
    EXPECT_FALSE(Recog.Recognize(false));
    for (int i = 0; i < CellCount; ++i) {
        const bool gem = i == CellIndex(2, 3) || i == CellIndex(5, 1);
        EXPECT_EQ(Recog.RecognizedCells[i], (gem ? TCell{gkRed, 1} : TCell{gkEmpty, 1})) << i;
    }
}

TEST_F(RecognitionRules, DebugTextForEveryCellExamined) {
    SetDistances(0, 99, 99, 99, 17, 42);
    struct TText {
        int X, Y;
        std::string Text;
        // Needed to compare whole vectors of texts below, so order and number are checked as well
        // as content.
        bool operator==(const TText&) const = default;
    };
    std::vector<TText> texts;
    // The callback appends to a local vector by reference, so it must not be called once this test
    // has returned.
    Recog.OnDebugText = [&](int X, int Y, const std::string& Text) {
        texts.push_back({X, Y, Text});
    };
    Recog.SetScreenImage(Screen({CellPos(1, 3)}));
    // Probe: cells (1,1), (1,2) and (1,3), badges measured on empty cells too
    // (colour distance of white to the badge colours).
    EXPECT_TRUE(Recog.Recognize(true));
    // 765 - 384 + 17 = 398 for x3, and 423 for x5 on the next line: white against masks that lie
    // 17 and 42 below Base.
    const std::string farX3 = std::to_string(3 * 255 - 3 * 128 + 17);
    const std::string farX5 = std::to_string(3 * 255 - 3 * 128 + 42);
    // The scan goes down the first column. The x3 text stands 5 right of and 5 below the cell's
    // corner, the x5 text 12 lower. Row 2 starts at y 54, giving 59 and 71; row 3 starts at 108,
    // giving 113 and 125.
    const std::vector<TText> expected = {
        {5, 5, farX3},  {5, 17, farX5}, {5, 59, farX3},
        {5, 71, farX5}, {5, 113, "17"}, {5, 125, "42"},
    };
    EXPECT_EQ(texts, expected);
    // The callback only appends, so the probe's six texts must go before the full scan is counted.
    texts.clear();
    EXPECT_FALSE(Recog.Recognize(false));
    // Two texts for each of 36 cells. This has to be an ASSERT, because the lines after it index
    // the vector. The last cell starts at 5 * 54 = 270.
    ASSERT_EQ(texts.size(), 72u);
    EXPECT_EQ(texts[70], (TText{275, 275, farX3}));
    EXPECT_EQ(texts[71], (TText{275, 287, farX5}));
}

// A cell's corner may lie anywhere in the int32 range; the text's place is
// held at its end.
TEST_F(RecognitionRules, DebugTextPlacesStayInTheIntRange) {
    SetDistances(99, 99, 99, 99, 17, 42);
    std::vector<std::pair<int, int>> places;
    Recog.OnDebugText = [&](int X, int Y, const std::string&) { places.emplace_back(X, Y); };
    Recog.SetScreenImage(Screen({}));
    struct TCase {
        int32_t Left, Top;
        std::pair<int, int> D3, D5;
    };
    // From INT32_MAX - 20 both offsets still fit: + 5 gives INT32_MAX - 15 and + 17 gives
    // INT32_MAX - 3. From INT32_MAX - 10 only + 5 fits, so the second text's y is held at
    // INT32_MAX while its x is not.
    const TCase cases[] = {
        {270, 216, {275, 221}, {275, 233}},
        {INT32_MIN, INT32_MIN, {INT32_MIN + 5, INT32_MIN + 5}, {INT32_MIN + 5, INT32_MIN + 17}},
        {INT32_MAX - 20,
         INT32_MAX - 20,
         {INT32_MAX - 15, INT32_MAX - 15},
         {INT32_MAX - 15, INT32_MAX - 3}},
        {INT32_MAX - 10,
         INT32_MAX - 10,
         {INT32_MAX - 5, INT32_MAX - 5},
         {INT32_MAX - 5, INT32_MAX}},
        {INT32_MAX, INT32_MAX, {INT32_MAX, INT32_MAX}, {INT32_MAX, INT32_MAX}},
    };
    for (const TCase& c : cases) {
        places.clear();
        TCell cell;
        Recog.RecognizeCell({c.Left, c.Top, c.Left, c.Top}, cell);
        EXPECT_EQ(places, (std::vector{c.D3, c.D5})) << c.Left << ", " << c.Top;
        // Empty in all cases: a gem mask at 99 is 480 from white and 285 from the black read off
        // the picture, both above the limit of 50.
        EXPECT_EQ(cell, (TCell{gkEmpty, 1})) << c.Left << ", " << c.Top;
    }
}

TEST_F(RecognitionRules, PixelsBeyondTheScreenImageReadAsBlack) {
    // The skull mask is nearly black, so a cell of missing pixels reads as a skull;
    // one real white pixel in the gem rectangle makes it empty.
    SetDistances(300, 300, 300, 300, 200, 200);
    Recog.Masks[miSkull] = Solid(51, 51, qRgb(1, 1, 1));
    Recog.GemRect = DefaultGemRect;
    // A black pixel is 3 from the mask's (1, 1, 1), and 25 of them make exactly 75, which still
    // counts as a match. One white pixel adds 762 instead of 3, giving 834, far past the limit.
    Recog.GemLimit = 75;
    struct TCase {
        const char* Name;
        QImage Image;
        int Columns, Rows; // cells whose gem rectangle holds a real pixel
    };
    const TCase cases[] = {
        {"no picture", QImage(), 0, 0},
        {"60 x 60", Solid(60, 60, qRgb(255, 255, 255)), 1, 1},
        // The gem rectangle of column 2 starts at x 54 + 17 = 71; row 1's spans y 23..27.
        {"71 x 28", Solid(71, 28, qRgb(255, 255, 255)), 1, 1},
        {"72 x 23", Solid(72, 23, qRgb(255, 255, 255)), 0, 0},
        {"72 x 24", Solid(72, 24, qRgb(255, 255, 255)), 2, 1},
        {"full size", Solid(RecogAreaSize, RecogAreaSize, qRgb(255, 255, 255)), 6, 6},
        {"larger", Solid(500, 400, qRgb(255, 255, 255)), 6, 6},
    };
    for (const TCase& c : cases) {
        Recog.SetScreenImage(c.Image);
        EXPECT_FALSE(Recog.Recognize(false));
        for (int col = 1; col <= 6; ++col)
            for (int row = 1; row <= 6; ++row) {
                // One real pixel is enough. At 72 x 24 the last pixel, (71, 23), is the first
                // corner of column 2's gem rectangle, while at 72 x 23 the picture ends one row
                // above it.
                const bool real = col <= c.Columns && row <= c.Rows;
                EXPECT_EQ(Recog.RecognizedCells[CellIndex(col, row)],
                          (real ? TCell{gkEmpty, 1} : TCell{gkSkull, 1}))
                    << c.Name << " cell " << col << "," << row;
            }
    }
}

TEST_F(RecognitionRules, CellSquaresPartlyOrWhollyOffThePicture) {
    SetDistances(300, 300, 300, 300, 200, 200);
    Recog.Masks[miSkull] = Solid(51, 51, qRgb(1, 1, 1));
    Recog.GemRect = DefaultGemRect;
    Recog.GemLimit = 75;
    Recog.SetScreenImage(Solid(RecogAreaSize, RecogAreaSize, qRgb(255, 255, 255)));
    struct TCase {
        int32_t Left, Top;
        TGemKind Expected; // gkSkull: the gem rectangle lies wholly off the picture
    };
    // The gem rectangle covers x 17..21 and y 23..27 of a cell, and the picture ends at 320. Left
    // 303 puts its first column on x 320, still real; 304 puts it on 321, outside. Left -17 moves
    // it to x 0..4, and -22 to -5..-1.
    const TCase cases[] = {
        {-17, -23, gkEmpty},
        {-22, 0, gkSkull},
        {0, -28, gkSkull},
        {303, 0, gkEmpty},
        {304, 0, gkSkull},
        {0, 297, gkEmpty},
        {0, 298, gkSkull},
        {INT32_MIN, INT32_MIN, gkSkull},
        {INT32_MAX - 60, 0, gkSkull},
    };
    for (const TCase& c : cases) {
        TCell cell;
        // Right and bottom are 0 and don't fit the corner, yet the result must be correct: the
        // cell is placed by its left and top alone.
        Recog.RecognizeCell({c.Left, c.Top, 0, 0}, cell);
        EXPECT_EQ(cell, (TCell{c.Expected, 1})) << c.Left << ", " << c.Top;
    }
}

TEST_F(RecognitionRules, PicturesOfOtherFormatsAreReadAsDisplayed) {
    SetDistances(0, 99, 99, 99, 200, 200);
    const QImage screen = Screen({CellPos(4, 2)});
    // Masks of another format too, as a BMP may load.
    Recog.Masks[miGemRed] = Recog.Masks[miGemRed].convertToFormat(QImage::Format_RGB888);
    // RGB888 stores three bytes a pixel and the others four, so reading the rows without regard to
    // the format would compare the wrong bytes.
    for (QImage::Format format : {QImage::Format_RGB888, QImage::Format_ARGB32,
                                  QImage::Format_ARGB32_Premultiplied, QImage::Format_RGB32}) {
        Recog.SetScreenImage(screen.convertToFormat(format));
        EXPECT_TRUE(Recog.Recognize(true)) << format;
        EXPECT_EQ(Recog.RecognizedCells[CellIndex(4, 2)], (TCell{gkRed, 1})) << format;
        // Assigned directly, without SetScreenImage.
        Recog.RecognizedCells.fill(TCell{});
        // Recognize has to cope with the format itself here, as no setter has had the chance to
        // convert the picture.
        Recog.ScreenImage = screen.convertToFormat(format);
        EXPECT_TRUE(Recog.Recognize(true)) << format;
        EXPECT_EQ(Recog.RecognizedCells[CellIndex(4, 2)], (TCell{gkRed, 1})) << format;
    }
}

TEST_F(RecognitionRules, AbsentMasksNeverMatch) {
    SetDistances(0, 0, 0, 0, 0, 0);
    Recog.SetScreenImage(Screen({CellPos(1, 1)}));
    struct TCase {
        const char* Name;
        std::vector<TMaskKind> Absent;
        TCell Expected;
    };
    // With all distances 0 the tie rules decide, and an absent mask drops out as INT32_MAX.
    // Without red the next in order, blue, wins. Without x5, 0 is less than INT32_MAX and gives 3;
    // without x3 the comparison fails and gives 5. Without both, the two exceed the limit and give
    // 1. With no gem masks the cell is empty with count 1, though both badges match.
    const TCase cases[] = {
        {"all present", {}, {gkRed, 5}},
        {"red absent", {miGemRed}, {gkBlue, 5}},
        {"x5 absent", {miX5}, {gkRed, 3}},
        {"x3 absent", {miX3}, {gkRed, 5}},
        {"badges absent", {miX3, miX5}, {gkRed, 1}},
        {"gems absent", {miGemRed, miGemBlue, miGemGreen, miSkull}, {gkEmpty, 1}},
    };
    for (const TCase& c : cases) {
        // Puts back the masks the previous case removed.
        SetDistances(0, 0, 0, 0, 0, 0);
        for (TMaskKind mask : c.Absent) Recog.Masks[mask] = QImage();
        TCell cell;
        Recog.RecognizeCell({0, 0, 51, 51}, cell);
        EXPECT_EQ(cell, c.Expected) << c.Name;
    }
    // No masks at all: every cell empty.
    Recog.Masks = {};
    // Cell (1, 1) still shows Base, which matched a moment ago, so it is the missing masks alone
    // that make the probe find nothing.
    EXPECT_FALSE(Recog.Recognize(true));
    for (const TCell& cell : Recog.RecognizedCells) EXPECT_EQ(cell, (TCell{gkEmpty, 1}));
}

} // namespace
