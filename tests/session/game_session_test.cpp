// The game session without a window: what a capture tells, which cell edits
// it takes, and the settings its tree searches with.
#include "session/game_session.h"

#include "tests/capture/finder_hold.h"
#include "tests/engine/test_boards.h"
#include "tests/support/temp_folder.h"
#include "tests/ui/data_folder.h"

#include <QColor>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

namespace {

// A screen of one colour, or a desktop without a way to read the screen.
class TPlainGrabber : public TScreenGrabber {
public:
    explicit TPlainGrabber(bool Fails) : FFails(Fails) {}
    TGrabResult Grab(const TRect32& Rect) override {
        if (FFails) return GrabFailure(QStringLiteral("no portal"));
        QImage picture = BlackPicture(Rect);
        picture.fill(Qt::white);
        return {picture, {}};
    }

private:
    bool FFails;
};

// A white screen whose grabs warn, and ask Probe at each grab.
class TProbeGrabber : public TScreenGrabber {
public:
    explicit TProbeGrabber(std::function<void()> Probe) : FProbe(std::move(Probe)) {}
    TGrabResult Grab(const TRect32& Rect) override {
        FProbe();
        QImage picture = BlackPicture(Rect);
        picture.fill(Qt::white);
        return {picture, {}, QStringLiteral("file left behind")};
    }

private:
    std::function<void()> FProbe;
};

class GameSession : public testing::Test {
protected:
    void SetUp() override {
        Session = std::make_unique<TGameSession>(
            CopyDataFolder(FDir).toStdString(),
            [this](const std::string& Message) { LoadErrors.push_back(Message); });
        Session->LoadSettings();
        ASSERT_TRUE(LoadErrors.empty()) << LoadErrors.front();
    }

    const TTempFolder FDir{"zarbix_session"};
    std::vector<std::string> LoadErrors;
    std::unique_ptr<TGameSession> Session;
};

// An installed program whose user folder holds a broken mask and a setting out
// of range starts with the shipped mask and tells both, naming file and key.
TEST(GameSessionStart, BrokenUserFilesAreToldAndTheShippedOnesUsed) {
    const TTempFolder shipped("zarbix_session_shipped"), user("zarbix_session_user");
    const TDataPaths paths{CopyDataFolder(shipped).toStdString() + "/", user.Path().string() + "/"};
    WriteText(user / "mask_gem_blue.bmp", "BM");
    WriteText(user / ConfigFileName, "[main]\ncapture_x=-2147483648\n");
    std::vector<std::string> loadErrors;
    TGameSession session(paths, [&](const std::string& Message) { loadErrors.push_back(Message); });
    session.LoadSettings();
    EXPECT_TRUE(loadErrors.empty());
    EXPECT_EQ(session.Options().CaptureX, -MaxScreenCoordinate);
    EXPECT_TRUE(session.Graphics().FMaskGemBlue ==
                QImage(QString::fromStdString(paths.ShippedPath("mask_gem_blue.bmp")))
                    .convertToFormat(QImage::Format_RGB32));
    std::vector<std::string> problems;
    for (const TLoadProblem& problem : session.LoadProblems())
        problems.push_back(DescribeLoadProblem(problem));
    ASSERT_EQ(problems.size(), 2u);
    EXPECT_EQ(problems[0].rfind("Cannot load " + paths.UserPath("mask_gem_blue.bmp") + ": ", 0), 0u)
        << problems[0];
    EXPECT_EQ(problems[1].rfind(paths.UserPath(ConfigFileName) + ": [main] capture_x=", 0), 0u)
        << problems[1];
}

TEST_F(GameSession, ACaptureTellsWhatHappenedAndKeepsTheBoardWhenNothingWasRead) {
    struct TCase {
        const char* Name;
        bool GrabFails;
        bool Locate;
        bool Read;
        std::vector<TCaptureNote> Notes;
        bool Grabbed; // a picture to teach from
        // The search for the board on the screen is cancelled as it runs:
        // whether there is a board is not known, and nothing is said.
        bool Cancel = false;
    } const cases[] = {
        {"grab fails", true, true, false, {TCaptureNote::GrabFailed}, false},
        {"no board anywhere", false, true, false, {TCaptureNote::NoBoard}, true},
        {"search cancelled", false, true, false, {}, true, true},
        // An area taken as placed is read as it is, board or not.
        {"area read as placed", false, false, true, {}, true},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        Session->SetGrabber(std::make_unique<TPlainGrabber>(c.GrabFails));
        std::optional<TFinderHold> hold;
        if (c.Cancel) hold.emplace().OnHeld = [this] { EXPECT_TRUE(Session->CancelBoardSearch()); };
        const TCaptureReport report = Session->Capture(c.Locate, {});
        if (hold) {
            EXPECT_EQ(hold->State(), TFinderHold::TState::Stopped);
        }
        EXPECT_EQ(report.Outcome.Cancelled, c.Cancel);
        EXPECT_EQ(report.Outcome.Read, c.Read);
        EXPECT_EQ(report.Notes, c.Notes);
        EXPECT_EQ(report.GrabError.isEmpty(), !c.GrabFails) << report.GrabError.toStdString();
        EXPECT_EQ(report.CaptureX, Session->Options().CaptureX);
        EXPECT_EQ(report.CaptureY, Session->Options().CaptureY);
        EXPECT_EQ(Session->HasCapture(), c.Grabbed);
    }
}

// The search of the board before stops as a capture starts, not when its new
// board is shown, so that it does not compete with the readings; a capture
// that reads nothing keeps the board and searches it again.
TEST_F(GameSession, ACaptureStopsTheSearchBeforeItsFirstGrab) {
    const struct {
        const char* Name;
        bool Locate;
        bool Read;
    } cases[] = {
        {"no board anywhere", true, false},
        {"area read as placed", false, true},
    };
    // A deep search of a board with many moves: seconds of work.
    Session->Options().SetLevel(9);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        int grabs = 0, searchedDuring = 0;
        Session->SetGrabber(std::make_unique<TProbeGrabber>([&] {
            ++grabs;
            searchedDuring += Session->SearchRunning();
        }));
        Session->SetBoard(SampleBoard());
        ASSERT_TRUE(Session->SearchRunning());
        const TCaptureReport report = Session->Capture(c.Locate, {});
        EXPECT_EQ(report.Outcome.Read, c.Read);
        EXPECT_GT(grabs, 0);
        EXPECT_EQ(searchedDuring, 0) << "the old search ran through the grabs";
        EXPECT_EQ(Session->Table().Cells, SampleBoard());
        // A new board is searched once the window shows it; the kept one now.
        EXPECT_EQ(Session->SearchRunning(), !c.Read);
        // The grab's warning is told last.
        ASSERT_FALSE(report.Notes.empty());
        EXPECT_EQ(report.Notes.back(), TCaptureNote::GrabWarning);
        EXPECT_EQ(report.GrabWarning, QStringLiteral("file left behind"));
        Session->CancelSearch();
    }
}

TEST_F(GameSession, CellEditsTakeOnlyCellsAndMultipliersThereAre) {
    struct TCase {
        int Col, Row, Count;
        bool Taken;
    } const counts[] = {
        {1, 1, 3, true},  {6, 6, 5, true},  {6, 6, 1, true},  {0, 1, 3, false},
        {1, 7, 3, false}, {1, 1, 2, false}, {1, 1, 0, false},
    };
    for (const TCase& c : counts) {
        SCOPED_TRACE(testing::Message() << c.Col << "," << c.Row << " x" << c.Count);
        const TBoardCells before = Session->Table().Cells;
        EXPECT_EQ(Session->SetCellCount(c.Col, c.Row, c.Count), c.Taken);
        if (c.Taken)
            EXPECT_EQ(Session->Table().Cells[CellIndex(c.Col, c.Row)].Count, c.Count);
        else
            EXPECT_EQ(Session->Table().Cells, before);
    }
    EXPECT_FALSE(Session->SetCellKind(7, 1, gkRed));
    EXPECT_FALSE(Session->HoldsPosition());
    EXPECT_TRUE(Session->SetCellKind(6, 6, gkSkull));
    EXPECT_EQ(Session->Table().Cells[CellIndex(6, 6)].Kind, gkSkull);
    EXPECT_TRUE(Session->HoldsPosition());
    // Every edit searches the board again.
    EXPECT_TRUE(Session->SearchRunning());
    EXPECT_TRUE(Session->CancelSearch());
    EXPECT_FALSE(Session->CancelSearch());
}

TEST_F(GameSession, TheTreeSearchesWithTheSettingsAsTheyAreNow) {
    TzbxOptions& options = Session->Options();
    options.SetRedPoints(77);
    options.SetTurnPoints(-3);
    options.SetCombos(MoveKindBit(mkExchange) | MoveKindBit(mkShift));
    options.SetDisplay(options.Display | ShowItemBit(siBlood));
    const TSearchConfig& config = Session->Tree().Config();
    EXPECT_EQ(config.Points.Red, 77);
    EXPECT_EQ(config.Points.Turn, -3);
    EXPECT_EQ(config.Combos, MoveKindBit(mkExchange) | MoveKindBit(mkShift));
    EXPECT_TRUE(config.RedMajority);
    options.SetDisplay(options.Display & TShowItems(~ShowItemBit(siBlood)));
    EXPECT_FALSE(Session->Tree().Config().RedMajority);
    // Nothing to replay without a result.
    EXPECT_TRUE(Session->ReplaySteps(TResultTree::NoNode).empty());
}

} // namespace
