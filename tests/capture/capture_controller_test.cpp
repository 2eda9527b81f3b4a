// The capture road's screen arithmetic for capture points anywhere in the int32
// range, as config.ini may hold them, over a grabber that records what it is
// asked for and shows white wherever it is asked.
#include "capture/capture_controller.h"

#include <gtest/gtest.h>

#include <QColor>

#include <climits>
#include <vector>

namespace {

class TFakeGrabber : public TScreenGrabber {
public:
    explicit TFakeGrabber(std::vector<TRect32>& Asked) : FAsked(Asked) {}
    TGrabResult Grab(const TRect32& Rect) override {
        FAsked.push_back(Rect);
        QImage picture = BlackPicture(Rect);
        picture.fill(Qt::white);
        return {picture, {}};
    }

private:
    std::vector<TRect32>& FAsked;
};

class CaptureController : public ::testing::Test {
protected:
    TTable Table;
    TResultTree Tree;
    TzbxOptions Options{"unused.ini"};
    TzbxRecognition Recognition;
    std::vector<TRect32> Asked;
    TCaptureController Controller{Table, Tree, Options, Recognition,
                                  std::make_unique<TFakeGrabber>(Asked)};
};

constexpr int Side = RecogAreaSize;

// The square of Size pixels from Corner, built from its corners: the
// constructor from a size overflows for a square that ends at INT32_MAX.
QRect Square(QPoint Corner, int Size) {
    return QRect(Corner, Corner + QPoint(Size - 1, Size - 1));
}

TEST_F(CaptureController, GrabsTheAreaAtAnyCapturePoint) {
    struct TCase {
        int32_t X, Y;
        TRect32 Asked;
        int White; // columns and rows of the picture within the int32 range
    };
    const TCase cases[] = {
        {10, 20, {10, 20, 10 + Side, 20 + Side}, Side},
        {-40, -5, {-40, -5, -40 + Side, -5 + Side}, Side},
        {INT32_MIN, INT32_MIN, {INT32_MIN, INT32_MIN, INT32_MIN + Side, INT32_MIN + Side}, Side},
        {INT32_MAX - Side,
         INT32_MAX - Side,
         {INT32_MAX - Side, INT32_MAX - Side, INT32_MAX, INT32_MAX},
         Side},
        // The part past the largest coordinate is on no monitor: black.
        {INT32_MAX - 100,
         INT32_MAX - 100,
         {INT32_MAX - 100, INT32_MAX - 100, INT32_MAX, INT32_MAX},
         100},
        {INT32_MAX, INT32_MAX, {INT32_MAX, INT32_MAX, INT32_MAX, INT32_MAX}, 0},
    };
    for (const TCase& c : cases) {
        Asked.clear();
        Controller.ReadBoardAt(c.X, c.Y);
        ASSERT_EQ(Asked.size(), 1u) << c.X;
        EXPECT_EQ(Asked[0], c.Asked) << c.X;
        const QImage& grab = Controller.LastGrab();
        ASSERT_EQ(grab.size(), QSize(Side, Side)) << c.X;
        for (int i : {0, c.White - 1, c.White, Side - 1}) {
            if (i < 0 || i >= Side) continue;
            const QRgb expected = i < c.White ? qRgb(255, 255, 255) : qRgb(0, 0, 0);
            EXPECT_EQ(grab.pixel(i, i), expected) << c.X << " at " << i;
        }
    }
}

TEST_F(CaptureController, OverlayLiesOnTheCapturePointAndInsideTheIntRange) {
    constexpr int firstCell = 7, size = 338;
    struct TCase {
        int32_t X, Y;
        QPoint Corner;
    };
    const TCase cases[] = {
        {10, 10, {3, 3}},
        {-3, 2000, {-10, 1993}},
        {INT32_MIN + firstCell,
         INT32_MAX - size + 1 + firstCell,
         {INT32_MIN, INT32_MAX - size + 1}},
        {INT32_MIN, INT32_MAX, {INT32_MIN, INT32_MAX - size + 1}},
    };
    for (const TCase& c : cases) {
        const QRect area = TCaptureController::OverlayArea(c.X, c.Y, firstCell, size);
        EXPECT_EQ(area, Square(c.Corner, size)) << c.X << ", " << c.Y;
    }
}

// Every position under an overlay at either end of the range is tried, all
// cut from one grab of the overlay's area, which ends at the largest
// coordinate at most.
TEST_F(CaptureController, SearchesUnderAnOverlayAtTheEndsOfTheRange) {
    constexpr int size = 338, positions = size - Side + 1;
    for (const QPoint corner :
         {QPoint(INT32_MIN, INT32_MIN), QPoint(INT32_MAX - size + 1, INT32_MAX - size + 1)}) {
        Asked.clear();
        int tried = 0;
        TCaptureController::TPointSearchHooks hooks;
        hooks.Continue = [&](int Tried) { return (tried = Tried) > 0; };
        hooks.Confirm = [](const TBoardCells&) { return false; };
        EXPECT_FALSE(Controller.SearchCapturePoint(Square(corner, size), hooks));
        EXPECT_EQ(tried, positions * positions) << corner.x();
        ASSERT_EQ(Asked.size(), 1u) << corner.x();
        const TRect32 expected{corner.x(), corner.y(),
                               int32_t(std::min<int64_t>(int64_t(corner.x()) + size, INT32_MAX)),
                               int32_t(std::min<int64_t>(int64_t(corner.y()) + size, INT32_MAX))};
        EXPECT_EQ(Asked.front(), expected) << corner.x();
    }
}

} // namespace
