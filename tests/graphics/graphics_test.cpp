#include "graphics/graphics.h"

#include "settings/options.h"
#include "tests/support/board_picture.h"
#include "tests/support/temp_folder.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFontMetrics>
#include <QPainter>

#include <gtest/gtest.h>

#include <string>
#include <sys/stat.h>
#include <variant>

namespace {

// A fake data folder: every picture a solid colour of its own, the row icons
// each of its own width, so positions can be read back from pixel colours.
struct TFakePicture {
    const char* FileName;
    int Width, Height;
    QRgb Colour;
};
const TFakePicture FakePictures[] = {
    {"field.jpg", 334, 334, qRgb(128, 128, 128)},
    {"gem_red.png", 51, 51, qRgb(255, 0, 0)},
    {"gem_blue.png", 51, 51, qRgb(0, 0, 255)},
    {"gem_green.png", 51, 51, qRgb(0, 255, 0)},
    {"skull.png", 51, 51, qRgb(255, 255, 255)},
    {"gem_red_small.png", 10, 16, qRgb(200, 0, 0)},
    {"gem_blue_small.png", 11, 16, qRgb(0, 0, 200)},
    {"gem_green_small.png", 12, 16, qRgb(0, 200, 0)},
    {"skull_small.png", 13, 16, qRgb(200, 200, 200)},
    {"turn_small.png", 20, 16, qRgb(200, 200, 0)},
    {"Aim.png", 51, 51, qRgb(10, 20, 30)},
    {"x3.png", 20, 20, qRgb(255, 255, 0)},
    {"x5.png", 18, 18, qRgb(255, 0, 255)},
    {"mask_x3.bmp", 51, 51, qRgb(1, 2, 3)},
    {"mask_x5.bmp", 51, 51, qRgb(4, 5, 6)},
    {"mask_gem_red.bmp", 51, 51, qRgb(7, 8, 9)},
    {"mask_gem_blue.bmp", 51, 51, qRgb(10, 11, 12)},
    {"mask_gem_green.bmp", 51, 51, qRgb(13, 14, 15)},
    {"mask_skull.bmp", 51, 51, qRgb(16, 17, 18)},
    {"spell_vlast_small.png", 14, 16, qRgb(100, 0, 100)},
    {"spell_haos_small.png", 15, 16, qRgb(0, 100, 100)},
    {"spell_detonation_small.png", 9, 16, qRgb(250, 120, 0)},
    {"combo_exchange_small.png", 8, 16, qRgb(60, 60, 60)},
    {"spell_shift_small.png", 7, 16, qRgb(0, 60, 160)},
    {"separator.png", 5, 16, qRgb(30, 30, 30)},
    {"spell_alternate_small.png", 6, 16, qRgb(160, 60, 0)},
    {"spell_ritual_small.png", 4, 16, qRgb(90, 0, 30)},
    {"spell_blood_small.png", 3, 16, qRgb(150, 0, 0)},
    {"found_mask_x3.bmp", 51, 51, qRgb(19, 20, 21)},
    {"found_mask_x5.bmp", 51, 51, qRgb(22, 23, 24)},
    {"found_mask_gem_red.bmp", 51, 51, qRgb(25, 26, 27)},
    {"found_mask_gem_blue.bmp", 51, 51, qRgb(28, 29, 30)},
    {"found_mask_gem_green.bmp", 51, 51, qRgb(31, 32, 33)},
    {"found_mask_skull.bmp", 51, 51, qRgb(34, 35, 36)},
};

const char* FormatOf(const QString& FileName) {
    return FileName.endsWith(".jpg") ? "JPEG" : FileName.endsWith(".bmp") ? "BMP" : "PNG";
}

class GraphicsTest : public ::testing::Test {
protected:
    void SetUp() override {
        for (const TFakePicture& p : FakePictures) {
            QImage image(p.Width, p.Height, QImage::Format_ARGB32);
            image.fill(p.Colour);
            ASSERT_TRUE(image.save(Path(p.FileName), FormatOf(p.FileName))) << p.FileName;
        }
    }
    QString Path(const char* FileName) const {
        return QString::fromStdString((FDir / FileName).string());
    }
    std::string Dir() const { return FDir.Path().string() + "/"; }

    const TTempFolder FDir{"zarbix_graphics"};
};

TEST_F(GraphicsTest, LoadsEveryPictureInLoadOrder) {
    TzbxGraphics graphics;
    std::string error = "stale";
    ASSERT_TRUE(graphics.LoadImages(FDir.Path().string(), error)) << error;
    EXPECT_EQ(error, "");
    EXPECT_EQ(graphics.FDataDir, Dir()); // a separator is added
    ASSERT_EQ(std::size(FakePictures), PictureFiles.size());
    for (size_t i = 0; i < PictureFiles.size(); ++i) {
        const QImage& picture = graphics.*PictureFiles[i].Field;
        EXPECT_STREQ(PictureFiles[i].FileName, FakePictures[i].FileName);
        EXPECT_EQ(picture.size(), QSize(FakePictures[i].Width, FakePictures[i].Height))
            << FakePictures[i].FileName;
    }
    EXPECT_EQ(graphics.FMaskSkull.format(), QImage::Format_RGB32);
    EXPECT_EQ(graphics.FMaskSkull.pixel(25, 25), qRgb(16, 17, 18));
    // The two sets of masks stay apart.
    EXPECT_EQ(MasksOf(graphics)[miSkull].pixel(25, 25), qRgb(16, 17, 18));
    EXPECT_EQ(MasksOf(graphics, muFound)[miSkull].pixel(25, 25), qRgb(34, 35, 36));
    EXPECT_EQ(MasksOf(graphics, muFound)[miX3].pixel(25, 25), qRgb(19, 20, 21));
    EXPECT_STREQ(MaskFileName(miGemBlue, muFound), "found_mask_gem_blue.bmp");
    EXPECT_EQ(graphics.FGemRed.pixel(0, 0), qRgb(255, 0, 0));
}

// The first failure stops loading: earlier pictures stay, it and the rest are absent.
TEST_F(GraphicsTest, FirstLoadFailureLeavesLaterPicturesAbsent) {
    struct TCase {
        const char* FileName;
        enum { Missing, WrongFormat, Garbage } Fault;
        const char* Reason; // expected after "<path>: "
    };
    const TCase cases[] = {
        {"separator.png", TCase::Missing, "No such file or directory"},
        {"field.jpg", TCase::WrongFormat, nullptr}, // a PNG named .jpg
        {"mask_gem_blue.bmp", TCase::Garbage, nullptr},
        {"spell_blood_small.png", TCase::Missing, "No such file or directory"},
        {"found_mask_skull.bmp", TCase::Garbage, nullptr},
    };
    for (const TCase& c : cases) {
        SetUp();
        SCOPED_TRACE(c.FileName);
        QFile::remove(Path(c.FileName));
        if (c.Fault == TCase::WrongFormat) {
            QImage png(334, 334, QImage::Format_ARGB32);
            png.fill(Qt::red);
            ASSERT_TRUE(png.save(Path(c.FileName), "PNG"));
        } else if (c.Fault == TCase::Garbage) {
            QFile file(Path(c.FileName));
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            file.write("BM this is not a bitmap");
        }
        int calls = 0;
        std::string message;
        const TzbxGraphics graphics(Dir(), [&](const std::string& Message) {
            ++calls;
            message = Message;
        });
        EXPECT_EQ(calls, 1);
        const std::string prefix =
            "Ошибка загрузки изображений: Cannot load " + Path(c.FileName).toStdString() + ": ";
        EXPECT_EQ(message.substr(0, prefix.size()), prefix) << message;
        EXPECT_GT(message.size(), prefix.size()) << "the reader's reason follows";
        if (c.Reason) {
            EXPECT_EQ(message.substr(prefix.size()), c.Reason);
        }
        bool failed = false;
        for (const TPictureFile& file : PictureFiles) {
            failed = failed || std::string(file.FileName) == c.FileName;
            EXPECT_EQ((graphics.*file.Field).isNull(), failed) << file.FileName;
        }
    }
}

// A file that is not what its role needs is refused by name, saying what was
// expected and what was found, before anything reads a board with it.
TEST_F(GraphicsTest, BrokenFilesAreRefusedWithWhatWasExpected) {
    const auto picture = [](int Width, int Height, const char* Format) {
        QImage image(Width, Height, QImage::Format_RGB32);
        image.fill(Qt::gray);
        QByteArray bytes;
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        image.save(&buffer, Format);
        return bytes;
    };
    const QByteArray mask = picture(51, 51, "BMP"), gem = picture(51, 51, "PNG");
    const std::string maskSize = std::to_string(mask.size());
    const struct {
        const char* FileName;
        QByteArray Bytes; // empty: a pipe, or a folder when Folder
        bool Folder;
        std::string Reason;
    } cases[] = {
        {"mask_gem_blue.bmp", picture(5, 3, "BMP"), false,
         "expected a mask of 51 x 51 pixels, found 5 x 3 pixels"},
        {"found_mask_skull.bmp", picture(1, 200, "BMP"), false,
         "expected a mask of 51 x 51 pixels, found 1 x 200 pixels"},
        {"mask_gem_green.bmp", picture(1000, 1000, "BMP"), false,
         "expected a mask of 51 x 51 pixels, found 1000 x 1000 pixels"},
        {"mask_x3.bmp", picture(1200, 1200, "BMP"), false,
         "expected at most 4194304 bytes, found more"},
        {"mask_x5.bmp", mask.left(100), false,
         "cut off: expected " + maskSize + " bytes, found 100 bytes"},
        {"mask_skull.bmp", mask.left(4000), false,
         "cut off: expected " + maskSize + " bytes, found 4000 bytes"},
        {"mask_gem_red.bmp", mask.left(20), false, "cut off: no whole BMP header in its 20 bytes"},
        {"mask_gem_red.bmp", {}, false, "expected a regular file, found a pipe"},
        {"found_mask_x3.bmp", {}, true, "expected a regular file, found a folder"},
        {"gem_red.png", gem.left(gem.size() - 12), false,
         "cut off: no end of PNG data in its " + std::to_string(gem.size() - 12) + " bytes"},
        {"skull.png", picture(3000, 3000, "PNG"), false,
         "expected a cell picture of at most 63 x 63 pixels, found 3000 x 3000 pixels"},
        {"x5.png", picture(20, 22, "PNG"), false,
         "expected a square badge of at most 51 x 51 pixels, square, found 20 x 22 pixels"},
        {"turn_small.png", picture(24, 16, "PNG"), false,
         "expected a small icon of at most 23 x 16 pixels, found 24 x 16 pixels"},
        {"gem_red_small.png", picture(16, 17, "PNG"), false,
         "expected a small icon of at most 32 x 16 pixels, found 16 x 17 pixels"},
        {"gem_blue.png", picture(51, 51, "BMP"), false,
         "expected a PNG picture, found no PNG signature in its " + maskSize + " bytes"},
        {"field.jpg", picture(100, 334, "JPEG"), false,
         "expected a board background of from 334 x 334 pixels to 1024 x 1024 pixels, found "
         "100 x 334 pixels"},
        {"field.jpg", picture(334, 334, "JPEG").chopped(2), false,
         "cut off: no end of JPEG data in its " +
             std::to_string(picture(334, 334, "JPEG").size() - 2) + " bytes"},
    };
    for (const auto& c : cases) {
        SetUp();
        SCOPED_TRACE(c.Reason);
        const QString path = Path(c.FileName);
        QFile::remove(path);
        if (c.Folder)
            ASSERT_TRUE(QDir().mkdir(path));
        else if (c.Bytes.isEmpty())
            ASSERT_EQ(mkfifo(path.toLocal8Bit().constData(), 0600), 0);
        else
            WriteText(path.toStdString(), c.Bytes.toStdString());
        TzbxGraphics graphics;
        std::string error;
        EXPECT_FALSE(graphics.LoadImages(Dir(), error));
        EXPECT_EQ(error, "Ошибка загрузки изображений: Cannot load " + path.toStdString() + ": " +
                             c.Reason);
        EXPECT_TRUE((graphics.*MaskField(miSkull, muFound)).isNull());
        QFile::remove(path);
        QDir().rmdir(path);
    }
}

// A broken file of the user's own gives way to the shipped one, and is told;
// only a broken shipped file stops the loading.
TEST_F(GraphicsTest, BrokenUserFilesGiveWayToTheShippedOnes) {
    const TTempFolder user("zarbix_graphics_user");
    const TDataPaths paths{Dir(), user.Path().string() + "/"};
    WriteText(user / "mask_gem_blue.bmp", "BM");
    QImage good(51, 51, QImage::Format_RGB32);
    good.fill(qRgb(90, 91, 92));
    ASSERT_TRUE(good.save(QString::fromStdString((user / "mask_skull.bmp").string()), "BMP"));
    TzbxGraphics graphics;
    std::string error;
    ASSERT_TRUE(graphics.LoadImages(paths, error)) << error;
    EXPECT_EQ(graphics.FMaskGemBlue.pixel(25, 25), qRgb(10, 11, 12)); // the shipped one
    EXPECT_EQ(graphics.FMaskSkull.pixel(25, 25), qRgb(90, 91, 92));   // the user's own
    ASSERT_EQ(graphics.LoadProblems.size(), 1u);
    EXPECT_EQ(DescribeLoadProblem(graphics.LoadProblems[0]),
              "Cannot load " + paths.UserPath("mask_gem_blue.bmp") +
                  ": cut off: no whole BMP header in its 2 bytes; using " +
                  paths.ShippedPath("mask_gem_blue.bmp"));

    // Asked to stop instead, as the command line is, it stops there.
    TzbxGraphics strict;
    EXPECT_FALSE(strict.LoadPictures(paths, {}, TzbxGraphics::bfStop, error));
    EXPECT_EQ(error, paths.UserPath("mask_gem_blue.bmp") +
                         ": cut off: no whole BMP header in its 2 bytes");
    // Only the pictures asked for are read.
    TzbxGraphics some;
    EXPECT_TRUE(some.LoadPictures(
        paths, [](const TPictureFile& File) { return File.Role == prCell; }, TzbxGraphics::bfStop,
        error))
        << error;
    EXPECT_FALSE(some.FGemRed.isNull());
    EXPECT_TRUE(some.FMaskSkull.isNull());
}

TEST_F(GraphicsTest, NoErrorReportedWhenAllLoad) {
    int calls = 0;
    const TzbxGraphics graphics(Dir(), [&](const std::string&) { ++calls; });
    EXPECT_EQ(calls, 0);
    EXPECT_FALSE(graphics.FSmallBlood.isNull());
    EXPECT_FALSE(graphics.FFoundMaskSkull.isNull());
}

// Unread cells are marked over their own squares and nowhere else; an empty
// set changes nothing.
TEST_F(GraphicsTest, UnreadMarksStayOnTheirCells) {
    const TzbxGraphics graphics(Dir());
    TBoardCells cells{};
    cells.fill(TCell{gkRed, 1});
    const QImage board = DrawnBoard(graphics, cells);
    QImage marked = board.copy();
    {
        QPainter painter(&marked);
        graphics.DrawUnreadMarks(painter, TCellSet());
    }
    EXPECT_EQ(marked, board);
    TCellSet unread;
    unread.set(size_t(CellIndex(2, 3)));
    unread.set(size_t(CellIndex(6, 6)));
    {
        QPainter painter(&marked);
        graphics.DrawUnreadMarks(painter, unread);
    }
    int changed[CellCount] = {};
    for (int y = 0; y < BoardPictureSize; ++y)
        for (int x = 0; x < BoardPictureSize; ++x) {
            if (marked.pixel(x, y) == board.pixel(x, y)) continue;
            const TCellPos cell = CellAtPixel(x, y);
            const bool onSquare = cell && x - CellLeft(PosColumn(cell)) < CellPictureSize &&
                                  y - CellTop(PosRow(cell)) < CellPictureSize &&
                                  x >= CellLeft(PosColumn(cell)) && y >= CellTop(PosRow(cell));
            ASSERT_TRUE(onSquare && unread.test(size_t(PosIndex(cell)))) << x << "," << y;
            ++changed[PosIndex(cell)];
        }
    // Each marked cell changes all over: dimmed, framed and marked.
    for (const int i : {CellIndex(2, 3), CellIndex(6, 6)})
        EXPECT_EQ(changed[i], CellPictureSize * CellPictureSize) << i;
}

TEST_F(GraphicsTest, DrawBoardPlacesPicturesAndOverlays) {
    const TzbxGraphics graphics(Dir());
    const QRgb background = graphics.FBackground.pixel(0, 0);
    struct TCase {
        int Column, Row;
        TCell Cell;
        QRgb Picture; // at the cell origin; background for none
        const QImage* Overlay;
    };
    const TCase cases[] = {
        {1, 1, {gkRed, 1}, qRgb(255, 0, 0), nullptr},
        {2, 1, {gkBlue, 3}, qRgb(0, 0, 255), &graphics.FX3},
        {6, 1, {gkGreen, 5}, qRgb(0, 255, 0), &graphics.FX5},
        {1, 6, {gkSkull, 3}, qRgb(255, 255, 255), &graphics.FX3},
        {6, 6, {gkRed, 5}, qRgb(255, 0, 0), &graphics.FX5},
        {3, 4, {gkEmpty, 5}, background, nullptr},
        {4, 3, {gkGreen, 0}, qRgb(0, 255, 0), nullptr},
        {5, 2, {gkSkull, 1}, qRgb(255, 255, 255), nullptr},
    };
    TBoardCells cells{};
    for (const TCase& c : cases) cells[CellIndex(c.Column, c.Row)] = c.Cell;
    const QImage board = DrawnBoard(graphics, cells);
    for (const TCase& c : cases) {
        SCOPED_TRACE(testing::Message() << "cell " << c.Column << "," << c.Row);
        const int x = (c.Column - 1) * 54 + 5, y = (c.Row - 1) * 54 + 5;
        EXPECT_EQ(board.pixel(x, y), c.Picture);
        EXPECT_EQ(board.pixel(x - 1, y - 1), background);
        EXPECT_EQ(board.pixel(x + 51, y + 51), background);
        const QRgb corner = c.Overlay ? c.Overlay->pixel(0, 0) : c.Picture;
        EXPECT_EQ(board.pixel(x + 50, y + 50), corner);
        if (!c.Overlay) continue;
        // Right and bottom edges at (c-1)*54 + 56, exclusive.
        const int left = (c.Column - 1) * 54 + 56 - c.Overlay->width();
        const int top = (c.Row - 1) * 54 + 56 - c.Overlay->width();
        EXPECT_EQ(board.pixel(left, top), corner);
        EXPECT_EQ(board.pixel(left - 1, top), c.Picture);
        EXPECT_EQ(board.pixel(left, top - 1), c.Picture);
    }
    // Empty cells draw only the background.
    EXPECT_EQ(DrawnBoard(graphics, TBoardCells{}),
              graphics.FBackground.convertToFormat(QImage::Format_RGB32));
}

// The expected shape of a row: what is drawn, in order, with the gaps between.
struct TText {
    QString Value;
};
struct TGap {
    int Pixels;
};
struct TScoreColumn {};
using TStep = std::variant<TText, const QImage*, TGap, TScoreColumn>;

TRowLayout Expected(const std::vector<TStep>& Steps, const QFontMetrics& Metrics) {
    TRowLayout layout;
    int pen = 0;
    for (const TStep& step : Steps) {
        if (const auto* text = std::get_if<TText>(&step)) {
            layout.push_back({pen, nullptr, text->Value});
            pen += Metrics.horizontalAdvance(text->Value);
        } else if (const auto* picture = std::get_if<const QImage*>(&step)) {
            layout.push_back({pen, *picture, {}});
            pen += (*picture)->width();
        } else if (const auto* gap = std::get_if<TGap>(&step)) {
            pen += gap->Pixels;
        } else {
            pen = std::max(pen, 170);
        }
    }
    return layout;
}

void ExpectLayout(const TRowLayout& Actual, const TRowLayout& Wanted) {
    ASSERT_EQ(Actual.size(), Wanted.size());
    for (size_t i = 0; i < Actual.size(); ++i) {
        SCOPED_TRACE(testing::Message() << "piece " << i);
        EXPECT_EQ(Actual[i].Pen, Wanted[i].Pen);
        EXPECT_EQ(Actual[i].Picture, Wanted[i].Picture);
        EXPECT_EQ(Actual[i].Text.toStdString(), Wanted[i].Text.toStdString());
    }
}

class LogItemTest : public GraphicsTest {
protected:
    void SetUp() override {
        GraphicsTest::SetUp();
        FGraphics.FOptions = &FOptions;
        std::string error;
        ASSERT_TRUE(FGraphics.LoadImages(Dir(), error)) << error;
    }
    TzbxOptions FOptions{"/nonexistent/config.ini"};
    TzbxGraphics FGraphics;
    QFont FFont{"Tahoma", 8};
    QFontMetrics FMetrics{FFont};
};

TLogItem Item(TMoveKind Kind, TGains Spell, TGains Gains, int32_t Score, int32_t Best) {
    TLogItem item;
    item.MoveKind = Kind;
    item.SpellGains = Spell;
    item.Gains = Gains;
    item.Score = Score;
    item.BestChildScore = Best;
    item.Board.fill(TCell{gkBlue, 1});
    return item;
}

TEST_F(LogItemTest, RowsLayOutAsDescribed) {
    const TzbxGraphics& g = FGraphics;
    const TShowItems gemsSkulls = ShowItemBit(siGems) | ShowItemBit(siSkulls);
    const TShowItems all = 0x1F;
    TLogItem chaos = Item(mkExchange, {}, {}, 7, 0);
    for (int i = 0; i < 9; ++i) chaos.Board[size_t(i)] = {gkEmpty, 1};
    TLogItem blood = Item(mkExchange, {}, {}, 7, 0); // 13 red, 12 green, 11 blue
    for (int i = 0; i < 25; ++i) blood.Board[size_t(i)] = {i < 13 ? gkRed : gkGreen, 1};
    TLogItem tie = blood; // 12 red, 12 green: red no longer prevails
    tie.Board[0] = {gkBlue, 1};
    TLogItem wide = Item(mkRitual, {5, 6, 7, 8, 0, 0}, {11, 12, 13, 14, 15, 1}, 900, -4);
    for (int i = 0; i < 20; ++i) wide.Board[size_t(i)] = {gkRed, 1};
    for (int i = 20; i < 30; ++i) wide.Board[size_t(i)] = {gkEmpty, 1};

    struct TCase {
        const char* Name;
        TShowItems Display;
        TLogItem Row;
        std::vector<TStep> Steps;
    };
    const TCase cases[] = {
        {"swap: gems and skulls, score at 170",
         gemsSkulls,
         Item(mkExchange, {}, {3, 0, 0, 2, 0, 0}, 30, 0),
         {TGap{23}, TText{"3"}, &g.FSmallRed, TGap{3}, TText{"2"}, &g.FSmallSkull, TGap{3},
          TScoreColumn{}, TText{"30"}}},
        {"best child without extra turn",
         gemsSkulls,
         Item(mkExchange, {}, {3, 0, 0, 2, 0, 0}, 30, 50),
         {TGap{23}, TText{"3"}, &g.FSmallRed, TGap{3}, TText{"2"}, &g.FSmallSkull, TGap{3},
          TScoreColumn{}, TText{"30  -50"}}},
        {"best child after an extra turn",
         gemsSkulls,
         Item(mkExchange, {}, {3, 0, 0, 2, 0, 1}, 30, 50),
         {&g.FSmallTurn, TGap{3}, TText{"3"}, &g.FSmallRed, TGap{3}, TText{"2"}, &g.FSmallSkull,
          TGap{3}, TScoreColumn{}, TText{"30  +50"}}},
        {"gem gaps 3, 3, 6; nothing shown without display",
         ShowItemBit(siGems),
         Item(mkExchange, {}, {1, 2, 3, 4, 5, 0}, -5, 0),
         {TGap{23}, TText{"1"}, &g.FSmallRed, TGap{3}, TText{"2"}, &g.FSmallBlue, TGap{3},
          TText{"3"}, &g.FSmallGreen, TGap{6}, TScoreColumn{}, TText{"-5"}}},
        {"cascades at the limit hide",
         ShowItemBit(siForm),
         Item(mkExchange, {}, {0, 0, 0, 0, 1, 0}, 0, 0),
         {TScoreColumn{}, TText{"0"}}},
        {"cascades over the limit show",
         ShowItemBit(siForm),
         Item(mkExchange, {}, {0, 0, 0, 0, 2, 0}, 0, 0),
         {TGap{23}, TText{"2"}, &g.FSmallVlast, TGap{3}, TScoreColumn{}, TText{"0"}}},
        {"empty cells over the limit",
         ShowItemBit(siEmpty),
         chaos,
         {TGap{23}, TText{"9"}, &g.FSmallHaos, TGap{3}, TScoreColumn{}, TText{"7"}}},
        {"red prevails",
         ShowItemBit(siBlood),
         blood,
         {TGap{23}, &g.FSmallBlood, TGap{3}, TScoreColumn{}, TText{"7"}}},
        {"red only level with green", ShowItemBit(siBlood), tie, {TScoreColumn{}, TText{"7"}}},
        {"alternative attack shows its skulls regardless",
         0,
         Item(mkAAttack, {0, 0, 0, 4, 0, 0}, {}, 8, 0),
         {TGap{23}, &g.FSmallAlternate, TGap{3}, TText{"4"}, &g.FSmallSkull, &g.FSeparator,
          TScoreColumn{}, TText{"8"}}},
        {"detonation hides its skulls without the display",
         0,
         Item(mkDetonation, {0, 0, 0, 4, 0, 0}, {}, 8, 0),
         {TGap{23}, &g.FSmallDetonation, TGap{3}, &g.FSeparator, TScoreColumn{}, TText{"8"}}},
        {"shift with its skulls displayed",
         ShowItemBit(siSkulls),
         Item(mkShift, {0, 0, 0, 4, 0, 0}, {}, 8, 0),
         {TGap{23}, &g.FSmallShift, TGap{3}, TText{"4"}, &g.FSmallSkull, &g.FSeparator,
          TScoreColumn{}, TText{"8"}}},
        {"everything: the score follows past 170",
         all,
         wide,
         {&g.FSmallTurn, TGap{3},        &g.FSmallRitual,  TGap{3},        TText{"5"},
          &g.FSmallRed,  TGap{3},        TText{"6"},       &g.FSmallBlue,  TGap{3},
          TText{"7"},    &g.FSmallGreen, TGap{6},          TText{"8"},     &g.FSmallSkull,
          &g.FSeparator, TText{"11"},    &g.FSmallRed,     TGap{3},        TText{"12"},
          &g.FSmallBlue, TGap{3},        TText{"13"},      &g.FSmallGreen, TGap{6},
          TText{"14"},   &g.FSmallSkull, TGap{3},          TText{"15"},    &g.FSmallVlast,
          TGap{3},       TText{"10"},    &g.FSmallHaos,    TGap{3},        &g.FSmallBlood,
          TGap{3},       TScoreColumn{}, TText{"900  +-4"}}},
    };
    FOptions.VlastLimit = 1;
    FOptions.HaosLimit = 8;
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        FOptions.Display = c.Display;
        ExpectLayout(g.LayoutLogItem(c.Row, FMetrics), Expected(c.Steps, FMetrics));
    }
    // The last row really reaches past the score column.
    FOptions.Display = all;
    EXPECT_GT(g.LayoutLogItem(wide, FMetrics).back().Pen, 170);
}

TEST_F(LogItemTest, AbsentPictureTakesNoWidth) {
    FOptions.Display = ShowItemBit(siGems);
    FGraphics.FSmallRed = QImage();
    FGraphics.FSmallTurn = QImage();
    const TLogItem row = Item(mkExchange, {}, {3, 2, 0, 0, 0, 1}, 1, 0);
    ExpectLayout(FGraphics.LayoutLogItem(row, FMetrics),
                 Expected({TGap{23}, TText{"3"}, TGap{3}, TText{"2"}, &FGraphics.FSmallBlue,
                           TGap{3}, TScoreColumn{}, TText{"1"}},
                          FMetrics));
}

TEST_F(LogItemTest, MissingSeparatorStillDraws) {
    QFile::remove(Path("separator.png"));
    std::string error;
    EXPECT_FALSE(FGraphics.LoadImages(Dir(), error));
    EXPECT_TRUE(FGraphics.FSmallRitual.isNull());
    FOptions.Display = 0x1F;
    const TLogItem row = Item(mkRitual, {0, 0, 0, 2, 0, 0}, {1, 0, 0, 0, 0, 0}, 3, 0);
    ExpectLayout(FGraphics.LayoutLogItem(row, FMetrics),
                 Expected({TGap{26}, TText{"2"}, &FGraphics.FSmallSkull, TText{"1"},
                           &FGraphics.FSmallRed, TGap{3}, TScoreColumn{}, TText{"3"}},
                          FMetrics));
    QImage image(300, 20, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    FGraphics.DrawLogItem(painter, image.rect(), row);
}

// Paints with text and brush in one colour, so a text is a solid block as wide
// as its advance: row by row the painted colours must match the layout.
TEST_F(LogItemTest, DrawLogItemPaintsTheLayoutAtTheRectangle) {
    FOptions.Display = ShowItemBit(siGems) | ShowItemBit(siSkulls);
    const TLogItem row = Item(mkExchange, {}, {3, 0, 0, 2, 0, 1}, 30, 50);
    const QRgb white = qRgb(255, 255, 255), ink = qRgb(0, 128, 128);
    QImage image(400, 40, QImage::Format_RGB32);
    image.fill(white);
    QPainter painter(&image);
    painter.setFont(FFont);
    painter.setPen(QColor(ink));
    painter.setBrush(QColor(ink));
    const QRect rect(7, 3, 200, 16);
    FGraphics.DrawLogItem(painter, rect, row);
    const QFontMetrics metrics = painter.fontMetrics();
    painter.end();

    std::vector<QRgb> wanted(size_t(image.width() - rect.left()), white);
    for (const TRowPiece& piece : FGraphics.LayoutLogItem(row, metrics)) {
        const int width =
            piece.Picture ? piece.Picture->width() : metrics.horizontalAdvance(piece.Text);
        const QRgb colour = piece.Picture ? piece.Picture->pixel(0, 0) : ink;
        for (int x = piece.Pen; x < piece.Pen + width; ++x) wanted[size_t(x)] = colour;
    }
    for (size_t x = 0; x < wanted.size(); ++x)
        ASSERT_EQ(image.pixel(rect.left() + int(x), rect.top()), wanted[x]) << "x " << x;
    EXPECT_EQ(image.pixel(rect.left() + 180, rect.top()), ink); // the score text
    EXPECT_EQ(image.pixel(rect.left(), rect.top() - 1), white); // drawn at the top edge
}

TEST_F(LogItemTest, CountersStripCountsKindsWithEmptyLast) {
    TBoardCells cells{};
    EXPECT_NO_FATAL_FAILURE(ExpectLayout(FGraphics.LayoutCounters(cells, FMetrics),
                                         Expected({TText{"36"}, &FGraphics.FSmallHaos}, FMetrics)));
    cells[0] = {gkSkull, 5};
    cells[1] = {gkRed, 1};
    cells[35] = {gkRed, 3};
    cells[20] = {gkGreen, 1};
    ExpectLayout(FGraphics.LayoutCounters(cells, FMetrics),
                 Expected({TText{"2"}, &FGraphics.FSmallRed, TGap{1}, TText{"1"},
                           &FGraphics.FSmallGreen, TGap{1}, TText{"1"}, &FGraphics.FSmallSkull,
                           TGap{1}, TText{"32"}, &FGraphics.FSmallHaos},
                          FMetrics));

    // The strip is filled with the brush first, and only inside the rectangle.
    QImage image(160, 30, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.setBrush(QColor(255, 255, 0));
    const QRect rect(4, 6, 136, 16);
    FGraphics.DrawCounters(painter, rect, cells);
    painter.end();
    EXPECT_EQ(image.pixel(rect.right(), rect.bottom()), qRgb(255, 255, 0));
    EXPECT_EQ(image.pixel(rect.right() + 1, rect.bottom()), qRgb(255, 255, 255));
    EXPECT_EQ(image.pixel(rect.left(), rect.top() - 1), qRgb(255, 255, 255));
}

// Where Tahoma is missing the fallback font must still draw Cyrillic glyphs,
// not one replacement box for every letter.
TEST(GraphicsFontTest, CyrillicRendersWithTheWindowFont) {
    const QFont font("Tahoma", 8);
    const auto render = [&font](const QString& Text) {
        QImage image(40, 20, QImage::Format_RGB32);
        image.fill(Qt::white);
        QPainter painter(&image);
        painter.setFont(font);
        painter.setPen(Qt::black);
        painter.drawText(2, 15, Text);
        return image;
    };
    const QImage zhe = render("Ж"), de = render("Д"), blank = render(" ");
    EXPECT_NE(zhe, blank);
    EXPECT_NE(zhe, de);
    EXPECT_GT(QFontMetrics(font).horizontalAdvance("Ошибка"), 0);
}

// Right clicks on the board picture name the cell under them; the last five
// pixels name none.
TEST(BoardGeometryTest, PixelsMapToCells) {
    struct TCase {
        int X, Y;
        int Column, Row; // 0, 0: no cell
    } const cases[] = {
        {0, 0, 1, 1},     {5, 5, 1, 1},   {58, 58, 1, 1},   {59, 59, 2, 2},   {58, 59, 1, 2},
        {328, 328, 6, 6}, {328, 5, 6, 1}, {329, 329, 0, 0}, {330, 330, 0, 0}, {333, 100, 0, 0},
        {100, 329, 0, 0}, {334, 5, 0, 0}, {-1, 5, 0, 0},    {5, -54, 0, 0},
    };
    for (const TCase& c : cases) {
        const TCellPos pos = CellAtPixel(c.X, c.Y);
        EXPECT_EQ(PosColumn(pos), c.Column) << c.X << "," << c.Y;
        EXPECT_EQ(PosRow(pos), c.Row) << c.X << "," << c.Y;
    }
}

} // namespace
