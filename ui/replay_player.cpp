/*
 * Hands out a list of snapshots on a repeating timer: Play loads the list, Tick shows one snapshot
 * at a time, and running out or a Stop during play ends in Stopped, which reports NoStep.
 */
#include "ui/replay_player.h"

#include <utility>

TReplayPlayer::TReplayPlayer(int Interval) {
    FTimer.setInterval(Interval);
    QObject::connect(&FTimer, &QTimer::timeout, &FTimer, [this] { Tick(); });
}

void TReplayPlayer::Play(std::vector<TBoardCells> Steps) {
    FSteps = std::move(Steps);
    FNext = 0;
    if (!FTimer.isActive()) FTimer.start();
}

bool TReplayPlayer::Stop() {
    const bool running = FTimer.isActive();
    FTimer.stop();
    FSteps.clear();
    FNext = 0;
    if (running) Stopped();
    return running;
}

void TReplayPlayer::Tick() {
    // The tick after the last step stops the clock; the last stays shown.
    if (FNext >= int(FSteps.size())) {
        FTimer.stop();
        Stopped();
        return;
    }
    // Advanced before the handlers run, so Next() is already 1 while snapshot 0 is being drawn.
    const int step = FNext++;
    if (OnDraw) OnDraw(FSteps[size_t(step)]);
    if (OnStep) OnStep(step);
}

void TReplayPlayer::Stopped() {
    if (OnStep) OnStep(NoStep);
}
