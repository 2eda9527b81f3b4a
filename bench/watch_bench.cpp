// Following the game on X11 (run under scripts/with-x11.sh):
// - BM_LookAtUnchangedBoard: the CPU time of one look at a board that does not
//   change (an X11 grab of the capture area and a comparison). The watcher
//   looks 1000 / LookIntervalMs times a second, so that times the look is its
//   whole cost while nothing moves.
// - BM_WatchedWindowForAWhile: the window watching an unchanged board for
//   ZARBIX_WATCH_SECONDS (60 unless set), its own timer driving the looks; the
//   process's CPU time over that time, as a share of one core.
// - BM_StillToTreeShown: from a new board standing still on the screen to its
//   tree shown in the window at depth 4, the at-rest check included.
#include "engine/board_text.h"
#include "platform/platform.h"
#include "session/game_watch.h"
#include "settings/options.h"
#include "ui/form_main.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QPainter>
#include <QTimer>
#include <QWidget>

#include <benchmark/benchmark.h>

#include <ctime>
#include <fstream>
#include <memory>
#include <stdexcept>
#include <string>

namespace {

// Where the "game" shows its board.
constexpr QPoint GamePlace(100, 100);

TBoardCells LoadBoard(const std::string& Name) {
    std::ifstream in(std::string(ZARBIX_SOURCE_DIR "/bench/boards/") + Name);
    TBoardCells cells{};
    std::string error;
    if (!ParseBoardText(in, cells, error)) throw std::runtime_error(error);
    return cells;
}

// Another program's window showing a picture.
class TGameWindow : public QWidget {
public:
    explicit TGameWindow(const QImage& Picture)
        : QWidget(nullptr, Qt::FramelessWindowHint), FPicture(Picture) {
        setFixedSize(FPicture.size());
        move(GamePlace);
    }
    void SetPicture(const QImage& Picture) {
        FPicture = Picture;
        repaint();
    }

protected:
    void paintEvent(QPaintEvent*) override { QPainter(this).drawImage(0, 0, FPicture); }

private:
    QImage FPicture;
};

// Runs the event loop until Done or Ms have passed; Done's last answer.
template <class TDone> bool RunUntil(TDone Done, int Ms) {
    QEventLoop loop;
    QTimer tick;
    tick.setInterval(1);
    QElapsedTimer clock;
    clock.start();
    QObject::connect(&tick, &QTimer::timeout, [&] {
        if (Done() || clock.elapsed() >= Ms) loop.quit();
    });
    tick.start();
    loop.exec();
    return Done();
}

// Runs the event loop for Ms, waking for nothing of its own meanwhile.
void Idle(int Ms) {
    QEventLoop loop;
    QTimer::singleShot(Ms, &loop, &QEventLoop::quit);
    loop.exec();
}

double ProcessCpuSeconds() {
    timespec now{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return double(now.tv_sec) + double(now.tv_nsec) * 1e-9;
}

// The window and the game beside it, the game's board at the capture point.
struct TScene {
    TFormMain Form{ZARBIX_SOURCE_DIR "/data"};
    std::unique_ptr<TGameWindow> Game;

    TScene() {
        Form.Session().Options().SetLevel(4);
        Form.show();
        Game = std::make_unique<TGameWindow>(Picture(LoadBoard("full-a.txt")));
        Game->show();
        RunUntil([this] { return Game->isVisible(); }, 5000);
        Idle(300);
        const QPoint corner = Game->mapToGlobal(QPoint(BoardMargin, BoardMargin));
        Form.Session().SetCapturePoint(corner.x(), corner.y());
    }
    QImage Picture(const TBoardCells& Cells) {
        QImage picture(BoardPictureSize, BoardPictureSize, QImage::Format_RGB32);
        QPainter painter(&picture);
        Form.Session().Graphics().DrawBoard(painter, Cells);
        return picture;
    }
    bool Shown(const TBoardCells& Cells) {
        return Form.Session().Table().Cells == Cells && !Form.SearchRunning();
    }
};

void BM_LookAtUnchangedBoard(benchmark::State& State) {
    TScene scene;
    int captures = 0;
    TGameWatch::THooks hooks;
    const TRect32 area{scene.Form.Session().Options().CaptureX,
                       scene.Form.Session().Options().CaptureY,
                       scene.Form.Session().Options().CaptureX + RecogAreaSize,
                       scene.Form.Session().Options().CaptureY + RecogAreaSize};
    hooks.Area = [area] { return area; };
    hooks.RestCheckMs = [] { return 150; };
    hooks.RestLimitMs = [] { return 2000; };
    hooks.Capture = [&captures] {
        ++captures;
        return TWatchSight::Board;
    };
    TGameWatch watch(hooks);
    watch.Start(CreateScreenWatch({}));
    int64_t now = 0;
    // The first picture is read once it stands; from then on nothing changes.
    while (captures == 0) now += watch.Step(now);
    for (auto _ : State) now += watch.Step(now);
    if (captures != 1) State.SkipWithError("an unchanged board was read again");
    State.counters["looks_per_s"] = 1000.0 / TGameWatch::LookIntervalMs;
}
BENCHMARK(BM_LookAtUnchangedBoard)->Unit(benchmark::kMicrosecond);

void BM_WatchedWindowForAWhile(benchmark::State& State) {
    const int seconds = qEnvironmentVariableIsSet("ZARBIX_WATCH_SECONDS")
                            ? qEnvironmentVariableIntValue("ZARBIX_WATCH_SECONDS")
                            : 60;
    TScene scene;
    scene.Form.Session().StartWatch();
    if (!RunUntil([&] { return scene.Shown(LoadBoard("full-a.txt")); }, 30000))
        State.SkipWithError("the board was never read");
    for (auto _ : State) {
        const double cpu = ProcessCpuSeconds();
        QElapsedTimer wall;
        wall.start();
        Idle(seconds * 1000);
        const double share = (ProcessCpuSeconds() - cpu) / (double(wall.nsecsElapsed()) * 1e-9);
        State.SetIterationTime(share);
        State.counters["core_percent"] = share * 100.0;
    }
    if (!scene.Form.Session().Watching()) State.SkipWithError("watching stopped");
}
BENCHMARK(BM_WatchedWindowForAWhile)->Iterations(1)->UseManualTime()->Unit(benchmark::kSecond);

void BM_StillToTreeShown(benchmark::State& State) {
    TScene scene;
    scene.Form.Session().StartWatch();
    const TBoardCells boards[] = {LoadBoard("full-a.txt"), LoadBoard("full-b.txt"),
                                  LoadBoard("full-c.txt")};
    if (!RunUntil([&] { return scene.Shown(boards[0]); }, 30000))
        State.SkipWithError("the first board was never read");
    size_t next = 1;
    for (auto _ : State) {
        const TBoardCells& board = boards[next++ % std::size(boards)];
        const QImage picture = scene.Picture(board);
        // Out of the timed part: drawing the game's picture.
        scene.Game->SetPicture(picture);
        QElapsedTimer still;
        still.start();
        if (!RunUntil([&] { return scene.Shown(board); }, 30000)) {
            State.SkipWithError("a board was never read");
            break;
        }
        State.SetIterationTime(double(still.nsecsElapsed()) * 1e-9);
    }
}
BENCHMARK(BM_StillToTreeShown)->Iterations(20)->UseManualTime()->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
