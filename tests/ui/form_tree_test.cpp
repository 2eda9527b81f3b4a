// The result tree in the main window as a user meets it: clicks show the
// position and the move's markers, the context menu replays a move, and the
// board picture's cell menu edits the board. Real clicks through xdotool.
#include "engine/board_text.h"
#include "engine/replay.h"
#include "graphics/graphics.h"
#include "settings/options.h"
#include "tests/engine/test_boards.h"
#include "tests/ui/window_fixture.h"
#include "ui/button_group.h"
#include "ui/picture_box.h"
#include "ui/result_tree_model.h"

#include <QAction>
#include <QMenu>
#include <QPainter>
#include <QPersistentModelIndex>
#include <QTimer>
#include <QToolButton>
#include <QTreeView>

#include <functional>

namespace {

// Drives the main window's result tree and board picture with real mouse and keyboard events and
// compares what the widgets show with pictures drawn anew by the session's graphics. SetUp puts
// one known board through the search, so a test starts with a filled tree. From there a test finds
// a row by its record, clicks it, waits for the window to follow and checks canvases, markers,
// menus and replay state. Input reaches the window through the X server and takes effect later, so
// a click or key must be followed by a wait before its result is read.
class FormTreeTest : public WindowTest {
protected:
    void SetUp() override {
        WindowTest::SetUp();
        // Level and combos go in before the board, so that the search awaited below runs with
        // them.
        Form->Session().Options().SetLevel(2);
        Form->Session().Options().SetCombos(0x1F);
        Form->ShowCapturedBoard(Board(GreenSwapBoardText));
        WaitForSearch();
        // The tree gets a repaint and time to do it before row rectangles are used as click
        // targets.
        Form->Ui.TreeView->viewport()->update();
        X11Test::Idle(100);
    }

    // The cast is unchecked: the view must hold the result model itself, since a proxy's indexes
    // would mean nothing to NodeOf.
    TResultTreeModel& Model() {
        return static_cast<TResultTreeModel&>(*Form->Ui.TreeView->model());
    }
    // The result may be empty and has to be tested before use, except for a row from FindRow,
    // which returns a row only when it has a record.
    auto Record(const QModelIndex& Index) {
        return Form->Session().Tree().Record(Model().NodeOf(Index));
    }

    // The first row below Parent whose record satisfies Pred.
    template <class TPred> QModelIndex FindRow(const QModelIndex& Parent, TPred Pred) {
        // Looks at direct children only; an invalid Parent means the root moves. With no match the
        // index returned is invalid, so callers check isValid() first.
        for (int row = 0; row < Model().rowCount(Parent); ++row) {
            const QModelIndex index = Model().index(row, 0, Parent);
            if (auto R = Record(index); R && Pred(*R)) return index;
        }
        return {};
    }

    // Scrolls first, because a row outside the view has no place on the screen to click.
    // visualRect is in viewport coordinates, so the viewport does the mapping, not the view. The
    // point lies 30 pixels into the item at half its height: 10 down for a row 20 high.
    QPoint RowPoint(const QModelIndex& Index) {
        Form->Ui.TreeView->scrollTo(Index);
        X11Test::Idle(50);
        const QRect rect = Form->Ui.TreeView->visualRect(Index);
        return Form->Ui.TreeView->viewport()->mapToGlobal(rect.topLeft() +
                                                          QPoint(30, rect.height() / 2));
    }
    // Button 1 has to make the row current, and the wait is for that. Other buttons need not move
    // the selection, so for them the condition holds at once.
    bool ClickRow(const QModelIndex& Index, int Button = 1) {
        return ClickAt(RowPoint(Index), Button) && X11Test::WaitUntil([&] {
                   return Button != 1 || Form->Ui.TreeView->currentIndex() == Index;
               });
    }
    QPoint PicturePoint(int X, int Y) { return Form->Ui.Image->mapToGlobal(QPoint(X, Y)); }

    // What the board picture and the counters strip show for Cells.
    QImage BoardPicture(const TBoardCells& Cells) {
        // The copy takes over the canvas's size and format, without which equal pictures could
        // compare unequal. Painting detaches it, so the widget's own canvas stays as it is. Pixels
        // DrawBoard leaves alone come from the canvas and match in any case.
        QImage picture = Form->Ui.Image->Canvas;
        QPainter painter(&picture);
        Form->Session().Graphics().DrawBoard(painter, Cells);
        return picture;
    }
    QImage CountersStrip(const TBoardCells& Cells) {
        QImage strip = Form->Ui.ImageCurrent->Canvas;
        // The copy still holds whatever the strip showed, so it is wiped with the window's colour
        // first.
        strip.fill(Form->palette().color(QPalette::Window));
        QPainter painter(&strip);
        // A painter on a bare image knows nothing of the form's font; without this the digits
        // would differ from the widget's.
        painter.setFont(Form->font());
        painter.setBrush(Form->palette().color(QPalette::Window));
        Form->Session().Graphics().DrawCounters(painter, strip.rect(), Cells);
        return strip;
    }
    // Blank pictures, so that only what a click draws shows.
    void BlankPictures() {
        Form->Ui.Image->ClearCanvas(BoardPictureSize, BoardPictureSize);
        Form->Ui.ImageCurrent->ClearCanvas(136, 16);
    }
    // Columns and rows count from 1, cells lie 54 pixels apart, and the frame starts one pixel
    // before its cell. Cell (4,3) gives x = 8 + 3 * 54 - 1 = 169 and y = 8 + 2 * 54 - 1 = 115.
    static QPoint MarkerAt(TCellPos Pos) {
        return {8 + (PosColumn(Pos) - 1) * 54 - 1, 8 + (PosRow(Pos) - 1) * 54 - 1};
    }
};

TEST_F(FormTreeTest, ClickShowsThePositionItsCountersAndTheMovesCells) {
    // The order of the two cells matters: the first marker is compared with Pos1 and the second
    // with Pos2, so the same swap recorded the other way round would not do.
    const QModelIndex swap = FindRow({}, [](const TLogItem& R) {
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
    ASSERT_TRUE(X11Test::WaitUntil([&] { return Form->Ui.TreeView->isExpanded(swap); }));
    const QModelIndex reply = Model().index(0, 0, swap);
    ASSERT_TRUE(reply.isValid() && Record(reply));

    // A root move is shown on the board it starts from, which is the window's. A reply starts from
    // the board its parent move left, hence Record(swap)->Board in its case.
    const TBoardCells window = Form->Session().Table().Cells;
    struct TCase {
        const char* Name;
        QModelIndex Row;
        TBoardCells Position;
        bool P1, P2;
    };
    // The order lets a leftover marker show up: the detonation must drop the second one, the
    // attack then the first, and the reply must bring both back.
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
        BlankPictures();
        ASSERT_TRUE(ClickRow(c.Row));
        // ClickRow waits for the current row, not for the drawing. The swap can already be current
        // from the double click, and then that wait proves nothing.
        X11Test::Idle(50);
        EXPECT_EQ(Form->Ui.Image->Canvas, BoardPicture(c.Position));
        EXPECT_EQ(Form->Ui.ImageCurrent->Canvas, CountersStrip(c.Position));
        EXPECT_EQ(Form->Ui.ImageP1->isVisible(), c.P1);
        EXPECT_EQ(Form->Ui.ImageP2->isVisible(), c.P2);
        // A hidden marker keeps some earlier position, so the position counts only while it is
        // visible.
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
    EXPECT_EQ(Form->Ui.ImageP1->pos(), QPoint(61, 7));
    EXPECT_EQ(Form->Ui.ImageP2->pos(), QPoint(7, 7));
    X11Test::Idle(100);
    X11Test::SaveScreenshot(QStringLiteral("tree_click_swap"));

    // Moving the selection with the keyboard changes neither picture nor markers.
    BlankPictures();
    const QImage blank = Form->Ui.Image->Canvas;
    X11Test::Xdo({QStringLiteral("key"), QStringLiteral("Down")});
    // Without proof that the key arrived, an unchanged picture would mean nothing.
    ASSERT_TRUE(X11Test::WaitUntil([&] { return Form->Ui.TreeView->currentIndex() != swap; }));
    X11Test::Idle(100);
    EXPECT_EQ(Form->Ui.Image->Canvas, blank);
    EXPECT_EQ(Form->Ui.ImageP1->pos(), QPoint(61, 7));
    EXPECT_TRUE(Form->Ui.ImageP2->isVisible());
}

TEST_F(FormTreeTest, ShowMoveReplaysTheSelectedResultOneSnapshotASecond) {
    const QModelIndex swap = FindRow({}, [](const TLogItem& R) {
        return R.MoveKind == mkExchange && R.Pos1 == CellPos(2, 1) && R.Pos2 == CellPos(1, 1);
    });
    ASSERT_TRUE(swap.isValid());
    Form->Ui.TreeView->expand(swap);
    X11Test::Idle(50);
    const QModelIndex reply = Model().index(0, 0, swap);
    ASSERT_TRUE(Record(reply));
    // Some root row other than the swap: row 1 if the swap is row 0, else row 0.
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
        ASSERT_TRUE(Form->Ui.ImageP1->isVisible());
        // Board and node count are kept to show at the end that the replay altered neither.
        const TBoardCells window = Form->Session().Table().Cells;
        const uint32_t nodes = Form->Session().Tree().NodeCount();
        // A right click on another row opens the menu and leaves the selection.
        ClickAt(RowPoint(other), 3);
        ASSERT_TRUE(X11Test::WaitUntil([&] { return Form->Ui.PopupMenuCombo->isVisible(); }));
        EXPECT_EQ(Form->Ui.TreeView->currentIndex(), c.Row);
        // The item's rectangle is in the menu's coordinates and is asked for once the menu is up
        // and laid out.
        const QRect item = Form->Ui.PopupMenuCombo->actionGeometry(Form->Ui.ButtonShowCombo);
        ClickAt(Form->Ui.PopupMenuCombo->mapToGlobal(item.center()));
        ASSERT_TRUE(X11Test::WaitUntil([&] { return Form->Replay().Running(); }));

        // The selected result, played from the position it was found in.
        auto R = Record(c.Row);
        std::vector<TBoardCells> expected;
        // The expected steps come from a run of the engine's own replay. The cells are copied at
        // each call because the table goes on changing.
        ReplayMove(c.Start, *R, [&](TTable& Table) { expected.push_back(Table.Cells); });
        EXPECT_EQ(Form->Replay().Steps(), expected);
        ASSERT_GE(Form->Replay().Steps().size(), 3u);
        EXPECT_EQ(Form->Replay().Steps().back(), R->Board);
        EXPECT_FALSE(Form->Ui.ImageP1->isVisible());
        EXPECT_FALSE(Form->Ui.ImageP2->isVisible());
        // Next() is the index of the snapshot the next tick paints. It is 0 until the first tick,
        // a second after the start; at 1, Steps()[0] is on the picture.
        EXPECT_EQ(Form->Replay().Next(), 0);
        EXPECT_EQ(Form->Replay().Interval(), 1000);

        // One snapshot a tick; the tick after the last stops the clock, and the
        // last stays on the picture.
        ASSERT_TRUE(X11Test::WaitUntil([&] { return Form->Replay().Next() == 1; }, 1500));
        EXPECT_EQ(Form->Ui.Image->Canvas, BoardPicture(Form->Replay().Steps()[0]));
        // With 3 snapshots this allows 4000 ms. The first tick has passed, so two more snapshots
        // and the stopping tick need about 3000, which leaves a second in hand.
        const int ms = int(Form->Replay().Steps().size()) * 1000 + 1000;
        ASSERT_TRUE(X11Test::WaitUntil([&] { return !Form->Replay().Running(); }, ms));
        EXPECT_EQ(Form->Replay().Next(), int(Form->Replay().Steps().size()));
        EXPECT_EQ(Form->Ui.Image->Canvas, BoardPicture(Form->Replay().Steps().back()));
        EXPECT_EQ(Form->Session().Table().Cells, window);
        EXPECT_EQ(Form->Session().Tree().NodeCount(), nodes);
    }
}

// The cases run on one window, so a later one starts from the board and settings the earlier ones
// left.
TEST_F(FormTreeTest, ARunningReplayStopsWhenTheBoardOrTheTreeChanges) {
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
             // A failed ASSERT here leaves only the lambda; the loop still goes on to its own
             // checks.
             ASSERT_TRUE(X11Test::WaitUntil([&] { return Form->Ui.PopupMenu->isVisible(); }));
             // Escape closes the menu without an edit, so the right click alone has to stop the
             // replay.
             X11Test::Xdo({QStringLiteral("key"), QStringLiteral("Escape")});
         }},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        // Fetched anew in each pass, since a search replaces the rows and an older index would be
        // stale.
        const QModelIndex row = Model().index(0, 0);
        ASSERT_TRUE(ClickRow(row));
        Form->ShowMove();
        // The change must hit a replay that has already painted a snapshot.
        ASSERT_TRUE(X11Test::WaitUntil([&] { return Form->Replay().Next() == 1; }, 1500));
        c.Change();
        WaitForSearch();
        X11Test::WaitUntil([&] { return !Form->Replay().Running(); }, 1000);
        // Two ticks' time: nothing of the old move is painted any more.
        X11Test::Idle(2200);
        EXPECT_FALSE(Form->Replay().Running());
        EXPECT_EQ(Form->Ui.Image->Canvas, BoardPicture(Form->Session().Table().Cells));
    }
}

TEST_F(FormTreeTest, RightClickOnTheBoardPictureNamesTheCellUnderIt) {
    // The points sit on the edges of the clickable cells, which fit a pitch of 54 starting at 5:
    // cell 1 covers 5 to 58, cell 2 starts at 59, and cell 6 ends at 5 + 6 * 54 - 1 = 328. The
    // last case is a left click, which opens no menu even on a cell.
    struct TCase {
        int X, Y;
        int Button;
        int Column, Row; // 0: no menu
    } const cases[] = {
        {5, 5, 3, 1, 1},     {58, 58, 3, 1, 1},   {59, 59, 3, 2, 2}, {328, 328, 3, 6, 6},
        {330, 330, 3, 0, 0}, {100, 331, 3, 0, 0}, {59, 59, 1, 0, 0},
    };
    // No cell is named before the first right click.
    EXPECT_EQ(Form->EditedCell(), QPoint(0, 0));
    for (const TCase& c : cases) {
        SCOPED_TRACE(testing::Message() << c.X << "," << c.Y << " button " << c.Button);
        // A click that opens no menu must leave the cell named by the last one in place.
        const QPoint before = Form->EditedCell();
        ClickAt(PicturePoint(c.X, c.Y), c.Button);
        if (c.Column) {
            ASSERT_TRUE(X11Test::WaitUntil([&] { return Form->Ui.PopupMenu->isVisible(); }));
            EXPECT_EQ(Form->EditedCell(), QPoint(c.Column, c.Row));
            // An open menu grabs the mouse, so the next case's click would go to the menu instead
            // of the picture.
            X11Test::Xdo({QStringLiteral("key"), QStringLiteral("Escape")});
            ASSERT_TRUE(X11Test::WaitUntil([&] { return !Form->Ui.PopupMenu->isVisible(); }));
        } else {
            // There is no event to wait for when nothing should happen; a wrong menu gets this
            // long to appear.
            X11Test::Idle(300);
            EXPECT_FALSE(Form->Ui.PopupMenu->isVisible());
            EXPECT_EQ(Form->EditedCell(), before);
        }
    }
    // The menu: eight cell items, their captions, tags and icons (the teach
    // item follows after a separator).
    const QList<QAction*> actions = Form->Ui.PopupMenu->actions().mid(0, 8);
    const char* const captions[] = {"x1",      "x3",    "x5",      "Пусто",
                                    "Красный", "Синий", "Зеленый", "Череп"};
    // Tags repeat between the two groups: 3 belongs to both "x3" and the green item, so a tag
    // alone does not identify an item.
    const int tags[] = {1, 3, 5, 0, 1, 2, 3, 4};
    // An icon's number is not the item's tag: the red item has tag 1 and icon 2. -1 stands for no
    // icon.
    const int icons[] = {-1, -1, -1, -1, 2, 0, 1, 3};
    ASSERT_EQ(actions.size(), 8);
    for (int i = 0; i < 8; ++i) {
        EXPECT_EQ(actions[i]->text(), QString::fromUtf8(captions[i]));
        EXPECT_EQ(actions[i]->data().toInt(), tags[i]);
        EXPECT_EQ(actions[i]->icon().isNull(), icons[i] < 0) << captions[i];
        if (icons[i] >= 0) {
            // QIcon has no comparison, so both are rendered at 16 pixels and compared as images.
            EXPECT_EQ(actions[i]->icon().pixmap(16).toImage(),
                      Form->Images().Icon(icons[i]).pixmap(16).toImage());
        }
    }
}

TEST_F(FormTreeTest, EditingACellSearchesAgainWithTheMarkersHidden) {
    const QModelIndex swap = FindRow({}, [](const TLogItem& R) {
        return R.MoveKind == mkExchange && R.Pos1 == CellPos(2, 1) && R.Pos2 == CellPos(1, 1);
    });
    ASSERT_TRUE(ClickRow(swap));
    ASSERT_TRUE(Form->Ui.ImageP1->isVisible() && Form->Ui.ImageP2->isVisible());

    // A click on a marker hides it alone; the cell below then takes clicks.
    const QPoint onP1 = Form->Ui.ImageP1->mapToGlobal(Form->Ui.ImageP1->rect().center());
    // The screen point was worked out while the marker was visible and serves again for the right
    // click, which now lands on the cell underneath.
    ClickAt(onP1);
    ASSERT_TRUE(X11Test::WaitUntil([&] { return !Form->Ui.ImageP1->isVisible(); }));
    EXPECT_TRUE(Form->Ui.ImageP2->isVisible());
    ClickAt(onP1, 3);
    ASSERT_TRUE(X11Test::WaitUntil([&] { return Form->Ui.PopupMenu->isVisible(); }));
    EXPECT_EQ(Form->EditedCell(), QPoint(2, 1));
    X11Test::Xdo({QStringLiteral("key"), QStringLiteral("Escape")});
    ASSERT_TRUE(X11Test::WaitUntil([&] { return !Form->Ui.PopupMenu->isVisible(); }));

    // The edits build on each other, so the order is fixed. An "N" item changes the kind and keeps
    // the number, an "x" item does the reverse: red 1, skull 1, skull 5, empty 5, red 5, and back
    // to red 1. Item is the action's object name, not its caption.
    struct TCase {
        const char* Item;
        TCell Expected; // cell (4,4) after the edit; it starts as a plain red
    } const cases[] = {
        {"N5", {gkSkull, 1}}, {"x31", {gkSkull, 5}}, {"N1", {gkEmpty, 5}},
        {"N2", {gkRed, 5}},   {"x11", {gkRed, 1}},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Item);
        // A swap shown with both markers, then the edit.
        const QModelIndex shown =
            FindRow({}, [](const TLogItem& R) { return R.MoveKind == mkExchange; });
        ASSERT_TRUE(ClickRow(shown));
        ASSERT_TRUE(Form->Ui.ImageP1->isVisible() && Form->Ui.ImageP2->isVisible());
        // A persistent index turns invalid when the model drops its row, which shows that the tree
        // was rebuilt. A plain QModelIndex would go on reporting itself valid.
        const QPersistentModelIndex before = shown;
        ClickAt(PicturePoint(CellLeft(4) + 20, CellTop(4) + 20), 3);
        ASSERT_TRUE(X11Test::WaitUntil([&] { return Form->Ui.PopupMenu->isVisible(); }));
        QAction* action = Form->Ui.PopupMenu->findChild<QAction*>(QString::fromLatin1(c.Item));
        ASSERT_TRUE(action);
        ClickAt(
            Form->Ui.PopupMenu->mapToGlobal(Form->Ui.PopupMenu->actionGeometry(action).center()));
        ASSERT_TRUE(X11Test::WaitUntil([&] { return !Form->Ui.PopupMenu->isVisible(); }));
        WaitForSearch();
        EXPECT_EQ(Form->Session().Table().Cells[CellIndex(4, 4)], c.Expected);
        EXPECT_FALSE(before.isValid()) << "the tree was not searched again";
        EXPECT_GT(Form->Session().Tree().RootCount, 0);
        EXPECT_FALSE(Form->Ui.ImageP1->isVisible());
        EXPECT_FALSE(Form->Ui.ImageP2->isVisible());
        // The picture has to show the edited board, with nothing left of the move selected before.
        EXPECT_EQ(Form->Ui.Image->Canvas, BoardPicture(Form->Session().Table().Cells));
    }
}

} // namespace
