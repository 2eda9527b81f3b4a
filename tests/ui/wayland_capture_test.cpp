// Capture on a Wayland desktop (run by scripts/with-wayland.sh, which starts a
// headless sway with the screenshot portal, or without it with --no-portal;
// or by scripts/with-gnome.sh, a headless GNOME Shell whose portal may first
// ask the user with --ask; or by scripts/with-kde.sh, a headless KWin whose
// portal refuses every screenshot while the home has no pictures folder,
// which --no-pictures leaves out): a native Wayland window shows the game's
// board, `zarbix --capture` asks the window (a Wayland client too) for a
// capture, and the window's board becomes the game's; without the portal, or when
// nobody answers the desktop's question, the window says why in one line and
// keeps its board. The desktop places the windows (swaymsg on sway, the test
// session's shell extension on GNOME, window rules set before KWin starts on
// KDE), as a user would drag them.
#include "capture/capture_controller.h"
#include "graphics/graphics.h"
#include "platform/capture_channel.h"
#include "platform/platform.h"
#include "platform/portal/screen_grab_portal.h"
#include "settings/options.h"
#include "tests/engine/test_boards.h"
#include "tests/support/board_picture.h"
#include "tests/support/wayland_desktop.h"
#include "tests/ui/data_folder.h"
#include "ui/form_capture_picture.h"
#include "ui/form_main.h"
#include "ui/picture_box.h"

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QLabel>
#include <QMessageBox>
#include <QPainter>
#include <QProcess>
#include <QPushButton>
#include <QScreen>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <memory>

namespace {

constexpr QPoint GamePlace(100, 100);
constexpr QPoint TruePoint = GamePlace + QPoint(BoardMargin, BoardMargin);

bool NoPortal() {
    return !qEnvironmentVariableIsEmpty("ZARBIX_WAYLAND_NO_PORTAL");
}

// The desktop asks the user before the first screenshot, and nobody answers.
bool DesktopAsks() {
    return !qEnvironmentVariableIsEmpty("ZARBIX_WAYLAND_SCREENSHOTS_ASK");
}

// The home has no standard pictures folder when the test starts.
bool NoPicturesFolder() {
    return !qEnvironmentVariableIsEmpty("ZARBIX_WAYLAND_NO_PICTURES");
}

// A portal that takes screenshots without asking, in a home as the desktop
// made it.
bool PortalAllows() {
    return !NoPortal() && !DesktopAsks() && !NoPicturesFolder();
}

// A Wayland client of its own showing the game's board, with no title bar of
// its own (GNOME has its clients draw theirs), so the board is where the
// window is placed.
class TGame : public QWidget {
public:
    explicit TGame(const QImage& Picture) : FPicture(Picture) {
        setWindowFlag(Qt::FramelessWindowHint);
        setWindowTitle(QStringLiteral("zarbix-game"));
        setFixedSize(Picture.size());
    }

protected:
    void paintEvent(QPaintEvent*) override { QPainter(this).drawImage(0, 0, FPicture); }

private:
    QImage FPicture;
};

// `zarbix --capture`; its exit code.
int AskForCapture() {
    QProcess zarbix;
    zarbix.setProcessChannelMode(QProcess::ForwardedChannels);
    zarbix.start(QStringLiteral(ZARBIX_BIN_DIR "/zarbix"), {QStringLiteral("--capture")});
    if (!zarbix.waitForStarted(10000)) return -1;
    WaitUntil([&] { return zarbix.state() == QProcess::NotRunning; }, 20000);
    return zarbix.state() == QProcess::NotRunning ? zarbix.exitCode() : -1;
}

// Pictures go where the unprivileged test user may write; each path is printed.
void SavePicture(const QImage& Picture, const QString& Name) {
    const QString folder = QDir::tempPath() + QStringLiteral("/zarbix-wayland-screenshots");
    QDir().mkpath(folder);
    const QString path = folder + '/' + Name + ".png";
    if (Picture.save(path)) std::printf("screenshot: %s\n", qPrintable(path));
}

// The whole screen, through the portal.
void SaveScreenshot(const QString& Name) {
    TPortalScreenGrabber grabber;
    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    const TGrabResult grab = grabber.Grab({0, 0, screen.width(), screen.height()});
    if (grab.Ok()) SavePicture(grab.Picture, Name);
}

// What a window of this program draws (where the portal cannot see it).
void SaveWindow(QWidget& Window, const QString& Name) {
    SavePicture(Window.grab().toImage(), Name);
}

class WaylandCapture : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_EQ(CurrentSession(), TSession::Wayland)
            << "run through scripts/with-wayland.sh with QT_QPA_PLATFORM=wayland";
        Form = std::make_unique<TFormMain>(CopyDataFolder(FDir).toStdString());
        Board = SampleBoard();
        const QImage picture = DrawnBoard(Form->Session().Graphics(), Board);
        Picture = picture;
        Game = std::make_unique<TGame>(picture);
        Game->show();
        Form->show();
        ASSERT_TRUE(WaitUntil([this] { return Game->isVisible() && Form->isVisible(); }));
        WaitUntil([] { return false; }, 300);
        // The desktop knows a window once it has shown it.
        ASSERT_TRUE(
            WaitUntil([] { return PlaceWindow(QStringLiteral("zarbix-game"), GamePlace); }));
        ASSERT_TRUE(
            WaitUntil([] { return PlaceWindow(QStringLiteral("Zarbix"), QPoint(450, 600)); }));
        WaitUntil([] { return false; }, 300);
        Form->Session().Options().SetCaptureX(TruePoint.x());
        Form->Session().Options().SetCaptureY(TruePoint.y());
        ASSERT_TRUE(FServer.Listen());
        QObject::connect(&FServer, &TCaptureServer::CaptureRequested, Form.get(),
                         [this] { Form->WMHotKey(); });
    }
    void TearDown() override {
        Game.reset();
        Form.reset();
        // The next case's windows are the only ones of their titles.
        EXPECT_TRUE(WaitUntil([] {
            return !WindowStillShown(QStringLiteral("zarbix-game")) &&
                   !WindowStillShown(QStringLiteral("Zarbix"));
        }));
    }

    const TTempFolder FDir{"zarbix_wayland"};
    TCaptureServer FServer;
    std::unique_ptr<TFormMain> Form;
    std::unique_ptr<TGame> Game;
    TBoardCells Board{};
    QImage Picture;

    // Waits until the portal's screenshot shows the game's board where the
    // desktop put it; Error is the last grab's when it never does.
    bool PortalSeesTheGame(QString& Error) {
        TPortalScreenGrabber grabber;
        return WaitUntil(
            [&] {
                const TGrabResult seen =
                    grabber.Grab({GamePlace.x(), GamePlace.y(), GamePlace.x() + BoardPictureSize,
                                  GamePlace.y() + BoardPictureSize});
                Error = seen.Error;
                return seen.Ok() && seen.Picture == Picture;
            },
            20000);
    }
};

TEST_F(WaylandCapture, CommandLineCaptureTakesTheBoardThroughThePortal) {
    if (!PortalAllows()) GTEST_SKIP() << "needs the screenshot portal, allowed";
    // The portal sees the game's board where sway put it.
    QString error;
    ASSERT_TRUE(PortalSeesTheGame(error)) << qPrintable(error);

    QElapsedTimer clock;
    clock.start();
    const qint64 portalBefore = TPortalScreenGrabber::TotalPortalMs();
    const int grabsBefore = TPortalScreenGrabber::PortalGrabs();
    ASSERT_EQ(AskForCapture(), 0);
    ASSERT_TRUE(WaitUntil([this] { return Form->Session().Table().Cells == Board; }, 20000));
    std::printf("capture from `zarbix --capture` to the board: %lld ms, the portal's share %lld "
                "ms in %d grabs (the board read until two readings agree)\n",
                static_cast<long long>(clock.elapsed()),
                static_cast<long long>(TPortalScreenGrabber::TotalPortalMs() - portalBefore),
                TPortalScreenGrabber::PortalGrabs() - grabsBefore);
    // One look and one reading at rest.
    EXPECT_EQ(TPortalScreenGrabber::PortalGrabs() - grabsBefore, 2);
    // The search runs in the background and hands its tree over at its end.
    ASSERT_TRUE(WaitUntil([this] { return !Form->SearchRunning(); }, 60000));
    EXPECT_GT(Form->Session().Tree().ResultCount(), 0u);
    EXPECT_TRUE(Form->Ui.LabelCaptureNote == nullptr || Form->Ui.LabelCaptureNote->isHidden());
    SaveScreenshot(QStringLiteral("wayland_capture"));
}

// KDE's portal saves each screenshot in the user's standard pictures folder
// before it hands it over, and refuses it (Response 1) while the folder is
// missing: the capture makes the folder, as the desktop's own tools do.
TEST_F(WaylandCapture, ACaptureMakesTheMissingPicturesFolder) {
    if (!NoPicturesFolder()) GTEST_SKIP() << "run with scripts/with-kde.sh --no-pictures";
    const QString pictures = QDir::homePath() + QStringLiteral("/Pictures");
    ASSERT_FALSE(QFileInfo::exists(pictures));
    // The portal sees the game's board where KWin put it (the first grab
    // makes the folder; the portal's file is gone after it).
    QString error;
    ASSERT_TRUE(PortalSeesTheGame(error)) << qPrintable(error);
    // The capture from a home without the folder again.
    ASSERT_TRUE(QDir().rmdir(pictures));
    const int grabsBefore = TPortalScreenGrabber::PortalGrabs();
    ASSERT_EQ(AskForCapture(), 0);
    ASSERT_TRUE(WaitUntil(
        [this] {
            return Form->Session().Table().Cells == Board ||
                   (Form->Ui.LabelCaptureNote && Form->Ui.LabelCaptureNote->isVisible());
        },
        20000));
    const QLabel* note = Form->Ui.LabelCaptureNote;
    EXPECT_EQ(Form->Session().Table().Cells, Board)
        << "the window says: " << qPrintable(note ? note->toolTip() : QString());
    EXPECT_EQ(TPortalScreenGrabber::PortalGrabs() - grabsBefore, 2);
    EXPECT_TRUE(QFileInfo(pictures).isDir());
    EXPECT_TRUE(QDir(pictures).isEmpty()) << "the portal's file stayed behind";
}

// "Новый" on Wayland: the screen's picture in a window, a click on the
// board's top-left cell, and the search on that picture.
TEST_F(WaylandCapture, NewCapturePointIsClickedOnThePicture) {
    if (!PortalAllows()) GTEST_SKIP() << "needs the screenshot portal, allowed";
    const QPoint stored = TruePoint + QPoint(40, 30);
    Form->Session().Options().SetCaptureX(stored.x());
    Form->Session().Options().SetCaptureY(stored.y());
    bool clicked = false;
    int confirmations = 0;
    QTimer answer;
    // The clicks go to the windows as Qt events: a headless compositor has no
    // pointer device to move.
    QObject::connect(&answer, &QTimer::timeout, [&] {
        QWidget* modal = QApplication::activeModalWidget();
        if (auto* picture = dynamic_cast<TFormCapturePicture*>(modal); picture && !clicked) {
            if (!picture->isVisible() || !picture->isFullScreen()) return;
            clicked = true;
            SaveWindow(*picture, QStringLiteral("wayland_capture_point_picture"));
            // Inside the top-left cell, off its corner.
            const QPointF at = QPointF(TruePoint + QPoint(20, 17)) / picture->devicePixelRatioF();
            QTest::mouseClick(picture, Qt::LeftButton, {}, at.toPoint());
        } else if (auto* box = qobject_cast<QMessageBox*>(modal); box && box->isVisible()) {
            ++confirmations;
            box->button(QMessageBox::Yes)->click();
        }
    });
    answer.start(50);
    Form->Ui.EditNewCapture->setChecked(true);
    bool ended = false;
    QTimer::singleShot(0, Form.get(), [&] {
        Form->Ui.ButtonRecog->click(); // returns when the search and the capture are over
        ended = true;
    });
    ASSERT_TRUE(WaitUntil([&] { return ended; }, 60000));
    EXPECT_TRUE(clicked);
    EXPECT_EQ(confirmations, 1);
    EXPECT_EQ(QPoint(Form->Session().Options().CaptureX, Form->Session().Options().CaptureY),
              TruePoint);
    EXPECT_EQ(Form->Session().Table().Cells, Board);
}

// A capture point with no board: the board is looked for on the screen, and
// the game's is found, not the window's own picture of the same board (a
// Wayland window does not know where it is, so it takes its picture off the
// screen for that grab).
TEST_F(WaylandCapture, ABoardAwayFromThePointIsTheGamesNotTheWindows) {
    if (!PortalAllows()) GTEST_SKIP() << "needs the screenshot portal, allowed";
    Form->ShowCapturedBoard(Board);
    Form->Session().Options().SetCaptureX(900);
    Form->Session().Options().SetCaptureY(60);
    const int grabsBefore = TPortalScreenGrabber::PortalGrabs();
    ASSERT_EQ(AskForCapture(), 0);
    ASSERT_TRUE(WaitUntil(
        [this] { return Form->Ui.LabelCaptureNote && Form->Ui.LabelCaptureNote->isVisible(); },
        20000));
    EXPECT_TRUE(Form->Ui.LabelCaptureNote->text().startsWith(QString::fromUtf8("Поле найдено")))
        << qPrintable(Form->Ui.LabelCaptureNote->text());
    EXPECT_EQ(QPoint(Form->Session().Options().CaptureX, Form->Session().Options().CaptureY),
              TruePoint);
    EXPECT_EQ(Form->Session().Table().Cells, Board);
    EXPECT_TRUE(Form->Ui.Image->isVisible());
    // The point read and the board found on one picture, then the reading at rest.
    EXPECT_EQ(TPortalScreenGrabber::PortalGrabs() - grabsBefore, 2);
    SaveScreenshot(QStringLiteral("wayland_found_on_screen"));
}

// The desktop asks whether programs may take screenshots, and nobody answers:
// while it asks, the window says it waits for the desktop and keeps showing
// its board; when the portal gives up, the window says what happened (not
// that the portal is missing) and keeps its board.
TEST_F(WaylandCapture, AnUnansweredDesktopQuestionIsSaidAndTheBoardStays) {
    if (!DesktopAsks()) GTEST_SKIP() << "run with scripts/with-gnome.sh --ask";
    Form->ShowCapturedBoard(Board);
    const QImage shown = Form->Ui.Image->Canvas;
    const auto noteStarts = [this](const char* Start) {
        return Form->Ui.LabelCaptureNote && Form->Ui.LabelCaptureNote->isVisible() &&
               Form->Ui.LabelCaptureNote->toolTip().startsWith(QString::fromUtf8(Start));
    };
    // The capture runs inside the wait for `zarbix --capture`: what the window
    // shows meanwhile is seen from a timer.
    bool sawWait = false;
    bool boardKept = true;
    bool desktopAsked = false;
    QTimer look;
    QObject::connect(&look, &QTimer::timeout, [&] {
        if (!noteStarts("Ждём рабочий стол")) return;
        if (!sawWait) desktopAsked = ShellDialogShown();
        sawWait = true;
        boardKept = boardKept && Form->Ui.Image->isVisible() && Form->Ui.Image->Canvas == shown;
    });
    look.start(50);
    QElapsedTimer clock;
    clock.start();
    ASSERT_EQ(AskForCapture(), 0);
    ASSERT_TRUE(WaitUntil([&] { return noteStarts("Захват не удался"); }, 120000))
        << qPrintable(Form->Ui.LabelCaptureNote ? Form->Ui.LabelCaptureNote->toolTip() : "");
    look.stop();
    const QString line = Form->Ui.LabelCaptureNote->toolTip();
    std::printf("after %lld ms the window says: %s\n", static_cast<long long>(clock.elapsed()),
                qPrintable(line));
    EXPECT_TRUE(sawWait);
    EXPECT_TRUE(desktopAsked) << "the shell did not ask";
    EXPECT_TRUE(boardKept);
    EXPECT_FALSE(line.contains(QStringLiteral("xdg-desktop-portal"))) << qPrintable(line);
    EXPECT_FALSE(line.contains(QString::fromUtf8("установите"))) << qPrintable(line);
    EXPECT_TRUE(line.contains(QString::fromUtf8("Разрешить"))) << qPrintable(line);
    EXPECT_EQ(Form->Session().Table().Cells, Board);
    EXPECT_EQ(Form->Ui.Image->Canvas, shown);
    SaveWindow(*Form, QStringLiteral("wayland_gnome_unanswered"));
}

TEST_F(WaylandCapture, WithoutThePortalTheWindowSaysWhyAndKeepsItsBoard) {
    if (!NoPortal()) GTEST_SKIP() << "run with scripts/with-wayland.sh --no-portal";
    Form->ShowCapturedBoard(Board);
    const QImage shown = Form->Ui.Image->Canvas;
    ASSERT_EQ(AskForCapture(), 0);
    ASSERT_TRUE(WaitUntil(
        [this] { return Form->Ui.LabelCaptureNote && Form->Ui.LabelCaptureNote->isVisible(); },
        20000));
    const QString line = Form->Ui.LabelCaptureNote->toolTip();
    EXPECT_EQ(Form->Ui.LabelCaptureNote->text(), line) << "the line does not fit the window";
    std::printf("the window says: %s\n", qPrintable(line));
    EXPECT_TRUE(line.startsWith(QString::fromUtf8("Захват не удался: ")));
    EXPECT_TRUE(line.contains(QStringLiteral("xdg-desktop-portal"))) << qPrintable(line);
    EXPECT_FALSE(line.contains('\n'));
    EXPECT_EQ(Form->Session().Table().Cells, Board);
    EXPECT_EQ(Form->Ui.Image->Canvas, shown);
    SaveWindow(*Form, QStringLiteral("wayland_no_portal"));
}

} // namespace
