// A capture over a screen that the test draws frame by frame: the board read
// at the capture point until it stands still, found elsewhere on the screen
// at our size or another when the point shows none, and never found where
// there is none or where only this program's own windows show one.
#include "capture/capture_controller.h"
#include "recognition/mask_maker.h"
#include "tests/recognition/shipped_recognition.h"
#include "tests/recognition/teaching_boards.h"
#include "tools/desktop/desktop_art.h"

#include <gtest/gtest.h>

#include <QPainter>

#include <functional>
#include <thread>
#include <vector>

namespace {

constexpr int ScreenWidth = 1600, ScreenHeight = 900;

// How the test's grabber behaves, as a desktop's grabber would.
struct TGrabberKind {
    // Every grab costs a picture of the whole desktop (a portal).
    bool Whole = false;
    // The first grab waits for the desktop, which asks the user meanwhile.
    bool FirstAsks = false;
};

// Serves the asked rectangles of the frame shown now, black off it.
class TFrameGrabber : public TScreenGrabber {
public:
    TFrameGrabber(const std::vector<QImage>& Frames, const size_t& Shown, std::vector<QRect>& Asked,
                  const TGrabberKind& Kind)
        : FFrames(Frames), FShown(Shown), FAsked(Asked), FKind(Kind) {}
    TGrabResult Grab(const TRect32& Rect) override {
        const bool asks = FKind.FirstAsks && FAsked.empty();
        if (asks && OnDesktopWait) OnDesktopWait(true);
        FAsked.emplace_back(QPoint(Rect.Left, Rect.Top), QPoint(Rect.Right - 1, Rect.Bottom - 1));
        const QImage& frame = FFrames[std::min(FShown, FFrames.size() - 1)];
        if (asks && OnDesktopWait) OnDesktopWait(false);
        return {CutPicture(frame, QPoint(0, 0), Rect), {}};
    }
    bool GrabsWholeDesktop() const override { return FKind.Whole; }

private:
    const std::vector<QImage>& FFrames;
    const size_t& FShown;
    std::vector<QRect>& FAsked;
    const TGrabberKind& FKind;
};

TBoardCells Visible(const TBoardCells& Cells) {
    TBoardCells visible;
    for (int i = 0; i < CellCount; ++i) visible[size_t(i)] = VisibleCell(Cells[size_t(i)]);
    return visible;
}

class BoardCapture : public ShippedRecognitionTest {
protected:
    void SetUp() override {
        ShippedRecognitionTest::SetUp();
        // Short pauses; a limit no slow build reaches before the board settles.
        Options.RestCheckMs = 5;
        Options.RestLimitMs = 60000;
        Controller.DesktopArea = [] { return QRect(0, 0, ScreenWidth, ScreenHeight); };
        SetCapturePoint({10, 10});
    }

    // A screen of windows and text with Cells drawn on it at Scale, its
    // recognition area's corner at Corner.
    static QImage Screen(const TBoardCells& Cells, QPoint Corner, double Scale = 1.0,
                         unsigned Seed = 1) {
        const QImage board = ScaledPicture(BoardPicture(Cells), Scale);
        const QPoint place = Corner - QPoint(int(BoardMargin * Scale), int(BoardMargin * Scale));
        QImage screen = DesktopPicture(ScreenWidth, ScreenHeight, dkOffice, Seed, {},
                                       QRect(place, board.size()));
        QPainter(&screen).drawImage(place, board);
        return screen;
    }
    static QImage EmptyScreen(unsigned Seed = 1) {
        return DesktopPicture(ScreenWidth, ScreenHeight, dkOffice, Seed);
    }

    void SetCapturePoint(QPoint Point) {
        Options.SetCaptureX(Point.x());
        Options.SetCaptureY(Point.y());
    }
    QPoint CapturePoint() const { return {Options.CaptureX, Options.CaptureY}; }

    // Each wait lets the time pass and shows the next frame.
    TCaptureOutcome Capture(bool Locate = true, std::vector<QRect> Hidden = {},
                            std::function<bool(bool)> Conceal = {}) {
        Shown = 0;
        Asked.clear();
        TCaptureController::TCaptureHooks hooks;
        hooks.Hidden = std::move(Hidden);
        hooks.ConcealOwnBoard = std::move(Conceal);
        hooks.Wait = [this](int Ms) {
            std::this_thread::sleep_for(std::chrono::milliseconds(Ms));
            ++Shown;
            return true;
        };
        return Controller.CaptureBoard(Locate, hooks);
    }

    std::vector<QImage> Frames;
    size_t Shown = 0;
    std::vector<QRect> Asked;
    TGrabberKind Kind;
    TTable Table;
    TResultTree Tree;
    TzbxOptions Options{testing::TempDir() + "no-such-config.ini"};
    TCaptureController Controller{Table, Tree, Options, Recog,
                                  std::make_unique<TFrameGrabber>(Frames, Shown, Asked, Kind)};
};

// Frames of a cascade: the capture waits until two readings agree, and gives
// the last reading with a word when they never do.
TEST_F(BoardCapture, ReadsUntilTheBoardStandsStill) {
    const QPoint point(10, 10);
    const TBoardCells falling = RandomBoard(1), falling2 = RandomBoard(5), settled = RandomBoard(2);
    const QImage moving = Screen(falling, point), still = Screen(settled, point);

    Frames = {moving, Screen(falling2, point), still};
    TCaptureOutcome outcome = Capture();
    EXPECT_TRUE(outcome.Read);
    EXPECT_FALSE(outcome.Found);
    EXPECT_FALSE(outcome.StillMoving);
    EXPECT_EQ(outcome.Readings, 4);
    EXPECT_EQ(Recog.RecognizedCells, Visible(settled));

    // A board that keeps changing: the limit ends the readings.
    Options.RestLimitMs = 60;
    Frames.clear();
    for (int i = 0; i < 100; ++i) Frames.push_back(i % 2 ? still : moving);
    outcome = Capture();
    EXPECT_TRUE(outcome.Read);
    EXPECT_TRUE(outcome.StillMoving);
    EXPECT_GE(outcome.Readings, 2);
    EXPECT_LT(outcome.Readings, 100);
    // Reading n shows frame n - 1.
    EXPECT_EQ(Recog.RecognizedCells, Visible(outcome.Readings % 2 ? falling : settled));

    // No pause between readings: one reading.
    Options.RestCheckMs = 0;
    Frames = {moving, still};
    outcome = Capture();
    EXPECT_EQ(outcome.Readings, 1);
    EXPECT_EQ(Recog.RecognizedCells, Visible(falling));
}

// The capture point shows no board: the board is found on the screen, read
// there, and its area becomes the capture point; at another size it is read
// at that size from then on.
TEST_F(BoardCapture, FindsTheBoardWhereThePointShowsNone) {
    const TBoardCells cells = RandomBoard(3);
    const QPoint corner(613, 207);
    Frames = {Screen(cells, corner)};
    TCaptureOutcome outcome = Capture();
    EXPECT_TRUE(outcome.Read);
    EXPECT_TRUE(outcome.Found);
    EXPECT_TRUE(outcome.Area.AtOurScale());
    EXPECT_EQ(CapturePoint(), corner);
    EXPECT_EQ(Recog.RecognizedCells, Visible(cells));
    // The next capture reads at the point, with no search of the screen.
    outcome = Capture();
    EXPECT_TRUE(outcome.Read);
    EXPECT_FALSE(outcome.Found);
    EXPECT_EQ(Asked.front(), QRect(corner, QSize(RecogAreaSize, RecogAreaSize)));
    EXPECT_EQ(Recog.RecognizedCells, Visible(cells));

    // At 1.5 times our size.
    SetCapturePoint({10, 10});
    Frames = {Screen(cells, QPoint(300, 120), 1.5)};
    outcome = Capture();
    EXPECT_TRUE(outcome.Found);
    EXPECT_NEAR(outcome.Area.Scale(), 1.5, 0.01);
    EXPECT_NEAR(CapturePoint().x(), 300, 1);
    EXPECT_NEAR(CapturePoint().y(), 120, 1);
    EXPECT_EQ(Recog.RecognizedCells, Visible(cells));
    // The next capture judges the area by the grid, around it, and reads it at
    // its size with no search of the screen.
    outcome = Capture();
    EXPECT_TRUE(outcome.Read);
    EXPECT_FALSE(outcome.Found);
    EXPECT_NEAR(outcome.Area.Scale(), 1.5, 0.01);
    ASSERT_FALSE(Asked.empty());
    EXPECT_TRUE(Asked.front().contains(outcome.Area.Rect()));
    EXPECT_LT(Asked.front().width(), ScreenWidth / 2) << "the area, not the screen";
    EXPECT_EQ(Recog.RecognizedCells, Visible(cells));
}

// A board found at another size whose window then moved, or closed: the grid
// is gone from the area, so the capture looks for it on the screen again
// rather than reading whatever took its place.
TEST_F(BoardCapture, FoundAreaJudgedByTheGrid) {
    const TBoardCells cells = RandomBoard(6), other = RandomBoard(7);
    Frames = {Screen(cells, QPoint(300, 120), 1.25)};
    ASSERT_TRUE(Capture().Found);
    ASSERT_EQ(Recog.RecognizedCells, Visible(cells));

    // Moved, grown a little, with another board on it.
    Frames = {Screen(other, QPoint(820, 260), 1.4, 2)};
    TCaptureOutcome outcome = Capture();
    EXPECT_TRUE(outcome.Read);
    EXPECT_TRUE(outcome.Found);
    EXPECT_NEAR(outcome.Area.Scale(), 1.4, 0.01);
    EXPECT_NEAR(CapturePoint().x(), 820, 1);
    EXPECT_EQ(Recog.RecognizedCells, Visible(other));

    // Moved by a few pixels only: still found again, at its new place.
    Frames = {Screen(other, QPoint(826, 257), 1.4, 2)};
    outcome = Capture();
    EXPECT_TRUE(outcome.Found);
    EXPECT_NEAR(CapturePoint().x(), 826, 1);
    EXPECT_NEAR(CapturePoint().y(), 257, 1);
    EXPECT_EQ(Recog.RecognizedCells, Visible(other));

    // Closed: no board anywhere, nothing read.
    Frames = {EmptyScreen(3)};
    outcome = Capture();
    EXPECT_FALSE(outcome.Read);
    EXPECT_FALSE(outcome.Found);
}

// Nothing is found where no board shows, where only this program's own
// windows show one, or when the capture reads the point as it is.
TEST_F(BoardCapture, NoBoardLeavesThePointAndTheReading) {
    const TBoardCells cells = RandomBoard(4);
    const QPoint corner(700, 300);
    const struct {
        const char* Name;
        QImage Screen;
        std::vector<QRect> Hidden;
    } cases[] = {
        {"a screen without a board", EmptyScreen(5), {}},
        {"our own window",
         Screen(cells, corner),
         {QRect(corner - QPoint(20, 40), QSize(760, 400))}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        Frames = {c.Screen};
        const TCaptureOutcome outcome = Capture(true, c.Hidden);
        EXPECT_FALSE(outcome.Read);
        EXPECT_TRUE(Controller.GrabError().isEmpty());
        EXPECT_EQ(CapturePoint(), QPoint(10, 10));
    }
    // Read as it is: an empty board at the point, the board elsewhere unseen.
    Frames = {Screen(cells, corner)};
    const TCaptureOutcome outcome = Capture(false);
    EXPECT_TRUE(outcome.Read);
    EXPECT_FALSE(outcome.Found);
    EXPECT_TRUE(IsBoardEmpty(Recog.RecognizedCells, false));
    EXPECT_EQ(CapturePoint(), QPoint(10, 10));
}

} // namespace

namespace {

// One look, one grab where each grab is a picture of the whole desktop: the
// point is read and the board found on the same picture, and the reading at
// rest is the second and last grab. Where a small area is cheaper the point
// is grabbed alone first. Only a grab that may search the desktop conceals
// the window's own board, and a picture on which that board came back while
// the desktop asked the user is not searched.
TEST_F(BoardCapture, OneGrabPerLookWhereEachGrabIsTheWholeDesktop) {
    const TBoardCells cells = RandomBoard(6);
    const QPoint corner(613, 207), elsewhere(10, 10);
    const QRect desktop(0, 0, ScreenWidth, ScreenHeight);
    const auto area = [](QPoint Corner) {
        return QRect(Corner, QSize(RecogAreaSize, RecogAreaSize));
    };
    const struct {
        const char* Name;
        TGrabberKind Kind;
        QPoint Point;
        bool Locate;
        std::vector<QRect> Asked;
        std::vector<bool> Concealed;
    } cases[] = {
        {"whole, board away",
         {true, false},
         elsewhere,
         true,
         {desktop, area(corner)},
         {true, false}},
        {"whole, board at the point",
         {true, false},
         corner,
         true,
         {desktop, area(corner)},
         {true, false}},
        {"whole, read as placed", {true, false}, corner, false, {area(corner), area(corner)}, {}},
        {"small, board away",
         {false, false},
         elsewhere,
         true,
         {area(elsewhere), desktop, area(corner)},
         {true, false}},
        {"small, board at the point",
         {false, false},
         corner,
         true,
         {area(corner), area(corner)},
         {}},
        {"whole, the desktop asks first",
         {true, true},
         elsewhere,
         true,
         {desktop, desktop, area(corner)},
         {true, false, true, false}},
    };
    Frames = {Screen(cells, corner)};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        Kind = c.Kind;
        SetCapturePoint(c.Point);
        std::vector<bool> concealed;
        const TCaptureOutcome outcome = Capture(c.Locate, {}, [&](bool Conceal) {
            concealed.push_back(Conceal);
            return true;
        });
        EXPECT_TRUE(outcome.Read);
        EXPECT_EQ(outcome.Found, c.Point != corner);
        EXPECT_EQ(CapturePoint(), corner);
        EXPECT_EQ(Recog.RecognizedCells, Visible(cells));
        EXPECT_EQ(Asked, c.Asked);
        EXPECT_EQ(concealed, c.Concealed);
    }

    // A window that closes while its board is being concealed: no grab.
    Kind = {true, false};
    SetCapturePoint(elsewhere);
    const TCaptureOutcome outcome = Capture(true, {}, [](bool Conceal) { return !Conceal; });
    EXPECT_FALSE(outcome.Read);
    EXPECT_TRUE(Asked.empty());
    EXPECT_EQ(CapturePoint(), elsewhere);
}

} // namespace
