// zarbix-cli locate and recognize --auto end to end: a board of our art on a
// desktop-like picture is found where it lies and read; a picture without a
// board gives "no board" and exit code 1.
#include "tests/cli/desktop_board.h"
#include "tests/support/program_runner.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

const TTempFolder TempFolder{"zarbix_locate"};

class LocateCli : public ::testing::Test {
protected:
    static void SetUpTestSuite() { Desktop.Write(TempFolder.Path().string() + "/"); }
    static inline TDesktopBoard Desktop;
    static inline const std::string& DataDir = TDesktopBoard::DataDir;
};

// At our size the area is the one a capture at the capture point grabs.
TEST_F(LocateCli, PrintsTheAreaOfTheBoard) {
    const TCliRun run = RunCli({"locate", Desktop.WithBoard});
    EXPECT_EQ(run.Code, 0) << run.Err;
    EXPECT_EQ(run.Out, std::to_string(TDesktopBoard::X + BoardMargin) + "," +
                           std::to_string(TDesktopBoard::Y + BoardMargin) + ",321\n");
}

TEST_F(LocateCli, RecognizeAutoReadsTheBoardWhereItLies) {
    const TCliRun run = RunCli({"recognize", Desktop.WithBoard, "--auto", "--data", DataDir});
    EXPECT_EQ(run.Code, 0) << run.Err;
    EXPECT_EQ(run.Out, FormatBoardText(Desktop.Board));
}

// No board: "no board" on standard error and exit code 1 from each command;
// --at and --auto together are bad input.
TEST_F(LocateCli, NoBoardAndBadInput) {
    for (const std::vector<std::string>& args :
         {std::vector<std::string>{"locate", Desktop.NoBoard},
          {"recognize", Desktop.NoBoard, "--auto", "--data", DataDir}}) {
        const TCliRun run = RunCli(args);
        EXPECT_EQ(run.Code, 1) << args[0];
        EXPECT_EQ(run.Err, "no board\n") << args[0];
        EXPECT_EQ(run.Out, "") << args[0];
    }
    const TCliRun both = RunCli({"recognize", Desktop.WithBoard, "--auto", "--at", "1,1"});
    EXPECT_EQ(both.Code, 2);
    EXPECT_NE(both.Err.find("exclude each other"), std::string::npos) << both.Err;
}

} // namespace
