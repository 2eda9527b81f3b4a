#include "capture/search_runner.h"

#include <exception>
#include <new>

namespace {

// How often the window hears of the progress.
constexpr int ProgressMs = 100;

} // namespace

TSearchRunner::TSearchRunner(TResultTree& Shown) : FShown(Shown) {
    FProgressTimer.setInterval(ProgressMs);
    QObject::connect(&FProgressTimer, &QTimer::timeout, &FContext, [this] {
        if (FRunning && OnProgress) OnProgress(Progress());
    });
}

TSearchRunner::~TSearchRunner() {
    Cancel();
}

void TSearchRunner::Start(const TBoardCells& Cells, int32_t Level, const TSearchConfig& Config,
                          size_t ByteLimit, unsigned Threads) {
    Cancel();
    FShown.ClearResults();
    FControl = std::make_unique<TSearchControl>();
    FControl->ByteLimit = ByteLimit;
    FControl->Threads = Threads;
    FRunning = true;
    const uint64_t generation = ++FGeneration;
    auto search = [this, Cells, Level, Config, generation] {
        // BuildTree ends a search that runs out of memory as cut; should an
        // allocation fail outside its care, the search ends the same way
        // rather than the program.
        try {
            FOutcome = FWork.BuildTree(Cells, Level, Config, *FControl);
        } catch (const std::bad_alloc&) {
            FWork.ClearResults();
            FOutcome = {TSearchEnd::Cut, 1};
        }
        QMetaObject::invokeMethod(
            &FContext, [this, generation] { Finish(generation); }, Qt::QueuedConnection);
    };
    try {
        if (BeforeWorker) BeforeWorker();
        FWorker = std::thread(search);
    } catch (const std::exception&) {
        // No thread to search on (the system's threads or memory ran out):
        // the search ends as cut before its first level, as it would have
        // for want of memory, and is heard of the same way.
        FWork.ClearResults();
        FOutcome = {TSearchEnd::Cut, 1};
        QMetaObject::invokeMethod(
            &FContext, [this, generation] { Finish(generation); }, Qt::QueuedConnection);
    }
    FProgressTimer.start();
}

void TSearchRunner::Cancel() {
    if (!FRunning) return;
    FControl->Cancel = true;
    if (FWorker.joinable()) FWorker.join();
    // The worker's end notice may be queued already: it finds a newer generation.
    ++FGeneration;
    FRunning = false;
    FProgressTimer.stop();
    FWork.ClearResults();
}

TSearchRunner::TProgress TSearchRunner::Progress() const {
    if (!FControl) return {};
    return {FControl->Filed.load(), FControl->RootDone.load(), FControl->RootTotal.load()};
}

void TSearchRunner::Finish(uint64_t Generation) {
    if (!FRunning || Generation != FGeneration) return;
    if (FWorker.joinable()) FWorker.join();
    FRunning = false;
    FProgressTimer.stop();
    FShown.Adopt(FWork);
    if (OnFinished) OnFinished(FOutcome);
}
