// The search in the background as a user meets it: the window answers while a
// deep search runs, shows its progress, and Escape, a new board or closing the
// window stop it with nothing of it reaching the tree; a search that runs out
// of its memory limit says where the tree was cut.
#include "capture/capture_controller.h"
#include "settings/options.h"
#include "tests/engine/test_boards.h"
#include "tests/ui/window_fixture.h"

#include <QAbstractItemModel>
#include <QElapsedTimer>
#include <QLabel>
#include <QTreeView>

namespace {

class BackgroundSearchTest : public WindowTest {
protected:
    // A search that runs for many seconds: depth 9, every kind, within 400 MB,
    // on a board with many moves (the sample board's whole depth-9 tree is
    // filed in a fifth of a second).
    static TBoardCells DeepBoard() {
        TBoardCells cells{};
        std::string error;
        EXPECT_TRUE(ReadBoardFile(ZARBIX_SOURCE_DIR "/bench/boards/full-a.txt", cells, error))
            << error;
        return cells;
    }
    void StartDeepSearch() {
        if (Form->Session().Options().MemoryLimit == 0) Form->Session().Options().MemoryLimit = 400;
        Form->Session().Options().SetCombos(0x1F);
        Form->Session().Options().SetLevel(9);
        Form->ShowCapturedBoard(DeepBoard());
        ASSERT_TRUE(Form->SearchRunning());
    }
    void ExpectNothingShown() {
        EXPECT_EQ(Form->Session().Tree().NodeCount(), 0u);
        EXPECT_EQ(Form->Ui.TreeView->model()->rowCount(), 0);
    }
};

TEST_F(BackgroundSearchTest, WindowAnswersAndShowsProgressWhileASearchRuns) {
    StartDeepSearch();
    // The event loop keeps turning: a timer fires on time, and the status line
    // counts the search's progress.
    QElapsedTimer clock;
    clock.start();
    qint64 worstLateness = 0, last = 0;
    X11Test::WaitUntil(
        [&] {
            const qint64 now = clock.elapsed();
            worstLateness = std::max(worstLateness, now - last);
            last = now;
            return Form->Ui.LabelStatus->text().startsWith(QStringLiteral("Поиск: "));
        },
        5000);
    EXPECT_TRUE(Form->Ui.LabelStatus->text().contains(QStringLiteral(" ходов, найдено ")))
        << Form->Ui.LabelStatus->text().toStdString();
    EXPECT_TRUE(Form->SearchRunning()) << "the search ended before the check";
    EXPECT_LT(worstLateness, 1000) << "the window's thread was held";
    ExpectNothingShown();
}

TEST_F(BackgroundSearchTest, EscapeANewBoardOrClosingStopsTheSearch) {
    struct TCase {
        const char* Name;
        std::function<void()> Stop;
    } const cases[] = {
        {"Escape",
         [] {
             X11Test::Xdo({QStringLiteral("key"), QStringLiteral("Escape")});
         }},
        {"a changed setting",
         [this] { Form->Session().Options().SetLevel(2), Form->RestartSearch(); }},
        {"closing the window", [this] { Form->close(); }},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        StartDeepSearch();
        X11Test::Idle(200);
        ASSERT_TRUE(Form->SearchRunning());
        c.Stop();
        if (Form->isVisible() && Form->Session().Options().Level == 9) {
            ASSERT_TRUE(X11Test::WaitUntil([&] { return !Form->SearchRunning(); }));
            EXPECT_EQ(Form->Ui.LabelStatus->text(), QStringLiteral("Поиск прерван"));
        }
        WaitForSearch();
        // Whatever the stopped search had filed never reaches the tree.
        X11Test::Idle(300);
        if (Form->Session().Options().Level == 9) {
            ExpectNothingShown();
        } else {
            TResultTree expected;
            expected.SetConfig(Form->Session().Tree().Config());
            expected.RestartSearch(Form->Session().Table().Cells, 2);
            EXPECT_EQ(Form->Session().Tree().ResultCount(), expected.ResultCount());
            EXPECT_EQ(Form->Ui.TreeView->model()->rowCount(),
                      expected.ChildCount(TResultTree::NoNode));
        }
        if (!Form->isVisible()) Form->show();
    }
}

TEST_F(BackgroundSearchTest, AMemoryLimitCutsTheTreeAndSaysWhere) {
    Form->Session().Options().MemoryLimit = 1; // megabytes
    StartDeepSearch();
    WaitForSearch();
    const QString status = Form->Ui.LabelStatus->text();
    EXPECT_TRUE(status.startsWith(QStringLiteral("Не хватило памяти: дерево обрезано на глубине ")))
        << status.toStdString();
    EXPECT_GT(Form->Session().Tree().ResultCount(), 0u) << "a cut tree keeps what it filed";
    EXPECT_GT(Form->Ui.TreeView->model()->rowCount(), 0);
    EXPECT_LE(Form->Session().Tree().Bytes(), size_t(2) << 20);
    X11Test::Idle(300);
    X11Test::SaveScreenshot(QStringLiteral("search_cut"));
}

} // namespace
