// The search runner as the window drives it: a finished search's tree reaches
// the shown tree on the window's thread, and a cancel or a new start keeps the
// old search's results out. Built under ThreadSanitizer as well.
#include "capture/search_runner.h"
#include "tests/engine/test_boards.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QEventLoop>
#include <QThread>
#include <QTimer>

#include <system_error>
#include <vector>

namespace {

// Far longer than any search here takes, even on a busy machine; only a
// search that never ends reaches it.
constexpr int HangMs = 300000;
// The deep searches are cancelled early; should one run on, it stops here.
constexpr size_t DeepBytes = size_t(400) << 20;

TSearchConfig AllKinds() {
    TSearchConfig config;
    config.Combos = 0x1F;
    config.Points = TPoints{10, 10, 10, 20, 200};
    return config;
}

class SearchRunnerTest : public ::testing::Test {
protected:
    void SetUp() override {
        FRunner.OnFinished = [this](const TSearchOutcome& Outcome) {
            FFinished.push_back(Outcome);
            EXPECT_EQ(QThread::currentThread(), qApp->thread());
            FLoop.quit();
        };
        FRunner.OnProgress = [this](const TSearchRunner::TProgress& Progress) {
            EXPECT_EQ(QThread::currentThread(), qApp->thread());
            if (Progress.Filed > 0) FLoop.quit();
        };
        FShown.Listener.BeginReset = [] { EXPECT_EQ(QThread::currentThread(), qApp->thread()); };
    }
    // Runs the window's event loop until a handler above quits it.
    void RunLoop() {
        QTimer hang;
        hang.setSingleShot(true);
        QObject::connect(&hang, &QTimer::timeout, &FLoop, [this] {
            ADD_FAILURE() << "nothing heard of the search";
            FLoop.quit();
        });
        hang.start(HangMs);
        FLoop.exec();
    }
    void WaitForFinish() {
        const size_t before = FFinished.size();
        while (FFinished.size() == before && !HasFatalFailure() && !HasNonfatalFailure()) RunLoop();
    }
    static uint32_t ReferenceCount(const TBoardCells& Cells, int32_t Level) {
        TResultTree reference;
        reference.SetConfig(AllKinds());
        reference.RestartSearch(Cells, Level);
        return reference.ResultCount();
    }

    TResultTree FShown;
    TSearchRunner FRunner{FShown};
    std::vector<TSearchOutcome> FFinished;
    QEventLoop FLoop;
};

TEST_F(SearchRunnerTest, AFinishedSearchReplacesTheShownTree) {
    const TBoardCells cells = SampleBoard();
    FRunner.Start(cells, 3, AllKinds(), SIZE_MAX, 2);
    EXPECT_TRUE(FRunner.Running());
    WaitForFinish();
    ASSERT_EQ(FFinished.size(), 1u);
    EXPECT_EQ(FFinished[0].End, TSearchEnd::Complete);
    EXPECT_FALSE(FRunner.Running());
    EXPECT_EQ(FShown.ResultCount(), ReferenceCount(cells, 3));
    EXPECT_EQ(FRunner.Progress().Filed, FShown.ResultCount());

    // A byte limit cuts the next search, which says where.
    FRunner.Start(cells, 6, AllKinds(), 1 << 20, 2);
    WaitForFinish();
    ASSERT_EQ(FFinished.size(), 2u);
    EXPECT_EQ(FFinished[1].End, TSearchEnd::Cut);
    EXPECT_GE(FFinished[1].CutDepth, 2);
    EXPECT_GT(FShown.ResultCount(), 0u);
}

TEST_F(SearchRunnerTest, ACancelOrANewStartKeepsTheOldSearchOut) {
    const TBoardCells deep = SampleBoard();
    std::mt19937 rng(3);
    const TBoardCells small = RandomBoardWithoutLines(rng);
    // Cancelled once it has filed something: nothing reaches the shown tree.
    FRunner.Start(deep, 9, AllKinds(), DeepBytes, 2);
    RunLoop();
    ASSERT_TRUE(FRunner.Running()) << "the deep search ended before the cancel";
    FRunner.Cancel();
    EXPECT_FALSE(FRunner.Running());
    EXPECT_EQ(FShown.NodeCount(), 0u);
    // Started again at once, twice: only the last search is heard and shown.
    FRunner.Start(deep, 9, AllKinds(), DeepBytes, 2);
    FRunner.Start(small, 2, AllKinds(), SIZE_MAX, 2);
    WaitForFinish();
    ASSERT_EQ(FFinished.size(), 1u);
    EXPECT_EQ(FFinished[0].End, TSearchEnd::Complete);
    EXPECT_EQ(FShown.ResultCount(), ReferenceCount(small, 2));
    // The cancelled searches' end notices, queued or not, change nothing.
    QCoreApplication::processEvents();
    EXPECT_EQ(FFinished.size(), 1u);
    EXPECT_EQ(FShown.ResultCount(), ReferenceCount(small, 2));
}

TEST_F(SearchRunnerTest, NoThreadToSearchOnEndsTheSearchAsCut) {
    struct TNoThreads {
        TNoThreads() {
            TSearchRunner::BeforeWorker = [] {
                throw std::system_error(
                    std::make_error_code(std::errc::resource_unavailable_try_again));
            };
        }
        ~TNoThreads() { TSearchRunner::BeforeWorker = nullptr; }
    };
    const TBoardCells cells = SampleBoard();
    {
        TNoThreads noThreads;
        FRunner.Start(cells, 3, AllKinds(), SIZE_MAX, 2);
    }
    WaitForFinish();
    ASSERT_EQ(FFinished.size(), 1u);
    EXPECT_EQ(FFinished[0].End, TSearchEnd::Cut);
    EXPECT_EQ(FFinished[0].CutDepth, 1);
    EXPECT_FALSE(FRunner.Running());
    EXPECT_EQ(FShown.NodeCount(), 0u);
    // The next search, with threads to be had, runs as ever.
    FRunner.Start(cells, 3, AllKinds(), SIZE_MAX, 2);
    WaitForFinish();
    ASSERT_EQ(FFinished.size(), 2u);
    EXPECT_EQ(FFinished[1].End, TSearchEnd::Complete);
    EXPECT_EQ(FShown.ResultCount(), ReferenceCount(cells, 3));
}

} // namespace
