// The selected move framed on the game's own board: a game window of this
// test shows a board and records the clicks it gets; the main window captures
// it with "Показывать ход на поле игры" checked, and the screen is read back.
// Real clicks through xdotool.
#include "engine/board_text.h"
#include "graphics/graphics.h"
#include "platform/platform.h"
#include "settings/options.h"
#include "tests/engine/test_boards.h"
#include "tests/ui/session_relay.h"
#include "tests/ui/window_fixture.h"
#include "tools/desktop/desktop_art.h"
#include "ui/game_hint_window.h"
#include "ui/picture_box.h"
#include "ui/result_tree_model.h"

#include <QAction>
#include <QCheckBox>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QTreeView>

#include <vector>

namespace {

// The game's board on the right monitor, clear of the main window; its first
// cell, the capture point, 5 pixels further in.
constexpr QPoint GamePlace(1400, 100);

// Two boards with a few swaps each.
const char* const FirstBoard = GreenSwapBoardText;
const char* const SecondBoard = R"(
r  b  g  s  b  g
b  g  s  r  g  b
g  b  r  g  r  s
s  r  b  s  g  r
b  s  g  r  b  g
r  g  b  g  s  b
)";

// The game: a board picture that records where it was pressed.
class TClickedGame : public TGameWindow {
public:
    using TGameWindow::TGameWindow;
    std::vector<QPoint> Presses;

protected:
    void mousePressEvent(QMouseEvent* Event) override {
        Presses.push_back(Event->position().toPoint());
    }
};

// The X11 watch, counting its looks.
class TCountingWatch : public TScreenWatch {
public:
    explicit TCountingWatch(int& Looks)
        : FInner(MakeGrabberWatch(CreateScreenGrabber())), FLooks(Looks) {}
    void Start(std::function<void(const QString& Why)> Done) override {
        FInner->Start(std::move(Done));
    }
    TGrabResult Look(const TRect32& Rect) override {
        ++FLooks;
        return FInner->Look(Rect);
    }

private:
    std::unique_ptr<TScreenWatch> FInner;
    int& FLooks;
};

class GameHintTest : public WindowTest {
protected:
    void SetUp() override {
        WindowTest::SetUp();
        Form->Session().Options().SetLevel(2);
        Form->Session().Options().SetCaptureX(GamePlace.x() + BoardMargin);
        Form->Session().Options().SetCaptureY(GamePlace.y() + BoardMargin);
        Game = std::make_unique<TClickedGame>(Picture(FirstBoard), GamePlace);
        Game->show();
        ASSERT_TRUE(X11Test::WaitUntil([this] { return OnScreen() == Picture(FirstBoard); }))
            << "the game's board is not on the screen";
    }
    void TearDown() override {
        Game.reset();
        WindowTest::TearDown();
    }

    QImage Picture(const char* Text) {
        QImage picture(BoardPictureSize, BoardPictureSize, QImage::Format_RGB32);
        QPainter painter(&picture);
        Form->Session().Graphics().DrawBoard(painter, Board(Text));
        return picture;
    }
    // What the screen shows where the game's board lies.
    static QImage OnScreen() {
        return X11Test::RootImage()
            .copy(QRect(GamePlace, QSize(BoardPictureSize, BoardPictureSize)))
            .convertToFormat(QImage::Format_RGB32);
    }
    // Where the board picture's marker over Pos lies on the game's board
    // (screen pixels): as on our own board picture.
    QRect Frame(TCellPos Pos) const {
        return {GamePlace +
                    QPoint((PosColumn(Pos) - 1) * CellPitch - 1, (PosRow(Pos) - 1) * CellPitch - 1),
                Form->Session().Graphics().FAim.size()};
    }
    // The cells the selected row marks; none for a row without a record.
    std::vector<TCellPos> SelectedCells() {
        const QModelIndex index = Form->Ui.TreeView->currentIndex();
        auto R = Form->Session().Tree().Record(Model().NodeOf(index));
        if (!index.isValid() || !R) return {};
        if (R->MoveKind == mkExchange) return {R->Pos1, R->Pos2};
        return {R->Pos1};
    }
    // Captures with the button, as the user does, and waits for its search.
    void CaptureByClick() {
        ASSERT_TRUE(ClickControl(Form->Ui.ButtonRecog));
        ASSERT_TRUE(X11Test::WaitUntil([this] { return Form->Session().Tree().RootCount > 0; }));
        WaitForSearch();
    }
    // Waits until the screen over the game's board differs from Expected
    // exactly on some pixels of each frame over Cells, and nowhere else; the
    // pixels of Screen that differ are counted into Differing.
    bool HintOnScreen(const QImage& Expected, const std::vector<TCellPos>& Cells,
                      QImage* Screen = nullptr) {
        return X11Test::WaitUntil([&] {
            const QImage screen = OnScreen();
            if (Screen) *Screen = screen;
            std::vector<int> inFrame(Cells.size(), 0);
            for (int y = 0; y < screen.height(); ++y)
                for (int x = 0; x < screen.width(); ++x) {
                    if (screen.pixel(x, y) == Expected.pixel(x, y)) continue;
                    bool framed = false;
                    for (size_t i = 0; i < Cells.size(); ++i)
                        if (Frame(Cells[i]).contains(GamePlace + QPoint(x, y))) {
                            ++inFrame[i];
                            framed = true;
                        }
                    if (!framed) return false;
                }
            return std::all_of(inFrame.begin(), inFrame.end(), [](int N) { return N > 100; });
        });
    }
    bool HintShown() { return Form->GameHint().isVisible(); }
    TResultTreeModel& Model() {
        return static_cast<TResultTreeModel&>(*Form->Ui.TreeView->model());
    }

    std::unique_ptr<TClickedGame> Game;
};

TEST_F(GameHintTest, FramesTheBestMoveOnTheGameBoardOnlyAndLetsClicksThrough) {
    ASSERT_FALSE(Form->Session().Options().GameHint) << "off by default";
    ASSERT_TRUE(ClickControl(Form->Ui.EditGameHint));
    ASSERT_TRUE(X11Test::WaitUntil([this] { return Form->Session().Options().GameHint; }));
    CaptureByClick();
    ASSERT_EQ(Form->Session().Table().Cells, Board(FirstBoard));

    // The best move is selected and framed at once, on its cells only.
    ASSERT_TRUE(X11Test::WaitUntil([this] { return HintShown(); }));
    EXPECT_EQ(Form->Ui.TreeView->currentIndex(), Model().index(0, 0));
    const std::vector<TCellPos> cells = SelectedCells();
    ASSERT_EQ(cells.size(), 2u);
    QImage screen;
    EXPECT_TRUE(HintOnScreen(Picture(FirstBoard), cells, &screen))
        << "the hint is not exactly on the move's two frames";
    X11Test::SaveScreenshot(QStringLiteral("game_hint_best_move"));
    const QImage picture = Picture(FirstBoard);
    QPoint onFrame; // a pixel of the hint, in the game's window
    for (const TCellPos pos : cells) {
        // The frame is yellow, and the cell inside it shows the game's gem.
        const QRect frame = Frame(pos).translated(-GamePlace);
        // The most yellow pixel that differs from the game's.
        QColor yellow(Qt::black);
        for (int y = frame.top(); y <= frame.bottom(); ++y)
            for (int x = frame.left(); x <= frame.right(); ++x) {
                const QColor c = screen.pixelColor(x, y);
                if (screen.pixel(x, y) != picture.pixel(x, y) &&
                    c.red() + c.green() - c.blue() >
                        yellow.red() + yellow.green() - yellow.blue()) {
                    yellow = c;
                    onFrame = {x, y};
                }
            }
        EXPECT_GT(yellow.red(), 180);
        EXPECT_GT(yellow.green(), 140);
        EXPECT_LT(yellow.blue(), 100);
        const QRect inside = frame.adjusted(12, 12, -12, -12);
        EXPECT_EQ(screen.copy(inside), picture.copy(inside));
    }

    // A click on a pixel of the hint reaches the game there.
    ASSERT_TRUE(ClickAt(GamePlace + onFrame));
    ASSERT_TRUE(X11Test::WaitUntil([this] { return !Game->Presses.empty(); }))
        << "the click stayed in the hint";
    EXPECT_EQ(Game->Presses, std::vector<QPoint>{onFrame});
    // The game, raised by the window manager on the click, stays below it.
    EXPECT_TRUE(HintOnScreen(picture, cells));
    X11Test::Idle(300);
    X11Test::SaveScreenshot(QStringLiteral("game_hint_after_click"));
}

TEST_F(GameHintTest, CaptureWhileTheHintShowsReadsTheGameBoardAlone) {
    Form->Ui.EditGameHint->setChecked(true);
    CaptureByClick();
    ASSERT_TRUE(X11Test::WaitUntil([this] { return HintShown(); }));
    ASSERT_TRUE(HintOnScreen(Picture(FirstBoard), SelectedCells()));

    // The game's board is replaced under the hint; the capture sees the new
    // one and not one pixel of the hint.
    Game->SetPicture(Picture(SecondBoard));
    CaptureByClick();
    EXPECT_EQ(Form->Session().Table().Cells, Board(SecondBoard));
    const QImage grab = Form->Session().LastGrab().convertToFormat(QImage::Format_RGB32);
    EXPECT_EQ(grab,
              Picture(SecondBoard).copy(BoardMargin, BoardMargin, RecogAreaSize, RecogAreaSize));
    // The new board's best move is framed.
    ASSERT_TRUE(X11Test::WaitUntil([this] { return HintShown(); }));
    EXPECT_TRUE(HintOnScreen(Picture(SecondBoard), SelectedCells()));
}

TEST_F(GameHintTest, FollowsTheCheckBoxTheSelectionAndTheReplay) {
    Form->Ui.EditGameHint->setChecked(true);
    CaptureByClick();
    ASSERT_TRUE(X11Test::WaitUntil([this] { return HintShown(); }));
    const QImage picture = Picture(FirstBoard);

    // Off: nothing of it on the game's board; on again: back.
    ASSERT_TRUE(ClickControl(Form->Ui.EditGameHint));
    ASSERT_TRUE(X11Test::WaitUntil([this] { return !HintShown(); }));
    EXPECT_TRUE(X11Test::WaitUntil([&] { return OnScreen() == picture; }));
    ASSERT_TRUE(ClickControl(Form->Ui.EditGameHint));
    ASSERT_TRUE(X11Test::WaitUntil([this] { return HintShown(); }));

    // Another row clicked: its cells framed instead.
    const QModelIndex second = Model().index(1, 0);
    const QRect row = Form->Ui.TreeView->visualRect(second);
    ASSERT_TRUE(ClickAt(
        Form->Ui.TreeView->viewport()->mapToGlobal(row.topLeft() + QPoint(30, row.height() / 2))));
    ASSERT_TRUE(X11Test::WaitUntil([&] { return Form->Ui.TreeView->currentIndex() == second; }));
    const std::vector<TCellPos> cells = SelectedCells();
    EXPECT_TRUE(HintOnScreen(picture, cells));

    // A replay takes the markers off, and the hint with them.
    ClickAt(
        Form->Ui.TreeView->viewport()->mapToGlobal(row.topLeft() + QPoint(30, row.height() / 2)),
        3);
    ASSERT_TRUE(X11Test::WaitUntil([&] { return Form->Ui.PopupMenuCombo->isVisible(); }));
    ClickAt(Form->Ui.PopupMenuCombo->mapToGlobal(
        Form->Ui.PopupMenuCombo->actionGeometry(Form->Ui.ButtonShowCombo).center()));
    ASSERT_TRUE(X11Test::WaitUntil([&] { return Form->Tree().Replay().Running(); }));
    EXPECT_TRUE(X11Test::WaitUntil([this] { return !HintShown(); }));
    EXPECT_TRUE(X11Test::WaitUntil([&] { return OnScreen() == picture; }));
}

// A game drawn larger than ours, found on the screen by the capture: the
// frames are drawn at its size, over its cells.
TEST_F(GameHintTest, FramesAtTheSizeOfABoardFoundAtAnotherScale) {
    constexpr double Scale = 2.0;
    const QImage picture = ScaledPicture(Picture(FirstBoard), Scale);
    Game->setFixedSize(picture.size());
    Game->SetPicture(picture);
    const QRect game(GamePlace, picture.size());
    ASSERT_TRUE(X11Test::WaitUntil([&] {
        return X11Test::RootImage().copy(game).convertToFormat(QImage::Format_RGB32) == picture;
    }));
    // Nothing at the capture point: the capture finds the board elsewhere.
    Form->Session().Options().SetCaptureX(200);
    Form->Session().Options().SetCaptureY(100);
    Form->Ui.EditGameHint->setChecked(true);
    ASSERT_TRUE(ClickControl(Form->Ui.ButtonRecog));
    // Found, and said so in the capture's note.
    ASSERT_TRUE(X11Test::WaitUntil(
        [this] { return Form->Ui.LabelCaptureNote && Form->Ui.LabelCaptureNote->isVisible(); }));
    WaitForSearch();
    // Our masks may not read a board drawn at another size: the user puts
    // its cells right, as after any capture.
    Form->ShowCapturedBoard(Board(FirstBoard));
    WaitForSearch();
    ASSERT_FALSE(Form->Session().CaptureArea().AtOurScale());
    ASSERT_TRUE(X11Test::WaitUntil([this] { return HintShown(); }));

    // The marker's place on our board picture, scaled, give or take the
    // rounding of a pixel.
    const QSize aim = Form->Session().Graphics().FAim.size();
    const auto frame = [&](TCellPos Pos) {
        const QPointF corner((PosColumn(Pos) - 1) * CellPitch - 1,
                             (PosRow(Pos) - 1) * CellPitch - 1);
        return QRectF(QPointF(GamePlace) + corner * Scale, QSizeF(aim) * Scale)
            .toAlignedRect()
            .adjusted(-1, -1, 1, 1);
    };
    const std::vector<TCellPos> cells = SelectedCells();
    ASSERT_EQ(cells.size(), 2u);
    EXPECT_TRUE(X11Test::WaitUntil([&] {
        const QImage screen = X11Test::RootImage().copy(game).convertToFormat(QImage::Format_RGB32);
        std::vector<int> inFrame(cells.size(), 0);
        for (int y = 0; y < screen.height(); ++y)
            for (int x = 0; x < screen.width(); ++x) {
                if (screen.pixel(x, y) == picture.pixel(x, y)) continue;
                bool framed = false;
                for (size_t i = 0; i < cells.size(); ++i)
                    if (frame(cells[i]).contains(GamePlace + QPoint(x, y))) {
                        ++inFrame[i];
                        framed = true;
                    }
                if (!framed) return false;
            }
        // The frame's pixels grow with the square of the scale.
        return std::all_of(inFrame.begin(), inFrame.end(), [](int N) { return N > 200; });
    })) << "the frames are not at the board's size over the move's cells";
    X11Test::SaveScreenshot(QStringLiteral("game_hint_scaled"));
}

// Watching the game: the frames on its board are no change of the board, and
// a change of the board takes them off before it is read.
TEST_F(GameHintTest, WatchingLooksPastTheFramesAndTakesThemOffWhenTheBoardChanges) {
    Form->Ui.EditGameHint->setChecked(true);
    // Whether the frames showed as each capture of the watcher began.
    std::vector<bool> shownAtCapture;
    struct TBeforeCapture : TSessionRelay {
        TBeforeCapture(TGameSession& Session, std::function<void()> Before)
            : TSessionRelay(Session), FBefore(std::move(Before)) {}
        std::optional<TCaptureReport> WatchCapture(bool Locate) override {
            FBefore();
            return TSessionRelay::WatchCapture(Locate);
        }
        std::function<void()> FBefore;
    } relay(Form->Session(), [&] { shownAtCapture.push_back(HintShown()); });
    int looks = 0;
    Form->Session().StartWatch(std::make_unique<TCountingWatch>(looks));
    ASSERT_TRUE(Form->Session().Watching());
    ASSERT_TRUE(
        X11Test::WaitUntil([this] { return Form->Session().Table().Cells == Board(FirstBoard); }));
    WaitForSearch();
    ASSERT_TRUE(X11Test::WaitUntil([this] { return HintShown(); }));
    ASSERT_TRUE(HintOnScreen(Picture(FirstBoard), SelectedCells()));

    // Ten looks at the board with the frames on it read nothing.
    const size_t read = shownAtCapture.size();
    const int until = looks + 10;
    ASSERT_TRUE(X11Test::WaitUntil([&] { return looks >= until; }));
    EXPECT_EQ(shownAtCapture.size(), read) << "the frames were taken for a change of the board";
    EXPECT_TRUE(HintShown());

    // A change that reads as the same board (a mark between two cells far
    // from the frames): the frames go before it is read and come back after.
    const std::vector<TCellPos> cells = SelectedCells();
    QImage marked = Picture(FirstBoard);
    QPainter(&marked).fillRect(QRect(CellLeft(5) + CellPictureSize, CellTop(5) + 20, 3, 10),
                               Qt::white);
    Game->SetPicture(marked);
    ASSERT_TRUE(X11Test::WaitUntil([&] { return shownAtCapture.size() > read; }));
    EXPECT_FALSE(shownAtCapture[read]) << "the frames were still on the changed board";
    ASSERT_TRUE(X11Test::WaitUntil([this] { return HintShown(); }));
    EXPECT_EQ(Form->Session().Table().Cells, Board(FirstBoard));
    EXPECT_EQ(SelectedCells(), cells);
    EXPECT_TRUE(HintOnScreen(marked, cells));

    // A new board: the frames go as soon as it is seen, before it is read;
    // then its best move is framed.
    const size_t seen = shownAtCapture.size();
    Game->SetPicture(Picture(SecondBoard));
    ASSERT_TRUE(
        X11Test::WaitUntil([this] { return Form->Session().Table().Cells == Board(SecondBoard); }));
    ASSERT_GT(shownAtCapture.size(), seen);
    EXPECT_FALSE(shownAtCapture[seen]) << "the frames were still on the changed board";
    WaitForSearch();
    ASSERT_TRUE(X11Test::WaitUntil([this] { return HintShown(); }));
    EXPECT_TRUE(HintOnScreen(Picture(SecondBoard), SelectedCells()));
    Form->Session().StopWatch();
}

} // namespace
