// zarbix-cli locate, recognize --auto and teach --auto end to end: a board of
// our art on a desktop-like picture is found where it lies, read and taught
// from; a picture without a board gives "no board" and exit code 1.
#include "engine/board_text.h"
#include "graphics/graphics.h"
#include "tests/cli/cli_runner.h"
#include "tools/desktop/desktop_art.h"

#include <gtest/gtest.h>

#include <QPainter>

#include <filesystem>
#include <fstream>
#include <string>

namespace {

const std::string DataDir = ZARBIX_SOURCE_DIR "/data/";
const std::string Temp = testing::TempDir() + "zarbix_locate_" + std::to_string(getpid()) + "_";
// Where the board picture lies; its recognition area is 5 pixels further in.
constexpr int BoardX = 713, BoardY = 405;

class LocateCli : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        std::ifstream sample(DataDir + "sample-board.txt");
        std::string error;
        ASSERT_TRUE(ParseBoardText(sample, Board, error)) << error;
        const QImage board = BoardPicture();
        QImage desktop = DesktopPicture(2560, 1440, dkMixed, 7, {},
                                        QRect(BoardX, BoardY, board.width(), board.height()));
        QPainter(&desktop).drawImage(BoardX, BoardY, board);
        ASSERT_TRUE(desktop.save(QString::fromStdString(WithBoard)));
        ASSERT_TRUE(DesktopPicture(1920, 1080, dkGrids, 3).save(QString::fromStdString(NoBoard)));
        std::ofstream(BoardText) << FormatBoardText(Board);
    }
    static QImage BoardPicture() {
        const TzbxGraphics graphics(DataDir);
        QImage board(BoardPictureSize, BoardPictureSize, QImage::Format_RGB32);
        QPainter painter(&board);
        graphics.DrawBoard(painter, Board);
        return board;
    }
    static inline TBoardCells Board{};
    static inline const std::string WithBoard = Temp + "with_board.png";
    static inline const std::string NoBoard = Temp + "no_board.png";
    static inline const std::string BoardText = Temp + "board.txt";
};

// At our size the area is the one a capture at the capture point grabs.
TEST_F(LocateCli, PrintsTheAreaOfTheBoard) {
    const TCliRun run = RunCli({"locate", WithBoard});
    EXPECT_EQ(run.Code, 0) << run.Err;
    EXPECT_EQ(run.Out, std::to_string(BoardX + BoardMargin) + "," +
                           std::to_string(BoardY + BoardMargin) + ",321\n");
}

TEST_F(LocateCli, RecognizeAutoReadsTheBoardWhereItLies) {
    const TCliRun run = RunCli({"recognize", WithBoard, "--auto", "--data", DataDir});
    EXPECT_EQ(run.Code, 0) << run.Err;
    EXPECT_EQ(run.Out, FormatBoardText(Board));
}

TEST_F(LocateCli, TeachAutoTeachesFromTheFoundBoard) {
    const TCliRun run =
        RunCli({"teach", WithBoard, "--auto", BoardText, "--data", DataDir, "--dry-run"});
    EXPECT_EQ(run.Code, 0) << run.Err;
    EXPECT_NE(run.Out.find("dry run: nothing written"), std::string::npos) << run.Out;
}

// Masks taught for any size from a board found at 1.33 read boards of the
// same art found at other sizes, where the shipped masks know only ours.
TEST_F(LocateCli, TeachAnySizeReadsTheArtAtOtherSizes) {
    const std::string data = Temp + "data";
    std::filesystem::remove_all(data);
    std::filesystem::copy(DataDir, data, std::filesystem::copy_options::recursive);
    const auto scaled = [](double Scale, unsigned Seed) {
        const QImage board = ScaledPicture(BoardPicture(), Scale);
        const QRect place(400 + int(Seed) * 37, 300, board.width(), board.height());
        QImage desktop = DesktopPicture(1920, 1080, dkOffice, Seed, {}, place);
        QPainter(&desktop).drawImage(place.topLeft(), board);
        const std::string path = Temp + "scaled_" + std::to_string(Seed) + ".png";
        EXPECT_TRUE(desktop.save(QString::fromStdString(path)));
        return path;
    };
    const TCliRun taught =
        RunCli({"teach", scaled(1.33, 2), "--auto", BoardText, "--any-size", "--data", data});
    ASSERT_EQ(taught.Code, 0) << taught.Err << taught.Out;
    unsigned seed = 3;
    for (const double scale : {0.75, 1.0, 1.17, 2.0}) {
        const TCliRun run = RunCli({"recognize", scaled(scale, seed++), "--auto", "--data", data});
        EXPECT_EQ(run.Code, 0) << scale << ": " << run.Err;
        EXPECT_EQ(run.Out, FormatBoardText(Board)) << "at " << scale;
    }
    std::filesystem::remove_all(data);
}

// No board: "no board" on standard error and exit code 1 from each command;
// --at and --auto together are bad input.
TEST_F(LocateCli, NoBoardAndBadInput) {
    for (const std::vector<std::string>& args :
         {std::vector<std::string>{"locate", NoBoard},
          {"recognize", NoBoard, "--auto", "--data", DataDir},
          {"teach", NoBoard, "--auto", BoardText, "--data", DataDir, "--dry-run"}}) {
        const TCliRun run = RunCli(args);
        EXPECT_EQ(run.Code, 1) << args[0];
        EXPECT_EQ(run.Err, "no board\n") << args[0];
        EXPECT_EQ(run.Out, "") << args[0];
    }
    const TCliRun both = RunCli({"recognize", WithBoard, "--auto", "--at", "1,1"});
    EXPECT_EQ(both.Code, 2);
    EXPECT_NE(both.Err.find("exclude each other"), std::string::npos) << both.Err;
}

} // namespace
