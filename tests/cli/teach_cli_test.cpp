// zarbix-cli teach end to end: a screenshot of a board in art of its own and
// the corrected board in; the report out; masks and limits written so that
// recognize then reads that art. With --auto the board is found first.
#include "tests/cli/desktop_board.h"
#include "tests/engine/test_boards.h"
#include "tests/recognition/no_file_writes.h"
#include "tests/support/program_runner.h"
#include "tools/reskin/reskin_art.h"

#include <gtest/gtest.h>

#include <QPainter>

#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>

namespace fs = std::filesystem;

namespace {

const fs::path SourceData = fs::path(ZARBIX_SOURCE_DIR) / "data";
const TTempFolder TempFolder{"zarbix_teach"};
const std::string Temp = TempFolder.Path().string() + "/";

// Every kind with both badges, and empty cells.
const char* const Taught = "r  b3 g5 s  .  b\n"
                           "g  r5 b  g3 s5 r\n"
                           ".  .  s3 .  b5 .\n"
                           "s3 r  g  r  b  g\n"
                           "r  b  s5 g  r3 b\n"
                           "g  s  r  b  g  r3\n";
// Another board in the same art.
const char* const Other = "s  g  r3 b  .  r\n"
                          "b5 .  g  s  r  g3\n"
                          "r  s3 b  g5 b  .\n"
                          "g  r  .  r  s5 b\n"
                          ".  b3 g  s  g  r\n"
                          "r5 g  b  r  b3 s\n";

// A screenshot with the re-skinned board's capture area at (40, 30).
void WriteScreenshot(const TBoardCells& Cells, unsigned Seed, const std::string& Path) {
    QImage screen(420, 380, QImage::Format_RGB32);
    screen.fill(qRgb(14, 30, 44));
    QPainter(&screen).drawImage(40, 30, ReskinnedCapture(Cells, 3, Seed));
    ASSERT_TRUE(screen.save(QString::fromStdString(Path)));
}

std::map<std::string, std::string> Snapshot(const fs::path& Folder) {
    std::map<std::string, std::string> files;
    for (const auto& entry : fs::directory_iterator(Folder))
        files[entry.path().filename().string()] = ReadText(entry.path());
    return files;
}

class TeachCli : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        WriteScreenshot(Board(Taught), 1, Shot);
        WriteScreenshot(Board(Other), 2, OtherShot);
        std::ofstream(TaughtBoard) << Taught;
        std::ofstream(OtherBoard) << Other;
    }
    // A fresh copy of the shipped data folder for every case.
    void SetUp() override {
        fs::remove_all(Data);
        fs::copy(SourceData, Data);
        Before = Snapshot(Data);
    }
    void TearDown() override { fs::remove_all(Data); }

    static inline const std::string Shot = Temp + "shot.png", OtherShot = Temp + "other.png",
                                    TaughtBoard = Temp + "taught.txt",
                                    OtherBoard = Temp + "other.txt";
    const std::string Data = Temp + "data";
    std::map<std::string, std::string> Before;
};

TEST_F(TeachCli, TeachesSoThatRecognizeReadsTheNewArt) {
    const std::vector<std::string> recognize = {"recognize", OtherShot, "--at",
                                                "40,30",     "--data",  Data};
    EXPECT_NE(RunCli(recognize).Out, FormatBoardText(Board(Other))) << "the shipped masks";

    // A dry run reports and writes nothing.
    const TCliRun dry =
        RunCli({"teach", Shot, "--at", "40,30", TaughtBoard, "--data", Data, "--dry-run"});
    EXPECT_EQ(dry.Code, 0) << dry.Err;
    for (const char* shown :
         {"mask_gem_red.bmp", "mask_x5.bmp", "new, ", "gem_limit 50 -> ", "count_limit 500 -> ",
          "found_mask_gem_red.bmp", "found_mask_x5.bmp", "found_gem_limit 460 -> ",
          "found_count_limit 2144 -> ", "dry run: nothing written"})
        EXPECT_NE(dry.Out.find(shown), std::string::npos) << shown << "\n" << dry.Out;
    EXPECT_TRUE(Snapshot(Data) == Before);

    // Taught for real, with the board from standard input.
    const TCliRun run = RunCli({"teach", Shot, "--at", "40,30", "-", "--data", Data}, Taught);
    EXPECT_EQ(run.Code, 0) << run.Err;
    EXPECT_EQ(run.Out.substr(0, run.Out.find("written")), dry.Out.substr(0, dry.Out.find("dry")));
    const auto after = Snapshot(Data);
    EXPECT_EQ(after.size(), Before.size() + 12) << "one copy of each replaced mask, both sets";
    EXPECT_TRUE(after.at("mask_skull.bmp.bak") == Before.at("mask_skull.bmp"));
    EXPECT_TRUE(after.at("found_mask_skull.bmp.bak") == Before.at("found_mask_skull.bmp"));
    const TCliRun read = RunCli(recognize);
    EXPECT_EQ(read.Code, 0) << read.Err;
    EXPECT_EQ(read.Out, FormatBoardText(Board(Other)));
}

TEST_F(TeachCli, BadInputIsNamedAndChangesNothing) {
    const std::string badToken = Temp + "bad_token.txt", oneKind = Temp + "one_kind.txt";
    std::ofstream(badToken) << "r b g s . b\nr b g x . b\n";
    {
        std::ofstream out(oneKind);
        for (int r = 0; r < 6; ++r) out << "g g g g g g\n";
    }
    const struct {
        std::vector<std::string> Args;
        std::string Named;
    } cases[] = {
        {{"teach", Shot, TaughtBoard}, "no --at X,Y given"},
        {{"teach", Shot, "--at", "40,30"}, "no BOARD given"},
        {{"teach", Shot, "--at", "40", TaughtBoard}, "\"40\""},
        {{"teach", Shot, "--at", "100,60", TaughtBoard}, "does not fit in"},
        {{"teach", Shot, "--at", "-1,0", TaughtBoard}, "(420 x 380 pixels)"},
        {{"teach", OtherBoard, "--at", "0,0", TaughtBoard}, "cannot read image"},
        {{"teach", Shot, "--at", "40,30", badToken}, "line 2"},
        {{"teach", Shot, "--at", "40,30", oneKind}, "every cell of the board is green"},
        {{"teach", Shot, "--at", "40,30", TaughtBoard, OtherBoard}, "only IMAGE and BOARD"},
    };
    for (const auto& c : cases) {
        std::vector<std::string> args = c.Args;
        args.insert(args.end(), {"--data", Data});
        const TCliRun run = RunCli(args);
        EXPECT_EQ(run.Code, 2) << c.Named;
        EXPECT_NE(run.Err.find(c.Named), std::string::npos) << run.Err;
        EXPECT_EQ(run.Out, "") << c.Named;
    }
    EXPECT_TRUE(Snapshot(Data) == Before);
}

// A folder nothing can be written to: nothing is replaced. The limit stops the
// child's output too, so only the exit code and the folder tell (the message
// is checked where the writing is tested).
TEST_F(TeachCli, UnwritableDataFolderKeepsTheOldMasks) {
    TCliRun run;
    {
        TNoFileWrites noWrites;
        run = RunCli({"teach", Shot, "--at", "40,30", TaughtBoard, "--data", Data});
    }
    EXPECT_EQ(run.Code, 1);
    EXPECT_TRUE(Snapshot(Data) == Before);
}

// teach --auto: the board is found on a desktop picture before it is taught from.
class TeachAutoCli : public ::testing::Test {
protected:
    static void SetUpTestSuite() { Desktop.Write(Temp + "desktop_"); }
    static inline TDesktopBoard Desktop;
};

TEST_F(TeachAutoCli, TeachesFromTheFoundBoard) {
    const TCliRun run = RunCli({"teach", Desktop.WithBoard, "--auto", Desktop.BoardText, "--data",
                                TDesktopBoard::DataDir, "--dry-run"});
    EXPECT_EQ(run.Code, 0) << run.Err;
    EXPECT_NE(run.Out.find("dry run: nothing written"), std::string::npos) << run.Out;
}

// Taught once, with the default options, from a board found at 1.33: the
// masks for found boards read boards of the same art found at other sizes,
// where the shipped masks know only our art; the masks of the capture point
// stay as they were. --any-size is still taken and changes nothing.
TEST_F(TeachAutoCli, TaughtOnceReadsTheArtAtOtherSizes) {
    const std::string data = Temp + "any_size_data";
    fs::copy(TDesktopBoard::DataDir, data, fs::copy_options::recursive);
    const auto scaled = [](double Scale, unsigned Seed) {
        const QImage board = ScaledPicture(Desktop.Picture(), Scale);
        const QRect place(400 + int(Seed) * 37, 300, board.width(), board.height());
        QImage desktop = DesktopPicture(1920, 1080, dkOffice, Seed, {}, place);
        QPainter(&desktop).drawImage(place.topLeft(), board);
        const std::string path = Temp + "scaled_" + std::to_string(Seed) + ".png";
        EXPECT_TRUE(desktop.save(QString::fromStdString(path)));
        return path;
    };
    const std::string shot = scaled(1.33, 2);
    const TCliRun alias = RunCli(
        {"teach", shot, "--auto", Desktop.BoardText, "--any-size", "--data", data, "--dry-run"});
    const TCliRun taught = RunCli({"teach", shot, "--auto", Desktop.BoardText, "--data", data});
    ASSERT_EQ(taught.Code, 0) << taught.Err << taught.Out;
    EXPECT_EQ(alias.Code, 0) << alias.Err;
    EXPECT_EQ(alias.Out.substr(0, alias.Out.find("dry")),
              taught.Out.substr(0, taught.Out.find("written")));
    EXPECT_NE(taught.Out.find("mask_*.bmp, gem_limit, count_limit and likeness_limit kept"),
              std::string::npos)
        << taught.Out;
    EXPECT_EQ(ReadText(fs::path(data) / "mask_gem_red.bmp"),
              ReadText(fs::path(TDesktopBoard::DataDir) / "mask_gem_red.bmp"));
    unsigned seed = 3;
    for (const double scale : {0.75, 1.0, 1.17, 2.0}) {
        const TCliRun run = RunCli({"recognize", scaled(scale, seed++), "--auto", "--data", data});
        EXPECT_EQ(run.Code, 0) << scale << ": " << run.Err;
        EXPECT_EQ(run.Out, FormatBoardText(Desktop.Board)) << "at " << scale;
    }
}

// No board: "no board" on standard error and exit code 1, as locate says it.
TEST_F(TeachAutoCli, NoBoardSaysSo) {
    const TCliRun run = RunCli({"teach", Desktop.NoBoard, "--auto", Desktop.BoardText, "--data",
                                TDesktopBoard::DataDir, "--dry-run"});
    EXPECT_EQ(run.Code, 1);
    EXPECT_EQ(run.Err, "no board\n");
    EXPECT_EQ(run.Out, "");
}

} // namespace
