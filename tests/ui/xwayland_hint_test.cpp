// The move on the game's board when the program runs through Xwayland (run by
// scripts/with-wayland.sh): the game is a native Wayland window, the program
// an X client of sway's Xwayland with "Показывать ход на поле игры" on. sway
// gives the clicks on an X window's whole rectangle to it, whatever its input
// shape, so the frames must get out of the pointer's way for a click on a
// hinted cell to reach the game. The pointer is sway's virtual pointer
// (wayland_pointer), routed as a mouse's.
#include "graphics/board_geometry.h"
#include "settings/options.h"
#include "tests/support/temp_folder.h"
#include "tests/support/wayland_desktop.h"
#include "tests/ui/data_folder.h"

#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QImage>
#include <QMouseEvent>
#include <QPainter>
#include <QProcess>
#include <QRegularExpression>
#include <QTimer>
#include <QWidget>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace {

constexpr QPoint GamePlace(100, 100);
// sway's headless output (scripts/with-wayland.sh).
constexpr QSize Layout(1280, 1024);

// Program's standard output, run in Env; none when it fails.
std::optional<QString>
RunProgram(const QString& Program, const QStringList& Args,
           const QProcessEnvironment& Env = QProcessEnvironment::systemEnvironment()) {
    QProcess process;
    process.setProcessEnvironment(Env);
    process.start(Program, Args);
    if (!process.waitForFinished(DesktopWaitMs) || process.exitStatus() != QProcess::NormalExit ||
        process.exitCode() != 0)
        return std::nullopt;
    return QString::fromUtf8(process.readAllStandardOutput());
}

bool Sway(const QString& Command) {
    QProcess sway;
    sway.start(QStringLiteral("swaymsg"), {Command});
    return sway.waitForFinished(DesktopWaitMs) && sway.exitCode() == 0;
}

// The game: a Wayland client of its own showing the board, keeping its clicks.
class TGame : public QWidget {
public:
    explicit TGame(const QImage& Picture) : FPicture(Picture) {
        setWindowTitle(QStringLiteral("zarbix-game"));
        setFixedSize(Picture.size());
    }
    QList<QPoint> Clicks;
    bool PointerSeen = false;

protected:
    void enterEvent(QEnterEvent*) override { PointerSeen = true; }
    void paintEvent(QPaintEvent*) override { QPainter(this).drawImage(0, 0, FPicture); }
    void mousePressEvent(QMouseEvent* Event) override { Clicks << Event->position().toPoint(); }

private:
    QImage FPicture;
};

class XwaylandHint : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_FALSE(qEnvironmentVariableIsEmpty("SWAYSOCK"))
            << "run through scripts/with-wayland.sh with QT_QPA_PLATFORM=wayland";
        // The board as the game draws it.
        const QString picture = QString::fromStdString(FDir / "board.png");
        ASSERT_TRUE(RunProgram(QStringLiteral(ZARBIX_BIN_DIR "/zarbix-cli"),
                               {QStringLiteral("render"),
                                QStringLiteral(ZARBIX_SOURCE_DIR "/data/sample-board.txt"),
                                QStringLiteral("-o"), picture}));
        Game = std::make_unique<TGame>(QImage(picture));
        Game->show();
        ASSERT_TRUE(WaitUntil([this] { return Game->isVisible(); }));
        ASSERT_TRUE(WaitUntil([] {
            return Sway(QStringLiteral("[title=\"^zarbix-game\"] floating enable, move "
                                       "absolute position %1 %2")
                            .arg(GamePlace.x())
                            .arg(GamePlace.y()));
        }));

        // The program's settings: the hint on, the capture point on the game's
        // first cell.
        const QString data = CopyDataFolder(FDir);
        {
            TzbxOptions options((data + QStringLiteral("/config.ini")).toStdString());
            options.Load();
            options.GameHint = true;
            options.SetCaptureX(GamePlace.x() + BoardMargin);
            options.SetCaptureY(GamePlace.y() + BoardMargin);
            std::string error;
            ASSERT_TRUE(options.Save(error)) << error;
        }

        // Xwayland's display, as sway gives it to the programs it starts.
        const QString display = QString::fromStdString(FDir / "display");
        ASSERT_TRUE(Sway(QStringLiteral("exec 'echo $DISPLAY > %1'").arg(display)));
        QString name;
        ASSERT_TRUE(WaitUntil([&] {
            QFile file(display);
            name = file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()).trimmed()
                                                  : QString();
            return !name.isEmpty();
        })) << "sway runs no Xwayland";
        X11 = QProcessEnvironment::systemEnvironment();
        X11.insert(QStringLiteral("DISPLAY"), name);
        X11.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));

        Zarbix.setProcessEnvironment(X11);
        Zarbix.setProcessChannelMode(QProcess::ForwardedChannels);
        Zarbix.start(QStringLiteral(ZARBIX_BIN_DIR "/zarbix"), {QStringLiteral("--data"), data});
        ASSERT_TRUE(Zarbix.waitForStarted(DesktopWaitMs));
        ASSERT_TRUE(WaitUntil([] {
            return Sway(QStringLiteral("[title=\"^Zarbix v\"] floating enable, move absolute "
                                       "position 600 400"));
        })) << "the program's window never showed";
    }
    void TearDown() override {
        Pointer.closeWriteChannel();
        Pointer.waitForFinished(DesktopWaitMs);
        Zarbix.terminate();
        if (!Zarbix.waitForFinished(DesktopWaitMs)) Zarbix.kill();
        Game.reset();
    }

    // Starts sway's virtual pointer; true once the game has seen it.
    bool StartPointer() {
        Pointer.start(QStringLiteral(WAYLAND_POINTER),
                      {QString::number(Layout.width()), QString::number(Layout.height())});
        return Answered() && PointerTo(GamePlace + QPoint(2, 2)) &&
               WaitUntil([this] { return Game->PointerSeen; });
    }
    bool Answered() {
        return WaitUntil([this] { return Pointer.canReadLine(); }) &&
               Pointer.readLine().trimmed() == "ok";
    }
    bool PointerTo(QPoint At) {
        Pointer.write(QStringLiteral("move %1 %2\n").arg(At.x()).arg(At.y()).toUtf8());
        return Answered();
    }
    bool Click() {
        Pointer.write("click\n");
        return Answered();
    }

    // The program's windows that Xwayland shows: their places on the screen.
    std::vector<QRect> ShownWindows() {
        static const QRegularExpression line(
            QStringLiteral("^\\s*(0x[0-9a-f]+) \"Zarbix\": \\(\"zarbix\" \"Zarbix\"\\)\\s+"
                           "(\\d+)x(\\d+)\\+(-?\\d+)\\+(-?\\d+)"));
        std::vector<QRect> shown;
        const std::optional<QString> tree = RunProgram(
            QStringLiteral("xwininfo"), {QStringLiteral("-root"), QStringLiteral("-tree")}, X11);
        for (const QString& w : tree.value_or(QString()).split(QLatin1Char('\n'))) {
            const QRegularExpressionMatch m = line.match(w);
            if (!m.hasMatch()) continue;
            const std::optional<QString> state =
                RunProgram(QStringLiteral("xwininfo"), {QStringLiteral("-id"), m.captured(1)}, X11);
            if (!state || !state->contains(QStringLiteral("IsViewable"))) continue;
            shown.emplace_back(m.captured(4).toInt(), m.captured(5).toInt(), m.captured(2).toInt(),
                               m.captured(3).toInt());
        }
        return shown;
    }

    const TTempFolder FDir{"zarbix_xwayland"};
    std::unique_ptr<TGame> Game;
    QProcessEnvironment X11;
    QProcess Zarbix;
    QProcess Pointer;
};

TEST_F(XwaylandHint, AClickOnAHintedCellReachesTheGame) {
    ASSERT_TRUE(StartPointer()) << "the game never saw the pointer";
    // Asked as the user asks on Wayland, once the program listens; the best
    // move's frames then show.
    ASSERT_TRUE(WaitUntil([this] {
        return RunProgram(QStringLiteral(ZARBIX_BIN_DIR "/zarbix"), {QStringLiteral("--capture")},
                          X11)
            .has_value();
    }));
    // Xwayland may map the hint's window at its default size before it takes
    // the board's place, and the main window is the program's too: the wait
    // is for a window shown on the board.
    const QRect board(GamePlace + QPoint(BoardMargin, BoardMargin), QSize(321, 321));
    const QRect near = board.adjusted(-BoardMargin, -BoardMargin, BoardMargin, BoardMargin);
    const auto hintOnBoard = [&]() -> std::optional<QRect> {
        for (const QRect& shown : ShownWindows())
            if (near.contains(shown)) return shown;
        return std::nullopt;
    };
    std::optional<QRect> hint;
    ASSERT_TRUE(WaitUntil([&] { return (hint = hintOnBoard()).has_value(); }))
        << "the move never showed on the game's board";

    // The middle of the first framed cell.
    const int side = std::min(hint->width(), hint->height());
    const QPoint cell = hint->topLeft() + QPoint(side / 2, side / 2);
    ASSERT_TRUE(PointerTo(cell));
    EXPECT_TRUE(WaitUntil([&] { return !hintOnBoard(); })) << "the frames stayed under the pointer";
    // A hand on the mouse moves it a little before it clicks; sway finds the
    // window under the pointer anew only when it moves.
    const QPoint at = cell + QPoint(1, 0);
    ASSERT_TRUE(PointerTo(at));
    ASSERT_TRUE(Click());
    ASSERT_TRUE(WaitUntil([this] { return !Game->Clicks.isEmpty(); })) << "the game saw no click";
    EXPECT_EQ(Game->Clicks.front(), at - GamePlace);
}

} // namespace
