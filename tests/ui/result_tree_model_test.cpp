#include "ui/result_tree_model.h"

#include "graphics/graphics.h"
#include "tests/engine/test_boards.h"
#include "ui/result_tree_view.h"

#include <QAbstractItemModelTester>
#include <QSignalSpy>
#include <QTreeView>

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

// Collects what QAbstractItemModelTester finds wrong.
std::vector<std::string> TesterComplaints;

void CollectTesterComplaints(QtMsgType Type, const QMessageLogContext& Context,
                             const QString& Message) {
    if (Type != QtDebugMsg && QByteArray(Context.category) == "qt.modeltest")
        TesterComplaints.push_back(Message.toStdString());
}

struct Fixture {
    TResultTree Tree;
    TResultTreeModel Model{Tree};
    TzbxGraphics Graphics; // no pictures: rows draw their numbers only
    QTreeView View;
    QtMessageHandler OldHandler;
    // Checks the model after every change; it also opens every node it meets.
    std::unique_ptr<QAbstractItemModelTester> Tester;
    QSignalSpy Resets{&Model, &QAbstractItemModel::modelReset};
    QSignalSpy Inserts{&Model, &QAbstractItemModel::rowsInserted};
    QSignalSpy Removals{&Model, &QAbstractItemModel::rowsRemoved};

    explicit Fixture(bool Checked) : OldHandler(qInstallMessageHandler(CollectTesterComplaints)) {
        TesterComplaints.clear();
        if (Checked)
            Tester = std::make_unique<QAbstractItemModelTester>(
                &Model, QAbstractItemModelTester::FailureReportingMode::Warning);
        TSearchConfig config;
        config.Combos = 0x1F;
        config.Points = {10, 10, 10, 20, 200};
        Tree.SetConfig(config);
        SetupResultTreeView(View, Model, Graphics);
        View.resize(282, 289);
        View.show();
    }
    ~Fixture() { qInstallMessageHandler(OldHandler); }

    void ClearSpies() {
        Resets.clear();
        Inserts.clear();
        Removals.clear();
    }
    // Paints the view, so that it asks the model what it shows.
    void Paint() { (void)View.grab(); }
};

TEST(ResultTreeModel, StaysConsistentThroughSearchExpansionAndRestart) {
    Fixture f(true);
    const TBoardCells board = SampleBoard();
    f.Tree.RestartSearch(board, 2);
    f.Paint();
    const int roots = f.Model.rowCount();
    ASSERT_GT(roots, 1);

    // Every row maps back to its node and shows the node's caption.
    for (int row = 0; row < roots; ++row) {
        const QModelIndex index = f.Model.index(row, 0);
        const TNodeRef node = f.Model.NodeOf(index);
        EXPECT_EQ(node, f.Tree.Child(TResultTree::NoNode, row));
        EXPECT_EQ(f.Model.IndexOf(node), index);
        EXPECT_EQ(f.Model.data(index).toString(), QString(52, ' '));
    }

    // Opening a searched node shows the level below it in the tree's order.
    const QModelIndex first = f.Model.index(0, 0);
    const TNodeRef firstNode = f.Model.NodeOf(first);
    f.View.expand(first);
    f.Paint();
    const int children = f.Tree.ChildCount(firstNode);
    ASSERT_GT(children, 1);
    ASSERT_EQ(f.Model.rowCount(first), children);
    for (int row = 0; row < children; ++row) {
        const QModelIndex child = f.Model.index(row, 0, first);
        EXPECT_EQ(f.Model.parent(child), first);
        EXPECT_EQ(f.Model.NodeOf(child), f.Tree.Child(firstNode, row));
    }

    // Opening a node on the last searched level replaces its placeholder by a
    // level searched on demand.
    const QModelIndex leaf = f.Model.index(0, 0, first);
    const TNodeRef leafNode = f.Model.NodeOf(leaf);
    ASSERT_EQ(f.Tree.ChildCount(leafNode), 1);
    ASSERT_FALSE(f.Tree.Record(f.Tree.Child(leafNode, 0)));
    f.View.expand(leaf);
    f.Paint();
    const int deeper = f.Tree.ChildCount(leafNode);
    ASSERT_GT(deeper, 0);
    EXPECT_EQ(f.Model.rowCount(leaf), deeper);
    for (int row = 0; row < deeper; ++row)
        EXPECT_TRUE(f.Tree.Record(f.Model.NodeOf(f.Model.index(row, 0, leaf))));

    f.View.collapse(first);
    f.View.expand(first);
    f.Tree.RestartSearch(board, 2);
    f.Paint();
    EXPECT_FALSE(f.View.isExpanded(f.Model.index(0, 0)));
    EXPECT_TRUE(TesterComplaints.empty()) << TesterComplaints.front();
}

// What reaches Qt is what the view shows: a deep search announces its root
// rows, an opening its level, a restart one reset.
TEST(ResultTreeModel, TellsTheViewOnlyWhatItShows) {
    Fixture f(false);
    const TBoardCells board = SampleBoard();
    f.Tree.RestartSearch(board, 3);
    f.Paint();
    const int roots = f.Model.rowCount();
    ASSERT_GT(roots, 1);
    ASSERT_GT(int(f.Tree.ResultCount()), 10 * roots);
    EXPECT_EQ(f.Resets.count(), 1);
    EXPECT_EQ(f.Inserts.count(), roots);
    EXPECT_EQ(f.Removals.count(), 0);
    for (int row = 0; row < roots; ++row) {
        const QModelIndex index = f.Model.index(row, 0);
        EXPECT_TRUE(f.Model.hasChildren(index));
        EXPECT_EQ(f.Model.rowCount(index), 0) << "children shown before the node was opened";
    }

    // A searched level comes in one insert.
    const QModelIndex first = f.Model.index(0, 0);
    f.ClearSpies();
    f.View.expand(first);
    f.Paint();
    EXPECT_EQ(f.Model.rowCount(first), f.Tree.ChildCount(f.Model.NodeOf(first)));
    EXPECT_EQ(f.Inserts.count(), 1);
    EXPECT_EQ(f.Removals.count(), 0);

    // Closing and opening a node with several children searches nothing.
    f.ClearSpies();
    f.View.collapse(first);
    f.View.expand(first);
    f.Paint();
    EXPECT_EQ(f.Inserts.count() + f.Removals.count() + f.Resets.count(), 0);

    // A restart replaces everything by one reset, however much was shown.
    f.ClearSpies();
    f.Tree.RestartSearch(board, 2);
    f.Paint();
    EXPECT_EQ(f.Resets.count(), 1);
    EXPECT_EQ(f.Removals.count(), 0);
    EXPECT_EQ(f.Inserts.count(), f.Model.rowCount());
}

// A node whose only child is a result is searched again on every opening: the
// child's subtree goes and the level comes back with a fresh placeholder.
TEST(ResultTreeModel, ReopeningANodeWithOneResultSearchesItAgain) {
    Fixture f(true);
    // One swap (the reds), after which the opponent has one swap (the greens)
    // and then nothing is left to do.
    f.Tree.RestartSearch(Board(R"(
. . . . . .
. . . . . .
. . . . g g
. . . . b r
. . . . g r
. . . . r b
)"),
                         3);
    f.Paint();
    ASSERT_EQ(f.Model.rowCount(), 1);
    const QModelIndex swap = f.Model.index(0, 0);
    for (int opening = 0; opening < 2; ++opening) {
        f.ClearSpies();
        f.View.expand(swap);
        f.Paint();
        ASSERT_EQ(f.Model.rowCount(swap), 1);
        const QModelIndex reply = f.Model.index(0, 0, swap);
        EXPECT_TRUE(f.Model.hasChildren(reply)) << "no fresh placeholder, opening " << opening;
        EXPECT_EQ(f.Removals.count(), 1) << "the old reply stays, opening " << opening;
        // Opening the reply searches its level: nothing.
        f.View.expand(reply);
        f.Paint();
        EXPECT_FALSE(f.Model.hasChildren(reply));
        f.View.collapse(swap);
    }
    EXPECT_TRUE(TesterComplaints.empty()) << TesterComplaints.front();
}

} // namespace
