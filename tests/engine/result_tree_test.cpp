/*
 * Searches small boards with TResultTree and checks the tree that comes out: its shape, order,
 * scores, turns and notifications. A Fixture hands the tree its configuration first, then
 * RestartSearch builds the levels, and the tests read them back through ChildCount, Child and
 * Record. NoNode, written as 0 in many tests, is the parent of the root results. A node without a
 * record is a placeholder below a result that has not been searched yet, so code that visits nodes
 * has to test Record before using it.
 */
#include "engine/result_tree.h"
#include "test_boards.h"

#include <gtest/gtest.h>

#include <climits>
#include <functional>
#include <map>
#include <vector>

namespace {

// 0x1F sets bits 0 to 4, one for each of the five move kinds.
constexpr TMoveKinds AllKinds = 0x1F;

// A tree that is ready to search: the constructor passes the configuration on, so a test only has
// to call RestartSearch. The last weight in Points is the one for the turn.
struct Fixture {
    TSearchConfig Config;
    TResultTree Tree;
    Fixture(TMoveKinds Kinds, TPoints Points = {10, 10, 10, 20, 200}, bool Blood = false) {
        Config.Combos = Kinds;
        Config.Points = Points;
        Config.RedMajority = Blood;
        Tree.SetConfig(Config);
    }
};

// Calls Visit(node, parent) for every node below Parent, depth first.
void Walk(const TResultTree& Tree, TNodeRef Parent,
          const std::function<void(TNodeRef, TNodeRef)>& Visit) {
    // Parent and row are checked on the way, so each test that walks a tree also proves that
    // ParentOf and RowOf agree with Child. Placeholders are visited too.
    for (int row = 0; row < Tree.ChildCount(Parent); ++row) {
        const TNodeRef node = Tree.Child(Parent, row);
        EXPECT_EQ(Tree.ParentOf(node), Parent);
        EXPECT_EQ(Tree.RowOf(node), row);
        Visit(node, Parent);
        Walk(Tree, node, Visit);
    }
}

// Writes the tree as text without node references, so trees that number their nodes differently
// still compare equal. A result with the values 1 to 5 and one placeholder below it gives
// ":1:2:3:4:5(_)". Boards and gains are left out.
std::string Dump(const TResultTree& Tree, TNodeRef Parent = TResultTree::NoNode) {
    std::string s;
    for (int row = 0; row < Tree.ChildCount(Parent); ++row) {
        const TNodeRef node = Tree.Child(Parent, row);
        const auto item = Tree.Record(node);
        if (!item) {
            s += "_";
            continue;
        }
        for (int32_t v : {int32_t(item->MoveKind), int32_t(item->Pos1), int32_t(item->Pos2),
                          item->Score, item->BestChildScore}) {
            s += ':';
            s += std::to_string(v);
        }
        s += '(';
        s += Dump(Tree, node);
        s += ')';
    }
    return s;
}

// The generator is seeded anew on each call, so a test can get the same board again by its number.
TBoardCells SampleBoard(unsigned Seed) {
    std::mt19937 rng(Seed);
    return RandomBoardWithoutLines(rng);
}

TEST(ResultTree, DepthBoundsTheSearch) {
    Fixture f(AllKinds);
    // A depth of zero or less must leave an empty tree, not fail.
    for (int32_t depth : {0, -3}) {
        f.Tree.RestartSearch(SampleBoard(1), depth);
        EXPECT_EQ(f.Tree.RootCount, 0);
        EXPECT_EQ(f.Tree.ChildCount(TResultTree::NoNode), 0);
    }
    f.Tree.RestartSearch(SampleBoard(1), 1);
    ASSERT_GT(f.Tree.RootCount, 0);
    EXPECT_EQ(f.Tree.RootCount, f.Tree.ChildCount(TResultTree::NoNode));
    // Only roots are examined here; the walk also reaches their placeholders, whose parent is not
    // NoNode. A failed ASSERT leaves just this call of the lambda, and the walk goes on.
    Walk(f.Tree, TResultTree::NoNode, [&](TNodeRef node, TNodeRef parent) {
        if (parent == TResultTree::NoNode) {
            EXPECT_EQ(f.Tree.Caption(node), std::string(52, ' '));
            ASSERT_EQ(f.Tree.ChildCount(node), 1);
            const TNodeRef placeholder = f.Tree.Child(node, 0);
            EXPECT_FALSE(f.Tree.Record(placeholder));
            EXPECT_EQ(f.Tree.Caption(placeholder), "");
        }
    });
}

TEST(ResultTree, SiblingsDescendAndTurnsFollowTheRecords) {
    for (unsigned seed : {1u, 2u, 3u}) {
        Fixture f(AllKinds);
        f.Tree.RestartSearch(SampleBoard(seed), 3);
        int results = 0;
        Walk(f.Tree, TResultTree::NoNode, [&](TNodeRef node, TNodeRef parent) {
            const auto item = f.Tree.Record(node);
            if (!item) return;
            ++results;
            EXPECT_TRUE(HasGains(item->Gains) || HasGains(item->SpellGains));
            EXPECT_EQ(item->ParentNode, parent);
            // The user makes the root moves. Below them, the parent's PlayerTurn tells who moves:
            // a root without an extra turn stores false, so its children are the opponent's, and a
            // child without an extra turn stores true again.
            const bool moverIsUser =
                parent == TResultTree::NoNode || f.Tree.Record(parent)->PlayerTurn;
            EXPECT_EQ(item->PlayerTurn, item->Gains.ExtraTurn ? moverIsUser : !moverIsUser);
            if (!moverIsUser) {
                EXPECT_EQ(item->MoveKind, mkExchange) << "a spell on the opponent's turn";
            }
            const int row = f.Tree.RowOf(node);
            if (row > 0) {
                const TNodeRef previous = f.Tree.Child(parent, row - 1);
                // Equal neighbours are allowed, so neither check may be strict.
                EXPECT_GE(f.Tree.Record(previous)->Score, item->Score);
                EXPECT_LE(f.Tree.TreeViewCompare(previous, node), 0);
            }
        });
        // Placeholders were skipped above, so ResultCount has to count records only, on all
        // levels.
        EXPECT_EQ(uint32_t(results), f.Tree.ResultCount());
    }
}

TEST(ResultTree, EqualScoresKeepFilingOrder) {
    // All swaps score alike under zero weights, so filing order (enumeration
    // order: columns and rows from 6 down, the cell above before the one to the left) stays.
    Fixture f(MoveKindBit(mkExchange), TPoints{});
    f.Tree.RestartSearch(SampleBoard(4), 1);
    ASSERT_GT(f.Tree.RootCount, 1);
    // Negated coordinates turn the downward enumeration into ascending tuples. At (6,5) the swap
    // with the cell above gives (-6,-5,0), the one to the left (-6,-5,1), and column 5 follows
    // with -5 in front. The strict comparison below also rules out a swap filed twice.
    auto order = [](const TLogItem& I) {
        return std::make_tuple(-PosColumn(I.Pos1), -PosRow(I.Pos1),
                               PosColumn(I.Pos1) == PosColumn(I.Pos2) ? 0 : 1);
    };
    for (int row = 1; row < f.Tree.RootCount; ++row)
        EXPECT_LT(order(*f.Tree.Record(f.Tree.Child(0, row - 1))),
                  order(*f.Tree.Record(f.Tree.Child(0, row))));
}

TEST(ResultTree, CompareDoesNotOverflowOnFarApartScores) {
    // Red scores INT32_MAX per gem, blue INT32_MIN + 1: a difference would wrap.
    Fixture f(MoveKindBit(mkExchange), TPoints{INT32_MAX, -INT32_MAX, 0, 0, 0});
    // Swapping the top two cells of column 3 lines up three reds in the first row; doing so in
    // column 6 lines up three blues. Subtracting -INT32_MAX from INT32_MAX gives 4294967294, which
    // reads as -2 in 32 bits and would reverse the order.
    f.Tree.RestartSearch(Board("r r g b b g\n"
                               "g s r s g b\n"
                               "s g s g s g\n"
                               "g s g s g s\n"
                               "s g s g s g\n"
                               "g s g s g s\n"),
                         1);
    std::vector<int32_t> scores;
    for (int row = 0; row < f.Tree.RootCount; ++row)
        scores.push_back(f.Tree.Record(f.Tree.Child(0, row))->Score);
    ASSERT_GE(scores.size(), 2u);
    // Read backwards the scores must ascend, which means they never rise from one row to the next.
    EXPECT_TRUE(std::is_sorted(scores.rbegin(), scores.rend())) << ::testing::PrintToString(scores);
    EXPECT_GT(scores.front(), 0);
    EXPECT_LT(scores.back(), 0);
}

TEST(ResultTree, ScoresByMoveKind) {
    // Powers of ten keep the gem weights apart in a score: 3 reds and 4 blues make 43.
    const TPoints points{1, 10, 100, 1000, 7};
    Fixture f(AllKinds, points);
    // Skulls for every spell to collect, and a skull line waiting to cascade.
    f.Tree.RestartSearch(Board(". . . . . .\n"
                               ". . . . . s\n"
                               ". . . . . r\n"
                               ". . . s . s\n"
                               "r b s3 g b s\n"
                               "g s b r s r\n"),
                         1);
    int spells = 0;
    for (int row = 0; row < f.Tree.RootCount; ++row) {
        const TLogItem item = *f.Tree.Record(f.Tree.Child(0, row));
        int32_t expected = 0;
        switch (item.MoveKind) {
        case mkExchange:
            expected = ScoreGains(points, item.Gains);
            break;
        case mkDetonation:
        case mkShift:
            ++spells;
            expected = ScoreGains(points, item.SpellGains) + ScoreGains(points, item.Gains);
            // The turn weight comes on top once, and only if both the spell itself and the waves
            // after it took skulls.
            if (item.SpellGains.Skulls && item.Gains.Skulls) expected += points.Turn;
            break;
        default:
            // The alternative attack and the ritual score the turn weight alone, 7 here, however
            // much they collect.
            expected = points.Turn;
            ++spells;
        }
        EXPECT_EQ(item.Score, expected) << int(item.MoveKind) << " at " << item.Pos1;
    }
    // Without this the test could pass on swaps alone.
    EXPECT_GT(spells, 0);
}

// Without a skull neither spell is filed. With skulls both are, and each scores 55, the turn
// weight, although the gems would count 1 apiece.
TEST(ResultTree, SkullSpellsAreFiledOnlyWhenTheyCollect) {
    Fixture f(MoveKindBit(mkAAttack) | MoveKindBit(mkRitual), TPoints{1, 1, 1, 1, 55});
    f.Tree.RestartSearch(Board(Bottom6("r g b r g b")), 1);
    EXPECT_EQ(f.Tree.RootCount, 0);
    f.Tree.RestartSearch(Board(Bottom6("r g s s3 g b")), 1);
    ASSERT_EQ(f.Tree.RootCount, 2);
    EXPECT_EQ(f.Tree.Record(f.Tree.Child(0, 0))->Score, 55);
    EXPECT_EQ(f.Tree.Record(f.Tree.Child(0, 1))->Score, 55);
}

TEST(ResultTree, RedMajorityAddsTheTurnWeightToDetonationsAndShifts) {
    const TBoardCells board = Board(Bottom6("r b r g r ."));
    Fixture plain(MoveKindBit(mkDetonation), TPoints{1, 1, 1, 1, 1000});
    plain.Tree.RestartSearch(board, 1);
    // Collecting gems is not enough for a detonation to be filed here.
    EXPECT_EQ(plain.Tree.RootCount, 0) << "nothing cascades without the option";
    Fixture blood(MoveKindBit(mkDetonation), TPoints{1, 1, 1, 1, 1000}, true);
    blood.Tree.RestartSearch(board, 1);
    ASSERT_EQ(blood.Tree.RootCount, 3);
    for (int row = 0; row < 3; ++row) {
        const TLogItem item = *blood.Tree.Record(blood.Tree.Child(0, row));
        // The weight of 1000 stands far above the gem weights of 1, so a missing or doubled bonus
        // cannot hide in the sum.
        EXPECT_EQ(item.Score, ScoreGains(TPoints{1, 1, 1, 1, 1000}, item.SpellGains) + 1000);
    }
}

TEST(ResultTree, BestChildScoreReachesOnlyTheDirectParent) {
    Fixture f(AllKinds, TPoints{10, -10, 10, 20, 200});
    f.Tree.RestartSearch(SampleBoard(5), 3);
    Walk(f.Tree, TResultTree::NoNode, [&](TNodeRef node, TNodeRef) {
        const auto item = f.Tree.Record(node);
        if (!item) return;
        // The best score starts from 0, so a node with no results below it, or only negative ones,
        // keeps 0. With children at 30 and -10 and a grandchild at 200 the node holds 30; the 200
        // goes to the child. Blue weighs -10 to make negative scores possible.
        int32_t best = 0;
        for (int row = 0; row < f.Tree.ChildCount(node); ++row)
            if (const auto child = f.Tree.Record(f.Tree.Child(node, row)))
                best = std::max(best, child->Score);
        EXPECT_EQ(item->BestChildScore, best);
    });
}

TEST(ResultTree, OpponentLevelWithoutSwapsEndsWithoutChildren) {
    Fixture f(MoveKindBit(mkDetonation));
    f.Tree.RestartSearch(SampleBoard(6), 2);
    ASSERT_GT(f.Tree.RootCount, 0);
    for (int row = 0; row < f.Tree.RootCount; ++row) {
        const TNodeRef node = f.Tree.Child(0, row);
        // The opponent has swaps only, and the mask allows none, so such a node has not even a
        // placeholder. Roots that keep the turn are passed over, since the user may detonate
        // again.
        if (!f.Tree.Record(node)->PlayerTurn) {
            EXPECT_EQ(f.Tree.ChildCount(node), 0);
        }
    }
}

TEST(ResultTree, ExpandingGrowsOneLevelOnDemand) {
    Fixture f(AllKinds);
    const TBoardCells board = SampleBoard(7);
    f.Tree.RestartSearch(board, 2);
    // The dump holds BestChildScore too, so expanding must update the parents' scores as well as
    // add nodes.
    const std::string twoLevels = Dump(f.Tree);

    Fixture g(AllKinds);
    g.Tree.RestartSearch(board, 1);
    for (int row = 0; row < g.Tree.RootCount; ++row)
        EXPECT_TRUE(g.Tree.TreeViewExpanding(g.Tree.Child(0, row)));
    EXPECT_EQ(Dump(g.Tree), twoLevels) << "expanding every root equals a deeper search";

    // A node whose only child is a result is searched again, with fresh placeholders.
    for (int row = 0; row < g.Tree.RootCount; ++row) {
        // The child is expanded first, so that searching the node again has a grown subtree to
        // throw away. The count may stay equal, because the child may have gained no results. The
        // child is fetched anew afterwards, as the old reference belongs to the removed one. One
        // such root is enough, hence the break.
        const TNodeRef node = g.Tree.Child(0, row);
        if (g.Tree.ChildCount(node) != 1) continue;
        const TNodeRef child = g.Tree.Child(node, 0);
        ASSERT_TRUE(g.Tree.TreeViewExpanding(child));
        const uint32_t before = g.Tree.ResultCount();
        ASSERT_TRUE(g.Tree.TreeViewExpanding(node));
        EXPECT_EQ(g.Tree.ChildCount(node), 1);
        EXPECT_EQ(g.Tree.ChildCount(g.Tree.Child(node, 0)), 1);
        EXPECT_FALSE(g.Tree.Record(g.Tree.Child(g.Tree.Child(node, 0), 0)));
        EXPECT_LE(g.Tree.ResultCount(), before);
        break;
    }
}

// A view's copy of the tree, kept only from the notifications.
struct Mirror {
    // Children of each node in row order; the roots are under key 0.
    std::map<TNodeRef, std::vector<TNodeRef>> Children;
    TNodeRef PendingParent = 0;
    int PendingRow = 0;
    const TResultTree* Tree = nullptr;

    // The callbacks hold this mirror's address, so it must stay in place while the tree can still
    // notify it.
    void Bind(TResultTree& T) {
        Tree = &T;
        // The place is only noted here; the node is read in EndInsertRow, once the tree has the
        // row. There is one pending slot, so each begin needs its end before the next begin.
        // Inserting x at row 1 of a, b gives a, x, b.
        T.Listener.BeginInsertRow = [this](TNodeRef P, int Row) {
            PendingParent = P;
            PendingRow = Row;
        };
        T.Listener.EndInsertRow = [this] {
            auto& list = Children[PendingParent];
            list.insert(list.begin() + PendingRow, Tree->Child(PendingParent, PendingRow));
        };
        // Rows must go all at once, from 0 to the last. The subtree below them is dropped as well,
        // or a reference used again would bring back old children.
        T.Listener.BeginRemoveRows = [this](TNodeRef P, int First, int Last) {
            EXPECT_EQ(First, 0);
            EXPECT_EQ(Last + 1, int(Children[P].size()));
            // A copy, because the next line destroys the list itself.
            std::vector<TNodeRef> stack = Children[P];
            Children.erase(P);
            while (!stack.empty()) {
                const TNodeRef n = stack.back();
                stack.pop_back();
                for (TNodeRef c : Children[n]) stack.push_back(c);
                Children.erase(n);
            }
        };
        T.Listener.BeginReset = [this] { Children.clear(); };
    }
    void Check(TNodeRef Parent = 0) const {
        // A leaf may have no entry at all, which counts as zero children.
        const auto it = Children.find(Parent);
        const size_t n = it == Children.end() ? 0 : it->second.size();
        ASSERT_EQ(int(n), Tree->ChildCount(Parent));
        for (size_t row = 0; row < n; ++row) {
            ASSERT_EQ(it->second[row], Tree->Child(Parent, int(row)));
            Check(it->second[row]);
        }
    }
};

TEST(ResultTree, ListenerSeesEveryInsertAndRemoval) {
    Fixture f(AllKinds);
    Mirror mirror;
    mirror.Bind(f.Tree);
    f.Tree.RestartSearch(SampleBoard(8), 2);
    mirror.Check();
    // A root whose only child is a result is searched again, so this step can bring removals as
    // well as inserts.
    for (int row = 0; row < f.Tree.RootCount; ++row) f.Tree.TreeViewExpanding(f.Tree.Child(0, row));
    mirror.Check();
    // The mirror still holds the earlier tree and must be emptied by the notifications before the
    // new rows arrive.
    f.Tree.RestartSearch(SampleBoard(9), 1);
    mirror.Check();
}

TEST(ResultTree, SameBoardGivesTheSameTree) {
    Fixture a(AllKinds), b(AllKinds);
    a.Tree.RestartSearch(SampleBoard(10), 3);
    // A search of another board comes first, to show that nothing of it leaks into the next one.
    b.Tree.RestartSearch(SampleBoard(11), 2);
    b.Tree.RestartSearch(SampleBoard(10), 3);
    EXPECT_EQ(Dump(a.Tree), Dump(b.Tree));
}

// Result counts of fixed boards at fixed depths: any change of the rules or
// of the search shows here.
TEST(ResultTree, Signature) {
    // Counts cover results on all levels. They also rest on the boards drawn for each seed, so a
    // change in how boards are generated moves them too.
    struct Case {
        unsigned Seed;
        TMoveKinds Kinds;
        int32_t Depth;
        uint32_t Results;
    } cases[] = {
        {1, AllKinds, 3, 2998},
        {2, MoveKindBit(mkExchange), 4, 12323},
        {3, AllKinds, 2, 333},
    };
    for (const Case& c : cases) {
        Fixture f(c.Kinds);
        f.Tree.RestartSearch(SampleBoard(c.Seed), c.Depth);
        EXPECT_EQ(f.Tree.ResultCount(), c.Results) << "seed " << c.Seed;
    }
}

} // namespace
