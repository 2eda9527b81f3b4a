// The replay of one move on the board picture: the board after the move and
// after every step of its resolution, one snapshot a step. The player owns
// the snapshots and the clock; whoever shows the replay draws what it hands
// over. Runs on the user-interface thread.
#pragma once

#include "engine/board.h"

#include <QTimer>

#include <functional>
#include <vector>

class TReplayPlayer {
public:
    // One snapshot a second: slow enough to follow each fall and match.
    static constexpr int StepInterval = 1000;
    // The step reported when the replay ends (played out or stopped).
    static constexpr int NoStep = -1;

    // Interval: the time between two snapshots, in milliseconds.
    explicit TReplayPlayer(int Interval = StepInterval);

    // Draws one snapshot; called on every step.
    std::function<void(const TBoardCells& Snapshot)> OnDraw;
    // Now showing snapshot Step (from 0), or NoStep once the clock has stopped.
    std::function<void(int Step)> OnStep;

    // Plays Steps from the first. A replay already running goes on ticking and
    // shows the new steps from its next tick; otherwise the first comes after
    // one interval.
    void Play(std::vector<TBoardCells> Steps);
    // Stops the clock and forgets the steps. True when a replay was running,
    // whose last snapshot the caller may now draw over.
    bool Stop();

    bool Running() const { return FTimer.isActive(); }
    int Interval() const { return FTimer.interval(); }
    // The steps being played, kept after the last one was shown.
    const std::vector<TBoardCells>& Steps() const { return FSteps; }
    // The next step to show; Steps().size() once all were shown.
    int Next() const { return FNext; }

private:
    void Tick();
    void Stopped();

    QTimer FTimer;
    std::vector<TBoardCells> FSteps;
    int FNext = 0;
};
