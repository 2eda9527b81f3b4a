// GrabScreen on the real X server with two monitors of different sizes: a
// window over the whole root shows a pattern that names every pixel, so each
// grabbed pixel shows where it came from.
#include "platform/screen_grab.h"
#include "tests/support/x11_test_env.h"

#include <QGuiApplication>
#include <QPainter>
#include <QScreen>
#include <QWidget>

#include <gtest/gtest.h>

#include <vector>

namespace {

using namespace X11Test;

// Red and green hold the low bytes of X and Y; blue holds bit 7, then X >> 8 shifted by two, then
// Y >> 8. Colours stay distinct while Y is below 1024, so that its high part fits two bits, and X
// below 8192. Pixel (1500, 400) gives red 220, green 144 and blue 0x80 | 5 << 2 | 1 = 0x95. Bit 7
// keeps blue above zero, so no pattern pixel can pass for the black expected off the monitors.
QRgb Pattern(int X, int Y) {
    return qRgb(X & 0xff, Y & 0xff, 0x80 | (X >> 8) << 2 | (Y >> 8));
}

// An override-redirect window over the whole root, painted with Pattern.
class TPatternWindow : public QWidget {
public:
    explicit TPatternWindow(const QRect& Root)
        : QWidget(nullptr, Qt::FramelessWindowHint | Qt::X11BypassWindowManagerHint),
          FPicture(Root.size(), QImage::Format_RGB32) {
        // Pixels are numbered from the window's own corner, so they equal root coordinates only
        // while Root starts at (0, 0).
        for (int Y = 0; Y < FPicture.height(); ++Y)
            for (int X = 0; X < FPicture.width(); ++X) FPicture.setPixel(X, Y, Pattern(X, Y));
        setGeometry(Root);
    }

protected:
    void paintEvent(QPaintEvent*) override { QPainter(this).drawImage(0, 0, FPicture); }

private:
    QImage FPicture;
};

// One pattern window serves the whole suite: it is made before the first test and deleted after
// the last.
class ScreenGrab : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        for (QScreen* Screen : QGuiApplication::screens()) {
            Monitors.push_back(Screen->geometry());
            // Root starts as a null rectangle, which a union ignores, and ends as the box around
            // all monitors; parts of it may lie on no monitor.
            Root |= Screen->geometry();
        }
        Window = new TPatternWindow(Root);
        Window->show();
        // QRect's bottomRight is the last pixel inside, not one past it, so the server can be
        // asked for it.
        const QPoint LastMonitorPixel = Monitors.back().bottomRight();
        // The server shows a window some time after show(), so two far-apart pixels are polled.
        // The outcome is only recorded here, and SetUp turns it into a failure.
        Shown = WaitUntil([&] {
            return ScreenPixel(3, 4) == Pattern(3, 4) &&
                   ScreenPixel(LastMonitorPixel.x(), LastMonitorPixel.y()) ==
                       Pattern(LastMonitorPixel.x(), LastMonitorPixel.y());
        });
        SaveScreenshot("screen_grab_pattern");
    }
    static void TearDownTestSuite() { delete Window; }

    // A fatal failure here makes gtest skip the test's body, so no grab is compared with a desktop
    // that lacks the pattern.
    void SetUp() override {
        ASSERT_EQ(Monitors.size(), 2u) << "the harness gives two monitors";
        ASSERT_TRUE(Shown) << "the pattern window did not appear";
    }

    static bool OnMonitor(int X, int Y) {
        for (const QRect& Monitor : Monitors)
            if (Monitor.contains(X, Y)) return true;
        return false;
    }

    static inline std::vector<QRect> Monitors;
    static inline QRect Root;
    static inline TPatternWindow* Window = nullptr;
    static inline bool Shown = false;
};

// Every pixel is the pattern where the place is on a monitor, black elsewhere.
TEST_F(ScreenGrab, GrabsWhatEachMonitorShowsAndBlackElsewhere) {
    struct TCase {
        const char* Name;
        TRect32 Rect;
    };
    // Right and Bottom are exclusive: 100 to 421 is 321 pixels wide. The case from 2250 to 2350
    // has 54 columns inside the 2304-pixel root and 46 beyond it.
    const TCase Cases[] = {
        {"board-sized, inside the left monitor", {100, 50, 421, 371}},
        {"across both monitors", {1100, 300, 1500, 500}},
        {"across the gap below the smaller monitor", {1200, 700, 1400, 900}},
        {"partly left of and above the desktop", {-20, -30, 80, 70}},
        {"partly right of the desktop", {2250, 100, 2350, 200}},
        {"wholly on no monitor inside the root", {1400, 800, 1600, 1000}},
        {"wholly outside the root", {3000, 3000, 3010, 3010}},
        {"the whole root", {0, 0, 2304, 1024}},
    };
    for (const TCase& Case : Cases) {
        SCOPED_TRACE(Case.Name);
        const TGrabResult Grab = GrabScreen(Case.Rect);
        ASSERT_TRUE(Grab.Ok()) << qPrintable(Grab.Error);
        EXPECT_TRUE(Grab.Error.isEmpty());
        const QImage& Picture = Grab.Picture;
        ASSERT_EQ(Picture.format(), QImage::Format_RGB32);
        ASSERT_EQ(Picture.size(),
                  QSize(Case.Rect.Right - Case.Rect.Left, Case.Rect.Bottom - Case.Rect.Top));
        int Wrong = 0;
        for (int Y = 0; Y < Picture.height(); ++Y)
            for (int X = 0; X < Picture.width(); ++X) {
                // With Left -20 and Top -30, picture pixel (20, 30) is root pixel (0, 0), and
                // those before it must be black.
                const int RootX = Case.Rect.Left + X, RootY = Case.Rect.Top + Y;
                const QRgb Expected =
                    OnMonitor(RootX, RootY) ? Pattern(RootX, RootY) : qRgb(0, 0, 0);
                // The counter moves only on a mismatch, and only the first one is printed; the
                // total is checked after the loops.
                if (Picture.pixel(X, Y) != Expected && Wrong++ == 0)
                    ADD_FAILURE() << "first wrong pixel at root (" << RootX << ", " << RootY
                                  << "): " << std::hex << Picture.pixel(X, Y) << " instead of "
                                  << Expected;
            }
        EXPECT_EQ(Wrong, 0);
    }
}

// Pixel (0, 0) of a grab is the screen pixel at the rectangle's corner, as the
// server itself reports it.
TEST_F(ScreenGrab, CornerPixelIsTheScreenPixel) {
    QWidget Marker(nullptr, Qt::FramelessWindowHint | Qt::X11BypassWindowManagerHint);
    QPalette Colours;
    Colours.setColor(QPalette::Window, QColor(0x12, 0xab, 0x34));
    Marker.setPalette(Colours);
    Marker.setAutoFillBackground(true);
    Marker.setGeometry(1500, 400, 30, 30);
    Marker.show();
    ASSERT_TRUE(WaitUntil([] { return ScreenPixel(1510, 410) == qRgb(0x12, 0xab, 0x34); }));
    // The marker covers x 1500 to 1529 and y 400 to 429. The first corner lies inside it and the
    // second diagonally just outside, so a shift by one pixel would change the colour. The third
    // grab runs down to y 1221, past the root's bottom.
    for (const QPoint Corner : {QPoint(1510, 410), QPoint(1499, 399), QPoint(40, 900)}) {
        const QImage Picture =
            GrabScreen({Corner.x(), Corner.y(), Corner.x() + 321, Corner.y() + 321}).Picture;
        EXPECT_EQ(Picture.pixel(0, 0), ScreenPixel(Corner.x(), Corner.y()))
            << "corner (" << Corner.x() << ", " << Corner.y() << ")";
    }
}

// The rectangles have zero width, zero height, then negative width, the last one also left of the
// root. Only the null picture is checked, not Ok() or the error text.
TEST_F(ScreenGrab, EmptyOrInvertedRectangleGivesNullPicture) {
    for (const TRect32 Rect : {TRect32{10, 10, 10, 20}, TRect32{10, 10, 20, 10},
                               TRect32{10, 10, 5, 20}, TRect32{-5, 10, -8, 20}})
        EXPECT_TRUE(GrabScreen(Rect).Picture.isNull())
            << Rect.Left << ", " << Rect.Top << ", " << Rect.Right << ", " << Rect.Bottom;
}

} // namespace
