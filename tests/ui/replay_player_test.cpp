// The replay player's steps, their order, a replay replaced while it runs and
// a stop, on a short clock.
#include "tests/engine/test_boards.h"
#include "ui/replay_player.h"

#include <QEventLoop>
#include <QTimer>

#include <gtest/gtest.h>

#include <random>
#include <vector>

namespace {

// Long enough for any tick on a busy machine; only a hung clock meets it.
constexpr int GiveUpMs = 30000;

// The same seed gives the same boards again, so different seeds keep two replays apart in the log.
std::vector<TBoardCells> Steps(int Count, unsigned Seed) {
    std::mt19937 rng(Seed);
    std::vector<TBoardCells> steps;
    for (int i = 0; i < Count; ++i) steps.push_back(RandomBoard(rng));
    return steps;
}

// A player on a 1 ms clock that logs what it draws and the steps it reports.
struct TPlayerLog {
    TReplayPlayer Player{1};
    std::vector<TBoardCells> Drawn;
    std::vector<int> Reported;
    QEventLoop Loop;

    // Both callbacks hold this, so a log has to stay where it was built.
    TPlayerLog() {
        Player.OnDraw = [this](const TBoardCells& Snapshot) { Drawn.push_back(Snapshot); };
        Player.OnStep = [this](int Step) {
            Reported.push_back(Step);
            if (Step == TReplayPlayer::NoStep) Loop.quit();
        };
    }
    // Runs the events until the player reports its end.
    void WaitForEnd() {
        // The loop is the timer's context object, so a timer still pending when the log is
        // destroyed goes with it.
        QTimer::singleShot(GiveUpMs, &Loop, &QEventLoop::quit);
        Loop.exec();
        // Tells a real end from the timer's quit. A failure returns from this helper only; the
        // calling test goes on.
        ASSERT_FALSE(Player.Running()) << "the replay never ended";
    }
};

TEST(ReplayPlayer, ShowsEveryStepInOrderThenStopsWithTheLastKept) {
    EXPECT_EQ(TReplayPlayer().Interval(), TReplayPlayer::StepInterval);
    for (const int count : {0, 1, 4}) {
        SCOPED_TRACE(count);
        TPlayerLog log;
        const std::vector<TBoardCells> steps = Steps(count, 7);
        log.Player.Play(steps);
        // Even an empty replay is still running after Play. Its end has to come from a later tick,
        // because a quit before exec would be lost.
        EXPECT_TRUE(log.Player.Running());
        EXPECT_EQ(log.Player.Next(), 0);
        log.WaitForEnd();
        EXPECT_EQ(log.Drawn, steps);
        std::vector<int> expected;
        for (int i = 0; i < count; ++i) expected.push_back(i);
        expected.push_back(TReplayPlayer::NoStep);
        EXPECT_EQ(log.Reported, expected);
        EXPECT_EQ(log.Player.Steps(), steps);
        // Next ends one past the last step: 4 after steps 0 to 3, and 0 for an empty replay.
        EXPECT_EQ(log.Player.Next(), count);
    }
}

TEST(ReplayPlayer, ANewMoveWhileOneRunsPlaysFromItsFirstStepOnTheSameClock) {
    TPlayerLog log;
    const std::vector<TBoardCells> first = Steps(3, 1), second = Steps(2, 2);
    log.Player.OnStep = [&](int Step) {
        log.Reported.push_back(Step);
        // Both replays report a step 0. The draw comes before its report, so the count is 1 at the
        // first and 2 at the second; without this check the second replay would restart itself
        // again and again.
        if (Step == 0 && log.Drawn.size() == 1) log.Player.Play(second);
        if (Step == TReplayPlayer::NoStep) log.Loop.quit();
    };
    log.Player.Play(first);
    log.WaitForEnd();
    EXPECT_EQ(log.Drawn, (std::vector<TBoardCells>{first[0], second[0], second[1]}));
    // The replaced replay reports no end of its own, so NoStep appears once.
    EXPECT_EQ(log.Reported, (std::vector<int>{0, 0, 1, TReplayPlayer::NoStep}));
}

TEST(ReplayPlayer, AStopEndsARunningReplayOnceAndForgetsItsSteps) {
    TPlayerLog log;
    EXPECT_FALSE(log.Player.Stop()) << "nothing was running";
    EXPECT_TRUE(log.Reported.empty());

    log.Player.OnStep = [&](int Step) {
        log.Reported.push_back(Step);
        if (Step == 1) log.Loop.quit();
    };
    log.Player.Play(Steps(5, 3));
    // WaitForEnd does not fit here, since the player must still be running when the loop quits.
    QTimer::singleShot(GiveUpMs, &log.Loop, &QEventLoop::quit);
    log.Loop.exec();
    ASSERT_EQ(log.Reported, (std::vector<int>{0, 1}));

    EXPECT_TRUE(log.Player.Stop());
    EXPECT_FALSE(log.Player.Running());
    EXPECT_TRUE(log.Player.Steps().empty());
    // No event loop runs after Stop, so the end must be reported before Stop returns.
    EXPECT_EQ(log.Reported, (std::vector<int>{0, 1, TReplayPlayer::NoStep}));
    EXPECT_FALSE(log.Player.Stop());
    EXPECT_EQ(log.Drawn.size(), 2u);
}

} // namespace
