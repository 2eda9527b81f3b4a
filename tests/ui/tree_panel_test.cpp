// The tree panel as a user meets it: clicks on the result tree show the
// position and the move's markers, and its context menu replays a move.
#include "engine/replay.h"
#include "tests/ui/searched_board_fixture.h"
#include "ui/button_group.h"

#include <QAction>
#include <QMenu>
#include <QTimer>
#include <QToolButton>

#include <functional>

namespace {

// Drives the result tree with mouse and key events on a searched board and compares the window
// with values worked out from the same records. A row is found by its move and clicked, and its
// record then gives the marker cells and the board the move ends in. The position a move starts
// from is the session's table for a root row and the parent's board for a reply. A replay runs on
// a one-second clock, so the tests wait for its step counter before they compare the picture with
// the snapshots.
class TreePanelTest : public SearchedBoardTest {};

TEST_F(TreePanelTest, ClickShowsThePositionItsCountersAndTheMovesCells) {
    const QModelIndex swap = FindRow({}, [](const TLogItem& R) {
        // The order of the two cells counts: ImageP1 frames Pos1, so the pixel checks below hold
        // for (2,1) first and not for the same swap written the other way round.
        return R.MoveKind == mkExchange && R.Pos1 == CellPos(2, 1) && R.Pos2 == CellPos(1, 1);
    });
    const QModelIndex detonation =
        FindRow({}, [](const TLogItem& R) { return R.MoveKind == mkDetonation; });
    const QModelIndex attack =
        FindRow({}, [](const TLogItem& R) { return R.MoveKind == mkAAttack; });
    const QModelIndex ritual =
        FindRow({}, [](const TLogItem& R) { return R.MoveKind == mkRitual; });
    ASSERT_TRUE(swap.isValid() && detonation.isValid() && attack.isValid() && ritual.isValid());
    // A double click opens the swap: its children are the opponent's replies.
    ClickAt(RowPoint(swap), 1, 2);
    // The reply is asked for only once the row is open, as its row must be on view to be clicked
    // later.
    ASSERT_TRUE(X11Test::WaitUntil([&] { return Form->Ui.TreeView->isExpanded(swap); }));
    const QModelIndex reply = Model().index(0, 0, swap);
    ASSERT_TRUE(reply.isValid() && Record(reply));

    const TBoardCells window = Form->Session().Table().Cells;
    struct TCase {
        const char* Name;
        QModelIndex Row;
        TBoardCells Position;
        bool P1, P2;
    };
    // A swap frames both of its cells, a detonation one, the other two kinds none. The reply is
    // played from the board its parent's record ends in, not from the session's table.
    const TCase cases[] = {
        {"swap (2,1)-(1,1)", swap, window, true, true},
        {"detonation", detonation, window, true, false},
        {"alternative attack", attack, window, false, false},
        {"ritual", ritual, window, false, false},
        {"reply on the second level", reply, Record(swap)->Board, true, true},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        auto R = Record(c.Row);
        ASSERT_TRUE(R);
        // The first four rows share one position, so without blanking, a click that paints nothing
        // would pass on the picture left by the row before.
        BlankPictures();
        ASSERT_TRUE(ClickRow(c.Row));
        X11Test::Idle(50);
        EXPECT_EQ(Form->Ui.Image->Canvas, BoardPicture(c.Position));
        EXPECT_EQ(Form->Ui.ImageCurrent->Canvas, CountersStrip(c.Position));
        EXPECT_EQ(Form->Ui.ImageP1->isVisible(), c.P1);
        EXPECT_EQ(Form->Ui.ImageP2->isVisible(), c.P2);
        if (c.P1) {
            EXPECT_EQ(Form->Ui.ImageP1->pos(), MarkerAt(R->Pos1));
        }
        if (c.P2) {
            EXPECT_EQ(Form->Ui.ImageP2->pos(), MarkerAt(R->Pos2));
        }
    }

    // The example: the swap of (2,1) and (1,1) framed at (61,7) and (7,7).
    ClickRow(swap);
    X11Test::WaitUntil([&] { return Form->Ui.ImageP2->isVisible(); });
    // Plain numbers check MarkerAt too, which the loop above relies on: one column is 61 - 7 = 54
    // pixels, and both cells lie in row 1, hence the same height 7.
    EXPECT_EQ(Form->Ui.ImageP1->pos(), QPoint(61, 7));
    EXPECT_EQ(Form->Ui.ImageP2->pos(), QPoint(7, 7));
    X11Test::Idle(100);
    X11Test::SaveScreenshot(QStringLiteral("tree_click_swap"));

    // Moving the selection with the keyboard changes neither picture nor markers.
    BlankPictures();
    const QImage blank = Form->Ui.Image->Canvas;
    X11Test::Xdo({QStringLiteral("key"), QStringLiteral("Down")});
    ASSERT_TRUE(X11Test::WaitUntil([&] { return Form->Ui.TreeView->currentIndex() != swap; }));
    X11Test::Idle(100);
    EXPECT_EQ(Form->Ui.Image->Canvas, blank);
    EXPECT_EQ(Form->Ui.ImageP1->pos(), QPoint(61, 7));
    EXPECT_TRUE(Form->Ui.ImageP2->isVisible());
}

TEST_F(TreePanelTest, ShowMoveReplaysTheSelectedResultOneSnapshotASecond) {
    const QModelIndex swap = FindRow({}, [](const TLogItem& R) {
        return R.MoveKind == mkExchange && R.Pos1 == CellPos(2, 1) && R.Pos2 == CellPos(1, 1);
    });
    ASSERT_TRUE(swap.isValid());
    Form->Ui.TreeView->expand(swap);
    X11Test::Idle(50);
    const QModelIndex reply = Model().index(0, 0, swap);
    ASSERT_TRUE(Record(reply));
    // A root row other than the swap: row 1 if the swap is row 0, otherwise row 0. It differs from
    // the reply as well, so in both cases the menu opens over a row that is not selected.
    const QModelIndex other = Model().index(swap.row() == 0 ? 1 : 0, 0);

    struct TCase {
        const char* Name;
        QModelIndex Row;
        TBoardCells Start;
    };
    const TCase cases[] = {
        {"root swap", swap, Form->Session().Table().Cells},
        {"second-level reply", reply, Record(swap)->Board},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        ASSERT_TRUE(ClickRow(c.Row));
        // Visible before the replay, so that finding it hidden afterwards shows the replay hid it.
        ASSERT_TRUE(Form->Ui.ImageP1->isVisible());
        const TBoardCells window = Form->Session().Table().Cells;
        const uint32_t nodes = Form->Session().Tree().NodeCount();
        // A right click on another row opens the menu and leaves the selection.
        ClickAt(RowPoint(other), 3);
        ASSERT_TRUE(X11Test::WaitUntil([&] { return Form->Ui.PopupMenuCombo->isVisible(); }));
        EXPECT_EQ(Form->Ui.TreeView->currentIndex(), c.Row);
        const QRect item = Form->Ui.PopupMenuCombo->actionGeometry(Form->Ui.ButtonShowCombo);
        ClickAt(Form->Ui.PopupMenuCombo->mapToGlobal(item.center()));
        ASSERT_TRUE(X11Test::WaitUntil([&] { return Form->Tree().Replay().Running(); }));

        // The selected result, played from the position it was found in.
        auto R = Record(c.Row);
        std::vector<TBoardCells> expected;
        // The engine's own replay gives the expected list. Equality shows that the panel took the
        // selected row's record, not that of the row under the pointer, and the right starting
        // position.
        ReplayMove(c.Start, *R, [&](TTable& Table) { expected.push_back(Table.Cells); });
        EXPECT_EQ(Form->Tree().Replay().Steps(), expected);
        ASSERT_GE(Form->Tree().Replay().Steps().size(), 3u);
        EXPECT_EQ(Form->Tree().Replay().Steps().back(), R->Board);
        EXPECT_FALSE(Form->Ui.ImageP1->isVisible());
        EXPECT_FALSE(Form->Ui.ImageP2->isVisible());
        // Next counts the snapshots already painted: 0 before the first tick, 1 once Steps()[0] is
        // on the picture, the list's size at the end. This check has to run within the replay's
        // first second.
        EXPECT_EQ(Form->Tree().Replay().Next(), 0);
        EXPECT_EQ(Form->Tree().Replay().Interval(), 1000);

        // One snapshot a tick; the tick after the last stops the clock, and the
        // last stays on the picture.
        ASSERT_TRUE(X11Test::WaitUntil([&] { return Form->Tree().Replay().Next() == 1; }, 1500));
        EXPECT_EQ(Form->Ui.Image->Canvas, BoardPicture(Form->Tree().Replay().Steps()[0]));
        // With 3 snapshots the limit is 4000 ms: two more ticks paint and a third stops the clock,
        // about 3000 ms, which leaves a second to spare.
        const int ms = int(Form->Tree().Replay().Steps().size()) * 1000 + 1000;
        ASSERT_TRUE(X11Test::WaitUntil([&] { return !Form->Tree().Replay().Running(); }, ms));
        EXPECT_EQ(Form->Tree().Replay().Next(), int(Form->Tree().Replay().Steps().size()));
        EXPECT_EQ(Form->Ui.Image->Canvas, BoardPicture(Form->Tree().Replay().Steps().back()));
        // A replay only paints: the session's board and the search tree stay as they were before
        // it.
        EXPECT_EQ(Form->Session().Table().Cells, window);
        EXPECT_EQ(Form->Session().Tree().NodeCount(), nodes);
    }
}

TEST_F(TreePanelTest, ARunningReplayStopsWhenTheBoardOrTheTreeChanges) {
    const TBoardCells other = SampleBoard();
    struct TCase {
        const char* Name;
        std::function<void()> Change;
    } const cases[] = {
        {"a new capture", [&] { Form->ShowCapturedBoard(other); }},
        {"a changed setting", [&] { ASSERT_TRUE(ClickControl(Form->Ui.ButtonCombos->Button(1))); }},
        {"a right click for the cell menu",
         [&] {
             ClickAt(PicturePoint(59, 59), 3);
             ASSERT_TRUE(X11Test::WaitUntil([&] { return Form->Ui.PopupMenu->isVisible(); }));
             X11Test::Xdo({QStringLiteral("key"), QStringLiteral("Escape")});
         }},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        // Fetched anew for each case, because a change may rebuild the tree and a model index does
        // not outlive that.
        const QModelIndex row = Model().index(0, 0);
        ASSERT_TRUE(ClickRow(row));
        Form->Tree().ShowMove();
        // The first snapshot must be on the picture, so that the change meets a replay under way.
        ASSERT_TRUE(X11Test::WaitUntil([&] { return Form->Tree().Replay().Next() == 1; }, 1500));
        c.Change();
        WaitForSearch();
        X11Test::WaitUntil([&] { return !Form->Tree().Replay().Running(); }, 1000);
        // Two ticks' time: nothing of the old move is painted any more.
        X11Test::Idle(2200);
        EXPECT_FALSE(Form->Tree().Replay().Running());
        // Compared with the table as the change left it, so one check serves both a new board and
        // an unchanged one.
        EXPECT_EQ(Form->Ui.Image->Canvas, BoardPicture(Form->Session().Table().Cells));
    }
}

} // namespace
