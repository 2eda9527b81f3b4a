/*
 * Tests the board engine at three depths: one removal wave, one collapse, and the full resolution
 * that alternates the two. Boards are written as six rows of text, read by Board and compared
 * through Show, with cells addressed as (column, row) from (1,1) at the top left. Small hand-made
 * boards pin down tallies and movement. Seeded random boards then go through both the engine and
 * the plain rules in reference, which must agree on each step, board and tally.
 */
#include "engine/table.h"
#include "reference_rules.h"
#include "test_boards.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

std::string Bottom(const char* Row6) {
    return Bottom6(Row6);
}

struct WaveCase {
    const char* Name;
    std::string Before;
    bool Found;
    // The first four values tally r, b, g and s. In these cases a plain cell adds the weight of
    // its line: 1 for three, 2 for four, 3 for five or six. A cell shared by crossing lines counts
    // once, at the larger weight, so TCrossingCountsTwo gives 4 * 2 for the row plus 2 * 1 for the
    // rest of the column, 10. The sixth value is 1 when a line of four or more was removed.
    TGains Wave;
    std::string After; // board text right after the removals
};

class FindAndRemoveLines : public ::testing::TestWithParam<WaveCase> {};

TEST_P(FindAndRemoveLines, RemovesAndTalliesOneWave) {
    const WaveCase& c = GetParam();
    TTable table;
    table.Cells = Board(c.Before.c_str());
    // Filled with nines to prove that the call overwrites the tally instead of adding to it, even
    // when no line is found.
    TGains wave{9, 9, 9, 9, 9, 9};
    EXPECT_EQ(table.FindAndRemoveLines(wave), c.Found);
    EXPECT_EQ(wave, c.Wave);
    EXPECT_EQ(Show(table.Cells), Show(Board(c.After.c_str())));
}

// A removed cell loses its kind but keeps its multiplier, hence ".3" and ".5" in the results. An
// s5 in a line also clears the cells around it, clipped at the board's edge, and these add their
// multipliers too. In ExplodingSkullsChain the line gives 1 + 1 + 5 = 7 s; its blast reaches a
// second s5, which adds 5 for 12 and sets off its own blast, so r, b and g end at 2 each.
INSTANTIATE_TEST_SUITE_P(
    Waves, FindAndRemoveLines,
    ::testing::Values(
        WaveCase{"NoLine", Bottom("r r b b g g"), false, {}, Bottom("r r b b g g")},
        WaveCase{"EmptyCellsNeverLine", Bottom(". . . . . ."), false, {}, Bottom(". . . . . .")},
        WaveCase{"Three", Bottom("r r r b b g"), true, {3, 0, 0, 0, 0, 0}, Bottom(". . . b b g")},
        WaveCase{"FourWeighsTwo",
                 Bottom("b b b b . g"),
                 true,
                 {0, 8, 0, 0, 0, 1},
                 Bottom(". . . . . g")},
        WaveCase{"FiveWeighsThree",
                 Bottom("g g g g g r"),
                 true,
                 {0, 0, 15, 0, 0, 1},
                 Bottom(". . . . . r")},
        WaveCase{"SixWeighsThree",
                 Bottom("s s s s s s"),
                 true,
                 {0, 0, 0, 18, 0, 1},
                 Bottom(". . . . . .")},
        WaveCase{"MultiplierCountsAndStays",
                 Bottom("r r3 r b . ."),
                 true,
                 {5, 0, 0, 0, 0, 0},
                 Bottom(". .3 . b . .")},
        WaveCase{"LShapeTakesLargerWeight",
                 ". . . . . .\n. . . . . .\n. . . . . .\nr . . . . .\nr . . . . .\nr r r b . .\n",
                 true,
                 {5, 0, 0, 0, 0, 0},
                 Bottom(". . . b . .")},
        WaveCase{"TCrossingCountsTwo",
                 ". . . . . .\n. . . . . .\n. . . . . .\n. r . . . .\n. r . . . .\nr r r r . .\n",
                 true,
                 {10, 0, 0, 0, 0, 1},
                 Bottom(". . . . . .")},
        WaveCase{
            "ExplodingSkullInLine",
            ". . . . . .\n. . . . . .\n. . . . . .\n. . . . . .\n. g r3 b g .\n. . s s5 s .\n",
            true,
            {3, 1, 1, 7, 0, 0},
            ". . . . . .\n. . . . . .\n. . . . . .\n. . . . . .\n. g .3 . . .\n. . . .5 . .\n"},
        WaveCase{
            "ExplodingSkullsChain",
            ". . . . . .\n. . . . . .\n. . . . . .\ng b r g b r\nb g r s5 g b\nr s s s5 b g\n",
            true,
            {2, 2, 2, 12, 0, 0},
            ". . . . . .\n. . . . . .\n. . . . . .\ng b . . . r\nb g . .5 . b\nr . . .5 . g\n"},
        WaveCase{
            "CornerSkullClipsToTwoByTwo",
            ". . . . . .\n. . . . . .\n. . . . . .\n. . . . . .\ng b g b r b\nb g r s s s5\n",
            true,
            {1, 1, 0, 7, 0, 0},
            ". . . . . .\n. . . . . .\n. . . . . .\n. . . . . .\ng b g b . .\nb g r . . .5\n"}),
    [](const auto& Info) { return std::string(Info.param.Name); });

// Collapse returns whether anything moved, so a second call must return false. In the second case
// the green's old cell at (3,6) keeps its count of 3 although the gem and its multiplier are now
// at (6,6).
TEST(Collapse, FallsThenSlidesAndLeavesStaleCounts) {
    struct Case {
        const char* Before;
        const char* After;
    } cases[] = {
        // Only gems at (2,1) and (2,3): fall to (2,5)/(2,6), then slide to column 6.
        {". g . . . .\n. . . . . .\n. b . . . .\n. . . . . .\n. . . . . .\n. . . . . .\n",
         ". . . . . .\n. . . . . .\n. . . . . .\n. . . . . .\n. . . . . g\n. . . . . b\n"},
        // Only gems at (1,6) and (3,6): nothing falls, both slide right in order.
        {". . . . . .\n. . . . . .\n. . . . . .\n. . . . . .\n. . . . . .\nr . g3 . . .\n",
         ". . . . . .\n. . . . . .\n. . . . . .\n. . . . . .\n. . . . . .\n. . .3 . r g3\n"},
    };
    for (const Case& c : cases) {
        TTable table;
        table.Cells = Board(c.Before);
        EXPECT_TRUE(table.Collapse());
        EXPECT_EQ(Show(table.Cells), Show(Board(c.After)));
        EXPECT_FALSE(table.Collapse()) << "a settled board moved again";
    }
}

// The three gems above the removed column 2 cells fall to rows 4 to 6, then the top three of
// column 1 slide right into the gap. This leaves new lines in rows 4 to 6, which must stay, since
// Collapse moves cells but removes none.
TEST(Collapse, ColumnOfThreeRemovedPullsCellsDownThenAcross) {
    TTable table;
    table.Cells = Board("b g b g b g\n"
                        "g b g b g b\n"
                        "b g b g b g\n"
                        "g r g b g b\n"
                        "b r b g b g\n"
                        "g r g b g b\n");
    TGains wave;
    ASSERT_TRUE(table.FindAndRemoveLines(wave));
    EXPECT_EQ(wave, (TGains{3, 0, 0, 0, 0, 0}));
    EXPECT_TRUE(table.Collapse());
    EXPECT_EQ(Show(table.Cells), Show(Board(". b b g b g\n"
                                            ". g g b g b\n"
                                            ". b b g b g\n"
                                            "g g g b g b\n"
                                            "b b b g b g\n"
                                            "g g g b g b\n")));
}

// Snapshots that Resolve reports through OnStep.
std::vector<TBoardCells> Steps(TTable& Table, TGains& Gains, bool FallFirst) {
    std::vector<TBoardCells> steps;
    // Each snapshot is a copy, so later steps can't change the boards already recorded.
    Table.OnStep = [&steps](TTable& T) { steps.push_back(T.Cells); };
    Table.Resolve(Gains, FallFirst);
    return steps;
}

TEST(Resolve, SettledBoardReportsOneStepAndKeepsGains) {
    TTable table;
    table.Cells = Board(Bottom("r r b b g g").c_str());
    TGains gains{0, 0, 0, 0, 4, 1};
    const auto steps = Steps(table, gains, false);
    EXPECT_EQ(steps.size(), 1u);
    EXPECT_EQ(gains, (TGains{0, 0, 0, 0, 4, 1}));
}

// Each wave here reports two steps, one after the removal and one after the collapse, even if that
// collapse moves nothing. The first wave is not a cascade, so two waves give a count of 1.
TEST(Resolve, CascadesCountWavesAfterTheFirst) {
    struct Case {
        std::string Board;
        uint8_t Cascades;
        size_t Steps;
    } cases[] = {
        // One wave, nothing left to fall: removal + a collapse that moves nothing.
        {Bottom("r r r . . ."), 0, 2},
        // The blue gem above the green column lands beside two blues: two waves.
        {". . . . . .\n. . . . . .\n. . . . . b\n. . . . . g\n. . . . . g\n. . . b b g\n", 1, 4},
    };
    for (const Case& c : cases) {
        TTable table;
        table.Cells = Board(c.Board.c_str());
        TGains gains;
        const auto steps = Steps(table, gains, false);
        EXPECT_EQ(gains.Cascades, c.Cascades) << c.Board;
        EXPECT_EQ(steps.size(), c.Steps) << c.Board;
        EXPECT_TRUE(IsBoardEmpty(table.Cells, false)) << Show(table.Cells);
    }
}

// Without a fall first, a board that has no line is left exactly as it was: the gem at (3,5) stays
// above an empty cell.
TEST(Resolve, SwapWithoutLineLeavesGemFloating) {
    TBoardCells cells =
        Board(". . . . . .\n. . . . . .\n. . . . . .\n. . . . . .\n. . r . . .\n. . . . . g\n");
    const TBoardCells before = cells;
    TGains gains;
    EXPECT_FALSE(EvaluateBoard(cells, gains, false));
    EXPECT_EQ(cells, before);
    // With a fall first, a spell's holes close even without a line: two steps.
    TTable table;
    table.Cells = before;
    const auto steps = Steps(table, gains, true);
    EXPECT_EQ(steps.size(), 2u);
    EXPECT_EQ(gains, TGains{});
    EXPECT_EQ(steps[0], steps[1]);
}

// Random boards that make lines likely: few kinds per board, many empty cells
// on some, every multiplier, exploding skulls, and often a planted line of 4 to
// 6 crossed by a planted line of 3 to 6.
TBoardCells RandomRulesBoard(std::mt19937& Rng) {
    auto pick = [&Rng](int Low, int High) {
        return std::uniform_int_distribution<int>(Low, High)(Rng);
    };
    constexpr TMultiplier Counts[] = {0, 1, 1, 3, 5};
    const int firstKind = pick(0, 2) == 0 ? 0 : 1; // a third of the boards have holes
    const int lastKind = pick(2, 4);
    TBoardCells cells{};
    for (TCell& cell : cells) {
        cell.Kind = TGemKind(pick(firstKind, lastKind));
        cell.Count = Counts[pick(0, 4)];
        // Replaces the whole cell, holes included, so exploding skulls turn up whatever range of
        // kinds the board drew.
        if (pick(0, 9) == 0) cell = TCell{gkSkull, 5};
    }
    for (int planted = pick(0, 2); planted > 0; --planted) {
        const TGemKind kind = TGemKind(pick(1, 4));
        const bool vertical = pick(0, 1) == 1;
        const int length = pick(planted == 2 ? 4 : 3, 6);
        // The start is limited so that the line fits: length 4 can start at 1 to 3, length 6 only
        // at 1. Just the kind is written below, so planted cells keep their random counts, 0 and 5
        // included.
        const int line = pick(1, 6), first = pick(1, 7 - length);
        for (int i = first; i < first + length; ++i)
            cells[vertical ? CellIndex(line, i) : CellIndex(i, line)].Kind = kind;
    }
    return cells;
}

// The word-wide resolution against the cell-by-cell rules: the same steps, in
// the same order, the same boards (stale Counts included) and the same tallies.
TEST(Resolve, MatchesTheCellByCellRules) {
    std::mt19937 rng(20261217);
    for (int n = 0; n < 200000; ++n) {
        const TBoardCells start = RandomRulesBoard(rng);
        const bool fallFirst = n % 3 == 0;
        // Nonzero starting tallies show that resolving adds to what it is given. The casts wrap at
        // 256, so n = 1000 starts with 232 and 3, and values near 255 test how both sides handle
        // overflow.
        const TGains before{uint8_t(n), 0, 0, uint8_t(n >> 8), uint8_t(n % 5), uint8_t(n % 2)};

        TBoardCells expected = start;
        TGains expectedGains = before;
        const auto expectedSteps = reference::Resolve(expected, expectedGains, fallFirst);

        TTable table;
        table.Cells = start;
        TGains gains = before;
        const auto steps = Steps(table, gains, fallFirst);
        ASSERT_EQ(steps, expectedSteps) << Show(start);
        ASSERT_EQ(gains, expectedGains) << Show(start);
        ASSERT_EQ(table.Cells, expected) << Show(start);

        TBoardCells evaluated = start;
        TGains evalGains = before;
        // The result is compared with HasGains of the accumulated tally, which includes the gains
        // passed in, not just those of this resolution.
        ASSERT_EQ(EvaluateBoard(evaluated, evalGains, fallFirst), HasGains(expectedGains));
        ASSERT_EQ(evaluated, expected) << Show(start);
        ASSERT_EQ(evalGains, expectedGains) << Show(start);

        // One wave and one collapse on their own.
        TBoardCells refWave = start;
        TGains refTally, tally;
        table.Cells = start;
        ASSERT_EQ(table.FindAndRemoveLines(tally),
                  reference::FindAndRemoveLines(refWave, refTally));
        ASSERT_EQ(table.Cells, refWave) << Show(start);
        ASSERT_EQ(tally, refTally) << Show(start);
        // Both calls change their boards and start from the state the wave left, so this must
        // follow the removal checks. It runs even when no line was found, which covers boards with
        // floating gems.
        ASSERT_EQ(table.Collapse(), reference::Collapse(refWave));
        ASSERT_EQ(table.Cells, refWave) << Show(start);
    }
}

// A board resolved with a fall first is settled: no line, nothing to fall, and
// resolving it again changes nothing.
TEST(Resolve, SettledBoardStaysSettled) {
    std::mt19937 rng(7);
    for (int n = 0; n < 5000; ++n) {
        TBoardCells cells = RandomBoard(rng, n % 2 == 1);
        TGains gains;
        // The fall first is essential: without it a board with no line could keep floating gems,
        // and the Collapse check below would fail.
        EvaluateBoard(cells, gains, true);
        ASSERT_TRUE(HasNoLine(cells)) << Show(cells);
        TTable table;
        table.Cells = cells;
        ASSERT_FALSE(table.Collapse()) << Show(cells);
        TBoardCells again = cells;
        TGains more;
        EXPECT_FALSE(EvaluateBoard(again, more, true));
        ASSERT_EQ(again, cells);
        ASSERT_EQ(more, TGains{});
    }
}

} // namespace
