// zarbix-cli recognize end to end: picture files in, board text and exit codes out.
#include "engine/board_text.h"
#include "graphics/graphics.h"
#include "tests/support/board_picture.h"
#include "tests/support/program_runner.h"
#include "tests/support/temp_folder.h"
#include "tools/desktop/desktop_art.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <sys/stat.h>
#include <vector>

namespace {

const std::string Cli = ZARBIX_BIN_DIR "/zarbix-cli";
const std::string DataDir = ZARBIX_SOURCE_DIR "/data/";

using TRun = TCliRun;

// Files of this process only: ctest runs the cases of this program in parallel.
const TTempFolder TempFolder{"zarbix_recognize"};
// Has to stay below TempFolder: objects at this level are built in the order they are defined. The
// closing slash lets file names be appended directly.
const std::string Temp = TempFolder.Path().string() + "/";

// The board is built from text, so the expected output can be made by FormatBoardText from the
// same cells that are drawn into the pictures.
TBoardCells SampleBoard() {
    std::istringstream text("r  b3 g5 s  .  b\n"
                            "g  r5 b  g3 s5 r\n"
                            ".  .  .  .  .  .\n"
                            "s3 r  g  r  b5 g\n"
                            "r  b  s5 g  r3 b\n"
                            "g  s  r  b  g  r3\n");
    TBoardCells cells{};
    std::string error;
    EXPECT_TRUE(ParseBoardText(text, cells, error)) << error;
    return cells;
}

// The pictures are made once per process and shared by its tests, which only read them. A test
// that needs a changed file has to work on its own copy, as the one with the broken masks does.
class RecognizeCli : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        const TzbxGraphics graphics(DataDir);
        QImage screen(700, 500, QImage::Format_RGB32);
        screen.fill(qRgb(20, 24, 30));
        // The temporary painter ends with this statement, so the drawing is finished before the
        // picture is saved. The board lies at (100, 60) and its recognition area 5 pixels further
        // in, which gives the "105,65" used below.
        QPainter(&screen).drawImage(100, 60, DrawnBoard(graphics, SampleBoard()));
        ASSERT_TRUE(screen.save(QString::fromStdString(ScreenPng)));
        ASSERT_TRUE(screen.save(QString::fromStdString(ScreenBmp)));
        // The same board without the screen around it: the area moves from (105, 65) to (5, 5).
        ASSERT_TRUE(screen.copy(100, 60, 334, 334).save(QString::fromStdString(BoardPng)));
        QImage dark(400, 400, QImage::Format_RGB32);
        dark.fill(qRgb(20, 24, 30));
        ASSERT_TRUE(dark.save(QString::fromStdString(DarkJpg), "JPEG", 95));
        std::ofstream(NotAPicture) << "not a picture\n";
        // The board at 1.5 with a window of the green gem's colour over the
        // blue gem of cell (3, 2).
        QImage scaled = ScaledPicture(DrawnBoard(graphics, SampleBoard()), 1.5);
        // Cell positions are those of the unscaled board picture, so each of them is multiplied by
        // 1.5 to meet the cell in the scaled one.
        QPainter(&scaled).fillRect(QRectF(CellLeft(3) * 1.5, CellTop(2) * 1.5,
                                          CellPictureSize * 1.5, CellPictureSize * 1.5),
                                   QColor(FlatMaskColour(graphics.FFoundMaskGemGreen)));
        // The first board is still on the screen and has to be wiped, or parts of it could show
        // beside the scaled one.
        screen.fill(qRgb(20, 24, 30));
        // At 1.5 the 334 pixels copied for the board above become 501, one more than the screen is
        // high, so the board has to start at the top edge.
        QPainter(&screen).drawImage(100, 0, scaled);
        ASSERT_TRUE(screen.save(QString::fromStdString(CoveredPng)));
    }
    static inline const std::string ScreenPng = Temp + "recognize_screen.png";
    static inline const std::string ScreenBmp = Temp + "recognize_screen.bmp";
    static inline const std::string BoardPng = Temp + "recognize_board.png";
    static inline const std::string DarkJpg = Temp + "recognize_dark.jpg";
    static inline const std::string NotAPicture = Temp + "recognize_text.png";
    static inline const std::string CoveredPng = Temp + "recognize_covered.png";
};

TEST_F(RecognizeCli, PrintsTheBoardInBoardText) {
    const std::string expected = FormatBoardText(SampleBoard());
    // The same board as PNG, as BMP and cut out of the screen. The second run puts the options
    // before the picture, so their order must not matter.
    const std::vector<std::vector<std::string>> runs = {
        {"recognize", ScreenPng, "--at", "105,65", "--data", DataDir},
        {"recognize", "--data", DataDir, "--at", "105,65", ScreenBmp},
        {"recognize", BoardPng, "--at", "5,5", "--data", DataDir},
    };
    for (const auto& args : runs) {
        const TRun run = RunCli(args);
        EXPECT_EQ(run.Code, 0) << args[1] << "\n" << run.Err;
        EXPECT_EQ(run.Out, expected) << args[1];
        // The output reads back as the same board.
        std::istringstream text(run.Out);
        // Parsing the output and formatting it again must give the same text, so what recognize
        // prints can be fed to whatever reads board text.
        TBoardCells cells{};
        std::string error;
        EXPECT_TRUE(ParseBoardText(text, cells, error)) << error;
        EXPECT_EQ(FormatBoardText(cells), expected);
    }
}

// A cell that matches a mask but shows nothing like its gem is printed empty
// and named on standard error; the board is read all the same.
TEST_F(RecognizeCli, ACoveredCellIsPrintedEmptyAndNamed) {
    TBoardCells expected = SampleBoard();
    // Makes sure the fixture's window covers the gem meant here: row 2 of the sample is g r5 b, so
    // column 3 is blue. A changed sample board stops the test at this point.
    ASSERT_EQ(expected[CellIndex(3, 2)].Kind, gkBlue);
    expected[CellIndex(3, 2)] = TCell{gkEmpty, 1};
    const TRun run = RunCli({"recognize", CoveredPng, "--auto", "--data", DataDir});
    EXPECT_EQ(run.Code, 0) << run.Err;
    EXPECT_EQ(run.Out, FormatBoardText(expected));
    // Standard error is compared whole, so no other cell may be named. The unread cell does not
    // change the exit code, which stays 0.
    EXPECT_EQ(run.Err, "zarbix-cli recognize: 1 cells not read, printed as empty: 3,2\n");
}

TEST_F(RecognizeCli, AreaOutsideThePictureReadsAsBlack) {
    // The area at (113, -49) of the board picture: its cell (c, r) is the board's
    // cell (c + 2, r - 1). Black matches no mask, so the cells cut off read empty.
    const TBoardCells board = SampleBoard();
    // Cells lie 54 pixels apart: 113 is 5 + 2 x 54 and -49 is 5 - 54. Cell (1, 2) thus shows the
    // board's (3, 1), a g5. Columns 5 and 6 would need board columns 7 and 8, and row 1 would need
    // row 0, so those stay empty.
    TBoardCells expected{};
    for (int c = 1; c <= BoardSize; ++c)
        for (int r = 1; r <= BoardSize; ++r)
            expected[CellIndex(c, r)] =
                c <= 4 && r >= 2 ? board[CellIndex(c + 2, r - 1)] : TCell{gkEmpty, 1};
    const TRun cut = RunCli({"recognize", BoardPng, "--at", "113,-49", "--data", DataDir});
    EXPECT_EQ(cut.Code, 0) << cut.Err;
    EXPECT_EQ(cut.Out, FormatBoardText(expected));
}

// A mask that cannot be loaded ends the command with its name, what was
// expected and what was found, before any board is printed.
TEST_F(RecognizeCli, BrokenMasksAreNamedAndNothingIsPrinted) {
    namespace fs = std::filesystem;
    // Each case spoils one mask in its own way: not a regular file, cut short, too short for a
    // header, or another picture format. Mode picks the command that has to load that mask.
    const struct {
        const char* FileName;
        std::string Bytes; // empty: a pipe
        const char* Mode;  // --at or --auto
        std::string Reason;
    } cases[] = {
        {"mask_gem_blue.bmp", "", "--at", "expected a regular file, found a pipe"},
        {"mask_skull.bmp", ReadText(DataDir + "mask_skull.bmp").substr(0, 4000), "--at",
         "cut off: expected 8010 bytes, found 4000 bytes"},
        {"mask_x3.bmp", "BM", "--probe", "cut off: no whole BMP header in its 2 bytes"},
        {"found_mask_skull.bmp", ReadText(DataDir + "gem_red.png"), "--auto",
         "expected a BMP picture, found no BMP signature in its 3305 bytes"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.FileName);
        const std::string data = Temp + "recognize_broken_data/";
        // Every case starts from a fresh copy of the data folder, so the file named in it is the
        // only broken one.
        fs::remove_all(data);
        fs::copy(DataDir, data);
        fs::remove(data + c.FileName);
        // Opening a pipe for reading waits until someone writes to it, and nobody does here. The
        // kind of file has to be checked first, or the run would hang.
        if (c.Bytes.empty())
            ASSERT_EQ(mkfifo((data + c.FileName).c_str(), 0600), 0);
        else
            WriteText(data + c.FileName, c.Bytes);
        std::vector<std::string> args = {"recognize", BoardPng, "--data", data};
        if (std::string(c.Mode) == "--at") args.insert(args.end(), {"--at", "5,5"});
        // --probe is an addition to --at and still needs the position.
        if (std::string(c.Mode) == "--probe") args.insert(args.end(), {"--at", "5,5", "--probe"});
        if (std::string(c.Mode) == "--auto") args.push_back("--auto");
        const TRun run = RunCli(args);
        EXPECT_EQ(run.Code, 2);
        EXPECT_EQ(run.Out, "");
        const std::string said = "zarbix-cli recognize: cannot load " + data + c.FileName + ": ";
        // The message must come first on standard error and name the full path of the mask.
        EXPECT_EQ(run.Err.rfind(said + c.Reason, 0), 0u) << run.Err;
    }
    // The masks of the other set are not read.
    const std::string data = Temp + "recognize_broken_data/";
    // The folder is left over from the last case, in which only this mask was broken. With it
    // removed, a read by --at must still succeed, so the last case has to stay last.
    fs::remove(data + "found_mask_skull.bmp");
    const TRun run = RunCli({"recognize", BoardPng, "--at", "5,5", "--data", data});
    EXPECT_EQ(run.Code, 0) << run.Err;
    EXPECT_EQ(run.Out, FormatBoardText(SampleBoard()));
}

TEST_F(RecognizeCli, ProbeAnswersByExitCode) {
    struct TCase {
        std::string Image, At;
        int Code;
    };
    // 375 is 105 + 5 x 54 and 335 is 65 + 5 x 54, so that area begins at the last cell, and one
    // gem is enough for a yes. At 440 the area starts right of the board picture, which ends at
    // 434. A position far off the picture is a plain no, not an error.
    const TCase cases[] = {
        {ScreenPng, "105,65", 0},
        {ScreenPng, "375,335", 0}, // only the board's cell (6, 6) is inside
        {ScreenPng, "440,0", 1},
        {DarkJpg, "0,0", 1},
        {BoardPng, "-2000000000,2000000000", 1},
    };
    for (const TCase& c : cases) {
        const TRun run = RunCli({"recognize", c.Image, "--at", c.At, "--probe", "--data", DataDir});
        EXPECT_EQ(run.Code, c.Code) << c.Image << " at " << c.At << "\n" << run.Err;
        EXPECT_EQ(run.Out, "");
    }
}

TEST_F(RecognizeCli, BadInputExitsWithTwoAndNamesTheCulprit) {
    struct TCase {
        std::vector<std::string> Args;
        std::string Named;
    };
    // Positions that are incomplete, not numeric, too long or too large for an int are refused
    // with code 2, unlike the well-formed far-off one that --probe answers with 1. NotAPicture has
    // the ending .png but holds text, so the content decides.
    const TCase cases[] = {
        {{"recognize", ScreenPng, "--at", "5"}, "\"5\""},
        {{"recognize", ScreenPng, "--at", "x,5"}, "\"x,5\""},
        {{"recognize", ScreenPng, "--at", "5,5,5"}, "\"5,5,5\""},
        {{"recognize", ScreenPng, "--at", "5,"}, "\"5,\""},
        {{"recognize", ScreenPng, "--at", "1,99999999999"}, "\"1,99999999999\""},
        {{"recognize", ScreenPng, "--at"}, "--at"},
        {{"recognize", ScreenPng, "--zoom"}, "\"--zoom\""},
        {{"recognize"}, "IMAGE"},
        {{"recognize", ScreenPng, BoardPng}, BoardPng},
        {{"recognize", NotAPicture}, NotAPicture},
        {{"recognize", Temp + "missing.png"}, "missing.png"},
        {{"recognize", ScreenPng, "--data", Temp + "no-such-folder"}, "no-such-folder"},
    };
    for (const TCase& c : cases) {
        const TRun run = RunCli(c.Args);
        EXPECT_EQ(run.Code, 2) << c.Named;
        // The message has to quote the faulty argument or name what is missing, so that the user
        // can tell which part of the command line to mend.
        EXPECT_NE(run.Err.find(c.Named), std::string::npos) << run.Err;
        EXPECT_EQ(run.Out, "") << c.Named;
    }
}

} // namespace
