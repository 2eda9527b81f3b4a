/*
 * Checks the generators that list the possible swaps and spell casts of a board, and the calls
 * that carry out a single one. Execute sets up a generator on a table, runs it and copies each
 * reported TLogItem into a TRun, which the tests compare with results worked out by hand. Single
 * spell shapes are checked through MakeCast before any fall or slide, with the destroyed cells
 * counted against the untouched table. The random test at the end compares complete candidate
 * lists, order included, with a separate set of cell-by-cell rules.
 */
#include "engine/exchange_combo.h"
#include "engine/spells.h"
#include "reference_rules.h"
#include "test_boards.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// Runs a generator and keeps copies of what it reports.
struct TRun {
    // Copies, in the order they were reported; several tests rely on that order.
    std::vector<TLogItem> Items;
    int Ends = 0;
    uint32_t Evaluations = 0;
};

// Setup runs after the common settings and just before the search, so it can set options that only
// one kind of generator has. The search must leave the table as it found it and report its end
// exactly once, also when nothing was found.
template <class TCombo, class TSetup>
TRun Execute(const TBoardCells& Cells, bool OnlyProductive, bool PlayerTurn, TSetup Setup) {
    TTable table;
    table.Cells = Cells;
    TRun run;
    TCombo combo(table);
    combo.SetOnlyProductive(OnlyProductive);
    combo.SetPlayerTurn(PlayerTurn);
    // An arbitrary mark that has to turn up again in the ParentNode of the items.
    combo.ParentNode = 77;
    combo.OnResult = [&run](TCustomCombo& Sender, TLogItem& Item) {
        EXPECT_EQ(Sender.Current, &Item);
        // Item is the generator's own current record, as the check above shows, so it is copied
        // here rather than remembered by address.
        run.Items.push_back(Item);
    };
    combo.OnEnd = [&run](TCustomCombo&) { ++run.Ends; };
    Setup(combo);
    combo.Execute();
    run.Evaluations = combo.Evaluations;
    EXPECT_EQ(table.Cells, Cells) << "a search changed its board";
    EXPECT_EQ(run.Ends, 1);
    return run;
}

// The short form for generators that need no option of their own; the missing fourth argument
// selects it.
template <class TCombo>
TRun Execute(const TBoardCells& Cells, bool OnlyProductive, bool PlayerTurn = true) {
    return Execute<TCombo>(Cells, OnlyProductive, PlayerTurn, [](TCombo&) {});
}

TBoardCells Single(TCellPos Pos) {
    TBoardCells cells{};
    cells[PosIndex(Pos)] = TCell{gkRed, 1};
    return cells;
}

// Four kinds in a pattern where no swap can make a line.
const char* const NoSwapLine = "r b g s r b\n"
                               "g s r b g s\n"
                               "r b g s r b\n"
                               "g s r b g s\n"
                               "r b g s r b\n"
                               "g s r b g s\n";

// A cell is paired only with the one above it and the one to its left, so each pair comes up once.
// A gem at (1,1) has neither neighbour and gives no swap, although the cells below and to the
// right of it are free.
TEST(Exchange, EnumeratesPairsFromLowerOrRightNonEmptyCell) {
    EXPECT_TRUE(Execute<TExchangeCombo>(Single(CellPos(1, 1)), false).Items.empty());

    const TRun lone = Execute<TExchangeCombo>(Single(CellPos(3, 4)), false);
    ASSERT_EQ(lone.Items.size(), 2u);
    EXPECT_EQ(lone.Items[0].Pos1, CellPos(3, 4));
    EXPECT_EQ(lone.Items[0].Pos2, CellPos(3, 3));
    EXPECT_EQ(lone.Items[1].Pos2, CellPos(2, 4));
    EXPECT_TRUE(Execute<TExchangeCombo>(Single(CellPos(3, 4)), true).Items.empty());

    const TBoardCells full = Board(NoSwapLine);
    const TRun all = Execute<TExchangeCombo>(full, false);
    // A full board has 6 * 5 vertical and 6 * 5 horizontal pairs, 60 in all. The scan starts at
    // (6,6) and takes the upper partner before the left one.
    ASSERT_EQ(all.Items.size(), 60u);
    EXPECT_EQ(all.Items[0].Pos1, CellPos(6, 6));
    EXPECT_EQ(all.Items[0].Pos2, CellPos(6, 5));
    EXPECT_EQ(all.Items[1].Pos2, CellPos(5, 6));
    EXPECT_EQ(all.Items[0].ParentNode, 77u);
    const TRun productive = Execute<TExchangeCombo>(full, true);
    EXPECT_TRUE(productive.Items.empty());
    // Swaps that are filtered out still count as evaluated.
    EXPECT_EQ(productive.Evaluations, 60u);
}

// The result points into R.Items, so it may be used only while R is alive; null means the swap was
// not reported.
const TLogItem* Find(const TRun& R, TCellPos Pos1, TCellPos Pos2) {
    for (const TLogItem& item : R.Items)
        if (item.Pos1 == Pos1 && item.Pos2 == Pos2) return &item;
    return nullptr;
}

TEST(Exchange, LineOfFourKeepsTheTurnAndRecordShowsTheSettledBoard) {
    // Swapping (3,6) with (3,5) completes a row of four blue gems.
    const TBoardCells cells =
        Board(". . . . . .\n. . . . . .\n. . . . . .\n. . r . . .\n. . b . . .\n"
              "b b r b g g\n");
    for (bool playerTurn : {true, false}) {
        const TRun run = Execute<TExchangeCombo>(cells, true, playerTurn);
        const TLogItem* item = Find(run, CellPos(3, 6), CellPos(3, 5));
        ASSERT_NE(item, nullptr);
        // Four gems in a line count double, 4 * 2 = 8 blue, and set the extra turn. That is why
        // the side to move stays the same below, whichever side it was.
        EXPECT_EQ(item->Gains, (TGains{0, 8, 0, 0, 0, 1}));
        EXPECT_EQ(item->SpellGains, TGains{});
        EXPECT_EQ(item->PlayerTurn, playerTurn);
        EXPECT_EQ(item->MoveKind, mkExchange);
        // After the fall and the slide, not right after the swap.
        EXPECT_EQ(Show(item->Board),
                  Show(Board(". . . . . .\n. . . . . .\n. . . . . .\n. . . . . .\n"
                             ". . . . . r\n. . . r g g\n")));
    }
    // A line of three hands the turn over.
    const TRun three = Execute<TExchangeCombo>(
        Board(". . . . . .\n. . . . . .\n. . . . . .\n. . . . . .\n. . b . . .\nb b r . . .\n"),
        true, true);
    const TLogItem* item = Find(three, CellPos(3, 6), CellPos(3, 5));
    ASSERT_NE(item, nullptr);
    // Three gems count once each and give no extra turn, so the turn passes from the player to the
    // other side.
    EXPECT_EQ(item->Gains, (TGains{0, 3, 0, 0, 0, 0}));
    EXPECT_FALSE(item->PlayerTurn);
}

// Swapping two equal gems changes nothing, so it yields something only where a line is already
// there: "r r r" in the second board, none in the first.
TEST(Exchange, SameKindSwapIsReportedOnlyWhenTheBoardHasALine) {
    EXPECT_TRUE(Execute<TExchangeCombo>(Board(Bottom6("r r g g b b")), true).Items.empty());
    // Find gets a temporary run here, which is fine because the pointer is only compared with null
    // and never followed.
    EXPECT_NE(Find(Execute<TExchangeCombo>(Board(Bottom6("r r r g b b")), true), CellPos(2, 6),
                   CellPos(1, 6)),
              nullptr);
}

// The first swap leaves a blue gem at (2,2) with a hole beneath it, the second completes five red
// gems in column 1. Both must stay, since neither a fall nor a removal belongs to ApplyExchange.
TEST(Exchange, ApplyExchangeSwapsInPlaceWithoutRemoving) {
    TTable table;
    table.Cells =
        Board(". . . . . .\nr . . . . .\nr b . . . .\nb r . . . .\nr . . . . .\nr . . . . .\n");
    TExchangeCombo combo(table);
    combo.ApplyExchange(CellPos(2, 3), CellPos(2, 2));
    combo.ApplyExchange(CellPos(1, 4), CellPos(2, 4));
    EXPECT_EQ(
        Show(table.Cells),
        Show(Board(
            ". . . . . .\nr b . . . .\nr . . . . .\nr b . . . .\nr . . . . .\nr . . . . .\n")));
}

// Target is 0 for the spells that take none. SpellGains holds what the cast alone destroys, before
// any line that forms afterwards.
struct SpellCase {
    const char* Name;
    TMoveKind Kind;
    std::string Board;
    TCellPos Target;
    int Destroyed; // cells whose Kind was not empty before and is after the cast
    TGains SpellGains;
};

class SpellShape : public ::testing::TestWithParam<SpellCase> {};

// Returns void because FAIL leaves the function with a plain return. That ends only MakeCast, not
// the test that called it. The cast goes into Cells and Gains, while Table supplies the board.
void MakeCast(TMoveKind Kind, TTable& Table, TCellPos Target, TBoardCells& Cells, TGains& Gains) {
    switch (Kind) {
    case mkDetonation:
        TDetonationCombo(Table).MakeDetonation(Target, Cells, Gains);
        break;
    case mkShift:
        TShiftCombo(Table).MakeShift(Target, Cells, Gains);
        break;
    case mkAAttack:
        TAAttackCombo(Table).MakeAAttack(Cells, Gains);
        break;
    case mkRitual:
        TRitualCombo(Table).MakeRitual(Cells, Gains);
        break;
    default:
        FAIL();
    }
}

TEST_P(SpellShape, MarksSpreadsDestroysAndTallies) {
    const SpellCase& c = GetParam();
    TTable table;
    table.Cells = Board(c.Board.c_str());
    TBoardCells cells;
    // Starts from ones to show that a cast replaces the old tallies: the corner blast has to give
    // 4 green and 0 red, not 5 and 1.
    TGains gains{1, 1, 1, 1, 1, 1};
    MakeCast(c.Kind, table, c.Target, cells, gains);
    int destroyed = 0;
    for (int i = 0; i < CellCount; ++i) {
        // A cell that is still filled must be equal to the original in kind and multiplier, so a
        // cast can only clear cells, never alter them.
        if (cells[i].Kind != gkEmpty) {
            EXPECT_EQ(cells[i], table.Cells[i])
                << "cell " << i << " changed without being destroyed";
            continue;
        }
        // Cells that were empty before the cast are not counted as destroyed.
        if (table.Cells[i].Kind == gkEmpty) continue;
        EXPECT_EQ(cells[i].Count, 0) << "a destroyed cell keeps no multiplier";
        ++destroyed;
    }
    EXPECT_EQ(destroyed, c.Destroyed);
    EXPECT_EQ(gains, c.SpellGains);
}

const std::string AllGreen =
    "g g g g g g\ng g g g g g\ng g g g g g\ng g g g g g\ng g g g g g\ng g g g g g\n";

// Column and Row count from 1. Each row is taken apart into words and put together again, so a
// token may be longer than the letter it replaces, and calls can be nested to change several
// cells.
std::string WithCell(std::string Text, int Column, int Row, const char* Token) {
    // Each row of AllGreen is 12 characters: replace the one-letter token in place.
    std::string out;
    std::istringstream in(Text);
    std::string line;
    for (int r = 1; std::getline(in, line); ++r) {
        if (r == Row) {
            std::istringstream words(line);
            std::string w, rebuilt;
            for (int c = 1; words >> w; ++c) {
                if (c > 1) rebuilt += ' ';
                rebuilt += c == Column ? std::string(Token) : w;
            }
            line = rebuilt;
        }
        out += line + "\n";
    }
    return out;
}

// Six skulls worth 4 * 1 + 3 + 5 = 12, four of them plain. All four red gems touch the s5 at
// (4,4), so a cast that sets it off destroys 6 + 4 = 10 cells, while the ritual takes just the 4
// plain skulls.
const std::string SkullsBoard =
    "s . . . . .\n. s3 . . . .\n. . r . . s\n. . r s5 r .\n. . . r . .\ns . . . . s\n";

// A detonation clears the 3 x 3 block around its target, cut off at the border: 4 cells in a
// corner, 6 at an edge, 9 inside. A skull with multiplier 5 that is hit clears its own block too,
// and shared cells count once: 9 + 9 - 4 = 14, and with a second such skull 14 + 9 - 4 = 19. A
// shift clears a row and a column, 6 + 6 - 1 = 11; the s5 at (5,3) adds the three cells above and
// the three below its part of the row, which makes 17.
INSTANTIATE_TEST_SUITE_P(
    Spells, SpellShape,
    ::testing::Values(
        SpellCase{"DetonationCorner", mkDetonation, AllGreen, CellPos(1, 1), 4, {0, 0, 4, 0, 0, 0}},
        SpellCase{"DetonationEdge", mkDetonation, AllGreen, CellPos(1, 3), 6, {0, 0, 6, 0, 0, 0}},
        SpellCase{"DetonationInside", mkDetonation, AllGreen, CellPos(3, 3), 9, {0, 0, 9, 0, 0, 0}},
        SpellCase{"DetonationCountsMultipliers",
                  mkDetonation,
                  WithCell(WithCell(AllGreen, 2, 2, "r3"), 3, 2, "s3"),
                  CellPos(3, 3),
                  9,
                  {3, 0, 7, 3, 0, 0}},
        SpellCase{"DetonationSpreadsThroughSkullFive",
                  mkDetonation,
                  WithCell(AllGreen, 4, 4, "s5"),
                  CellPos(3, 3),
                  14,
                  {0, 0, 13, 5, 0, 0}},
        SpellCase{"DetonationChainsSkullsFive",
                  mkDetonation,
                  WithCell(WithCell(AllGreen, 4, 4, "s5"), 5, 5, "s5"),
                  CellPos(3, 3),
                  19,
                  {0, 0, 17, 10, 0, 0}},
        SpellCase{"DetonationSkullThreeDoesNotSpread",
                  mkDetonation,
                  WithCell(AllGreen, 4, 4, "s3"),
                  CellPos(3, 3),
                  9,
                  {0, 0, 8, 3, 0, 0}},
        SpellCase{"DetonationOnSkullFiveTakesItsBlock",
                  mkDetonation,
                  WithCell(AllGreen, 3, 3, "s5"),
                  CellPos(3, 3),
                  9,
                  {0, 0, 8, 5, 0, 0}},
        SpellCase{"ShiftCross", mkShift, AllGreen, CellPos(2, 3), 11, {0, 0, 11, 0, 0, 0}},
        SpellCase{"ShiftSkullFiveOffTheCross",
                  mkShift,
                  WithCell(AllGreen, 5, 3, "s5"),
                  CellPos(2, 3),
                  17,
                  {0, 0, 16, 5, 0, 0}},
        SpellCase{"AAttackEverySkull", mkAAttack, SkullsBoard, 0, 10, {4, 0, 0, 12, 0, 0}},
        SpellCase{"RitualPlainSkullsOnly", mkRitual, SkullsBoard, 0, 4, {0, 0, 0, 4, 0, 0}},
        SpellCase{"AAttackWithoutSkulls", mkAAttack, AllGreen, 0, 0, {}}),
    [](const auto& Info) { return std::string(Info.param.Name); });

// (2,3) clears column 2 and row 3, (3,2) clears column 3 and row 2. Cell (6,3) tells the two
// apart, so swapped coordinates would be noticed.
TEST(Spells, ShiftTargetsDifferByRowAndColumn) {
    TTable table;
    table.Cells = Board(AllGreen.c_str());
    TBoardCells a, b;
    TGains g;
    TShiftCombo(table).MakeShift(CellPos(2, 3), a, g);
    TShiftCombo(table).MakeShift(CellPos(3, 2), b, g);
    EXPECT_EQ(a[CellIndex(6, 3)].Kind, gkEmpty);
    EXPECT_NE(b[CellIndex(6, 3)].Kind, gkEmpty);
    EXPECT_EQ(b[CellIndex(6, 2)].Kind, gkEmpty);
}

TEST(Spells, FilterLooksOnlyAtTheCascadesAndTheRedMajority) {
    // Red prevails everywhere on this board, and no detonation makes a line.
    const TBoardCells cells =
        Board(". . . . . .\n. . . . . .\n. . . . . .\n. . . . . .\n. . . . . .\nr b r g r .\n");
    // No blast leads to a cascade here, so without AcceptRedPrevails nothing passes the filter,
    // whatever the blasts themselves destroy.
    EXPECT_TRUE(Execute<TDetonationCombo>(cells, true).Items.empty());
    const TRun blood = Execute<TDetonationCombo>(
        cells, true, true, [](TDetonationCombo& C) { C.AcceptRedPrevails = true; });
    // Red keeps the majority after the blasts at (5,6), (3,6) and (1,6) only.
    std::vector<TCellPos> targets;
    for (const TLogItem& item : blood.Items) {
        EXPECT_TRUE(RedPrevails(item.Board));
        EXPECT_EQ(item.Pos2, 0);
        EXPECT_FALSE(item.PlayerTurn);
        targets.push_back(item.Pos1);
    }
    // The blast at (5,6) leaves "r b r", red 2 to 1. The one at (4,6) leaves "r b", a tie, and is
    // dropped; likewise (2,6), which leaves "g r". The order is that of the scan, from the right.
    EXPECT_EQ(targets, (std::vector<TCellPos>{CellPos(5, 6), CellPos(3, 6), CellPos(1, 6)}));
    // A tie with another colour does not count: only the blast at (5,6) leaves red ahead.
    const TRun ties =
        Execute<TDetonationCombo>(Board(Bottom6("r b r b g g")), true, true,
                                  [](TDetonationCombo& C) { C.AcceptRedPrevails = true; });
    // Of "r b r b g g" the blast at (5,6) leaves "r b r". The one at (6,6) leaves two red and two
    // blue, which is not enough.
    ASSERT_EQ(ties.Items.size(), 1u);
    EXPECT_EQ(ties.Items[0].Pos1, CellPos(5, 6));
}

// The board has no skulls, so the cast itself destroys nothing and SpellGains stays zero. It is
// still evaluated and reported once, with both positions 0 for want of a target.
TEST(Spells, UntargetedSpellsReportExactlyOneCast) {
    const TBoardCells cells = Board(AllGreen.c_str());
    for (bool onlyProductive : {true, false}) {
        for (const TRun& run : {Execute<TAAttackCombo>(cells, onlyProductive),
                                Execute<TRitualCombo>(cells, onlyProductive)}) {
            ASSERT_EQ(run.Items.size(), 1u);
            EXPECT_EQ(run.Items[0].Pos1, 0);
            EXPECT_EQ(run.Items[0].Pos2, 0);
            EXPECT_EQ(run.Items[0].SpellGains, TGains{});
            EXPECT_EQ(run.Evaluations, 1u);
        }
    }
    EXPECT_EQ(Execute<TAAttackCombo>(cells, true).Items[0].MoveKind, mkAAttack);
    EXPECT_EQ(Execute<TRitualCombo>(cells, true).Items[0].MoveKind, mkRitual);
}

TEST(Spells, TargetedSpellsTryEveryNonEmptyCellOnce) {
    EXPECT_EQ(Execute<TDetonationCombo>(Single(CellPos(4, 2)), false).Evaluations, 1u);
    EXPECT_EQ(Execute<TShiftCombo>(TBoardCells{}, false).Evaluations, 0u);
    // Five gems give five casts, the gap in column 3 gives none. Each cast clears the whole bottom
    // row, so every resulting board is empty.
    const TRun row = Execute<TShiftCombo>(Board(Bottom6("r b . g s r")), false);
    ASSERT_EQ(row.Items.size(), 5u);
    for (const TLogItem& item : row.Items) EXPECT_TRUE(IsBoardEmpty(item.Board, false));
}

// Every generator against the cell-by-cell rules: the same candidates in the
// same order, each with the same tallies, board (the cast resolved with a fall
// first, the swap without) and side to move.
TEST(Generators, MatchTheCellByCellRules) {
    // The fixed seed gives the same sequence of random numbers on every run, so a failing board
    // can be met again.
    std::mt19937 rng(5);
    for (int n = 0; n < 1500; ++n) {
        TBoardCells cells = RandomBoard(rng, n % 2 == 1);
        TGains settle;
        // Every third board is settled first, with its gains thrown away. The remainders by 2, 3
        // and 4 used here combine in all 12 ways, so each sort of board meets both sides to move.
        if (n % 3 == 0) reference::Resolve(cells, settle, true);
        const bool playerTurn = n % 4 < 2;

        std::vector<TLogItem> expected[MoveKindCount];
        // Board is taken by value because Resolve changes it; the settled copy is what goes into
        // the item. The side to move changes unless the resolving earned an extra turn.
        auto expect = [&](TMoveKind Kind, TBoardCells Board, TGains Spell, TCellPos Pos1,
                          TCellPos Pos2) {
            TLogItem item;
            reference::Resolve(Board, item.Gains, Kind != mkExchange);
            item.MoveKind = Kind;
            item.SpellGains = Spell;
            item.Board = Board;
            item.ParentNode = 77;
            item.Pos1 = Pos1;
            item.Pos2 = Pos2;
            item.PlayerTurn = item.Gains.ExtraTurn ? playerTurn : !playerTurn;
            expected[Kind].push_back(item);
        };
        auto cast = [&](TMoveKind Kind, TCellPos Target) {
            TBoardCells board = cells;
            const TGains spell = reference::CastSpell(board, Kind, Target);
            expect(Kind, board, spell, Target, 0);
        };
        // Has to follow the generators' own scan, columns and rows from 6 down to 1, because the
        // lists are compared index by index. Mixing swaps and casts in one loop does no harm, as
        // each kind has a list of its own.
        for (int c = BoardSize; c >= 1; --c)
            for (int r = BoardSize; r >= 1; --r) {
                if (cells[CellIndex(c, r)].Kind == gkEmpty) continue;
                const TCellPos pos = CellPos(uint8_t(c), uint8_t(r));
                // 0 stands for a partner beyond the top or left border; no real position is 0.
                for (const TCellPos partner : {r != 1 ? CellPos(uint8_t(c), uint8_t(r - 1)) : 0,
                                               c != 1 ? CellPos(uint8_t(c - 1), uint8_t(r)) : 0}) {
                    if (!partner) continue;
                    TBoardCells board = cells;
                    std::swap(board[PosIndex(pos)], board[PosIndex(partner)]);
                    expect(mkExchange, board, TGains{}, pos, partner);
                }
                cast(mkDetonation, pos);
                cast(mkShift, pos);
            }
        cast(mkAAttack, 0);
        cast(mkRitual, 0);

        // The order must be that of the TMoveKind values, because expected is indexed by kind and
        // got by place in this list.
        const std::vector<TLogItem> got[MoveKindCount] = {
            Execute<TExchangeCombo>(cells, false, playerTurn).Items,
            Execute<TDetonationCombo>(cells, false, playerTurn).Items,
            Execute<TShiftCombo>(cells, false, playerTurn).Items,
            Execute<TAAttackCombo>(cells, false, playerTurn).Items,
            Execute<TRitualCombo>(cells, false, playerTurn).Items};
        for (int k = 0; k < MoveKindCount; ++k) {
            // The sizes are compared first, and a difference ends the test, so the loop below
            // never indexes past the end of expected.
            ASSERT_EQ(got[k].size(), expected[k].size()) << "kind " << k << Show(cells);
            for (size_t i = 0; i < got[k].size(); ++i)
                ASSERT_TRUE(got[k][i] == expected[k][i])
                    << "kind " << k << " candidate " << i << Show(cells) << "got"
                    << Show(got[k][i].Board) << "expected" << Show(expected[k][i].Board);
        }
    }
}

TEST(Spells, ApplyWritesTheHolesIntoTheTableWithoutCollapse) {
    TTable table;
    table.Cells = Board(AllGreen.c_str());
    TGains gains;
    // The blast is centred on the first position: the corner loses 4 cells, where one around (4,4)
    // would have cleared 9.
    TDetonationCombo(table).ApplyDetonation(CellPos(1, 1), CellPos(4, 4), gains);
    EXPECT_EQ(gains, (TGains{0, 0, 4, 0, 0, 0}));
    EXPECT_EQ(EmptyCount(table.Cells), 4);
    EXPECT_EQ(table.Cells[CellIndex(1, 1)], (TCell{gkEmpty, 0}));
    // An all-green board is full of lines, so any resolving would have removed gems beyond the
    // four holes; the opposite corner must still stand.
    EXPECT_EQ(table.Cells[CellIndex(6, 6)].Kind, gkGreen);
}

} // namespace
