#include "engine/replay.h"

#include "engine/result_tree.h"
#include "test_boards.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

constexpr TMoveKinds AllKinds = 0x1F;

std::vector<TBoardCells> Snapshots(const TBoardCells& Start, const TLogItem& Item) {
    std::vector<TBoardCells> shots;
    ReplayMove(Start, Item, [&](TTable& Table) { shots.push_back(Table.Cells); });
    return shots;
}

// The root result of Kind at Pos1 (Pos2 for a swap) in a one-level search of Start.
TLogItem FindResult(const TBoardCells& Start, TMoveKind Kind, TCellPos Pos1, TCellPos Pos2) {
    TResultTree tree;
    TSearchConfig config;
    config.Combos = AllKinds;
    tree.SetConfig(config);
    tree.RestartSearch(Start, 1);
    for (int row = 0; row < tree.ChildCount(TResultTree::NoNode); ++row) {
        auto R = tree.Record(tree.Child(TResultTree::NoNode, row));
        if (R && R->MoveKind == Kind && R->Pos1 == Pos1 && R->Pos2 == Pos2) return *R;
    }
    ADD_FAILURE() << "no such result";
    return {};
}

// A settled full board whose column 1 makes a line at the top when (1,3) and
// (2,3) are swapped: nothing lies above or left of it, so nothing moves after.
const char* const TopLine = R"(
r b g s r b
r g b g s r
b r g b g s
s g g r b g
r b s g r b
g s r b g r
)";

// Column 6 only; the shift at (5,4) or the attack on the skull takes out the
// cell that parts the reds, which then fall together into a line.
const char* const PartedReds = R"(
. . . . . .
. . . . . .
. . . . . r
. . . . g b
. . . . . r
. . . . . r
)";
const char* const PartedRedsSkull = R"(
. . . . . .
. . . . . .
. . . . . r
. . . . . s
. . . . . r
. . . . . r
)";

TEST(Replay, CollectsTheMoveThenEveryStepOfItsResolution) {
    struct TCase {
        const char* Name;
        const char* Start;
        TMoveKind Kind;
        TCellPos Pos1, Pos2;
        const char* First; // the board right after the move itself
        size_t Count;
    };
    const TCase cases[] = {
        // swap, removal, collapse that moves, the empty search after it
        {"swap, moving collapse",
         ". . . . . .\n. . . . . .\n. . . . g g\n. . . . b r\n. . . . g r\n. . . . r b\n",
         mkExchange, CellPos(6, 6), CellPos(5, 6),
         ". . . . . .\n. . . . . .\n. . . . g g\n. . . . b r\n. . . . g r\n. . . . b r\n", 4},
        // swap, removal, collapse that moves nothing
        {"swap, still collapse", TopLine, mkExchange, CellPos(2, 3), CellPos(1, 3),
         "r b g s r b\nr g b g s r\nr b g b g s\ns g g r b g\nr b s g r b\ng s r b g r\n", 3},
        // the same course after a spell: its holes (destroyed cells hold Count 0),
        // then the fall before the first wave
        {"shift", PartedReds, mkShift, CellPos(5, 4), 0,
         ". . . . .0 .\n. . . . .0 .\n. . . . .0 r\n.0 .0 .0 .0 .0 .0\n. . . . .0 r\n. . . . .0 "
         "r\n",
         4},
        {"alternative attack", PartedRedsSkull, mkAAttack, 0, 0,
         ". . . . . .\n. . . . . .\n. . . . . r\n. . . . . .0\n. . . . . r\n. . . . . r\n", 4},
        {"ritual", PartedRedsSkull, mkRitual, 0, 0,
         ". . . . . .\n. . . . . .\n. . . . . r\n. . . . . .0\n. . . . . r\n. . . . . r\n", 4},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        const TBoardCells start = Board(c.Start);
        const TLogItem item = FindResult(start, c.Kind, c.Pos1, c.Pos2);
        const std::vector<TBoardCells> shots = Snapshots(start, item);
        ASSERT_EQ(shots.size(), c.Count);
        EXPECT_EQ(Show(shots.front()), Show(Board(c.First)));
        EXPECT_EQ(Show(shots.back()), Show(item.Board));
    }
}

// Every result of full boards, whatever its kind, replays to its own board.
TEST(Replay, EndsOnTheRecordsBoard) {
    TResultTree tree;
    TSearchConfig config;
    config.Combos = AllKinds;
    tree.SetConfig(config);
    std::mt19937 rng(7);
    int kinds = 0;
    for (int board = 0; board < 4; ++board) {
        const TBoardCells start = RandomBoardWithoutLines(rng);
        tree.RestartSearch(start, 1);
        for (int row = 0; row < tree.ChildCount(TResultTree::NoNode); ++row) {
            auto R = tree.Record(tree.Child(TResultTree::NoNode, row));
            ASSERT_TRUE(R);
            kinds |= 1 << R->MoveKind;
            const std::vector<TBoardCells> shots = Snapshots(start, *R);
            ASSERT_GE(shots.size(), 3u);
            EXPECT_EQ(Show(shots.back()), Show(R->Board)) << "board " << board << " result " << row;
        }
    }
    EXPECT_EQ(kinds, AllKinds) << "every kind of move replayed";
}

} // namespace
