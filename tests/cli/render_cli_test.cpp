/*
 * Runs the render command of the command-line program and checks its exit code, its error text and
 * the picture it leaves on disk. Each test puts its inputs into the fixture's temporary folder,
 * passes the paths to Render and loads the result back with QImage. The wanted picture is drawn
 * inside the test from cells spelled out by hand, so a slip in reading the text shows up as well
 * as one in drawing. Exit code 2 stands for input that cannot be used, 1 for a picture that cannot
 * be saved.
 */
#include "graphics/graphics.h"
#include "tests/support/board_picture.h"
#include "tests/support/program_runner.h"
#include "tests/support/temp_folder.h"

#include <QDir>
#include <QFile>
#include <QPainter>

#include <gtest/gtest.h>

namespace {

const QString SourceData = QStringLiteral(ZARBIX_SOURCE_DIR "/data");

// Puts the subcommand in front of Args and gives Input to the program as its standard input, which
// is empty when a case leaves Input out.
TCliRun Render(const QStringList& Args, const QByteArray& Input = {}) {
    std::vector<std::string> args{"render"};
    for (const QString& arg : Args) args.push_back(arg.toStdString());
    return RunCli(args, Input.toStdString());
}

class RenderCli : public ::testing::Test {
protected:
    QString File(const char* Name) const { return QString::fromStdString(Temp / Name); }
    QString Write(const char* Name, const QByteArray& Bytes) {
        WriteText(Temp / Name, Bytes.toStdString());
        return File(Name);
    }
    // Belongs to the fixture object, which GoogleTest builds anew for each test, so no test may
    // count on files another one wrote.
    const TTempFolder Temp{"zarbix_render"};
};

// Must describe the same board as rows and counts in the first test. Row 2 ends in ".5", an empty
// cell that still carries a multiplier.
const QByteArray Board = "r  b3 g  s5 .  r\n"
                         "g  r  b  g  s  .5\n"
                         "b  g  r  b  g  s\n"
                         "s  r5 g  r  b  g\n"
                         "r  b  s3 g  r3 b\n"
                         "g  s  r  b  g  r\n";

TEST_F(RenderCli, WritesTheBoardPictureAsDrawBoardDrawsIt) {
    const TzbxGraphics graphics(SourceData.toStdString());
    TBoardCells cells{};
    const char* rows[6] = {"rbgs.r", "grbgs.", "bgrbgs", "srgrbg", "rbsgrb", "gsrbgr"};
    constexpr TMultiplier counts[6][6] = {{1, 3, 1, 5, 1, 1}, {1, 1, 1, 1, 1, 5},
                                          {1, 1, 1, 1, 1, 1}, {1, 5, 1, 1, 1, 1},
                                          {1, 1, 3, 1, 3, 1}, {1, 1, 1, 1, 1, 1}};
    for (int r = 1; r <= 6; ++r)
        for (int c = 1; c <= 6; ++c) {
            const char k = rows[r - 1][c - 1];
            cells[CellIndex(c, r)] = {k == 'r'   ? gkRed
                                      : k == 'b' ? gkBlue
                                      : k == 'g' ? gkGreen
                                      : k == 's' ? gkSkull
                                                 : gkEmpty,
                                      counts[r - 1][c - 1]};
        }
    const QImage wanted = DrawnBoard(graphics, cells);

    const QString board = Write("board.txt", Board);
    // The board comes from a file, from standard input asked for with "-", and from standard input
    // with no name given. The last output has no extension, so QImage has to tell its format from
    // the content.
    const struct {
        QStringList Args;
        QByteArray Input;
        const char* Out;
    } cases[] = {
        {{board, "-o", File("a.png"), "--data", SourceData}, {}, "a.png"},
        {{"-", "-o", File("b.bmp"), "--data", SourceData}, Board, "b.bmp"},
        {{"-o", File("c"), "--data", SourceData}, Board, "c"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Out);
        const TCliRun run = Render(c.Args, c.Input);
        ASSERT_EQ(run.Code, 0) << run.Err;
        EXPECT_EQ(run.Err, "");
        const QImage written(File(c.Out));
        ASSERT_EQ(written.size(), QSize(334, 334));
        // QImage equality compares the pixel format too, and a loaded file may come back in
        // another one, so both sides are brought to RGB32 first.
        EXPECT_EQ(written.convertToFormat(QImage::Format_RGB32), wanted);
    }
}

TEST_F(RenderCli, BadInputFailsWithAMessage) {
    const QString board = Write("board.txt", Board);
    const QString bad = Write("bad.txt", "r b g s r b\nq b g s r b\n");
    // Names is the part of the message that points at the faulty argument. Only the last case gets
    // as far as saving, into a folder that does not exist, hence its 1.
    const struct {
        QStringList Args;
        int ExitCode;
        const char* Names;
    } cases[] = {
        {{board}, 2, "-o OUT.png"},
        {{File("none.txt"), "-o", File("x.png")}, 2, "none.txt"},
        {{bad, "-o", File("x.png")}, 2, "bad.txt"},
        {{board, "-o", File("x.xyz")}, 2, "x.xyz"},
        {{board, "-o", File("x.png"), "--data", File("nowhere")}, 2, "nowhere"},
        {{board, "-o", File("x.png"), "--bogus"}, 2, "--bogus"},
        {{board, "-o", File("no/such/dir/x.png"), "--data", SourceData}, 1, "x.png"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Names);
        const TCliRun run = Render(c.Args);
        EXPECT_EQ(run.Code, c.ExitCode);
        EXPECT_NE(run.Err.find(c.Names), std::string::npos) << run.Err;
    }
    // Four of the refused cases name x.png as their output, and none of them may leave a file
    // there.
    EXPECT_FALSE(QFile::exists(File("x.png")));
}

// Every picture the board is drawn with must load, or nothing is written; the
// pictures it does not draw with (the masks, the icons) are not read at all.
TEST_F(RenderCli, DrawsOnlyWithWholePicturesAndReadsNoOthers) {
    const QString data = File("data");
    ASSERT_TRUE(QDir().mkpath(data));
    for (const char* name :
         {"field.jpg", "gem_red.png", "gem_blue.png", "skull.png", "x3.png", "x5.png"})
        ASSERT_TRUE(QFile::copy(SourceData + "/" + name, data + "/" + name));
    const TCliRun missing = Render({"-o", File("p.png"), "--data", data}, Board);
    EXPECT_EQ(missing.Code, 2);
    EXPECT_EQ(missing.Err, "zarbix-cli render: cannot load " +
                               (data + "/gem_green.png").toStdString() +
                               ": No such file or directory\n");
    EXPECT_FALSE(QFile::exists(File("p.png")));

    // A broken mask beside the drawn pictures changes nothing.
    ASSERT_TRUE(QFile::copy(SourceData + "/gem_green.png", data + "/gem_green.png"));
    // BM is only the signature of a BMP file with no header after it, so loading this mask could
    // not succeed.
    WriteText((data + "/mask_gem_blue.bmp").toStdString(), "BM");
    const TCliRun run = Render({"-o", File("p.png"), "--data", data}, Board);
    EXPECT_EQ(run.Code, 0) << run.Err;
    EXPECT_EQ(run.Err, "");
    const QImage written(File("p.png"));
    const QImage red(SourceData + "/gem_red.png");
    ASSERT_EQ(written.size(), QSize(334, 334));
    // The cell at column 1, row 1 is a red gem without a multiplier, drawn from pixel 5,5, so
    // pixel 30,30 of the board is pixel 25,25 of the gem.
    EXPECT_EQ(written.pixel(5 + 25, 5 + 25), red.pixel(25, 25));
}

} // namespace
