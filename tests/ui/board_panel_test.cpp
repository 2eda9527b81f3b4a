// The board panel as a user meets it: a right click on the board picture
// opens the cell menu on the cell under it, whose items edit the board, and a
// click on a move's marker uncovers the cell below.
#include "tests/ui/searched_board_fixture.h"

#include <QAction>
#include <QMenu>
#include <QPersistentModelIndex>

namespace {

class BoardPanelTest : public SearchedBoardTest {};

TEST_F(BoardPanelTest, RightClickOnTheBoardPictureNamesTheCellUnderIt) {
    struct TCase {
        int X, Y;
        int Button;
        int Column, Row; // 0: no menu
    } const cases[] = {
        {5, 5, 3, 1, 1},     {58, 58, 3, 1, 1},   {59, 59, 3, 2, 2}, {328, 328, 3, 6, 6},
        {330, 330, 3, 0, 0}, {100, 331, 3, 0, 0}, {59, 59, 1, 0, 0},
    };
    // No cell is named before the first right click.
    EXPECT_EQ(Form->Board().EditedCell(), QPoint(0, 0));
    for (const TCase& c : cases) {
        SCOPED_TRACE(testing::Message() << c.X << "," << c.Y << " button " << c.Button);
        const QPoint before = Form->Board().EditedCell();
        ClickAt(PicturePoint(c.X, c.Y), c.Button);
        if (c.Column) {
            ASSERT_TRUE(X11Test::WaitUntil([&] { return Form->Ui.PopupMenu->isVisible(); }));
            EXPECT_EQ(Form->Board().EditedCell(), QPoint(c.Column, c.Row));
            X11Test::Xdo({QStringLiteral("key"), QStringLiteral("Escape")});
            ASSERT_TRUE(X11Test::WaitUntil([&] { return !Form->Ui.PopupMenu->isVisible(); }));
        } else {
            X11Test::Idle(300);
            EXPECT_FALSE(Form->Ui.PopupMenu->isVisible());
            EXPECT_EQ(Form->Board().EditedCell(), before);
        }
    }
    // The menu: eight cell items, their captions, tags and icons (the teach
    // item follows after a separator).
    const QList<QAction*> actions = Form->Ui.PopupMenu->actions().mid(0, 8);
    const char* const captions[] = {"x1",      "x3",    "x5",      "Пусто",
                                    "Красный", "Синий", "Зеленый", "Череп"};
    const int tags[] = {1, 3, 5, 0, 1, 2, 3, 4};
    const int icons[] = {-1, -1, -1, -1, 2, 0, 1, 3};
    ASSERT_EQ(actions.size(), 8);
    for (int i = 0; i < 8; ++i) {
        EXPECT_EQ(actions[i]->text(), QString::fromUtf8(captions[i]));
        EXPECT_EQ(actions[i]->data().toInt(), tags[i]);
        EXPECT_EQ(actions[i]->icon().isNull(), icons[i] < 0) << captions[i];
        if (icons[i] >= 0) {
            EXPECT_EQ(actions[i]->icon().pixmap(16).toImage(),
                      Form->Images().Icon(icons[i]).pixmap(16).toImage());
        }
    }
}

TEST_F(BoardPanelTest, EditingACellSearchesAgainWithTheMarkersHidden) {
    const QModelIndex swap = FindRow({}, [](const TLogItem& R) {
        return R.MoveKind == mkExchange && R.Pos1 == CellPos(2, 1) && R.Pos2 == CellPos(1, 1);
    });
    ASSERT_TRUE(ClickRow(swap));
    ASSERT_TRUE(Form->Ui.ImageP1->isVisible() && Form->Ui.ImageP2->isVisible());

    // A click on a marker hides it alone; the cell below then takes clicks.
    const QPoint onP1 = Form->Ui.ImageP1->mapToGlobal(Form->Ui.ImageP1->rect().center());
    ClickAt(onP1);
    ASSERT_TRUE(X11Test::WaitUntil([&] { return !Form->Ui.ImageP1->isVisible(); }));
    EXPECT_TRUE(Form->Ui.ImageP2->isVisible());
    ClickAt(onP1, 3);
    ASSERT_TRUE(X11Test::WaitUntil([&] { return Form->Ui.PopupMenu->isVisible(); }));
    EXPECT_EQ(Form->Board().EditedCell(), QPoint(2, 1));
    X11Test::Xdo({QStringLiteral("key"), QStringLiteral("Escape")});
    ASSERT_TRUE(X11Test::WaitUntil([&] { return !Form->Ui.PopupMenu->isVisible(); }));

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
        EXPECT_EQ(Form->Ui.Image->Canvas, BoardPicture(Form->Session().Table().Cells));
    }
}

} // namespace
