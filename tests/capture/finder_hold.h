// Holds the board locator's first finder run on its worker thread, through the
// locator's seam, until the test releases it or the run is stopped; later runs
// pass at once. OnHeld is heard on the application's thread once the run is
// held, from the event loop the locator's caller waits in: a timer there looks
// for the held state under the hold's own mutex, which ThreadSanitizer sees
// (a call queued from the worker would pass through Qt's, which it does not).
#pragma once

#include "capture/board_locator.h"

#include <QTimer>

#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <stop_token>

class TFinderHold {
public:
    enum class TState : uint8_t {
        Waiting,  // no run yet
        Held,     // the first run waits
        Stopped,  // it ended by its stop: it was cancelled
        Released, // it went on when the test let it
        Hung,     // nobody stopped or released it within HangMs
    };
    // Far longer than any test waits for a held run to be stopped: only a run
    // that nobody ends reaches it, and the test then fails rather than hangs.
    static constexpr std::chrono::milliseconds HangMs{120000};
    // How often the application's thread looks whether the run is held.
    static constexpr int HeldCheckMs = 5;

    TFinderHold() {
        TBoardLocator::BeforeFind = [this](std::stop_token Stop) { Hold(std::move(Stop)); };
        FHeldCheck.setInterval(HeldCheckMs);
        QObject::connect(&FHeldCheck, &QTimer::timeout, [this] {
            if (State() != TState::Held) return;
            FHeldCheck.stop();
            if (OnHeld) OnHeld();
        });
        FHeldCheck.start();
    }
    ~TFinderHold() {
        Release();
        TBoardLocator::BeforeFind = nullptr;
    }
    TFinderHold(const TFinderHold&) = delete;
    TFinderHold& operator=(const TFinderHold&) = delete;

    // Lets the held run go on, and every later one pass.
    void Release() {
        const std::lock_guard lock(FMutex);
        FReleased = true;
        FChanged.notify_all();
    }
    TState State() const {
        const std::lock_guard lock(FMutex);
        return FState;
    }
    std::function<void()> OnHeld;

private:
    void Hold(std::stop_token Stop) {
        std::unique_lock lock(FMutex);
        if (FState != TState::Waiting) return;
        FState = TState::Held;
        FChanged.wait_for(lock, Stop, HangMs, [this] { return FReleased; });
        FState = FReleased               ? TState::Released
                 : Stop.stop_requested() ? TState::Stopped
                                         : TState::Hung;
    }

    mutable std::mutex FMutex;
    std::condition_variable_any FChanged;
    TState FState = TState::Waiting;
    bool FReleased = false;
    QTimer FHeldCheck;
};
