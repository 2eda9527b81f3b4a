// BuildTree against the synchronous search: the same tree whatever the number
// of threads, a cancel that leaves a consistent tree, and the byte limit.
#include "engine/result_tree.h"
#include "test_boards.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <new>
#include <thread>
#include <vector>

namespace {

constexpr TMoveKinds AllKinds = 0x1F;

TSearchConfig Config(TMoveKinds Kinds, bool Blood = false) {
    TSearchConfig config;
    config.Combos = Kinds;
    config.RedMajority = Blood;
    config.Points = TPoints{10, 10, 10, 20, 200};
    return config;
}

TBoardCells BenchBoard(const char* Name) {
    TBoardCells cells{};
    std::string error;
    EXPECT_TRUE(ReadBoardFile(std::string(ZARBIX_SOURCE_DIR "/bench/boards/") + Name, cells, error))
        << error;
    return cells;
}

TBoardCells RandomStart(unsigned Seed) {
    std::mt19937 rng(Seed);
    return RandomBoardWithoutLines(rng);
}

// The reference: the window's synchronous search.
void Restart(TResultTree& Tree, const TBoardCells& Cells, int32_t Level,
             const TSearchConfig& Config) {
    Tree.SetConfig(Config);
    Tree.RestartSearch(Cells, Level);
}

void ExpectSameRecord(const TLogItem& A, const TLogItem& B, bool WithBestChild) {
    EXPECT_EQ(A.MoveKind, B.MoveKind);
    EXPECT_EQ(A.Pos1, B.Pos1);
    EXPECT_EQ(A.Pos2, B.Pos2);
    EXPECT_EQ(std::memcmp(&A.Gains, &B.Gains, sizeof(TGains)), 0);
    EXPECT_EQ(std::memcmp(&A.SpellGains, &B.SpellGains, sizeof(TGains)), 0);
    EXPECT_EQ(A.Board, B.Board);
    EXPECT_EQ(A.PlayerTurn, B.PlayerTurn);
    EXPECT_EQ(A.Score, B.Score);
    if (WithBestChild) {
        EXPECT_EQ(A.BestChildScore, B.BestChildScore);
    }
}

// Walks both trees together: the same rows, records and placeholders below
// every node. Returns false at the first difference.
bool SameTree(const TResultTree& A, const TResultTree& B, TNodeRef NodeA = TResultTree::NoNode,
              TNodeRef NodeB = TResultTree::NoNode) {
    const int rows = A.ChildCount(NodeA);
    EXPECT_EQ(rows, B.ChildCount(NodeB));
    if (rows != B.ChildCount(NodeB)) return false;
    for (int row = 0; row < rows; ++row) {
        const TNodeRef a = A.Child(NodeA, row), b = B.Child(NodeB, row);
        EXPECT_EQ(A.ParentOf(a), NodeA);
        EXPECT_EQ(A.RowOf(a), row);
        EXPECT_EQ(A.Caption(a), B.Caption(b));
        const auto ra = A.Record(a), rb = B.Record(b);
        EXPECT_EQ(ra.has_value(), rb.has_value());
        if (ra.has_value() != rb.has_value()) return false;
        if (ra) ExpectSameRecord(*ra, *rb, true);
        if (::testing::Test::HasFailure() || !SameTree(A, B, a, b)) return false;
    }
    return true;
}

// Every node of a cut or cancelled tree either keeps its placeholder or holds
// all the results a one-level search of its board gives, with its best child
// score; returns the deepest level that lost no node's results, and the
// levels at which a node kept its placeholder.
void ExpectConsistentPrefix(const TResultTree& Tree, const TSearchConfig& Config, TNodeRef Node,
                            bool PlayerTurn, const TBoardCells& Cells, int32_t Level,
                            std::vector<int>& PlaceholdersPerLevel) {
    const int rows = Tree.ChildCount(Node);
    if (rows == 1 && !Tree.Record(Tree.Child(Node, 0))) {
        if (PlaceholdersPerLevel.size() <= size_t(Level)) PlaceholdersPerLevel.resize(Level + 1);
        ++PlaceholdersPerLevel[size_t(Level)];
        return;
    }
    TResultTree fresh;
    fresh.SetConfig(Config);
    fresh.SearchMoves(TResultTree::NoNode, Cells, PlayerTurn, 1);
    ASSERT_EQ(rows, fresh.ChildCount(TResultTree::NoNode)) << "level " << Level;
    int32_t best = 0;
    for (int row = 0; row < rows; ++row) {
        const TNodeRef child = Tree.Child(Node, row);
        const TLogItem item = *Tree.Record(child);
        ExpectSameRecord(item, *fresh.Record(fresh.Child(TResultTree::NoNode, row)), false);
        best = std::max(best, item.Score);
        ExpectConsistentPrefix(Tree, Config, child, item.PlayerTurn, item.Board, Level + 1,
                               PlaceholdersPerLevel);
    }
    if (Node != TResultTree::NoNode) {
        EXPECT_EQ(Tree.Record(Node)->BestChildScore, best);
    }
}

std::vector<int> CheckPrefix(const TResultTree& Tree, const TSearchConfig& Config,
                             const TBoardCells& Cells) {
    std::vector<int> placeholders;
    ExpectConsistentPrefix(Tree, Config, TResultTree::NoNode, true, Cells, 0, placeholders);
    return placeholders;
}

TEST(TreeBuild, EqualsTheSynchronousSearchOnAnyNumberOfThreads) {
    struct Case {
        TBoardCells Cells;
        TMoveKinds Kinds;
        bool Blood;
        int32_t Level;
    } cases[] = {
        {RandomStart(1), AllKinds, false, 3},
        {RandomStart(2), MoveKindBit(mkExchange), false, 4},
        {RandomStart(3), AllKinds, true, 3},
        {SampleBoard(), AllKinds, false, 4},
        {SampleBoard(), MoveKindBit(mkDetonation), false, 3}, // opponent levels come out empty
        {RandomStart(4), AllKinds, false, 1},
        {RandomStart(5), AllKinds, false, 0},
        {RandomStart(5), AllKinds, false, -2},
        {TBoardCells{}, AllKinds, false, 3},
    };
    for (const Case& c : cases) {
        const TSearchConfig config = Config(c.Kinds, c.Blood);
        TResultTree reference;
        Restart(reference, c.Cells, c.Level, config);
        for (unsigned threads : {1u, 2u, 3u, 8u}) {
            SCOPED_TRACE(Show(c.Cells) + "level " + std::to_string(c.Level) + ", " +
                         std::to_string(threads) + " threads");
            TResultTree tree;
            TSearchControl control;
            control.Threads = threads;
            const TSearchOutcome outcome = tree.BuildTree(c.Cells, c.Level, config, control);
            EXPECT_EQ(outcome.End, TSearchEnd::Complete);
            EXPECT_GE(outcome.Threads, 1u);
            EXPECT_LE(outcome.Threads, threads);
            EXPECT_TRUE(SameTree(tree, reference));
            EXPECT_EQ(tree.RootCount, reference.RootCount);
            EXPECT_EQ(tree.ResultCount(), reference.ResultCount());
            EXPECT_EQ(tree.NodeCount(), reference.NodeCount());
            EXPECT_EQ(tree.Evaluations, reference.Evaluations);
            EXPECT_EQ(control.Filed.load(), reference.ResultCount());
            EXPECT_EQ(control.RootTotal.load(), uint32_t(reference.RootCount));
            EXPECT_EQ(control.RootDone.load(), control.RootTotal.load());
        }
    }
}

TEST(TreeBuild, ALargeLevelUsesTheThreadsAskedFor) {
    TResultTree tree;
    TSearchControl control;
    control.Threads = 2;
    EXPECT_EQ(tree.BuildTree(SampleBoard(), 3, Config(AllKinds), control).Threads, 2u);
    control.Threads = 4;
    EXPECT_EQ(tree.BuildTree(SampleBoard(), 1, Config(AllKinds), control).Threads, 1u)
        << "the root moves are filed on the calling thread alone";
}

TEST(TreeBuild, TouchesNoViewAndReusesItsTree) {
    TResultTree tree;
    int calls = 0;
    tree.Listener.BeginInsertRow = [&](TNodeRef, int) { ++calls; };
    tree.Listener.BeginRemoveRows = [&](TNodeRef, int, int) { ++calls; };
    tree.Listener.BeginReset = [&] { ++calls; };
    TSearchControl control;
    control.Threads = 2;
    tree.BuildTree(RandomStart(6), 3, Config(AllKinds), control);
    const uint32_t first = tree.ResultCount();
    tree.BuildTree(RandomStart(7), 2, Config(AllKinds), control); // clears the first tree
    EXPECT_EQ(calls, 0);
    TResultTree reference;
    Restart(reference, RandomStart(7), 2, Config(AllKinds));
    EXPECT_TRUE(SameTree(tree, reference));
    EXPECT_NE(first, tree.ResultCount());
}

TEST(TreeBuild, CancelFromAnotherThreadLeavesAConsistentTree) {
    const TBoardCells cells = BenchBoard("full-a.txt");
    const TSearchConfig config = Config(AllKinds);
    for (unsigned threads : {1u, 2u}) {
        TResultTree tree;
        TSearchControl control;
        control.Threads = threads;
        std::thread canceller([&] {
            while (control.Filed.load() < 3000) std::this_thread::yield();
            control.Cancel.store(true);
        });
        // Depth 8 takes far longer than any wait for the cancel.
        const TSearchOutcome outcome = tree.BuildTree(cells, 8, config, control);
        canceller.join();
        EXPECT_EQ(outcome.End, TSearchEnd::Cancelled);
        EXPECT_GE(tree.ResultCount(), 3000u);
        EXPECT_EQ(control.Filed.load(), tree.ResultCount());
        EXPECT_LT(control.RootDone.load(), control.RootTotal.load());
        CheckPrefix(tree, config, cells);
    }
    TResultTree tree;
    TSearchControl control;
    control.Cancel.store(true);
    EXPECT_EQ(tree.BuildTree(cells, 3, config, control).End, TSearchEnd::Cancelled);
    EXPECT_EQ(tree.ResultCount(), 0u);
}

TEST(TreeBuild, ByteLimitCutsBetweenNodesAndSaysWhere) {
    // The board files 44, 483 and 5334 results on its first three levels:
    // two levels take three blocks of 64 KiB at most, the third needs six more.
    const TBoardCells cells = BenchBoard("full-a.txt");
    const TSearchConfig config = Config(AllKinds);
    struct Case {
        size_t Limit;
        int32_t CutDepth;
    } cases[] = {{1024, 1}, {288 * 1024, 3}};
    for (const Case& c : cases)
        for (unsigned threads : {1u, 2u}) {
            SCOPED_TRACE(std::to_string(c.Limit) + " bytes, " + std::to_string(threads) +
                         " threads");
            TResultTree tree;
            TSearchControl control;
            control.Threads = threads;
            control.ByteLimit = c.Limit;
            const TSearchOutcome outcome = tree.BuildTree(cells, 5, config, control);
            EXPECT_EQ(outcome.End, TSearchEnd::Cut);
            EXPECT_EQ(outcome.CutDepth, c.CutDepth);
            // A node may claim one block past the check per thread.
            EXPECT_LE(tree.Bytes(), c.Limit + (threads + 1) * 64 * 1024);
            if (c.CutDepth == 1) {
                EXPECT_EQ(tree.ChildCount(TResultTree::NoNode), 0);
                continue;
            }
            const std::vector<int> placeholders = CheckPrefix(tree, config, cells);
            // Levels above the cut were searched whole; on it, some node was not.
            for (int level = 0; level + 1 < c.CutDepth; ++level)
                if (size_t(level) < placeholders.size()) {
                    EXPECT_EQ(placeholders[size_t(level)], 0);
                }
            ASSERT_GT(placeholders.size(), size_t(c.CutDepth - 1));
            EXPECT_GT(placeholders[size_t(c.CutDepth - 1)], 0);
        }
}

// Walks a cut tree beside the complete one: every node holds either its
// placeholder alone or all the results the complete tree has below it (and
// then its best child score). Counts the placeholders per level as
// CheckPrefix does.
void ExpectWholeOrPlaceholder(const TResultTree& Cut, const TResultTree& Whole, TNodeRef CutNode,
                              TNodeRef WholeNode, int Level, std::vector<int>& Placeholders) {
    const int rows = Cut.ChildCount(CutNode);
    if (CutNode != TResultTree::NoNode && rows == 1 && !Cut.Record(Cut.Child(CutNode, 0))) {
        if (Placeholders.size() <= size_t(Level)) Placeholders.resize(size_t(Level) + 1);
        ++Placeholders[size_t(Level)];
        return;
    }
    ASSERT_EQ(rows, Whole.ChildCount(WholeNode)) << "level " << Level;
    if (CutNode != TResultTree::NoNode) {
        EXPECT_EQ(Cut.Record(CutNode)->BestChildScore, Whole.Record(WholeNode)->BestChildScore);
    }
    for (int row = 0; row < rows; ++row) {
        const TNodeRef a = Cut.Child(CutNode, row), b = Whole.Child(WholeNode, row);
        ExpectSameRecord(*Cut.Record(a), *Whole.Record(b), false);
        ExpectWholeOrPlaceholder(Cut, Whole, a, b, Level + 1, Placeholders);
    }
}

// The block allocations left before they fail, from every thread; below zero
// they all fail.
std::atomic<int> BlocksLeft{0};
std::atomic<int> BlocksTaken{0};
void CountBlock() {
    ++BlocksTaken;
}
void FailWhenNoBlockIsLeft() {
    if (BlocksLeft.fetch_sub(1) <= 0) throw std::bad_alloc();
}

// Sets the node pool's allocation seam for one scope.
struct TBlockSeam {
    explicit TBlockSeam(void (*Hook)()) { TResultTree::TNodePool::BeforeNewBlock = Hook; }
    ~TBlockSeam() { TResultTree::TNodePool::BeforeNewBlock = nullptr; }
};

TEST(TreeBuild, AFailedAllocationCutsTheTreeAndLeavesEveryNodeWhole) {
    // A level below each of the board's nodes is filed from one block or
    // another as the blocks run out, on either thread.
    const TBoardCells cells = BenchBoard("full-b.txt");
    const TSearchConfig config = Config(AllKinds);
    constexpr int32_t Level = 4;
    for (unsigned threads : {1u, 2u}) {
        TSearchControl control;
        control.Threads = threads;
        TResultTree whole;
        BlocksTaken = 0;
        {
            TBlockSeam seam(CountBlock);
            ASSERT_EQ(whole.BuildTree(cells, Level, config, control).End, TSearchEnd::Complete);
        }
        // On two threads the count may differ from run to run by the blocks
        // the threads claim ahead, so a run may end before the failing one.
        const int blocks = BlocksTaken.load();
        ASSERT_GT(blocks, 8) << "too small a tree to fail at many places";
        // Failing the first block, the second, and so on; then none.
        for (int fail = 1; fail <= blocks + 1; ++fail) {
            SCOPED_TRACE(std::to_string(threads) + " threads, block " + std::to_string(fail) +
                         " of " + std::to_string(blocks) + " fails");
            TResultTree tree;
            BlocksLeft = fail - 1;
            TSearchOutcome outcome;
            {
                TBlockSeam seam(FailWhenNoBlockIsLeft);
                outcome = tree.BuildTree(cells, Level, config, control);
            }
            std::vector<int> placeholders;
            ExpectWholeOrPlaceholder(tree, whole, TResultTree::NoNode, TResultTree::NoNode, 0,
                                     placeholders);
            EXPECT_EQ(control.Filed.load(), tree.ResultCount());
            const bool failed = BlocksLeft.load() < 0;
            if (threads == 1) {
                EXPECT_EQ(failed, fail <= blocks);
            }
            if (!failed) {
                EXPECT_EQ(outcome.End, TSearchEnd::Complete);
                EXPECT_TRUE(SameTree(tree, whole));
                continue;
            }
            ASSERT_EQ(outcome.End, TSearchEnd::Cut);
            // The root moves need no new block; a deeper level is cut, those
            // above it are whole and some node on it kept its placeholder.
            ASSERT_GE(outcome.CutDepth, 2);
            ASSERT_LE(outcome.CutDepth, Level);
            ASSERT_GT(placeholders.size(), size_t(outcome.CutDepth - 1));
            for (int level = 0; level + 1 < outcome.CutDepth; ++level) {
                EXPECT_EQ(placeholders[size_t(level)], 0) << "level " << level;
            }
            EXPECT_GT(placeholders[size_t(outcome.CutDepth - 1)], 0);
            EXPECT_LT(tree.ResultCount(), whole.ResultCount());
        }
    }
}

TEST(TreeBuild, AnOpeningThatRunsOutOfMemoryLeavesTheNodeToOpenAgain) {
    // Every second-level result is opened in turn while no new block can be
    // had: the first opening that needs one fails, and from then on every
    // node opened keeps its placeholder; none is left with part of its level.
    const TBoardCells cells = BenchBoard("full-b.txt");
    TResultTree tree, reference;
    for (TResultTree* t : {&tree, &reference}) {
        t->SetConfig(Config(AllKinds));
        t->RestartSearch(cells, 2);
    }
    ASSERT_TRUE(SameTree(tree, reference));
    // The second-level results of a tree, in the same order in both.
    auto secondLevel = [](const TResultTree& T) {
        std::vector<TNodeRef> nodes;
        for (int root = 0; root < T.RootCount; ++root) {
            const TNodeRef parent = T.Child(TResultTree::NoNode, root);
            for (int row = 0; row < T.ChildCount(parent); ++row)
                nodes.push_back(T.Child(parent, row));
        }
        return nodes;
    };
    const std::vector<TNodeRef> nodes = secondLevel(tree), whole = secondLevel(reference);
    BlocksLeft = 0;
    size_t failed = 0;
    for (size_t i = 0; i < nodes.size(); ++i) {
        SCOPED_TRACE("node " + std::to_string(i));
        ASSERT_TRUE(reference.TreeViewExpanding(whole[i]));
        {
            TBlockSeam seam(FailWhenNoBlockIsLeft);
            ASSERT_NO_THROW(EXPECT_TRUE(tree.TreeViewExpanding(nodes[i])));
        }
        if (BlocksLeft.load() < 0) {
            // Only its placeholder.
            EXPECT_EQ(tree.ChildCount(nodes[i]), 1);
            EXPECT_FALSE(tree.Record(tree.Child(nodes[i], 0)));
            ++failed;
            continue;
        }
        ASSERT_EQ(tree.ChildCount(nodes[i]), reference.ChildCount(whole[i]));
        for (int row = 0; row < tree.ChildCount(nodes[i]); ++row)
            ExpectSameRecord(*tree.Record(tree.Child(nodes[i], row)),
                             *reference.Record(reference.Child(whole[i], row)), false);
    }
    ASSERT_GT(failed, 0u) << "every opening found room: too small a tree to fail";
    // With memory back, each node opens whole.
    for (size_t i = nodes.size() - failed; i < nodes.size(); ++i)
        ASSERT_TRUE(tree.TreeViewExpanding(nodes[i]));
    EXPECT_TRUE(SameTree(tree, reference));
}

TEST(TreeBuild, AdoptHandsTheNodesOverAndResetsTheView) {
    const TSearchConfig config = Config(AllKinds);
    TResultTree window;
    int begins = 0, ends = 0;
    window.Listener.BeginReset = [&] { ++begins; };
    window.Listener.EndReset = [&] {
        ++ends;
        EXPECT_EQ(begins, ends);
    };
    window.SetConfig(config);
    window.RestartSearch(RandomStart(8), 1);
    begins = ends = 0;

    TResultTree built;
    TSearchControl control;
    built.BuildTree(RandomStart(9), 3, config, control);
    const uint64_t evaluations = built.Evaluations;
    window.Adopt(built);
    EXPECT_EQ(begins, 1);
    EXPECT_EQ(ends, 1);
    TResultTree reference;
    Restart(reference, RandomStart(9), 3, config);
    EXPECT_TRUE(SameTree(window, reference));
    EXPECT_EQ(window.RootCount, reference.RootCount);
    EXPECT_EQ(window.NodeCount(), reference.NodeCount());
    EXPECT_GE(window.Evaluations, evaluations);
    EXPECT_EQ(built.ResultCount(), 0u);
    EXPECT_EQ(built.ChildCount(TResultTree::NoNode), 0);
    EXPECT_EQ(built.RootCount, 0);

    // The adopted tree keeps growing on demand: its first unexplored result
    // opens to the level a one-level search of its board gives.
    TNodeRef unexplored = TResultTree::NoNode;
    for (TNodeRef n = window.Child(TResultTree::NoNode, 0); n && !unexplored;)
        if (window.Record(window.Child(n, 0)))
            n = window.Child(n, 0);
        else
            unexplored = n;
    ASSERT_NE(unexplored, TResultTree::NoNode);
    const TLogItem item = *window.Record(unexplored);
    TResultTree level;
    level.SetConfig(config);
    level.SearchMoves(TResultTree::NoNode, item.Board, item.PlayerTurn, 1);
    window.TreeViewExpanding(unexplored);
    EXPECT_EQ(window.ChildCount(unexplored), level.ChildCount(TResultTree::NoNode));
    // And the emptied tree builds again.
    built.BuildTree(RandomStart(9), 2, config, control);
    EXPECT_GT(built.ResultCount(), 0u);
}

} // namespace
