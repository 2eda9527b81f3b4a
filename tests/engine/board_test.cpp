/*
 * Checks the small building blocks of the board: packed positions, multipliers, gain tallies and
 * the questions asked about a whole board. Most tests walk a table of cases and build a fresh
 * board or tally for each, so no case depends on the one before. The tallies are bytes in the
 * order red, blue, green, skull, cascades, extra turn, and their wrap at 256 is part of what is
 * expected.
 */
#include "engine/board.h"
#include "engine/table.h"
#include "test_boards.h"

#include <gtest/gtest.h>

TEST(Board, CellPosPacksColumnLowRowHigh) {
    // The row is the high byte: 1 * 256 + 6 = 262.
    EXPECT_EQ(CellPos(6, 1), 262);
    TBoardCells cells{};
    // Cells are stored column by column, so column 6, row 1 has index (6 - 1) * 6 + (1 - 1) = 30.
    cells[30] = TCell{gkSkull, 5};
    EXPECT_EQ(GetCell(cells, CellPos(6, 1)), (TCell{gkSkull, 5}));
    EXPECT_EQ(PosColumn(CellPos(2, 5)), 2);
    EXPECT_EQ(PosRow(CellPos(2, 5)), 5);
}

TEST(Board, MultipliersAreZeroOneThreeOrFiveOnly) {
    for (int value = -2; value <= 8; ++value) {
        const auto multiplier = MultiplierOf(value);
        ASSERT_EQ(multiplier.has_value(), value == 0 || value == 1 || value == 3 || value == 5)
            << value;
        if (multiplier) {
            EXPECT_EQ(int32_t(*multiplier), value);
        }
    }
    const int32_t byCode[] = {0, 1, 3, 5};
    for (unsigned code = 0; code < 4; ++code) {
        EXPECT_EQ(int32_t(TMultiplier::FromCode(code)), byCode[code]);
        EXPECT_EQ(TMultiplier::FromCode(code).Code(), code);
    }
}

TEST(Board, AddGainTalliesByKindAndWraps) {
    // 250 + 10 = 260 is kept as 4, and 1 + 255 = 256 as 0. Empty cells and the unknown kind 7 have
    // no tally to add to.
    struct Case {
        TGemKind Kind;
        uint8_t Start, Amount;
        TGains Expected;
    } cases[] = {
        {gkEmpty, 0, 9, TGains{}},
        {TGemKind(7), 0, 9, TGains{}},
        {gkSkull, 0, 5, TGains{0, 0, 0, 5, 0, 0}},
        {gkRed, 250, 10, TGains{4, 250, 250, 250, 0, 0}},
        {gkGreen, 1, 255, TGains{1, 1, 0, 1, 0, 0}},
    };
    for (const Case& c : cases) {
        TGains g{c.Start, c.Start, c.Start, c.Start, 0, 0};
        if (c.Kind == gkEmpty || c.Kind > gkSkull) g = TGains{};
        AddGain(g, c.Kind, c.Amount);
        EXPECT_EQ(g, c.Expected) << int(c.Kind);
    }
}

TEST(Board, AddGainsSumsModulo256AndOrsExtraTurn) {
    // 200 + 100 = 300 wraps to 44 and the cascades 255 + 2 to 1, while the extra turn is a flag
    // and stays 1.
    TGains total{200, 1, 2, 3, 255, 1};
    AddGains(total, TGains{100, 1, 1, 1, 2, 0});
    EXPECT_EQ(total, (TGains{44, 2, 3, 4, 1, 1}));
    TGains none{};
    AddGains(none, TGains{0, 0, 0, 0, 0, 1});
    EXPECT_EQ(none.ExtraTurn, 1);
}

TEST(Board, HasGainsIgnoresCascadesAndExtraTurn) {
    EXPECT_FALSE(HasGains(TGains{0, 0, 0, 0, 7, 1}));
    EXPECT_TRUE(HasGains(TGains{0, 0, 0, 1, 0, 0}));
    // Summed as integers: no byte wrap can hide a tally.
    EXPECT_TRUE(HasGains(TGains{255, 1, 0, 0, 0, 0}));
}

TEST(Board, IsBoardEmptyLooksAtCornerOrWholeBoard) {
    // With the corner flag set, gems at (5,5) and (6,6) are noticed but those at (4,6) and (1,1)
    // are not.
    struct Case {
        TCellPos Gem;
        bool Corner, Whole;
    } cases[] = {
        {0, true, true},
        {CellPos(5, 5), false, false},
        {CellPos(6, 6), false, false},
        {CellPos(4, 6), true, false},
        {CellPos(1, 1), true, false},
    };
    for (const Case& c : cases) {
        TTable table;
        // 0 can mean "no gem" because columns and rows start at 1, which makes the smallest real
        // position 257.
        if (c.Gem) table.Cells[PosIndex(c.Gem)] = TCell{gkRed, 1};
        EXPECT_EQ(IsBoardEmpty(table.Cells, true), c.Corner) << c.Gem;
        EXPECT_EQ(IsBoardEmpty(table.Cells, false), c.Whole) << c.Gem;
    }
    // Count is not looked at.
    TBoardCells stale{};
    stale[0].Count = 5;
    EXPECT_TRUE(IsBoardEmpty(stale, false));
}

TEST(Board, RedPrevailsNeedsStrictMajorityOverEachColour) {
    struct Case {
        int Red, Blue, Green;
        bool Expected;
    } cases[] = {{10, 10, 3, false},
                 {11, 10, 10, true},
                 {0, 0, 0, false},
                 {2, 1, 2, false},
                 {1, 0, 0, true}};
    for (const Case& c : cases) {
        TBoardCells cells{};
        int i = 0;
        for (int n = 0; n < c.Red; ++n) cells[i++].Kind = gkRed;
        for (int n = 0; n < c.Blue; ++n) cells[i++].Kind = gkBlue;
        for (int n = 0; n < c.Green; ++n) cells[i++].Kind = gkGreen;
        // With one red gem and no other colour the answer must be true; a skull counted as a
        // colour would make it a tie.
        if (i < CellCount) cells[i].Kind = gkSkull; // skulls do not count
        EXPECT_EQ(RedPrevails(cells), c.Expected) << c.Red << "/" << c.Blue << "/" << c.Green;
    }
}
