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
        {"r r r r r\r\n", "line 1: 5 cells in \"r r r r r\", expected 6"},
        // What an error quotes is cut short and shows control bytes as escapes.
        {"r r \x1b[2J r r r\n", "line 1: bad cell \"\\x1b[2J\""},
        {std::string(30, 'g') + "\n",
         "line 1: bad cell \"gggggggggggggggggggg\" (21 bytes, cut short)"},
        {"r r r r\tr" + std::string(40, ' ') + "\n",
         "line 1: 5 cells in \"r r r r\\x09r           \" (49 bytes, cut short)"},
        {"\xEF\xBB r r r r r\n", "line 1: bad cell \"\\xef\\xbb\""},
        {"\xEF\xBB\xBF\xEF\xBB\xBF r r r r r\n", "line 1: bad cell \"\\xef\\xbb\\xbf\""},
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

// A line or a word that cannot be a board row stops the reading where it shows,
// so an endless stream is refused after a few bytes, and anything past
// MaxBoardTextSize is refused there.
TEST(BoardText, ReadingStopsWhereTheTextCannotBeABoard) {
    // A stream that counts what is taken from it, endless unless Size is given.
    class TCountingBuf : public std::streambuf {
    public:
        TCountingBuf(std::string Pattern, size_t Size)
            : FPattern(std::move(Pattern)), FSize(Size) {}
        size_t Taken = 0;

    protected:
        int_type underflow() override {
            if (Taken >= FSize) return traits_type::eof();
            FChar = FPattern[Taken % FPattern.size()];
            setg(&FChar, &FChar, &FChar + 1);
            ++Taken;
            return traits_type::to_int_type(FChar);
        }

    private:
        std::string FPattern;
        size_t FSize;
        char FChar = 0;
    };
    const struct {
        std::string Pattern;
        size_t Size, MaxTaken;
        std::string Error;
    } cases[] = {
        {"r ", SIZE_MAX, 14, "line 1: more than 6 cells, unexpected \"r\""},
        {std::string(1, '\0'), SIZE_MAX, 21, "line 1: bad cell \"\\x00\\x00"},
        {"# a long comment ", SIZE_MAX, MaxBoardTextSize + 1,
         "more than 65536 bytes, larger than a board text can be"},
        {"\n", SIZE_MAX, MaxBoardTextSize + 1, "more than 65536 bytes"},
    };
    for (const auto& c : cases) {
        TCountingBuf buffer(c.Pattern, c.Size);
        std::istream in(&buffer);
        TBoardCells cells{};
        std::string error;
        EXPECT_FALSE(ParseBoardText(in, cells, error)) << c.Error;
        EXPECT_EQ(error.rfind(c.Error, 0), 0u) << error;
        EXPECT_LE(buffer.Taken, c.MaxTaken) << c.Error;
    }
    // A byte-order mark before a board is skipped.
    TBoardCells cells{};
    std::string error;
    EXPECT_TRUE(Parse("\xEF\xBB\xBF" + LineOfFour, cells, error)) << error;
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

    // A regular file too large for a board is refused by its size, unread; a
    // device without end is read only up to that size.
    const std::string large = temp / "large.txt";
    WriteText(large, LineOfFour + std::string(MaxBoardTextSize, '\n'));
    EXPECT_FALSE(ReadBoardFile(large, cells, error));
    EXPECT_EQ(error, large + ": " + std::to_string(LineOfFour.size() + MaxBoardTextSize) +
                         " bytes, larger than a board text can be (at most 65536)");
    EXPECT_FALSE(ReadBoardFile("/dev/zero", cells, error));
    EXPECT_EQ(error.rfind("/dev/zero: line 1: bad cell \"\\x00", 0), 0u) << error;
    EXPECT_FALSE(ReadBoardFile(temp.Path().string(), cells, error));
    EXPECT_EQ(error, temp.Path().string() + ": is a folder, not a board text");
}

} // namespace
