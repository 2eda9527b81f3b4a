// The window while its search runs in the background: the longest wait of its
// event loop during a depth-7 search, and the time from a cancel at depth 8 to
// an idle window. Each iteration's time is that figure, so the medians read
// directly. Runs on the offscreen platform unless QT_QPA_PLATFORM says
// otherwise.
#include "capture/capture_controller.h"
#include "engine/board_text.h"
#include "settings/options.h"
#include "ui/form_main.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>

#include <benchmark/benchmark.h>

#include <fstream>
#include <memory>
#include <stdexcept>
#include <string>

namespace {

TBoardCells LoadBoard(const char* Name) {
    std::ifstream in(std::string(ZARBIX_SOURCE_DIR "/bench/boards/") + Name);
    TBoardCells cells{};
    std::string error;
    if (!ParseBoardText(in, cells, error)) throw std::runtime_error(error);
    return cells;
}

TFormMain& Window() {
    static TFormMain* form = [] {
        auto* f = new TFormMain(ZARBIX_SOURCE_DIR "/data");
        f->Session().Options().SetCombos(0x1F);
        f->Session().Options().MemoryLimit = 4096;
        f->show();
        return f;
    }();
    return *form;
}

// Turns the event loop with a 1 ms timer until Done, and returns the longest
// time between two of its turns, in seconds.
template <class TDone> double LongestWait(TDone Done) {
    QEventLoop loop;
    QTimer tick;
    tick.setInterval(1);
    QElapsedTimer clock;
    clock.start();
    qint64 last = clock.nsecsElapsed(), worst = 0;
    QObject::connect(&tick, &QTimer::timeout, [&] {
        const qint64 now = clock.nsecsElapsed();
        worst = std::max(worst, now - last);
        last = now;
        if (Done()) loop.quit();
    });
    tick.start();
    loop.exec();
    return double(worst) * 1e-9;
}

void BM_EventLoopWaitDuringSearch(benchmark::State& State) {
    TFormMain& form = Window();
    form.Session().Options().SetLevel(int32_t(State.range(0)));
    const TBoardCells board = LoadBoard("full-a.txt");
    for (auto _ : State) {
        form.ShowCapturedBoard(board);
        State.SetIterationTime(LongestWait([&] { return !form.SearchRunning(); }));
    }
    State.counters["results"] = double(form.Session().Tree().ResultCount());
}
BENCHMARK(BM_EventLoopWaitDuringSearch)->Arg(7)->UseManualTime()->Unit(benchmark::kMillisecond);

void BM_CancelToIdle(benchmark::State& State) {
    TFormMain& form = Window();
    form.Session().Options().SetLevel(int32_t(State.range(0)));
    const TBoardCells board = LoadBoard("full-a.txt");
    for (auto _ : State) {
        form.ShowCapturedBoard(board);
        // Let the search get under way first.
        QElapsedTimer started;
        started.start();
        LongestWait([&] { return started.elapsed() >= 300; });
        if (!form.SearchRunning()) State.SkipWithError("the search ended before the cancel");
        QElapsedTimer clock;
        clock.start();
        form.CancelSearch();
        QCoreApplication::processEvents();
        State.SetIterationTime(double(clock.nsecsElapsed()) * 1e-9);
    }
}
BENCHMARK(BM_CancelToIdle)->Arg(8)->UseManualTime()->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
