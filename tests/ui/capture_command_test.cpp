// The capture command end to end: a board drawn on screen by a "game" window is
// captured by the real Ctrl+F2, by the button with a capture-point search, and
// by `zarbix --capture`.
#include "capture/capture_controller.h"
#include "graphics/graphics.h"
#include "platform/capture_channel.h"
#include "platform/platform.h"
#include "settings/options.h"
#include "tests/capture/finder_hold.h"
#include "tests/engine/test_boards.h"
#include "tests/support/board_picture.h"
#include "tests/ui/data_folder.h"
#include "tests/ui/window_fixture.h"
#include "tools/desktop/desktop_art.h"
#include "ui/form_capture.h"
#include "ui/picture_box.h"

#include <QAbstractItemModel>
#include <QCheckBox>
#include <QElapsedTimer>
#include <QFile>
#include <QLabel>
#include <QMessageBox>
#include <QPainter>
#include <QPushButton>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTimer>
#include <QTreeView>

#include <ctime>
#include <functional>
#include <random>
#include <utility>
#include <vector>

namespace {

constexpr QPoint GamePlace(100, 100);
// The game's first cell: the board picture draws it 5 pixels inside.
constexpr QPoint TruePoint = GamePlace + QPoint(BoardMargin, BoardMargin);

// The largest position number the capture button has shown on screen.
class TCaptionWatch : public QObject {
public:
    explicit TCaptionWatch(QPushButton* Button) : FButton(Button) {
        Button->installEventFilter(this);
    }
    int Highest = 0;
    std::function<void(int)> OnShown;

protected:
    bool eventFilter(QObject*, QEvent* Event) override {
        if (Event->type() == QEvent::Paint) {
            static const QRegularExpression number(QStringLiteral("^Идет поиск: (\\d+)$"));
            const auto match = number.match(FButton->text());
            if (match.hasMatch()) {
                const int n = match.captured(1).toInt();
                if (n > Highest && OnShown) OnShown(n);
                Highest = std::max(Highest, n);
            }
        }
        return false;
    }

private:
    QPushButton* FButton;
};

class CaptureTest : public WindowTest {
protected:
    void SetUp() override {
        WindowTest::SetUp();
        Board = SampleBoard();
        Game = std::make_unique<TGameWindow>(Picture(Board), GamePlace);
        Game->show();
        ASSERT_TRUE(X11Test::WaitUntil([this] { return Game->OnScreen(); }))
            << "the game's board never showed";
        ASSERT_EQ(Game->mapToGlobal(QPoint(0, 0)), GamePlace) << "the game window is misplaced";
        // The window manager activated the game; the main window comes back.
        Form->activateWindow();
        ASSERT_TRUE(X11Test::WaitUntil([this] { return Form->isActiveWindow(); }));
    }
    void TearDown() override {
        Game.reset();
        WindowTest::TearDown();
    }
    QImage Picture(const TBoardCells& Cells) const {
        return DrawnBoard(Form->Session().Graphics(), Cells);
    }
    QString Note() const {
        return Form->Ui.LabelCaptureNote && Form->Ui.LabelCaptureNote->isVisible()
                   ? Form->Ui.LabelCaptureNote->text()
                   : QString();
    }
    void SetCapturePoint(QPoint Point) {
        Form->Session().Options().SetCaptureX(Point.x());
        Form->Session().Options().SetCaptureY(Point.y());
    }
    QPoint CapturePoint() const {
        return {Form->Session().Options().CaptureX, Form->Session().Options().CaptureY};
    }
    // Starts a capture-point search with a real click; Answer handles the
    // overlay and every confirmation.
    // Clicks the capture button with the search ticked and returns once the
    // click is handled: the whole capture runs inside its handler.
    void SearchWithClick() {
        Form->Ui.EditNewCapture->setChecked(true);
        int handled = 0;
        const QMetaObject::Connection counted = QObject::connect(
            Form->Ui.ButtonRecog, &QPushButton::clicked, Form.get(), [&handled] { ++handled; });
        ASSERT_TRUE(ClickControl(Form->Ui.ButtonRecog));
        const bool ended = X11Test::WaitUntil([&] { return handled > 0; });
        QObject::disconnect(counted);
        ASSERT_TRUE(ended) << "the click never reached the button";
    }

    TBoardCells Board{};
    std::unique_ptr<TGameWindow> Game;
};

TEST_F(CaptureTest, HotKeyCapturesTheBoardOnScreen) {
    SetCapturePoint(TruePoint);
    ASSERT_TRUE(X11Test::Xdo({QStringLiteral("key"), QStringLiteral("ctrl+F2")}));
    ASSERT_TRUE(X11Test::WaitUntil([this] { return Form->Session().Table().Cells == Board; }));
    WaitForSearch();
    EXPECT_GT(Form->Session().Tree().ResultCount(), 0u);
    EXPECT_EQ(Form->Ui.TreeView->model()->rowCount(),
              Form->Session().Tree().ChildCount(TResultTree::NoNode));
    EXPECT_FALSE(Form->Ui.EditNewCapture->isChecked());
    // The board picture shows the captured board.
    const QImage expected = Picture(Board);
    EXPECT_EQ(Form->Ui.Image->Canvas.convertToFormat(expected.format()), expected);
    X11Test::SaveScreenshot(QStringLiteral("capture_hot_key"));
}

// A grabber that fails as a desktop without a way to read the screen does.
class TFailingGrabber : public TScreenGrabber {
public:
    TGrabResult Grab(const TRect32&) override {
        ++Calls;
        return GrabFailure(QStringLiteral("no portal; install xdg-desktop-portal"));
    }
    int Calls = 0;
};

// This desktop's grabs, counted, with the process's CPU time and the clock
// at the start and the end of each; OnGrab hears the end of grab N (from 1).
class TWatchedGrabber : public TScreenGrabber {
public:
    struct TGrabTimes {
        double CpuStart, CpuEnd;
        qint64 WallStart, WallEnd;
    };
    TGrabResult Grab(const TRect32& Rect) override {
        TGrabTimes times{Cpu(), 0, FClock.elapsed(), 0};
        TGrabResult grab = FGrabber->Grab(Rect);
        if (AsksFirst && Times.empty() && OnDesktopWait) {
            OnDesktopWait(true);
            NoteWhileAsking = Ask();
            OnDesktopWait(false);
        }
        grab.Warning = Warning;
        times.CpuEnd = Cpu();
        times.WallEnd = FClock.elapsed();
        Times.push_back(times);
        if (OnGrab) OnGrab(int(Times.size()));
        return grab;
    }
    // The process's CPU time in milliseconds.
    static double Cpu() {
        timespec now{};
        clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
        return double(now.tv_sec) * 1000.0 + double(now.tv_nsec) / 1e6;
    }
    std::vector<TGrabTimes> Times;
    std::function<void(int)> OnGrab;
    // The first grab waits for the desktop, which asks the user meanwhile;
    // Ask tells what the window says then.
    bool AsksFirst = false;
    std::function<QString()> Ask;
    QString NoteWhileAsking;
    QString Warning;

private:
    std::unique_ptr<TScreenGrabber> FGrabber = CreateScreenGrabber();
    QElapsedTimer FClock = [] {
        QElapsedTimer clock;
        clock.start();
        return clock;
    }();
};

// The wait for the board to stand still sleeps: the process spends next to
// no CPU in it.
TEST_F(CaptureTest, TheWaitBetweenReadingsSleeps) {
    SetCapturePoint(TruePoint);
    Form->Session().Options().RestCheckMs = 3000;
    auto watched = std::make_unique<TWatchedGrabber>();
    TWatchedGrabber* grabber = watched.get();
    Form->Session().SetGrabber(std::move(watched));
    ASSERT_TRUE(ClickControl(Form->Ui.ButtonRecog));
    ASSERT_TRUE(X11Test::WaitUntil([&] { return grabber->Times.size() == 2; }));
    const auto& first = grabber->Times[0];
    const auto& second = grabber->Times[1];
    const double wall = double(second.WallStart - first.WallEnd);
    const double cpu = second.CpuStart - first.CpuEnd;
    EXPECT_GE(wall, 3000 * 0.95);
    // Under 5 % of one core.
    EXPECT_LT(cpu, 0.05 * wall) << cpu << " ms of CPU in " << wall << " ms";
    EXPECT_TRUE(X11Test::WaitUntil([this] { return Form->Session().Table().Cells == Board; }));
}

// A close during the wait for the board to stand still ends the wait at
// once, although the wait keeps the user's clicks and keys from the window.
TEST_F(CaptureTest, AWindowClosedDuringTheWaitClosesAtOnce) {
    SetCapturePoint(TruePoint);
    constexpr int RestMs = 10000;
    Form->Session().Options().RestCheckMs = RestMs;
    auto watched = std::make_unique<TWatchedGrabber>();
    TWatchedGrabber* grabber = watched.get();
    Form->Session().SetGrabber(std::move(watched));
    QElapsedTimer sinceClose;
    // The window manager's close, as the user's Alt+F4 asks for it.
    grabber->OnGrab = [&](int N) {
        if (N != 1) return;
        QTimer::singleShot(0, [&] {
            sinceClose.start();
            X11Test::Xdo({QStringLiteral("key"), QStringLiteral("alt+F4")});
        });
    };
    ASSERT_TRUE(ClickControl(Form->Ui.ButtonRecog));
    ASSERT_TRUE(X11Test::WaitUntil([this] { return !Form->isVisible(); }, 4 * RestMs));
    ASSERT_TRUE(sinceClose.isValid()) << "closed before the capture";
    EXPECT_LT(sinceClose.elapsed(), RestMs) << "the close waited for the reading";
    EXPECT_EQ(grabber->Times.size(), 1u);
    EXPECT_TRUE(IsBoardEmpty(Form->Session().Table().Cells, false)) << "a closed window captured";
}

// The program itself, closed by the window manager while it waits to read
// the board again, ends at once rather than when the wait is over.
TEST_F(CaptureTest, TheProgramClosedDuringTheReadingEndsAtOnce) {
    constexpr int RestCheckMs = 10000;
    const TTempFolder dir("zarbix_capture_close");
    const QString data = CopyDataFolder(dir);
    QFile config(data + QStringLiteral("/config.ini"));
    ASSERT_TRUE(config.open(QIODevice::ReadOnly));
    QString text = QString::fromUtf8(config.readAll());
    config.close();
    const QString point = QStringLiteral("capture_x=10\ncapture_y=10\n");
    ASSERT_TRUE(text.contains(point));
    text.replace(point, QStringLiteral("capture_x=%1\ncapture_y=%2\nrest_check_ms=%3\n")
                            .arg(TruePoint.x())
                            .arg(TruePoint.y())
                            .arg(RestCheckMs));
    ASSERT_TRUE(config.open(QIODevice::WriteOnly | QIODevice::Truncate));
    config.write(text.toUtf8());
    config.close();

    X11Test::TExternalProgram zarbix;
    ASSERT_TRUE(
        zarbix.Start(QStringLiteral(ZARBIX_BIN_DIR "/zarbix"), {QStringLiteral("--data"), data}));
    const unsigned long window = zarbix.FindWindow();
    ASSERT_NE(window, 0u);
    // Its channel listens before its window shows; the capture starts as the
    // answer comes, and the close follows while the capture waits.
    X11Test::TExternalProgram asker;
    ASSERT_TRUE(
        asker.Start(QStringLiteral(ZARBIX_BIN_DIR "/zarbix"), {QStringLiteral("--capture")}));
    ASSERT_TRUE(asker.WaitForExit());
    ASSERT_EQ(asker.Process.exitCode(), 0);
    QElapsedTimer sinceClose;
    sinceClose.start();
    ASSERT_TRUE(
        X11Test::Xdo({QStringLiteral("windowactivate"), QStringLiteral("--sync"),
                      QString::number(window), QStringLiteral("key"), QStringLiteral("alt+F4")}));
    ASSERT_TRUE(zarbix.WaitForExit(4 * RestCheckMs));
    EXPECT_LT(sinceClose.elapsed(), RestCheckMs / 2) << "the close waited for the reading";
    EXPECT_EQ(zarbix.Process.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(zarbix.Process.exitCode(), 0);
}

// A trigger during the reading, through the capture command's channel, the
// hot key, or both at once, runs one capture after it. The game's board moves
// until every trigger has reached the window, so that the reading lasts.
TEST_F(CaptureTest, ATriggerDuringTheReadingRunsOneCaptureAfterIt) {
    SetCapturePoint(TruePoint);
    Form->Session().Options().RestCheckMs = 100;
    Form->Session().Options().RestLimitMs = 60000;
    TCaptureServer server;
    ASSERT_TRUE(server.Listen());
    QObject::connect(&server, &TCaptureServer::CaptureRequested, Form.get(),
                     [this] { Form->WMHotKey(); });
    // Every trigger and every capture it runs clicks the button: counted as
    // it is released, before the capture the click runs.
    int clicks = 0;
    QObject::connect(Form->Ui.ButtonRecog, &QPushButton::released, [&] { ++clicks; });
    std::mt19937 random(11);
    std::vector<QImage> frames;
    for (int i = 0; i < 4; ++i) frames.push_back(Picture(RandomBoard(random)));
    const struct {
        const char* Name;
        bool Channel, HotKey;
    } cases[] = {{"channel", true, false}, {"hot key", false, true}, {"both", true, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        const int triggers = int(c.Channel) + int(c.HotKey);
        clicks = 0;
        size_t shown = 0;
        QTimer animation;
        animation.setInterval(60);
        QObject::connect(&animation, &QTimer::timeout, [&] {
            Game->SetPicture(clicks > triggers ? Picture(Board) : frames[++shown % frames.size()]);
        });
        Game->SetPicture(frames[0]);
        animation.start();
        auto watched = std::make_unique<TWatchedGrabber>();
        TWatchedGrabber* grabber = watched.get();
        Form->Session().SetGrabber(std::move(watched));
        X11Test::TExternalProgram asker;
        grabber->OnGrab = [&](int N) {
            if (N != 1) return;
            if (c.Channel)
                asker.Start(QStringLiteral(ZARBIX_BIN_DIR "/zarbix"),
                            {QStringLiteral("--capture")});
            if (c.HotKey) X11Test::Xdo({QStringLiteral("key"), QStringLiteral("ctrl+F2")});
        };
        ASSERT_TRUE(ClickControl(Form->Ui.ButtonRecog));
        // The click, the triggers, and the one capture after them.
        ASSERT_TRUE(X11Test::WaitUntil([&] { return clicks == triggers + 2; }, 90000))
            << clicks << " clicks";
        ASSERT_TRUE(X11Test::WaitUntil([this] { return Form->Session().Table().Cells == Board; }));
        if (c.Channel) {
            ASSERT_TRUE(asker.WaitForExit());
            EXPECT_EQ(asker.Process.exitCode(), 0) << "the channel's answer";
        }
        WaitForSearch();
        animation.stop();
        X11Test::Idle(300);
        EXPECT_EQ(clicks, triggers + 2) << "several triggers run one capture";
        EXPECT_TRUE(Note().isEmpty()) << Note().toStdString();
        Form->Session().SetBoard({});
    }
}

// While a grab waits for the desktop the window says so and keeps its board;
// a grab's warning is told under the tree.
TEST_F(CaptureTest, TheWindowSaysWhatTheGrabSays) {
    SetCapturePoint(TruePoint);
    auto watched = std::make_unique<TWatchedGrabber>();
    TWatchedGrabber* grabber = watched.get();
    grabber->AsksFirst = true;
    grabber->Ask = [this] { return Note(); };
    grabber->Warning = QStringLiteral("the picture file stays");
    Form->Session().SetGrabber(std::move(watched));
    ASSERT_TRUE(ClickControl(Form->Ui.ButtonRecog));
    ASSERT_TRUE(X11Test::WaitUntil([this] { return Form->Session().Table().Cells == Board; }));
    EXPECT_TRUE(grabber->NoteWhileAsking.startsWith(QString::fromUtf8("Ждём рабочий стол")))
        << grabber->NoteWhileAsking.toStdString();
    EXPECT_EQ(Note(), QStringLiteral("the picture file stays"));
}

TEST_F(CaptureTest, FailedGrabSaysWhyAndKeepsTheBoard) {
    SetCapturePoint(TruePoint);
    ASSERT_TRUE(X11Test::Xdo({QStringLiteral("key"), QStringLiteral("ctrl+F2")}));
    ASSERT_TRUE(X11Test::WaitUntil([this] { return Form->Session().Table().Cells == Board; }));
    const size_t results = Form->Session().Tree().ResultCount();
    const QImage picture = Form->Ui.Image->Canvas;
    EXPECT_TRUE(Form->Ui.LabelCaptureNote == nullptr || Form->Ui.LabelCaptureNote->isHidden());

    auto failing = std::make_unique<TFailingGrabber>();
    TFailingGrabber* grabber = failing.get();
    Form->Session().SetGrabber(std::move(failing));
    // A plain capture and a capture-point search: neither searches a board.
    ASSERT_TRUE(ClickControl(Form->Ui.ButtonRecog));
    ASSERT_TRUE(X11Test::WaitUntil([&] { return grabber->Calls == 1; }));
    TModalAnswerer answerer([&](QWidget* Modal) {
        EXPECT_TRUE(dynamic_cast<TFormCapture*>(Modal)) << "only the overlay may ask";
        AnswerModal(Modal, QStringLiteral("Return"));
    });
    SearchWithClick();
    ASSERT_TRUE(X11Test::WaitUntil([&] { return grabber->Calls == 3; }));
    X11Test::Idle(200);
    ASSERT_NE(Form->Ui.LabelCaptureNote, nullptr);
    EXPECT_TRUE(Form->Ui.LabelCaptureNote->isVisible());
    EXPECT_EQ(Form->Ui.LabelCaptureNote->text(),
              QStringLiteral("Захват не удался: no portal; install xdg-desktop-portal"));
    EXPECT_EQ(Form->Ui.LabelCaptureNote->toolTip(), Form->Ui.LabelCaptureNote->text());
    EXPECT_EQ(Form->Session().Table().Cells, Board) << "the board was kept";
    EXPECT_EQ(Form->Session().Tree().ResultCount(), results);
    EXPECT_EQ(Form->Ui.Image->Canvas, picture);
    EXPECT_EQ(CapturePoint(), TruePoint);
    EXPECT_EQ(Form->Ui.ButtonRecog->text(), QStringLiteral("Захват !"));
    X11Test::SaveScreenshot(QStringLiteral("capture_grab_failed"));

    // A grab that works again takes the line away.
    Form->Session().SetGrabber(CreateScreenGrabber());
    ASSERT_TRUE(ClickControl(Form->Ui.ButtonRecog));
    EXPECT_TRUE(X11Test::WaitUntil([this] { return Form->Ui.LabelCaptureNote->isHidden(); }));
}

// Away from the capture point the board is found on the screen, and the point
// moves there; with the game gone only the window's own board shows, which is
// no board, and the window keeps its board.
TEST_F(CaptureTest, ABoardAwayFromThePointIsFoundOnTheScreen) {
    const QPoint empty(900, 150);
    SetCapturePoint(empty);
    ASSERT_TRUE(ClickControl(Form->Ui.ButtonRecog));
    ASSERT_TRUE(X11Test::WaitUntil([this] { return Form->Session().Table().Cells == Board; }))
        << Note().toStdString();
    EXPECT_EQ(CapturePoint(), TruePoint);
    EXPECT_TRUE(
        Note().startsWith(QString::fromUtf8("Поле найдено на экране в 105, 105 (масштаб 1.00)")))
        << Note().toStdString();
    EXPECT_FALSE(Note().contains(QString::fromUtf8("не распознаны"))) << "the board read right";
    // Under the tree, which gave it room: the board and the tree stay in view.
    const QRect note = Form->Ui.LabelCaptureNote->geometry();
    EXPECT_FALSE(note.intersects(Form->Ui.Image->geometry()));
    EXPECT_FALSE(note.intersects(Form->Ui.TreeView->geometry()));
    EXPECT_LE(note.bottom(), Form->height());
    WaitForSearch();
    X11Test::Idle(200);
    X11Test::SaveScreenshot(QStringLiteral("capture_found_on_screen"));

    Game->hide();
    ASSERT_TRUE(X11Test::WaitUntil([this] { return !Game->OnScreen(); }));
    const size_t results = Form->Session().Tree().ResultCount();
    ASSERT_TRUE(ClickControl(Form->Ui.ButtonRecog));
    ASSERT_TRUE(X11Test::WaitUntil(
        [this] { return Note().startsWith(QString::fromUtf8("Поле не найдено")); }));
    EXPECT_EQ(Form->Session().Table().Cells, Board);
    EXPECT_EQ(Form->Session().Tree().ResultCount(), results);
    EXPECT_EQ(CapturePoint(), TruePoint);
    X11Test::SaveScreenshot(QStringLiteral("capture_no_board"));
}

// A window of a gem's colour over one cell of a game drawn at another size:
// the capture reads that cell as empty, says that one cell was not read, and
// marks it on the board picture; the other cells read and show as they are.
TEST_F(CaptureTest, ACoveredCellIsCountedAndMarked) {
    constexpr double Scale = 1.5;
    constexpr int Column = 3, Row = 3; // a red gem, under a green window
    ASSERT_EQ(Board[CellIndex(Column, Row)].Kind, gkRed);
    QImage shown = ScaledPicture(Picture(Board), Scale);
    const QColor cover(FlatMaskColour(Form->Session().Graphics().FFoundMaskGemGreen));
    QPainter(&shown).fillRect(QRectF(CellLeft(Column) * Scale, CellTop(Row) * Scale,
                                     CellPictureSize * Scale, CellPictureSize * Scale),
                              cover);
    Game = std::make_unique<TGameWindow>(shown, GamePlace);
    Game->show();
    ASSERT_TRUE(X11Test::WaitUntil([this] { return Game->OnScreen(); }));
    Form->activateWindow();
    SetCapturePoint({900, 150});
    ASSERT_TRUE(ClickControl(Form->Ui.ButtonRecog));
    TBoardCells expected = Board;
    expected[CellIndex(Column, Row)] = TCell{gkEmpty, 1};
    ASSERT_TRUE(X11Test::WaitUntil([&] { return Form->Session().Table().Cells == expected; }))
        << Note().toStdString();
    EXPECT_TRUE(Note().contains(QString::fromUtf8("1 клеток не распознано")))
        << Note().toStdString();
    WaitForSearch();
    X11Test::Idle(200);
    const QString file = X11Test::SaveScreenshot(QStringLiteral("capture_covered_cell"));

    // On the screen: the covered cell framed in the mark's orange at its
    // edges, every other cell as the board picture draws it.
    const QImage screen = QImage(file).convertToFormat(QImage::Format_RGB32);
    const QPoint board = Form->Ui.Image->mapToGlobal(QPoint(0, 0));
    const auto orange = [](QRgb P) {
        return qRed(P) > 200 && qGreen(P) > 120 && qGreen(P) < 200 && qBlue(P) < 60;
    };
    for (const QPoint edge : {QPoint(1, 25), QPoint(25, 1), QPoint(49, 25), QPoint(25, 49)}) {
        const QPoint at = board + QPoint(CellLeft(Column), CellTop(Row)) + edge;
        EXPECT_TRUE(orange(screen.pixel(at)))
            << "edge " << edge.x() << "," << edge.y() << ": " << std::hex << screen.pixel(at);
    }
    const QImage drawn = Picture(expected).convertToFormat(QImage::Format_RGB32);
    const QRect other(CellLeft(Column + 1), CellTop(Row), CellPictureSize, CellPictureSize);
    EXPECT_EQ(screen.copy(other.translated(board)), drawn.copy(other));
}

// While the board is looked for on the screen the window's thread waits
// asleep: a search that takes a while has the window say so under the tree
// and paint that on the screen meanwhile; the board found then is read as
// without the wait.
TEST_F(CaptureTest, WhileLookingTheWindowSaysSoAndRepaints) {
    SetCapturePoint(QPoint(900, 150));
    TFinderHold hold;
    bool painted = false;
    hold.OnHeld = [&] {
        // The note, and its ground on the screen right of its text.
        const QString looking = QString::fromUtf8("Ищем поле игры на экране…");
        painted = X11Test::WaitUntil([&] {
            const QLabel* label = Form->Ui.LabelCaptureNote;
            if (Note() != looking) return false;
            const QPoint at = label->mapToGlobal(QPoint(label->width() - 4, label->height() / 2));
            return X11Test::ScreenPixel(at.x(), at.y()) == qRgb(0xee, 0xf4, 0xfc);
        });
        hold.Release();
    };
    ASSERT_TRUE(ClickControl(Form->Ui.ButtonRecog));
    ASSERT_TRUE(X11Test::WaitUntil([this] { return Form->Session().Table().Cells == Board; }))
        << Note().toStdString();
    EXPECT_TRUE(painted) << "the note never showed on the screen during the search";
    EXPECT_EQ(hold.State(), TFinderHold::TState::Released);
    EXPECT_EQ(CapturePoint(), TruePoint);
    EXPECT_TRUE(Note().startsWith(QString::fromUtf8("Поле найдено"))) << Note().toStdString();
}

// A close while the board is looked for stops the search at once: the
// finder's worker is stopped, not waited for, and nothing is read.
TEST_F(CaptureTest, AWindowClosedWhileLookingClosesAtOnce) {
    SetCapturePoint(QPoint(900, 150));
    TFinderHold hold;
    // The window manager's close, as the user's Alt+F4 asks for it.
    hold.OnHeld = [] {
        QTimer::singleShot(0, [] {
            X11Test::Xdo({QStringLiteral("key"), QStringLiteral("alt+F4")});
        });
    };
    ASSERT_TRUE(ClickControl(Form->Ui.ButtonRecog));
    ASSERT_TRUE(
        X11Test::WaitUntil([this] { return !Form->isVisible() && !Form->CaptureRunning(); }));
    EXPECT_EQ(hold.State(), TFinderHold::TState::Stopped);
    EXPECT_TRUE(IsBoardEmpty(Form->Session().Table().Cells, false)) << "a closed window captured";
}

// A capture asked for while the board is looked for, by Ctrl+F2 or through
// the capture command's channel, stops that search: the stopped capture says
// nothing and keeps the window's board, and the one asked for starts afresh
// and finds the board.
TEST_F(CaptureTest, ATriggerWhileLookingStartsTheCaptureAfresh) {
    TCaptureServer server;
    ASSERT_TRUE(server.Listen());
    QObject::connect(&server, &TCaptureServer::CaptureRequested, Form.get(),
                     [this] { Form->WMHotKey(); });
    std::mt19937 random(5);
    for (const bool channel : {false, true}) {
        SCOPED_TRACE(channel ? "channel" : "hot key");
        SetCapturePoint(QPoint(900, 150));
        const TBoardCells kept = RandomBoard(random);
        Form->ShowCapturedBoard(kept);
        WaitForSearch();
        TFinderHold hold;
        X11Test::TExternalProgram asker;
        hold.OnHeld = [&] {
            if (channel)
                asker.Start(QStringLiteral(ZARBIX_BIN_DIR "/zarbix"),
                            {QStringLiteral("--capture")});
            else
                X11Test::Xdo({QStringLiteral("key"), QStringLiteral("ctrl+F2")});
        };
        // The click, the trigger and the capture kept for it each press the
        // button: what the window shows at each press.
        std::vector<std::pair<QString, TBoardCells>> pressed;
        const QMetaObject::Connection watch =
            QObject::connect(Form->Ui.ButtonRecog, &QPushButton::pressed,
                             [&] { pressed.emplace_back(Note(), Form->Session().Table().Cells); });
        ASSERT_TRUE(ClickControl(Form->Ui.ButtonRecog));
        ASSERT_TRUE(X11Test::WaitUntil([this] { return Form->Session().Table().Cells == Board; }))
            << Note().toStdString();
        QObject::disconnect(watch);
        EXPECT_EQ(hold.State(), TFinderHold::TState::Stopped);
        ASSERT_EQ(pressed.size(), 3u);
        EXPECT_TRUE(pressed[2].first.isEmpty()) << pressed[2].first.toStdString();
        EXPECT_EQ(pressed[2].second, kept);
        EXPECT_EQ(CapturePoint(), TruePoint);
        EXPECT_TRUE(Note().startsWith(QString::fromUtf8("Поле найдено"))) << Note().toStdString();
        if (channel) {
            ASSERT_TRUE(asker.WaitForExit());
            EXPECT_EQ(asker.Process.exitCode(), 0) << "the channel's answer";
        }
        WaitForSearch();
    }
}

// A game in the middle of a cascade: the capture reads until two readings a
// moment apart agree, and a board that never stands still is shown as last
// read, with a word.
TEST_F(CaptureTest, CaptureWaitsForTheBoardToStandStill) {
    SetCapturePoint(TruePoint);
    std::mt19937 random(7);
    std::vector<QImage> frames;
    for (int i = 0; i < 6; ++i) frames.push_back(Picture(RandomBoard(random)));
    // Each frame shows for less than the pause between two readings.
    int shown = 0, settleAt = 4;
    QTimer animation;
    animation.setInterval(60);
    QObject::connect(&animation, &QTimer::timeout, [&] {
        ++shown;
        Game->SetPicture(shown >= settleAt ? Picture(Board)
                                           : frames[size_t(shown) % frames.size()]);
    });
    Game->SetPicture(frames[0]);
    animation.start();
    ASSERT_TRUE(ClickControl(Form->Ui.ButtonRecog));
    ASSERT_TRUE(X11Test::WaitUntil([this] { return Form->Session().Table().Cells == Board; }));
    EXPECT_GE(shown, settleAt);
    EXPECT_TRUE(Note().isEmpty()) << Note().toStdString();

    // Never still: the limit ends the readings.
    Form->Session().Options().RestLimitMs = 600;
    const TBoardCells before = Form->Session().Table().Cells;
    shown = 0;
    settleAt = 1 << 30;
    ASSERT_TRUE(ClickControl(Form->Ui.ButtonRecog));
    ASSERT_TRUE(X11Test::WaitUntil(
        [this] { return Note().contains(QString::fromUtf8("Поле ещё двигалось")); }));
    animation.stop();
    EXPECT_NE(Form->Session().Table().Cells, before);
    EXPECT_EQ(CapturePoint(), TruePoint);
    X11Test::Idle(200);
    X11Test::SaveScreenshot(QStringLiteral("capture_still_moving"));
}

TEST_F(CaptureTest, DebugCaptureKeepsThePicturesButTakesTheBoard) {
    SetCapturePoint(TruePoint);
    Form->SetDebug(true);
    ASSERT_TRUE(ClickControl(Form->Ui.ButtonRecog));
    ASSERT_TRUE(X11Test::WaitUntil([this] { return Form->Session().Table().Cells == Board; }));
    WaitForSearch();
    EXPECT_GT(Form->Session().Tree().ResultCount(), 0u);
    // Only the distance numbers were written on the blank picture: it is not
    // the board, and the counters strip stayed blank.
    const QImage strip = Form->Ui.ImageCurrent->Canvas;
    EXPECT_EQ(strip.pixel(0, 0), strip.pixel(strip.width() / 2, strip.height() / 2));
    const QImage picture = Form->Ui.Image->Canvas;
    const QRgb blank = picture.pixel(picture.width() - 1, picture.height() - 1);
    int written = 0;
    for (int y = 0; y < CellPictureSize; ++y)
        for (int x = 0; x < CellPictureSize; ++x) written += picture.pixel(x, y) != blank;
    EXPECT_GT(written, 20) << "no distances written at the first cell";
    EXPECT_LT(written, CellPictureSize * CellPictureSize / 2) << "the board was drawn";
    X11Test::SaveScreenshot(QStringLiteral("capture_debug"));
}

TEST_F(CaptureTest, SearchFindsTheBoardAtAnOffsetAndAsksAtTheTree) {
    const QPoint stored = TruePoint + QPoint(5, -3);
    SetCapturePoint(stored);
    QPoint overlayPlace, dialogPlace;
    TModalAnswerer answerer([&](QWidget* Modal) {
        if (dynamic_cast<TFormCapture*>(Modal)) {
            overlayPlace = Modal->pos();
            AnswerModal(Modal, QStringLiteral("Return"));
        } else if (qobject_cast<QMessageBox*>(Modal)) {
            // The frame ends at the tree's corner once the window manager framed it.
            const QPoint corner = Form->ConfirmationCorner();
            X11Test::WaitUntil([&] { return Modal->frameGeometry().topLeft() == corner; });
            dialogPlace = Modal->frameGeometry().topLeft();
            EXPECT_EQ(static_cast<QMessageBox*>(Modal)->text(),
                      QStringLiteral("Совпадает ли распознанное поле с вашим ?"));
            EXPECT_EQ(Modal->windowTitle(), QStringLiteral("Confirm"));
            AnswerModal(Modal, QStringLiteral("y"));
        }
    });
    SearchWithClick();
    EXPECT_EQ(overlayPlace, stored - QPoint(7, 7));
    EXPECT_EQ(answerer.Count, 2) << "the overlay and one confirmation";
    EXPECT_EQ(dialogPlace, Form->ConfirmationCorner());
    EXPECT_EQ(CapturePoint(), TruePoint);
    EXPECT_FALSE(Form->Ui.EditNewCapture->isChecked());
    EXPECT_EQ(Form->Ui.ButtonRecog->text(), QStringLiteral("Захват !"));
    EXPECT_EQ(Form->Session().Table().Cells, Board);
    WaitForSearch();
    EXPECT_GT(Form->Session().Tree().ResultCount(), 0u);
}

TEST_F(CaptureTest, AnsweringNoTriesEveryPosition) {
    const QPoint stored = TruePoint + QPoint(-4, 2);
    SetCapturePoint(stored);
    TCaptionWatch watch(Form->Ui.ButtonRecog);
    int asked = 0;
    TModalAnswerer answerer([&](QWidget* Modal) {
        const bool confirm = qobject_cast<QMessageBox*>(Modal) != nullptr;
        asked += confirm;
        X11Test::Xdo(
            {QStringLiteral("key"), confirm ? QStringLiteral("n") : QStringLiteral("Return")});
    });
    SearchWithClick();
    EXPECT_GE(asked, 1);
    EXPECT_EQ(watch.Highest, 324);
    // The search kept the point; no gem reads there, so the capture then
    // found the board on the screen.
    EXPECT_EQ(CapturePoint(), TruePoint);
    EXPECT_TRUE(Note().startsWith(QString::fromUtf8("Поле найдено"))) << Note().toStdString();
    EXPECT_EQ(Form->Ui.ButtonRecog->text(), QStringLiteral("Захват !"));
}

TEST_F(CaptureTest, SecondClickCancelsTheSearch) {
    // The true position comes late in the search order.
    const QPoint stored = TruePoint - QPoint(10, 10);
    SetCapturePoint(stored);
    TCaptionWatch watch(Form->Ui.ButtonRecog);
    bool clicked = false;
    watch.OnShown = [&](int N) {
        if (N < 20 || clicked) return;
        clicked = true;
        QTimer::singleShot(0, [this] { ClickControl(Form->Ui.ButtonRecog); });
    };
    TModalAnswerer answerer([&](QWidget* Modal) {
        const bool confirm = qobject_cast<QMessageBox*>(Modal) != nullptr;
        X11Test::Xdo(
            {QStringLiteral("key"), confirm ? QStringLiteral("n") : QStringLiteral("Return")});
    });
    SearchWithClick();
    EXPECT_TRUE(clicked);
    EXPECT_GE(watch.Highest, 20);
    EXPECT_LT(watch.Highest, 324);
    EXPECT_EQ(CapturePoint(), TruePoint);
    EXPECT_TRUE(Note().startsWith(QString::fromUtf8("Поле найдено"))) << Note().toStdString();
    EXPECT_FALSE(Form->Ui.EditNewCapture->isChecked());
    EXPECT_EQ(Form->Ui.ButtonRecog->text(), QStringLiteral("Захват !"));
}

TEST_F(CaptureTest, TriggersDuringTheSearchCancelItAndNeverNestAnother) {
    // Two Ctrl+F2 presses while the overlay, or the first confirmation, is
    // open: the first closes it and ends the search, the second starts nothing.
    const QPoint stored = TruePoint + QPoint(5, -3);
    for (const bool atConfirmation : {false, true}) {
        SCOPED_TRACE(atConfirmation ? "at the confirmation" : "at the overlay");
        SetCapturePoint(stored);
        TCaptionWatch watch(Form->Ui.ButtonRecog);
        int overlays = 0, confirmations = 0;
        TModalAnswerer answerer([&](QWidget* Modal) {
            const bool confirm = qobject_cast<QMessageBox*>(Modal) != nullptr;
            overlays += !confirm;
            confirmations += confirm;
            if (confirm == atConfirmation) {
                X11Test::Xdo({QStringLiteral("key"), QStringLiteral("ctrl+F2"),
                              QStringLiteral("sleep"), QStringLiteral("0.1"), QStringLiteral("key"),
                              QStringLiteral("ctrl+F2")});
            } else {
                AnswerModal(Modal, QStringLiteral("Return"));
            }
        });
        // The click and both key presses handled, however slow the machine.
        int triggers = 0;
        const QMetaObject::Connection counted = QObject::connect(
            Form->Ui.ButtonRecog, &QPushButton::clicked, Form.get(), [&triggers] { ++triggers; });
        SearchWithClick();
        EXPECT_TRUE(X11Test::WaitUntil([&] { return triggers == 3 && !Form->CaptureRunning(); }))
            << triggers << " of the click and the two key presses handled";
        QObject::disconnect(counted);
        EXPECT_FALSE(Overlay->isVisible());
        EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
        EXPECT_EQ(overlays, 1);
        EXPECT_EQ(confirmations, atConfirmation ? 1 : 0);
        EXPECT_LT(watch.Highest, 324);
        // The capture after the cancelled search found the board on the screen.
        EXPECT_EQ(CapturePoint(), TruePoint);
        EXPECT_FALSE(Form->CaptureRunning());
        EXPECT_FALSE(Form->Ui.EditNewCapture->isChecked());
        EXPECT_EQ(Form->Ui.ButtonRecog->text(), QStringLiteral("Захват !"));
    }
}

TEST_F(CaptureTest, ClosingTheWindowStopsTheSearch) {
    SetCapturePoint(TruePoint - QPoint(10, 10));
    TCaptionWatch watch(Form->Ui.ButtonRecog);
    watch.OnShown = [this](int N) {
        if (N == 20) QTimer::singleShot(0, [this] { Form->close(); });
    };
    TModalAnswerer answerer([&](QWidget* Modal) { AnswerModal(Modal, QStringLiteral("Return")); });
    SearchWithClick();
    EXPECT_LT(watch.Highest, 324);
    EXPECT_FALSE(Form->isVisible());
    EXPECT_TRUE(IsBoardEmpty(Form->Session().Table().Cells, false)) << "a closed window captured";
}

TEST_F(CaptureTest, CommandLineAsksTheRunningInstance) {
    SetCapturePoint(TruePoint);
    X11Test::TExternalProgram alone;
    ASSERT_TRUE(
        alone.Start(QStringLiteral(ZARBIX_BIN_DIR "/zarbix"), {QStringLiteral("--capture")}));
    ASSERT_TRUE(alone.WaitForExit());
    EXPECT_EQ(alone.Process.exitCode(), 1) << "no instance listens yet";

    TCaptureServer server;
    ASSERT_TRUE(server.Listen());
    QObject::connect(&server, &TCaptureServer::CaptureRequested, Form.get(),
                     [this] { Form->WMHotKey(); });
    X11Test::TExternalProgram asker;
    ASSERT_TRUE(
        asker.Start(QStringLiteral(ZARBIX_BIN_DIR "/zarbix"), {QStringLiteral("--capture")}));
    ASSERT_TRUE(asker.WaitForExit());
    EXPECT_EQ(asker.Process.exitCode(), 0);
    EXPECT_TRUE(X11Test::WaitUntil([this] { return Form->Session().Table().Cells == Board; }));
}

} // namespace
