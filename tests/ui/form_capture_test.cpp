// The capture overlay on the real X server, driven as a user drives it: mouse
// moves, arrow keys, Enter, Escape and clicks sent through XTest by xdotool.
// Every position is read back from the window's geometry and from the screen:
// the field picture must be on screen exactly 2 pixels inside the overlay.
// With a compositor the overlay is translucent; without one it shows only the
// board's outline, through which the game's board stays visible.
#include "graphics/board_geometry.h"
#include "graphics/graphics.h"
#include "tests/support/board_picture.h"
#include "tests/support/x11_test_env.h"
#include "tests/ui/window_fixture.h"
#include "ui/form_capture.h"

#include <QPainter>
#include <QTimer>

#include <gtest/gtest.h>

#include <memory>

namespace {

using namespace X11Test;

class FormCapture : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        Graphics = std::make_unique<TzbxGraphics>(ZARBIX_SOURCE_DIR "/data");
        // The field picture as the screen shows it (opaque: X has no compositor here).
        Field = Graphics->FBackground.convertToFormat(QImage::Format_RGB32);
    }
    static void TearDownTestSuite() { Graphics.reset(); }

    void SetUp() override {
        ASSERT_FALSE(Field.isNull()) << "the field picture did not load";
        ASSERT_TRUE(Xdo({"mousemove", "5", "5"})); // away from where overlays open
        // The harness runs no compositor; these tests see the overlay as one.
        Compositor = std::make_unique<TCompositorSign>();
    }
    void TearDown() override { Compositor.reset(); }

    // Shows Form at (Left, Top) as the capture command does, without blocking.
    static bool Open(TFormCapture& Form, int Left, int Top) {
        Form.move(Left, Top);
        Form.show();
        return WaitUntil([&] { return Form.isActiveWindow() && ShowsOverlayAt(Left, Top); });
    }

    // The screen shows the overlay with its corner at (Left, Top): a frame of
    // button face 2 pixels wide around the whole field picture.
    static bool ShowsOverlayAt(int Left, int Top) {
        const QImage Screen = RootImage();
        const QRgb Face = QPalette().color(QPalette::Button).rgb();
        if (Screen.pixel(Left, Top) != Face || Screen.pixel(Left + 337, Top + 337) != Face)
            return false;
        return Screen.copy(Left + 2, Top + 2, Field.width(), Field.height()) == Field;
    }

    static bool At(const TFormCapture& Form, int Left, int Top) {
        return Form.geometry() == QRect(Left, Top, 338, 338) && ShowsOverlayAt(Left, Top);
    }

    static inline std::unique_ptr<TzbxGraphics> Graphics;
    static inline QImage Field;
    std::unique_ptr<TCompositorSign> Compositor;
};

TEST_F(FormCapture, ShowsTheFieldPictureFramelessAndTranslucent) {
    TFormCapture Form(*Graphics);
    ASSERT_TRUE(Open(Form, 300, 200));
    SaveScreenshot("capture_overlay");
    EXPECT_TRUE(At(Form, 300, 200));
    EXPECT_EQ(Form.cursor().shape(), Qt::BlankCursor);

    // Opacity 100 of 255, as the window manager reads it.
    const std::optional<quint32> Opacity = WindowOpacity(Form.winId());
    ASSERT_TRUE(Opacity.has_value());
    EXPECT_NEAR(double(*Opacity), 100.0 / 255.0 * 0xffffffffu, 2.0);

    // Covered and uncovered again, the picture is still there.
    QWidget Cover(nullptr, Qt::FramelessWindowHint | Qt::X11BypassWindowManagerHint);
    Cover.setGeometry(250, 150, 300, 300);
    Cover.show();
    ASSERT_TRUE(WaitUntil([] { return !ShowsOverlayAt(300, 200); }));
    Cover.hide();
    EXPECT_TRUE(WaitUntil([] { return ShowsOverlayAt(300, 200); }));
}

TEST_F(FormCapture, ArrowsMoveOnePixelOtherKeysNothingEnterCloses) {
    struct TCase {
        const char* Key; // xdotool key name
        int Dx, Dy;
        bool Closes;
    };
    const TCase Cases[] = {
        {"Left", -1, 0, false},  {"Right", 1, 0, false}, {"Right", 1, 0, false},
        {"Up", 0, -1, false},    {"Down", 0, 1, false},  {"Down", 0, 1, false},
        {"Escape", 0, 0, false}, {"a", 0, 0, false},     {"space", 0, 0, false},
        {"F2", 0, 0, false},     {"Return", 0, 0, true},
    };
    TFormCapture Form(*Graphics);
    ASSERT_TRUE(Open(Form, 500, 300));
    QPoint Expected(500, 300);
    for (const TCase& Case : Cases) {
        SCOPED_TRACE(Case.Key);
        ASSERT_TRUE(Xdo({"key", Case.Key}));
        Expected += QPoint(Case.Dx, Case.Dy);
        if (Case.Closes) {
            EXPECT_TRUE(WaitUntil([&] { return !Form.isVisible(); }));
            EXPECT_EQ(Form.result(), QDialog::Accepted);
        } else {
            Idle(150);
            EXPECT_TRUE(Form.isVisible());
            EXPECT_TRUE(WaitUntil([&] { return At(Form, Expected.x(), Expected.y()); }))
                << "at " << Form.x() << ", " << Form.y();
        }
    }
    EXPECT_EQ(Form.pos(), QPoint(501, 301)) << "keeps its last position when closed";
}

TEST_F(FormCapture, FollowsTheMouseWithThePointerAt50And50) {
    TFormCapture Form(*Graphics);
    ASSERT_TRUE(Open(Form, 400, 300));
    // Onto the overlay, then a drag-like path in small steps, as a hand moves.
    ASSERT_TRUE(Xdo({"mousemove", "460", "370"}));
    EXPECT_TRUE(WaitUntil([&] { return At(Form, 410, 320); }))
        << "at " << Form.x() << ", " << Form.y();
    for (int Step = 1; Step <= 20; ++Step)
        ASSERT_TRUE(
            Xdo({"mousemove", QString::number(460 + Step * 25), QString::number(370 + Step * 10)}));
    EXPECT_TRUE(WaitUntil([&] { return At(Form, 910, 520); }))
        << "at " << Form.x() << ", " << Form.y();
    SaveScreenshot("capture_overlay_followed");
    EXPECT_TRUE(Form.isVisible());
}

TEST_F(FormCapture, ClickCloses) {
    TFormCapture Form(*Graphics);
    ASSERT_TRUE(Open(Form, 200, 500));
    ASSERT_TRUE(Xdo({"mousemove", "260", "560"}));
    ASSERT_TRUE(WaitUntil([&] { return At(Form, 210, 510); }));
    ASSERT_TRUE(Xdo({"click", "1"}));
    EXPECT_TRUE(WaitUntil([&] { return !Form.isVisible(); }));
    EXPECT_EQ(Form.result(), QDialog::Accepted);
    EXPECT_EQ(Form.geometry(), QRect(210, 510, 338, 338));
}

// The capture command's way: place, exec(), read the geometry afterwards.
TEST_F(FormCapture, ModalExecReturnsAfterEnter) {
    TFormCapture Form(*Graphics);
    Form.move(700, 100);
    bool Driven = false;
    QTimer::singleShot(20000, &Form, &QDialog::reject); // never hang the test
    QTimer::singleShot(0, &Form, [&] {
        Driven = WaitUntil([&] { return Form.isActiveWindow() && ShowsOverlayAt(700, 100); }) &&
                 Xdo({"key", "Escape"}) && Xdo({"key", "Up"}) && Xdo({"key", "Left"}) &&
                 WaitUntil([&] { return At(Form, 699, 99); }) && Xdo({"key", "KP_Enter"});
    });
    EXPECT_EQ(Form.exec(), QDialog::Accepted);
    EXPECT_TRUE(Driven);
    EXPECT_EQ(Form.geometry(), QRect(699, 99, 338, 338));
}

// No compositing manager: the overlay is the outline of the board on a shaped,
// opaque window, and the game's board shows through its holes.
TEST_F(FormCapture, WithoutCompositorShowsTheBoardThroughItsOutline) {
    Compositor.reset();
    const TGemKind kinds[] = {gkRed, gkBlue, gkGreen, gkSkull};
    TBoardCells cells{};
    for (int i = 0; i < BoardSize * BoardSize; ++i) cells[i] = TCell{kinds[i % 4], 1};
    const QImage board = DrawnBoard(*Graphics, cells);
    const QPoint gamePlace(300, 200);
    TGameWindow game(board, gamePlace);
    game.show();
    ASSERT_TRUE(WaitUntil([&] {
        return RootImage().copy(QRect(gamePlace, board.size())) == board;
    })) << "the game's board did not appear";

    // Laid on the board as the capture command lays it: the first cell 7 pixels in.
    const QPoint corner = gamePlace + QPoint(BoardMargin, BoardMargin) - QPoint(7, 7);
    TFormCapture Form(*Graphics);
    Form.PlaceOnScreen(corner);
    Form.show();
    ASSERT_TRUE(WaitUntil([&] { return Form.isActiveWindow(); }));
    EXPECT_TRUE(Form.Outlined());
    const std::optional<quint32> Opacity = WindowOpacity(Form.winId());
    EXPECT_TRUE(!Opacity || *Opacity == 0xffffffffu) << "translucency shows nothing here";

    const QRgb outline = qRgb(255, 0, 255);
    auto outlined = [&](int X, int Y) {
        return RootImage().pixel(corner.x() + X, corner.y() + Y) == outline;
    };
    ASSERT_TRUE(WaitUntil([&] { return outlined(0, 0); })) << "no outline on screen";
    const QImage screen = RootImage();
    SaveScreenshot("capture_overlay_outline");
    // Every cell of the game's board is seen whole, inside its frame.
    for (int r = 1; r <= BoardSize; ++r)
        for (int c = 1; c <= BoardSize; ++c) {
            const QRect cell(CellLeft(c), CellTop(r), CellPictureSize, CellPictureSize);
            EXPECT_EQ(screen.copy(cell.translated(gamePlace)), board.copy(cell))
                << "cell (" << c << ", " << r << ") is hidden";
            const QPoint frame = cell.topLeft() + gamePlace - corner - QPoint(1, 1);
            EXPECT_EQ(screen.pixel(corner + frame), outline)
                << "no frame at cell " << c << ", " << r;
        }
    // The border covers exactly the overlay's 338 x 338 pixels.
    for (const QPoint in :
         {QPoint(0, 0), QPoint(337, 0), QPoint(0, 337), QPoint(337, 337), QPoint(1, 200)})
        EXPECT_EQ(screen.pixel(corner + in), outline) << in.x() << ", " << in.y();
    for (const QPoint out : {QPoint(-1, -1), QPoint(338, 100), QPoint(100, 338), QPoint(2, 200)})
        EXPECT_NE(screen.pixel(corner + out), outline) << out.x() << ", " << out.y();

    // The pointer over a hole still moves the overlay, and a click there closes it.
    ASSERT_TRUE(Xdo({"mousemove", "520", "430"}));
    EXPECT_TRUE(WaitUntil([&] { return Form.ScreenRect().topLeft() == QPoint(470, 380); }))
        << "at " << Form.x() << ", " << Form.y();
    EXPECT_TRUE(WaitUntil([&] { return RootImage().pixel(470, 380) == outline; }));
    ASSERT_TRUE(Xdo({"click", "1"}));
    EXPECT_TRUE(WaitUntil([&] { return !Form.isVisible(); }));
    EXPECT_EQ(Form.result(), QDialog::Accepted);
}

} // namespace
