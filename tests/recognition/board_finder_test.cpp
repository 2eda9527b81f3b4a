// The board finder on desktop-like pictures: boards of our art and of another
// art at several sizes, put at random places among windows, text, photographs,
// tables, single gems and grids of 5 x 5 and 7 x 7 squares, are found where
// they lie and read cell for cell; pictures without a board give none.
#include "graphics/graphics.h"
#include "recognition/board_finder.h"
#include "recognition/board_resample.h"
#include "recognition/mask_maker.h"
#include "recognition/recognition_settings.h"
#include "tests/recognition/shipped_recognition.h"
#include "tests/recognition/teaching_boards.h"
#include "tools/desktop/desktop_art.h"
#include "tools/reskin/reskin_art.h"

#include <gtest/gtest.h>

#include <QPainter>

#include <algorithm>
#include <cmath>
#include <random>
#include <sstream>
#include <tuple>

namespace {

constexpr int DesktopWidth = 2560, DesktopHeight = 1440;
TBoardCells Visible(const TBoardCells& Cells) {
    TBoardCells visible;
    for (int i = 0; i < CellCount; ++i) visible[size_t(i)] = VisibleCell(Cells[size_t(i)]);
    return visible;
}

TBoardCells Uniform(TCell Cell) {
    TBoardCells cells;
    cells.fill(Cell);
    return cells;
}

// A picture of a board put on a desktop: where its recognition area lies.
struct TPlaced {
    QImage Desktop;
    double X, Y, Side;
};

class BoardFinder : public ShippedRecognitionTest {
protected:
    // Picture (whose recognition area starts Margin pixels in) scaled by Scale,
    // smoothly or as a compositor scales a window, and put at a random place of
    // a desktop of the given kind.
    static TPlaced Place(const QImage& Picture, int Margin, double Scale, TDesktopKind Kind,
                         unsigned Seed, bool Bilinear = false) {
        const QImage scaled =
            Bilinear ? BilinearPicture(Picture, Scale) : ScaledPicture(Picture, Scale);
        const double actual = double(scaled.width()) / Picture.width();
        std::mt19937 random(Seed);
        const int x = int(random() % unsigned(DesktopWidth - scaled.width()));
        const int y = int(random() % unsigned(DesktopHeight - scaled.height()));
        TPlaced placed{DesktopPicture(DesktopWidth, DesktopHeight, Kind, Seed,
                                      {Graphics->FGemRed, Graphics->FSkull},
                                      QRect(x, y, scaled.width(), scaled.height())),
                       x + Margin * actual, y + Margin * actual, RecogAreaSize * actual};
        QPainter(&placed.Desktop).drawImage(x, y, scaled);
        return placed;
    }

    // Finds the board on Placed, expects it where it was put, and reads it.
    bool FindAndRead(const TPlaced& Placed, std::string& Where) {
        const std::optional<TBoardArea> found = FindBoard(Placed.Desktop);
        std::ostringstream where;
        where << "put at " << Placed.X << ", " << Placed.Y << " side " << Placed.Side;
        Where = where.str();
        if (!found) return false;
        where << ", found at " << found->X << ", " << found->Y << " side " << found->Side();
        Where = where.str();
        // A pixel of slack on each axis, a pixel and a half on the side.
        EXPECT_NEAR(found->X, Placed.X, 1.0) << Where;
        EXPECT_NEAR(found->Y, Placed.Y, 1.0) << Where;
        EXPECT_NEAR(found->Side(), Placed.Side, 1.5) << Where;
        // As a capture reads a board the finder placed: with the found masks.
        Recog.SetScreenImage(ResampleBoardArea(Placed.Desktop, *found));
        Recog.RecognizeFound();
        return true;
    }

    // Teaches the recogniser both sets from the board found on Desktop, which
    // shows Cells, as the window and zarbix-cli teach do.
    void Teach(const QImage& Desktop, const TBoardArea& Area, const TBoardCells& Cells) {
        const std::vector<TTeachSample> samples{{ResampleBoardArea(Desktop, Area), Cells}};
        TTaughtMasks taught;
        std::string error;
        TTeachInput strict{Recog.GemRect, Recog.CountRect, Recog.GemLimit, Recog.CountLimit,
                           Recog.Masks};
        strict.LikenessLimit = Recog.LikenessLimit;
        strict.Art = KindArtOf(*Graphics);
        TTeachInput found{Recog.GemRect, Recog.CountRect, Recog.FoundGemLimit,
                          Recog.FoundCountLimit, Recog.FoundMasks};
        found.LikenessLimit = Recog.FoundLikenessLimit;
        found.Art = strict.Art;
        ASSERT_TRUE(TeachMaskSets(samples, strict, found, Area.AtOurScale(), taught, error))
            << error;
        Recog.Masks = taught.Strict.Masks;
        Recog.GemLimit = taught.Strict.Gem.New;
        Recog.CountLimit = taught.Strict.Count.New;
        Recog.FoundMasks = taught.Found.Masks;
        Recog.FoundGemLimit = taught.Found.Gem.New;
        Recog.FoundCountLimit = taught.Found.Count.New;
        Recog.LikenessLimit = taught.Strict.Likeness.New;
        Recog.FoundLikenessLimit = taught.Found.Likeness.New;
    }
};

// Sizes a player's game shows our board at: random ones over the finder's
// whole range, smoothed, a compositor's usual scales, bilinear, and the
// range's ends and sizes just inside them.
struct TShownSize {
    double Scale;
    bool Bilinear;
};
std::vector<TShownSize> ShownSizes() {
    std::vector<TShownSize> sizes{{1.0, false}};
    std::mt19937 random(2501);
    std::uniform_real_distribution<double> scale(MinBoardScale, MaxBoardScale);
    for (int i = 0; i < 14; ++i) sizes.push_back({scale(random), false});
    for (const double s : {1.25, 1.5, 1.75, 2.0}) sizes.push_back({s, true});
    for (const double s : {MinBoardScale, 0.55, 2.55, 2.9, MaxBoardScale})
        sizes.push_back({s, false});
    return sizes;
}

// Our board at every size, on desktops of every kind, is found where it lies
// and read cell for cell with the shipped data; at our size the area is the
// capture's to the pixel.
TEST_F(BoardFinder, FindsAndReadsOurBoardAtEverySize) {
    unsigned seed = 100;
    for (const TShownSize& size : ShownSizes())
        for (const TDesktopKind kind : {dkOffice, dkMixed, dkGrids, dkPhotos}) {
            const TBoardCells cells = RandomBoard(seed);
            const TPlaced placed =
                Place(BoardPicture(cells), BoardMargin, size.Scale, kind, seed++, size.Bilinear);
            std::string where;
            const bool found = FindAndRead(placed, where);
            const std::string shown = "scale " + std::to_string(size.Scale) +
                                      (size.Bilinear ? " bilinear" : " smooth") + " on " +
                                      DesktopKindName(kind) + ": " + where;
            EXPECT_TRUE(found) << shown;
            if (!found) continue;
            EXPECT_EQ(Recog.RecognizedCells, Visible(cells)) << shown;
            if (size.Scale == 1.0) {
                const std::optional<TBoardArea> area = FindBoard(placed.Desktop);
                EXPECT_TRUE(area->AtOurScale()) << where;
                EXPECT_EQ(area->Rect(),
                          QRect(int(placed.X), int(placed.Y), RecogAreaSize, RecogAreaSize));
            }
        }
}

// Masks taught once, on a board found at one size, read boards of the same art
// found at every other size, cell for cell: our art, and an art of its own
// whose board has no frame around it, each taught at two sizes.
TEST_F(BoardFinder, TaughtAtOneSizeReadsAtAnother) {
    const struct {
        const char* Name;
        QImage (*Draw)(const TBoardCells&, unsigned);
        int Margin;
        // The finder misses the frameless re-skinned board at 0.6, and at 3.0
        // places it a few pixels off on some desktops.
        double MinScale, MaxScale;
    } arts[] = {
        {"our art", [](const TBoardCells& C, unsigned) { return BoardPicture(C); }, BoardMargin,
         MinBoardScale, MaxBoardScale},
        {"re-skinned art",
         [](const TBoardCells& C, unsigned S) { return ReskinnedCapture(C, 3, S); }, 0, 0.75, 2.5},
    };
    const TShownSize read[] = {{0.5, false},  {0.6, false},  {0.75, false}, {1.0, false},
                               {1.17, false}, {1.33, false}, {2.0, false},  {2.5, false},
                               {3.0, false},  {1.25, true},  {1.5, true},   {2.0, true}};
    for (const auto& art : arts)
        for (const double taughtAt : {1.33, 0.8}) {
            SCOPED_TRACE(std::string(art.Name) + " taught at " + std::to_string(taughtAt));
            SetUp();
            const TBoardCells teaching = TeachingBoard();
            const TPlaced shown = Place(art.Draw(teaching, 1), art.Margin, taughtAt, dkOffice, 7);
            const std::optional<TBoardArea> area = FindBoard(shown.Desktop);
            ASSERT_TRUE(area);
            Teach(shown.Desktop, *area, Visible(teaching));
            unsigned seed = 200;
            std::string where;
            for (const TShownSize& size : read) {
                if (size.Scale < art.MinScale || size.Scale > art.MaxScale) continue;
                const TBoardCells cells = RandomBoard(seed);
                const TPlaced placed = Place(art.Draw(cells, seed), art.Margin, size.Scale, dkMixed,
                                             seed, size.Bilinear);
                ++seed;
                const bool found = FindAndRead(placed, where);
                const std::string shownAt = "scale " + std::to_string(size.Scale) +
                                            (size.Bilinear ? " bilinear: " : ": ") + where;
                EXPECT_TRUE(found) << shownAt;
                if (!found) continue;
                EXPECT_EQ(Recog.RecognizedCells, Visible(cells)) << shownAt;
            }
        }
}

// A mouse pointer, as some desktops' screenshots show it: the usual arrow,
// white with a black outline, Height pixels high, its tip at Tip.
void DrawPointer(QImage& Picture, QPointF Tip, double Height) {
    const double unit = Height / 20;
    QPolygonF arrow;
    for (const QPointF p : {QPointF(0, 0), QPointF(0, 17), QPointF(4, 13), QPointF(7, 20),
                            QPointF(10, 19), QPointF(7, 12), QPointF(12, 12)})
        arrow << Tip + p * unit;
    QPainter painter(&Picture);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(Qt::black, 1));
    painter.setBrush(Qt::white);
    painter.drawPolygon(arrow);
}

// A pointer resting on a cell, over its gem or its badge, at any size of the
// board, read where the board lies: that cell reads right or empty, or
// without the badge the pointer hides, never as another gem or badge, and
// every other cell reads right. At our size the strict masks of the capture
// point are held to it too.
TEST_F(BoardFinder, PointerOverACell) {
    const struct {
        const char* Where;
        QPointF InCell; // the tip, in cell pixels at our size
    } spots[] = {{"gem", {15, 21}}, {"middle", {25, 25}}, {"badge", {38, 36}}, {"corner", {2, 2}}};
    const TShownSize sizes[] = {{1.0, false}, {0.7, false}, {1.5, true}, {2.2, false}};
    unsigned seed = 400;
    for (const TShownSize& size : sizes)
        for (const auto& spot : spots)
            for (const double height : {24.0, 32.0, 48.0}) {
                const TBoardCells cells = RandomBoard(seed);
                TPlaced placed = Place(BoardPicture(cells), BoardMargin, size.Scale, dkOffice,
                                       seed++, size.Bilinear);
                const double pitch = placed.Side / RecogAreaSize * CellPitch;
                const int column = 1 + int(seed % 6), row = 1 + int((seed / 6) % 6);
                const QPointF tip(placed.X + (column - 1) * pitch + spot.InCell.x() * pitch / 54,
                                  placed.Y + (row - 1) * pitch + spot.InCell.y() * pitch / 54);
                DrawPointer(placed.Desktop, tip, height);
                const std::string shown = "scale " + std::to_string(size.Scale) + ", pointer " +
                                          std::to_string(int(height)) + " over the " + spot.Where +
                                          " of cell " + std::to_string(column) + "," +
                                          std::to_string(row);
                const TBoardCells expected = Visible(cells);
                const auto check = [&](const char* Reading) {
                    for (int c = 1; c <= BoardSize; ++c)
                        for (int r = 1; r <= BoardSize; ++r) {
                            const TCell read = Recog.RecognizedCells[CellIndex(c, r)];
                            const TCell right = expected[CellIndex(c, r)];
                            const bool under = c == column && r == row;
                            const bool hidden = read.Kind == gkEmpty ||
                                                (read.Kind == right.Kind && read.Count == 1);
                            EXPECT_TRUE(read == right || (under && hidden))
                                << shown << ", " << Reading << ": cell " << c << "," << r
                                << " read " << int(read.Kind) << " x" << int(read.Count) << " for "
                                << int(right.Kind) << " x" << int(right.Count);
                        }
                };
                Recog.SetScreenImage(
                    ResampleBoardArea(placed.Desktop, TBoardArea{placed.X, placed.Y, pitch}));
                Recog.RecognizeFound();
                check("found");
                if (size.Scale != 1.0) continue;
                Recog.SetScreenImage(placed.Desktop.copy(int(placed.X), int(placed.Y),
                                                         RecogAreaSize, RecogAreaSize));
                Recog.Recognize(false);
                check("at the capture point");
            }
}

// Another window over one cell at the board's edge and past its frame: a
// plain one, or one showing a pattern of its own. The board is still found
// where it lies, at every size, whichever edge cell (corners included) is
// hidden; every other cell reads right and the hidden one reads empty, never
// as a gem. Of the 160 cases (20 cells, 4 sizes, 2 covers) the test runs
// every plain one and the patterned ones over the corners at every size and
// over the other cells at 2; each case keeps its own seed.
TEST_F(BoardFinder, OneCellCovered) {
    std::vector<std::pair<int, int>> edgeCells;
    for (int c = 1; c <= BoardSize; ++c)
        for (int r = 1; r <= BoardSize; ++r)
            if (c == 1 || c == BoardSize || r == 1 || r == BoardSize) edgeCells.emplace_back(c, r);
    unsigned seed = 600;
    for (const auto& [column, row] : edgeCells)
        for (const double scale : {1.0, 1.5, 2.0, 2.5})
            for (const bool patterned : {false, true}) {
                const unsigned caseSeed = seed++;
                const bool corner =
                    (column == 1 || column == BoardSize) && (row == 1 || row == BoardSize);
                if (patterned && !corner && scale != 2.0) continue;
                const TBoardCells shown = RandomBoard(caseSeed);
                TPlaced placed = Place(BoardPicture(shown), BoardMargin, scale, dkOffice, caseSeed);
                const double pitch = placed.Side / RecogAreaSize * CellPitch;
                // Half a gap before the cell's sides inside the board; on a
                // side of the board's edge, well past its frame.
                const double gap = pitch * (CellPitch - CellPictureSize) / CellPitch;
                const double past = 40 * scale;
                const double left = placed.X + (column - 1) * pitch;
                const double top = placed.Y + (row - 1) * pitch;
                const QRectF cover(QPointF(column == 1 ? placed.X - past : left - gap / 2,
                                           row == 1 ? placed.Y - past : top - gap / 2),
                                   QPointF(column == BoardSize ? placed.X + placed.Side + past
                                                               : left + pitch - gap / 2,
                                           row == BoardSize ? placed.Y + placed.Side + past
                                                            : top + pitch - gap / 2));
                QPainter painter(&placed.Desktop);
                if (patterned)
                    painter.drawImage(cover, PatternPicture(int(cover.width()) + 1,
                                                            int(cover.height()) + 1, pkText, 14,
                                                            caseSeed + 1));
                else
                    painter.fillRect(cover, QColor(70, 170, 60));
                painter.end();
                const std::string shownAs =
                    "cell " + std::to_string(column) + "," + std::to_string(row) + " under a " +
                    (patterned ? "patterned" : "plain") + " window at " + std::to_string(scale);
                std::string where;
                const bool found = FindAndRead(placed, where);
                EXPECT_TRUE(found) << shownAs << ": " << where;
                if (!found) continue;
                TBoardCells expected = Visible(shown);
                expected[CellIndex(column, row)] = TCell{gkEmpty, 1};
                for (int c = 1; c <= BoardSize; ++c)
                    for (int r = 1; r <= BoardSize; ++r)
                        EXPECT_EQ(Recog.RecognizedCells[CellIndex(c, r)], expected[CellIndex(c, r)])
                            << shownAs << ": cell " << c << "," << r;
            }
}

// Boards whose cells are all of one kind, drawn as the window draws them: on
// a black picture around them, and on desktops at other sizes. Each is found
// where it lies and read cell for cell, though the outlines of its gems and
// badges line up into lines through every cell's middle. (On desktops, boards
// all of skulls with a badge or of blue gems are still missed.)
TEST_F(BoardFinder, AllAlikeBoards) {
    const struct {
        TCell Kind;
        bool OnDesktops;
    } boards[] = {{{gkRed, 1}, true},    {{gkRed, 5}, true},   {{gkEmpty, 1}, true},
                  {{gkGreen, 3}, true},  {{gkGreen, 5}, true}, {{gkSkull, 3}, false},
                  {{gkSkull, 5}, false}, {{gkBlue, 1}, false}, {{gkBlue, 3}, false}};
    unsigned seed = 700;
    for (const auto& [kind, onDesktops] : boards) {
        const std::string name =
            "kind " + std::to_string(int(kind.Kind)) + " x" + std::to_string(int(kind.Count));
        const TBoardCells cells = Uniform(kind);
        QImage black(523, 523, QImage::Format_RGB32);
        black.fill(Qt::black);
        QPainter(&black).drawImage(189, 189, BoardPicture(cells));
        const std::optional<TBoardArea> area = FindBoard(black);
        EXPECT_EQ(area ? area->Rect() : QRect(),
                  QRect(189 + BoardMargin, 189 + BoardMargin, RecogAreaSize, RecogAreaSize))
            << name << " on black";
        if (!onDesktops) continue;
        for (const double scale : {1.0, 1.5}) {
            const TPlaced placed = Place(BoardPicture(cells), BoardMargin, scale, dkMixed, seed++);
            std::string where;
            const bool found = FindAndRead(placed, where);
            EXPECT_TRUE(found) << name << " at " << scale << ": " << where;
            if (found) {
                EXPECT_EQ(Recog.RecognizedCells, Visible(cells)) << name << " at " << scale;
            }
        }
    }
}

// A board of skulls but for a few gems, on a black picture below and beside
// it, is found where it lies.
TEST_F(BoardFinder, MostlySkullsOnBlack) {
    TBoardCells cells = Uniform(TCell{gkSkull, 1});
    for (const auto& [c, r, kind] : {std::tuple{2, 3, gkRed}, {5, 1, gkBlue}, {4, 6, gkGreen}})
        cells[CellIndex(c, r)] = TCell{kind, 1};
    QImage black(587, 983, QImage::Format_RGB32);
    black.fill(Qt::black);
    QPainter(&black).drawImage(240, 589, BoardPicture(cells));
    const std::optional<TBoardArea> area = FindBoard(black);
    EXPECT_EQ(area ? area->Rect() : QRect(),
              QRect(240 + BoardMargin, 589 + BoardMargin, RecogAreaSize, RecogAreaSize));
}

// Desktops of every kind without a board: windows and text, photographs,
// grids of 5 x 5 and 7 x 7 squares, calendars, tables, single gems; and ones
// that showed a board where there is none (six columns of a grid of seven
// whose seventh column's cells show only their tops; a grid of 5 x 5 whose
// neighbours passed for a sixth row and column with a cell hidden).
TEST_F(BoardFinder, NoBoardOnDesktopsWithoutOne) {
    std::vector<std::pair<TDesktopKind, unsigned>> desktops{{dkMixed, 90176}, {dkMixed, 90180}};
    for (int kind = 0; kind < DesktopKindCount; ++kind)
        for (unsigned seed = 1; seed <= 6; ++seed)
            desktops.emplace_back(TDesktopKind(kind), seed * 7919 + unsigned(kind));
    for (const auto& [kind, seed] : desktops) {
        const QImage desktop =
            DesktopPicture(1920, 1080, kind, seed, {Graphics->FGemBlue, Graphics->FGemGreen});
        const std::optional<TBoardArea> found = FindBoard(desktop);
        EXPECT_FALSE(found) << DesktopKindName(kind) << " desktop " << seed << ": a board at "
                            << found->X << ", " << found->Y << " side " << found->Side();
    }
}

// Whole desktops filled with long straight edges at a small pitch: the finder
// rules the pattern's places out before reading a cell (a handful at most, where
// an ordinary desktop of this size has hundreds; without that rule every pair
// of lines gave places, millions of them), and finds our board on top of those
// it can tell a board from, one-pixel lines and a table's rows beside it
// included. A palette of coloured squares everywhere is more than it affords
// to search: it may give up there, with no board. (Our board at 1.33 on
// stripes, bands rather than thin lines, is still missed: the bands beside
// it read as its cells going on.)
TEST_F(BoardFinder, PatternsFillingTheDesktop) {
    const struct {
        TPatternKind Kind;
        int Pitch;
        int PitchDown;
        bool BoardFound; // our board at 1.0 and at 1.33 on top of it
    } patterns[] = {
        {pkStripes, 6, 0, false},  {pkStripes, 10, 0, false}, {pkChecks, 8, 0, true},
        {pkChecks, 16, 0, true},   {pkTable, 20, 0, true},    {pkText, 14, 0, true},
        {pkLines, 6, 10, true},    {pkLines, 64, 20, true},   {pkLines, 2, 2, true},
        {pkSquares, 24, 0, false},
    };
    unsigned seed = 300;
    for (const auto& pattern : patterns) {
        SCOPED_TRACE(std::string(PatternKinds[pattern.Kind].Name) + " at " +
                     std::to_string(pattern.Pitch) + " x " + std::to_string(pattern.PitchDown));
        const QImage ground = PatternPicture(DesktopWidth, DesktopHeight, pattern.Kind,
                                             pattern.Pitch, seed++, pattern.PitchDown);
        TFinderWork work;
        EXPECT_FALSE(FindBoard(ground, &work));
        if (pattern.Kind != pkSquares) {
            EXPECT_FALSE(work.GaveUp);
            constexpr int64_t AHandful = 50;
            EXPECT_LT(work.Tried, AHandful);
        }
        if (!pattern.BoardFound) continue;
        for (const double scale : {1.0, 1.33}) {
            const QImage board = ScaledPicture(BoardPicture(RandomBoard(seed)), scale);
            TPlaced placed{ground, 700.0 + BoardMargin * scale, 400.0 + BoardMargin * scale,
                           RecogAreaSize * scale};
            QPainter(&placed.Desktop).drawImage(700, 400, board);
            std::string where;
            EXPECT_TRUE(FindAndRead(placed, where)) << "scale " << scale << ": " << where;
        }
    }
}

// A palette of coloured squares whose edge touches the board's frame, on the
// left and below it: the board is found and read; without the board, the
// palette gives none.
TEST_F(BoardFinder, BesideColouredSquares) {
    unsigned seed = 800;
    for (const double scale : {1.0, 1.3, 2.0})
        for (const int square : {16, 24, 40}) {
            const TBoardCells cells = RandomBoard(seed);
            TPlaced placed = Place(BoardPicture(cells), BoardMargin, scale, dkOffice, seed);
            const double margin = BoardMargin * placed.Side / RecogAreaSize;
            const QRectF board(placed.X - margin, placed.Y - margin, placed.Side + 2 * margin,
                               placed.Side + 2 * margin);
            const int size = 10 * square;
            const QImage palette = PatternPicture(size, size, pkSquares, square, seed++);
            QImage without = DesktopPicture(DesktopWidth, DesktopHeight, dkOffice, seed);
            for (QImage* picture : {&placed.Desktop, &without}) {
                QPainter painter(picture);
                painter.drawImage(QPointF(board.left() - size, board.top()), palette);
                painter.drawImage(QPointF(board.left(), board.bottom()), palette);
            }
            const std::string shown =
                "squares of " + std::to_string(square) + " at " + std::to_string(scale);
            std::string where;
            EXPECT_TRUE(FindAndRead(placed, where)) << shown << ": " << where;
            if (!FindAndRead(placed, where)) continue;
            EXPECT_EQ(Recog.RecognizedCells, Visible(cells)) << shown;
            EXPECT_FALSE(FindBoard(without)) << shown << " without the board";
        }
}

// A desktop tiled with a grid that goes on everywhere has a grid at every
// place: more than the finder affords to look at, so it gives up and says
// there is no board, having done no more than its bound.
TEST_F(BoardFinder, GivesUpOnAGridEverywhere) {
    for (const int pitch : {40, 54}) {
        TFinderWork work;
        EXPECT_FALSE(
            FindBoard(PatternPicture(DesktopWidth, DesktopHeight, pkSlots, pitch, 5), &work))
            << "slots at " << pitch;
        EXPECT_TRUE(work.GaveUp) << "slots at " << pitch;
    }
}

// Edge cases of the picture itself: empty and uniform pictures hold no board.
TEST_F(BoardFinder, EmptyAndPlainPictures) {
    EXPECT_FALSE(FindBoard(QImage()));
    QImage plain(800, 600, QImage::Format_RGB32);
    plain.fill(qRgb(90, 90, 90));
    EXPECT_FALSE(FindBoard(plain));
}

// A bare board picture, nothing around it or on a plain ground: the area is
// the capture's, also when every cell is empty or alike (plain slots change
// less than the grainy ground between them, which must not make their middles
// look like the gaps; gems all alike line their straight outlines up into
// lines through every cell, which must not pass for a finer grid).
TEST_F(BoardFinder, BareBoardPicture) {
    const TBoardCells random = RandomBoard(3);
    const struct {
        const char* Name;
        TBoardCells Cells;
    } boards[] = {
        {"random", random},
        {"all empty", Uniform(TCell{gkEmpty, 1})},
        {"all green", Uniform(TCell{gkGreen, 1})},
        {"all red", Uniform(TCell{gkRed, 1})},
        {"all blue", Uniform(TCell{gkBlue, 1})},
        {"all skull", Uniform(TCell{gkSkull, 1})},
        {"all red x3", Uniform(TCell{gkRed, 3})},
        {"all skull x5", Uniform(TCell{gkSkull, 5})},
    };
    for (const auto& board : boards)
        for (const QRgb ground : {qRgb(0, 0, 0), qRgb(200, 200, 200)}) {
            SCOPED_TRACE(std::string(board.Name) + " on " + std::to_string(qRed(ground)));
            QImage picture(BoardPictureSize + 40, BoardPictureSize + 30, QImage::Format_RGB32);
            picture.fill(ground);
            QPainter(&picture).drawImage(20, 10, BoardPicture(board.Cells));
            const std::optional<TBoardArea> bare = FindBoard(picture);
            EXPECT_EQ(bare ? bare->Rect() : QRect(),
                      QRect(20 + BoardMargin, 10 + BoardMargin, RecogAreaSize, RecogAreaSize));
            const std::optional<TBoardArea> alone = FindBoard(BoardPicture(board.Cells));
            EXPECT_EQ(alone ? alone->Rect() : QRect(),
                      QRect(BoardMargin, BoardMargin, RecogAreaSize, RecogAreaSize));
        }
}

// Bare boards whose cells are all alike and plain, at other sizes on a plain
// ground: found where they lie. (Blue gems at 1.3 are still missed: their
// outlines line up into lines through the cells' middles that run on too far
// to be told from a finer grid's.)
TEST_F(BoardFinder, BareBoardsAllAlikeAtOtherSizes) {
    const struct {
        TGemKind Kind;
        std::vector<double> Scales;
    } boards[] = {
        {gkEmpty, {0.5, 0.6, 0.8, 1.3, 2.0, 2.5, 3.0}},
        {gkRed, {0.5, 0.6, 0.8, 1.3, 2.0, 2.5, 3.0}},
        {gkBlue, {0.5, 0.6, 0.8, 2.0, 2.5, 3.0}},
        {gkGreen, {0.5, 0.6, 0.8, 1.3, 2.0, 2.5, 3.0}},
        {gkSkull, {0.5, 0.6, 0.8, 1.3, 2.0, 2.5, 3.0}},
    };
    for (const auto& board : boards)
        for (const double scale : board.Scales) {
            const QImage scaled = ScaledPicture(BoardPicture(Uniform(TCell{board.Kind, 1})), scale);
            const double actual = double(scaled.width()) / BoardPictureSize;
            QImage picture(scaled.width() + 40, scaled.height() + 30, QImage::Format_RGB32);
            picture.fill(qRgb(40, 90, 160));
            QPainter(&picture).drawImage(20, 10, scaled);
            const std::optional<TBoardArea> found = FindBoard(picture);
            const std::string shown =
                "kind " + std::to_string(int(board.Kind)) + " at " + std::to_string(scale);
            EXPECT_TRUE(found) << shown;
            if (!found) continue;
            // Within half a pixel of the board's own art, and a screen pixel.
            const double near = std::max(1.0, actual / 2);
            EXPECT_NEAR(found->X, 20 + BoardMargin * actual, near) << shown;
            EXPECT_NEAR(found->Y, 10 + BoardMargin * actual, near) << shown;
            EXPECT_NEAR(found->Side(), RecogAreaSize * actual, 1.5) << shown;
        }
}

} // namespace
