// A board's search on worker threads while the window's thread goes on. One
// search runs at a time: starting one cancels the one before, and nothing a
// cancelled search filed reaches the shown tree. The finished tree replaces
// the shown one in a single reset.
#pragma once

#include "engine/result_tree.h"
#include "engine/search_control.h"

#include <QObject>
#include <QTimer>

#include <functional>
#include <memory>
#include <thread>

class TSearchRunner {
public:
    struct TProgress {
        uint64_t Filed = 0;
        uint32_t RootDone = 0;
        uint32_t RootTotal = 0;
    };

    // Shown is the tree the window's view is bound to; it must outlive the runner.
    explicit TSearchRunner(TResultTree& Shown);
    ~TSearchRunner();
    TSearchRunner(const TSearchRunner&) = delete;
    TSearchRunner& operator=(const TSearchRunner&) = delete;

    // Heard on the window's thread: the progress a few times a second while a
    // search runs, and its end once the shown tree holds its results.
    std::function<void(const TProgress&)> OnProgress;
    std::function<void(const TSearchOutcome&)> OnFinished;

    // Clears the shown tree and searches Cells to
    // Level levels in the background. Threads 0 uses every core.
    void Start(const TBoardCells& Cells, int32_t Level, const TSearchConfig& Config,
               size_t ByteLimit, unsigned Threads);
    // Called before the worker thread is started; a test's seam that throws
    // stands for a system out of threads.
    inline static void (*BeforeWorker)() = nullptr;
    // Stops a running search and returns once its threads have ended; the
    // shown tree stays empty. Nothing happens when none runs.
    void Cancel();
    bool Running() const { return FRunning; }
    // The search's progress so far.
    TProgress Progress() const;

private:
    void Finish(uint64_t Generation);

    TResultTree& FShown;
    TResultTree FWork; // filed by the worker, adopted by the shown tree at the end
    std::unique_ptr<TSearchControl> FControl;
    TSearchOutcome FOutcome;
    std::thread FWorker;
    uint64_t FGeneration = 0;
    bool FRunning = false;
    QObject FContext; // receives the worker's end on the window's thread
    QTimer FProgressTimer;
};
