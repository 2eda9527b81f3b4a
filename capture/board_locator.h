// The board finder on a worker thread, waited for asleep: the calling
// (window's) thread runs its event loop meanwhile, so the windows repaint, a
// close is heard, and whatever runs then may cancel the search. One search at
// a time; its thread has ended before Find returns.
#pragma once

#include "recognition/board_finder.h"

#include <QImage>

#include <functional>
#include <optional>
#include <stop_token>

class QEventLoop;

class TBoardLocator {
public:
    TBoardLocator() = default;
    TBoardLocator(const TBoardLocator&) = delete;
    TBoardLocator& operator=(const TBoardLocator&) = delete;

    // The board on Picture (see FindBoard), or nothing; nothing too when the
    // search was cancelled, which Cancelled() then says until the next Find.
    // Picture is read by the worker until Find returns.
    std::optional<TBoardArea> Find(const QImage& Picture);
    // Ends a running Find at once: the worker is asked to stop and the wait
    // ends; Find gives nothing. Nothing happens when none runs.
    void Cancel();
    bool Running() const { return FWait != nullptr; }
    // The last Find was cancelled, or its wait ended with the program's own
    // event loop, before the finder was done.
    bool Cancelled() const { return FCancelled; }

    // Called on the worker thread before the finder, with the search's stop
    // token: a test's seam that holds the search until it is released or
    // cancelled.
    inline static std::function<void(std::stop_token)> BeforeFind;
    // Called on the calling thread before the worker is started: a test's
    // seam that throws stands for a system out of threads.
    inline static std::function<void()> BeforeWorker;

private:
    // The running Find's wait and the stop of its worker.
    QEventLoop* FWait = nullptr;
    std::stop_source FStop{std::nostopstate};
    bool FCancelled = false;
};
