// The board finder off the calling thread: a stop ends the finder on the
// largest patterned desktops with nothing, the locator finds the board on its
// worker (or on the calling thread where no worker can start), and a cancel
// heard in its wait ends the wait and the worker. Built under
// ThreadSanitizer as well.
#include "capture/board_locator.h"
#include "tests/capture/finder_hold.h"
#include "tests/recognition/shipped_recognition.h"
#include "tests/recognition/teaching_boards.h"
#include "tools/desktop/desktop_art.h"

#include <gtest/gtest.h>

#include <QPainter>

#include <cmath>
#include <latch>
#include <system_error>
#include <thread>

namespace {

// The pictures are drawn without scaling: Qt scales large pictures on its
// own thread pool, whose hand-overs ThreadSanitizer cannot see in Qt's
// uninstrumented code.
class BoardLocator : public ShippedRecognitionTest {
protected:
    // Our board at (Left, Top) of Ground, and where its area lies.
    static QImage WithBoard(QImage Ground, int Left, int Top, double& X, double& Y) {
        QPainter(&Ground).drawImage(Left, Top, BoardPicture(RandomBoard(7)));
        X = Left + BoardMargin;
        Y = Top + BoardMargin;
        return Ground;
    }
    static void ExpectAt(const std::optional<TBoardArea>& Found, double X, double Y) {
        ASSERT_TRUE(Found);
        EXPECT_NEAR(Found->X, X, 1.5);
        EXPECT_NEAR(Found->Y, Y, 1.5);
    }
};

// The patterns of 3840 x 2160 on which the finder works longest: checks with
// our board on them (found after reading most of a million cell sides) and
// slots going on everywhere (read up to the finder's bound, then given up).
// A stop requested before the call, or while the finder runs on another
// thread, ends it with nothing and not as given up.
TEST_F(BoardLocator, AStopEndsTheFinderWithNothing) {
    double x = 0, y = 0;
    const struct {
        const char* Name;
        QImage Picture;
        bool Found;
    } pictures[] = {
        {"checks with a board",
         WithBoard(PatternPicture(3840, 2160, pkChecks, 16, 5), 1500, 800, x, y), true},
        {"slots", PatternPicture(3840, 2160, pkSlots, 54, 5), false},
    };
    for (const auto& picture : pictures) {
        SCOPED_TRACE(picture.Name);
        TFinderWork whole;
        EXPECT_EQ(FindBoard(picture.Picture, &whole).has_value(), picture.Found);
        EXPECT_EQ(whole.GaveUp, !picture.Found);

        std::stop_source before;
        before.request_stop();
        TFinderWork work;
        EXPECT_FALSE(FindBoard(picture.Picture, &work, before.get_token()));
        EXPECT_FALSE(work.GaveUp);
        EXPECT_EQ(work.Pairs, 0);

        std::stop_source during;
        std::latch started(1);
        std::optional<TBoardArea> found;
        std::thread finder([&] {
            started.count_down();
            found = FindBoard(picture.Picture, &work, during.get_token());
        });
        started.wait();
        during.request_stop();
        finder.join();
        EXPECT_FALSE(found);
        EXPECT_FALSE(work.GaveUp);
    }
}

// The locator finds what the finder finds, on its worker or, where no thread
// can start, on the calling thread.
TEST_F(BoardLocator, FindsTheBoardOnAWorkerOrWithoutOne) {
    double x = 0, y = 0;
    const QImage desktop = WithBoard(PatternPicture(1600, 900, pkText, 14, 3), 600, 300, x, y);
    for (const bool threads : {true, false}) {
        SCOPED_TRACE(threads ? "on a worker" : "no thread to start");
        if (!threads)
            TBoardLocator::BeforeWorker = [] {
                throw std::system_error(
                    std::make_error_code(std::errc::resource_unavailable_try_again));
            };
        TBoardLocator locator;
        ExpectAt(locator.Find(desktop), x, y);
        EXPECT_FALSE(locator.Cancelled());
        EXPECT_FALSE(locator.Running());
        TBoardLocator::BeforeWorker = nullptr;
    }
}

// A cancel heard while the locator waits (here from the event loop it waits
// in, as a window's close or new capture is heard) ends the wait and stops the
// worker, with nothing found; the next search finds the board.
TEST_F(BoardLocator, ACancelEndsTheWaitAndTheWorker) {
    double x = 0, y = 0;
    const QImage desktop = WithBoard(PatternPicture(1600, 900, pkText, 14, 3), 600, 300, x, y);
    TBoardLocator locator;
    TFinderHold hold;
    bool runningWhenHeld = false;
    hold.OnHeld = [&] {
        runningWhenHeld = locator.Running();
        locator.Cancel();
    };
    EXPECT_FALSE(locator.Find(desktop));
    EXPECT_TRUE(runningWhenHeld);
    EXPECT_TRUE(locator.Cancelled());
    EXPECT_FALSE(locator.Running());
    EXPECT_EQ(hold.State(), TFinderHold::TState::Stopped);

    // A cancel with no search running changes nothing.
    locator.Cancel();
    ExpectAt(locator.Find(desktop), x, y);
    EXPECT_FALSE(locator.Cancelled());
}

} // namespace
