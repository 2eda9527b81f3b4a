#include "engine/board_text.h"
#include "tests/support/temp_folder.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>

namespace {

// One swap, (3,6) with (3,5), makes a row of four blue gems.
const std::string LineOfFour = ". . . . . .\n. . . . . .\n. . . . . .\n. . r . . .\n. . B . . .\n"
                               "# comments and blank lines are skipped\n\nb b r b g g\n";

bool Parse(const std::string& Text, TBoardCells& Cells, std::string& Error) {
    std::istringstream in(Text);
    return ParseBoardText(in, Cells, Error);
}

TEST(BoardText, ReadsKindsMultipliersCommentsAndLineEnds) {
    const std::string text = "# a board\r\n"
                             "r b3 g5 s1 .0 R\r\n"
                             "\tG  S5 B . r g\n"
                             "\n"
                             "r r r r r r\n"
                             ". . . . . .\n"
                             "s3 s5 s0 s s s\n"
                             "b g r s . b";
    TBoardCells cells{};
    std::string error;
    ASSERT_TRUE(Parse(text, cells, error)) << error;
    EXPECT_EQ(cells[CellIndex(1, 1)], (TCell{gkRed, 1}));
    EXPECT_EQ(cells[CellIndex(2, 1)], (TCell{gkBlue, 3}));
    EXPECT_EQ(cells[CellIndex(3, 1)], (TCell{gkGreen, 5}));
    EXPECT_EQ(cells[CellIndex(4, 1)], (TCell{gkSkull, 1}));
    EXPECT_EQ(cells[CellIndex(5, 1)], (TCell{gkEmpty, 0}));
    EXPECT_EQ(cells[CellIndex(6, 1)], (TCell{gkRed, 1}));
    EXPECT_EQ(cells[CellIndex(2, 2)], (TCell{gkSkull, 5}));
    EXPECT_EQ(cells[CellIndex(6, 6)], (TCell{gkBlue, 1}));
    // Written back lower case, a digit only where the multiplier is not 1.
    EXPECT_EQ(FormatBoardText(cells), "r b3 g5 s .0 r\ng s5 b . r g\nr r r r r r\n. . . . . .\n"
                                      "s3 s5 s0 s s s\nb g r s . b\n");
    TBoardCells again{};
    ASSERT_TRUE(Parse(FormatBoardText(cells), again, error)) << error;
    EXPECT_EQ(again, cells);
}

// Each fault is named by its line and token, and the board is left as it was.
TEST(BoardText, BadTextIsNamedByLineAndToken) {
    const struct {
        std::string Text, Error;
    } cases[] = {
        {"r r r r r r\nr r x r r r\n", "line 2: bad cell \"x\""},
        {"r r r r r r\n\nr r r r r2 r\n", "line 3: bad cell \"r2\""},
        {"r r r r r r\nrr r r r r r\n", "line 2: bad cell \"rr\""},
        {"r r r r r r\nr33 r r r r r\n", "line 2: bad cell \"r33\""},
        {"r r r r r\n", "line 1: 5 cells in \"r r r r r\", expected 6"},
        {"r r r r r r r\n", "line 1: more than 6 cells, unexpected \"r\""},
        {"r r r r r r\nr r r r r r\n", "line 2: only 2 rows, expected 6"},
        {"", "line 0: only 0 rows, expected 6"},
        {LineOfFour + "r r r r r r\n", "line 9: more than 6 rows, unexpected \"r\""},
    };
    for (const auto& c : cases) {
        TBoardCells cells{};
        cells[0] = {gkSkull, 5};
        const TBoardCells before = cells;
        std::string error;
        EXPECT_FALSE(Parse(c.Text, cells, error)) << c.Error;
        EXPECT_EQ(error.rfind(c.Error, 0), 0u) << error;
        EXPECT_EQ(cells, before) << c.Error;
    }
}

TEST(BoardText, FileErrorsNameTheFile) {
    const TTempFolder temp("zarbix_board_text");
    const std::string good = temp / "good.txt", bad = temp / "bad.txt";
    WriteText(good, LineOfFour);
    WriteText(bad, "r r r r r r\nr r x r r r\n");
    TBoardCells cells{};
    std::string error;
    ASSERT_TRUE(ReadBoardFile(good, cells, error)) << error;
    EXPECT_EQ(cells[CellIndex(3, 5)], (TCell{gkBlue, 1}));

    EXPECT_FALSE(ReadBoardFile(bad, cells, error));
    EXPECT_EQ(error.rfind(bad + ": line 2: bad cell \"x\"", 0), 0u) << error;
    const std::string missing = temp / "missing.txt";
    EXPECT_FALSE(ReadBoardFile(missing, cells, error));
    EXPECT_EQ(error, missing + ": cannot open: No such file or directory");
}

} // namespace
