// Teaching from the window, end to end: a game drawn in art the shipped masks
// do not know is captured, the misread board is corrected, the cell menu's
// teach item is confirmed, and the next capture reads the game right.
#include "capture/capture_controller.h"
#include "engine/board_text.h"
#include "graphics/graphics.h"
#include "platform/platform.h"
#include "recognition/mask_maker.h"
#include "recognition/recognition.h"
#include "settings/options.h"
#include "tests/engine/test_boards.h"
#include "tests/support/board_picture.h"
#include "tests/ui/window_fixture.h"
#include "tools/desktop/desktop_art.h"
#include "tools/reskin/reskin_art.h"
#include "ui/picture_box.h"

#include <QAction>
#include <QCheckBox>
#include <QFileInfo>
#include <QLabel>
#include <QMenu>
#include <QMessageBox>
#include <QPainter>
#include <QPushButton>

namespace {

constexpr QPoint GamePlace(100, 100);

QByteArray FileBytes(const QString& Path) {
    QFile file(Path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

class TeachWindowTest : public WindowTest {
protected:
    void SetUp() override {
        WindowTest::SetUp();
        Board = SampleBoard();
        Game = std::make_unique<TGameWindow>(ReskinnedCapture(Board, 2, 7), GamePlace);
        Game->show();
        ASSERT_TRUE(X11Test::WaitUntil([this] { return Game->OnScreen(); }))
            << "the game's board never showed";
        ASSERT_EQ(Game->mapToGlobal(QPoint(0, 0)), GamePlace);
        Form->Session().Options().SetCaptureX(GamePlace.x());
        Form->Session().Options().SetCaptureY(GamePlace.y());
        Form->activateWindow();
        ASSERT_TRUE(X11Test::WaitUntil([this] { return Form->isActiveWindow(); }));
    }
    void TearDown() override {
        Game.reset();
        WindowTest::TearDown();
    }
    // A right click on cell (Column, Row) of the board picture, then a click on
    // Item of the cell menu.
    void ChooseFromCellMenu(int Column, int Row, QAction* Item) {
        ClickAt(Form->Ui.Image->mapToGlobal(QPoint(CellLeft(Column) + 20, CellTop(Row) + 20)), 3);
        ASSERT_TRUE(X11Test::WaitUntil([this] { return Form->Ui.PopupMenu->isVisible(); }));
        ClickAt(Form->Ui.PopupMenu->mapToGlobal(Form->Ui.PopupMenu->actionGeometry(Item).center()));
    }
    QAction* CellItem(const char* Caption) const {
        for (QAction* a : Form->Ui.PopupMenu->actions())
            if (a->text() == QString::fromUtf8(Caption)) return a;
        return nullptr;
    }

    TBoardCells Board{};
    std::unique_ptr<TGameWindow> Game;
};

TEST_F(TeachWindowTest, CorrectedCaptureTeachesTheGamesArt) {
    const QList<QAction*> items = Form->Ui.PopupMenu->actions();
    ASSERT_GE(items.size(), 2);
    EXPECT_TRUE(items[items.size() - 2]->isSeparator());
    EXPECT_EQ(items.back(), Form->Ui.ButtonTeach);
    EXPECT_EQ(Form->Ui.ButtonTeach->text(), QStringLiteral("Обучить распознавание по этому полю"));

    // The shipped masks misread the foreign art.
    ASSERT_TRUE(ClickControl(Form->Ui.ButtonRecog));
    ASSERT_TRUE(X11Test::WaitUntil([this] { return !Form->Session().LastGrab().isNull(); }));
    ASSERT_NE(Form->Session().Table().Cells, Board);

    // The user corrects the board: all but cell (1, 1) stand for corrections
    // made earlier; the last one is made through the menu.
    TBoardCells corrected = Board;
    corrected[CellIndex(1, 1)] = {gkBlue, 1};
    Form->Session().SetBoard(corrected);
    ChooseFromCellMenu(1, 1, CellItem("Красный"));
    ASSERT_TRUE(X11Test::WaitUntil([this] { return Form->Session().Table().Cells == Board; }));

    const QString redMask = FData + QStringLiteral("/mask_gem_red.bmp");
    const QByteArray shippedRed = FileBytes(redMask);
    QString asked;
    TModalAnswerer answerer([&](QWidget* Modal) {
        if (auto* box = qobject_cast<QMessageBox*>(Modal)) asked = box->informativeText();
        AnswerModal(Modal, QStringLiteral("y"));
    });
    ChooseFromCellMenu(3, 3, Form->Ui.ButtonTeach);
    ASSERT_TRUE(X11Test::WaitUntil(
        [&] { return answerer.Count == 1 && !QApplication::activeModalWidget(); }, 30000));
    EXPECT_TRUE(asked.contains(QStringLiteral("gem_limit"))) << asked.toStdString();
    EXPECT_TRUE(asked.contains(QStringLiteral("mask_skull.bmp"))) << asked.toStdString();

    // Written with the old masks kept, loaded, and the game captured again.
    EXPECT_EQ(FileBytes(redMask + QStringLiteral(".bak")), shippedRed);
    EXPECT_NE(FileBytes(redMask), shippedRed);
    EXPECT_TRUE(X11Test::WaitUntil([this] { return Form->Session().Table().Cells == Board; }));
    EXPECT_EQ(Form->Session().Recognition().GemLimit, Form->Session().Options().GemLimit);
    TzbxOptions reread((FData + QStringLiteral("/config.ini")).toStdString());
    reread.Load();
    EXPECT_EQ(reread.GemLimit, Form->Session().Recognition().GemLimit);

    // Another board in the same art reads right from now on.
    TBoardCells other = Board;
    std::reverse(other.begin(), other.end());
    Game = std::make_unique<TGameWindow>(ReskinnedCapture(other, 2, 11), GamePlace);
    Game->show();
    ASSERT_TRUE(X11Test::WaitUntil([this] { return Game->OnScreen(); }))
        << "the game's board never showed";
    ASSERT_TRUE(ClickControl(Form->Ui.ButtonRecog));
    EXPECT_TRUE(X11Test::WaitUntil([&] { return Form->Session().Table().Cells == other; }));
    X11Test::SaveScreenshot(QStringLiteral("teach_window"));
}

// Art the masks do not know: no position of the capture-point search is
// offered, and the user takes the area under the overlay as placed, which is
// then read as it is, not looked for elsewhere.
TEST_F(TeachWindowTest, AnUnconfirmedSearchTakesTheAreaAsPlaced) {
    const QPoint placed = GamePlace + QPoint(2, 1);
    Form->Session().Options().SetCaptureX(placed.x());
    Form->Session().Options().SetCaptureY(placed.y());
    QStringList asked;
    TModalAnswerer answerer([&](QWidget* Modal) {
        auto* box = qobject_cast<QMessageBox*>(Modal);
        if (box) asked << box->text();
        AnswerModal(Modal, !box                                 ? QStringLiteral("Return")
                           : box->text().startsWith(u"Ни одно") ? QStringLiteral("y")
                                                                : QStringLiteral("n"));
    });
    Form->Ui.EditNewCapture->setChecked(true);
    ASSERT_TRUE(ClickControl(Form->Ui.ButtonRecog));
    ASSERT_TRUE(X11Test::WaitUntil([this] { return !Form->CaptureRunning(); }, 60000));
    ASSERT_TRUE(X11Test::WaitUntil([this] { return !Form->Session().LastGrab().isNull(); }));
    ASSERT_FALSE(asked.isEmpty());
    EXPECT_EQ(asked.back(), QString::fromUtf8("Ни одно положение не подтверждено. Взять поле там, "
                                              "где оно указано, как есть?"));
    EXPECT_EQ(QPoint(Form->Session().Options().CaptureX, Form->Session().Options().CaptureY),
              placed);
    EXPECT_TRUE(Form->Ui.LabelCaptureNote == nullptr || Form->Ui.LabelCaptureNote->isHidden());
    EXPECT_EQ(Form->Session().Table().Cells, Form->Session().Recognition().RecognizedCells);
    EXPECT_FALSE(Form->Ui.EditNewCapture->isChecked());
}

// A game drawn at another size, in our art: the capture finds it and reads it
// brought to our size; the user corrects what the masks misread and teaches,
// and the next boards of that game read right.
TEST_F(TeachWindowTest, AGameAtAnotherSizeIsFoundCorrectedAndTaught) {
    const auto show = [&](const TBoardCells& Cells) {
        const QImage picture = DrawnBoard(Form->Session().Graphics(), Cells);
        Game = std::make_unique<TGameWindow>(ScaledPicture(picture, 1.33), GamePlace);
        Game->show();
        ASSERT_TRUE(X11Test::WaitUntil([this] { return Game->OnScreen(); }))
            << "the game's board never showed";
    };
    show(Board);
    Form->Session().Options().SetCaptureX(900);
    Form->Session().Options().SetCaptureY(150);
    ASSERT_TRUE(ClickControl(Form->Ui.ButtonRecog));
    ASSERT_TRUE(X11Test::WaitUntil(
        [this] { return Form->Ui.LabelCaptureNote && Form->Ui.LabelCaptureNote->isVisible(); }));
    EXPECT_TRUE(Form->Ui.LabelCaptureNote->text().contains(QStringLiteral("(масштаб 1.33)")))
        << Form->Ui.LabelCaptureNote->text().toStdString();
    // The shipped masks for found boards read our art at this size too.
    EXPECT_EQ(Form->Session().Table().Cells, Board);
    EXPECT_FALSE(
        Form->Ui.LabelCaptureNote->text().contains(QStringLiteral("обучите распознавание")))
        << Form->Ui.LabelCaptureNote->text().toStdString();
    const QPoint corner(Form->Session().Options().CaptureX, Form->Session().Options().CaptureY);
    EXPECT_NEAR(corner.x(), GamePlace.x() + BoardMargin * 1.33, 1.0);
    EXPECT_NEAR(corner.y(), GamePlace.y() + BoardMargin * 1.33, 1.0);

    Form->Session().SetBoard(Board);
    TModalAnswerer answerer([&](QWidget* Modal) { AnswerModal(Modal, QStringLiteral("y")); });
    ChooseFromCellMenu(3, 3, Form->Ui.ButtonTeach);
    ASSERT_TRUE(X11Test::WaitUntil(
        [&] { return answerer.Count == 1 && !QApplication::activeModalWidget(); }, 30000));
    EXPECT_TRUE(X11Test::WaitUntil([this] { return Form->Session().Table().Cells == Board; }));

    TBoardCells other = Board;
    std::reverse(other.begin(), other.end());
    show(other);
    ASSERT_TRUE(ClickControl(Form->Ui.ButtonRecog));
    EXPECT_TRUE(X11Test::WaitUntil([&] { return Form->Session().Table().Cells == other; }))
        << FormatBoardText(Form->Session().Table().Cells);
    X11Test::Idle(200);
    X11Test::SaveScreenshot(QStringLiteral("teach_window_scaled_game"));

    // After a restart only the saved corner is known: the capture finds the
    // board's size again.
    Form->Session().SetGrabber(CreateScreenGrabber());
    Form->Session().SetBoard(Board);
    ASSERT_TRUE(ClickControl(Form->Ui.ButtonRecog));
    EXPECT_TRUE(X11Test::WaitUntil([&] { return Form->Session().Table().Cells == other; }))
        << FormatBoardText(Form->Session().Table().Cells);
    // Found again within a pixel: the fit depends a little on the gems shown.
    EXPECT_NEAR(Form->Session().Options().CaptureX, corner.x(), 1);
    EXPECT_NEAR(Form->Session().Options().CaptureY, corner.y(), 1);
}

TEST_F(TeachWindowTest, FailuresChangeNothing) {
    QStringList shown;
    TModalAnswerer answerer([&](QWidget* Modal) {
        if (auto* box = qobject_cast<QMessageBox*>(Modal)) shown << box->text();
        AnswerModal(Modal, qobject_cast<QMessageBox*>(Modal) &&
                                   static_cast<QMessageBox*>(Modal)->button(QMessageBox::Yes)
                               ? QStringLiteral("y")
                               : QStringLiteral("Return"));
    });
    // Nothing captured yet.
    Form->Session().SetBoard(Board);
    ChooseFromCellMenu(2, 2, Form->Ui.ButtonTeach);
    ASSERT_TRUE(X11Test::WaitUntil(
        [&] { return answerer.Count == 1 && !QApplication::activeModalWidget(); }));
    EXPECT_TRUE(shown.value(0).contains(QStringLiteral("Захват"))) << shown.value(0).toStdString();

    // A data folder whose files cannot all be replaced: a folder stands where
    // the red mask's copy goes, so the write fails half-way and is undone.
    ASSERT_TRUE(ClickControl(Form->Ui.ButtonRecog));
    ASSERT_TRUE(X11Test::WaitUntil([this] { return !Form->Session().LastGrab().isNull(); }));
    const QString data = FData + QLatin1Char('/');
    ASSERT_TRUE(QDir().mkpath(data + QStringLiteral("mask_gem_red.bmp.bak/keep")));
    QStringList masks = {"mask_gem_red.bmp", "mask_gem_blue.bmp", "mask_gem_green.bmp",
                         "mask_skull.bmp",   "mask_x3.bmp",       "mask_x5.bmp",
                         "config.ini"};
    std::vector<QByteArray> before;
    for (const QString& m : masks) before.push_back(FileBytes(data + m));
    const QImage loadedRed = Form->Session().Graphics().FMaskGemRed;
    const int32_t limit = Form->Session().Recognition().GemLimit;
    Form->Session().SetBoard(Board);
    ChooseFromCellMenu(2, 2, Form->Ui.ButtonTeach);
    ASSERT_TRUE(X11Test::WaitUntil(
        [&] { return answerer.Count == 3 && !QApplication::activeModalWidget(); }, 30000));
    EXPECT_TRUE(shown.value(2).contains(QStringLiteral("mask_gem_red.bmp")))
        << shown.value(2).toStdString();
    for (size_t i = 0; i < before.size(); ++i)
        EXPECT_EQ(FileBytes(data + masks[int(i)]), before[i]) << masks[int(i)].toStdString();
    EXPECT_EQ(Form->Session().Graphics().FMaskGemRed, loadedRed);
    EXPECT_EQ(Form->Session().Recognition().GemLimit, limit);
}

} // namespace
