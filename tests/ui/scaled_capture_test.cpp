// The capture-point search on a scaled display (run with QT_SCALE_FACTOR 1.5
// and 2): the game's board is drawn one to one on screen pixels, the overlay
// must cover exactly 338 x 338 of them at the place the capture point names,
// and the point found and kept is in screen pixels. Driven by real keys and
// clicks.
#include "graphics/graphics.h"
#include "platform/screen_pixels.h"
#include "settings/options.h"
#include "tests/engine/test_boards.h"
#include "tests/ui/window_fixture.h"
#include "ui/form_capture.h"
#include "ui/picture_box.h"

#include <QCheckBox>
#include <QMessageBox>
#include <QPainter>
#include <QPushButton>
#include <QScreen>
#include <QWindow>
#include <QtMath>

namespace {

// The game's board on the right monitor, away from the main window, in
// screen pixels; its first cell 5 pixels further in. At scale 2 the main
// window is wider than the left monitor and reaches 220 pixels into the
// right one.
constexpr QPoint GamePlace(1750, 150);
constexpr QPoint TruePoint = GamePlace + QPoint(BoardMargin, BoardMargin);
constexpr QRgb Outline = qRgb(255, 0, 255);

// A window that shows Picture one to one on the screen pixels from Place on,
// whatever the scale factor.
class TScreenPixelsWindow : public QWidget {
public:
    TScreenPixelsWindow(const QImage& Picture, QPoint Place)
        : QWidget(nullptr, Qt::FramelessWindowHint), FPicture(Picture), FPlace(Place) {}
    void Show() {
        const QPointF corner = FromScreenPixels(FPlace);
        const qreal ratio = devicePixelRatioF();
        setFixedSize(QSize(qRound(FPicture.width() / ratio), qRound(FPicture.height() / ratio)));
        move(corner.toPoint());
        show();
        SetScreenGeometry(*windowHandle(), QRect(FPlace, FPicture.size()));
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.scale(1 / devicePixelRatioF(), 1 / devicePixelRatioF());
        painter.drawImage(0, 0, FPicture);
    }

private:
    QImage FPicture;
    QPoint FPlace;
};

class ScaledCapture : public WindowTest {};

TEST_F(ScaledCapture, SearchFindsTheBoardInScreenPixels) {
    const qreal ratio = Form->devicePixelRatioF();
    ASSERT_GT(ratio, 1.0) << "run with QT_SCALE_FACTOR above 1";
    const TBoardCells board = SampleBoard();
    QImage picture(BoardPictureSize, BoardPictureSize, QImage::Format_RGB32);
    {
        QPainter painter(&picture);
        Form->Session().Graphics().DrawBoard(painter, board);
    }
    TScreenPixelsWindow game(picture, GamePlace);
    game.Show();
    ASSERT_TRUE(X11Test::WaitUntil([&] {
        return X11Test::RootImage().copy(QRect(GamePlace, picture.size())) == picture;
    })) << "the game's board is not on its screen pixels";

    const QPoint stored = TruePoint + QPoint(6, -4);
    Form->Session().Options().SetCaptureX(stored.x());
    Form->Session().Options().SetCaptureY(stored.y());
    const QPoint corner = stored - QPoint(7, 7);
    QRect overlayPixels;
    bool overlayExact = false;
    TModalAnswerer answerer([&](QWidget* Modal) {
        if (auto* overlay = dynamic_cast<TFormCapture*>(Modal)) {
            // Where the X server has it, and what the screen shows there.
            X11Test::WaitUntil([&] {
                overlayPixels = ScreenGeometry(*overlay->windowHandle());
                return overlayPixels == QRect(corner, QSize(338, 338));
            });
            overlayExact = X11Test::WaitUntil([&] {
                const QImage screen = X11Test::RootImage();
                auto at = [&](int X, int Y) { return screen.pixel(corner + QPoint(X, Y)); };
                return at(0, 0) == Outline && at(337, 337) == Outline && at(6, 6) == Outline &&
                       at(-1, -1) != Outline && at(338, 338) != Outline && at(2, 100) != Outline;
            });
            X11Test::SaveScreenshot(QStringLiteral("capture_overlay_scaled_%1").arg(ratio * 10));
            AnswerModal(Modal, QStringLiteral("Return"));
        } else if (qobject_cast<QMessageBox*>(Modal)) {
            AnswerModal(Modal, QStringLiteral("y"));
        }
    });
    Form->Ui.EditNewCapture->setChecked(true);
    const QWidget* button = Form->Ui.ButtonRecog;
    ASSERT_TRUE(ClickAt(ToScreenPixels(button->mapToGlobal(QPointF(button->rect().center())))));
    ASSERT_TRUE(X11Test::WaitUntil([this] { return !Form->CaptureRunning(); }, 60000));

    EXPECT_EQ(overlayPixels, QRect(corner, QSize(338, 338)));
    EXPECT_TRUE(overlayExact) << "the outline is not on the overlay's 338 x 338 screen pixels";
    EXPECT_EQ(answerer.Count, 2) << "the overlay and one confirmation";
    EXPECT_EQ(QPoint(Form->Session().Options().CaptureX, Form->Session().Options().CaptureY),
              TruePoint);
    EXPECT_EQ(Form->Session().Table().Cells, board);

    // The board picture is drawn at the screen's pixels and shown one to one.
    const QImage canvas = Form->Ui.Image->Canvas.convertToFormat(QImage::Format_RGB32);
    EXPECT_EQ(canvas.size(),
              QSize(qCeil(BoardPictureSize * ratio), qCeil(BoardPictureSize * ratio)));
    // At 2 the window is wider than its monitor and starts left of it.
    const QPoint origin = ToScreenPixels(Form->Ui.Image->mapToGlobal(QPointF(0, 0)));
    const QRect onScreen = QRect(origin, canvas.size()) & X11Test::RootImage().rect();
    ASSERT_GE(onScreen.width(), 200);
    EXPECT_TRUE(X11Test::WaitUntil([&] {
        return X11Test::RootImage().copy(onScreen) == canvas.copy(onScreen.translated(-origin));
    })) << "the board picture is not on the screen pixel for pixel";
    X11Test::SaveScreenshot(QStringLiteral("window_scaled_%1").arg(ratio * 10));
}

// Screens of two scales (QT_SCREEN_SCALE_FACTORS): the board picture is
// remade at the scale of the screen the window goes to.
TEST_F(ScaledCapture, BoardPictureFollowsTheWindowToAScreenOfAnotherScale) {
    const QList<QScreen*> screens = QGuiApplication::screens();
    if (screens.size() < 2 || screens[0]->devicePixelRatio() == screens[1]->devicePixelRatio()) {
        ASSERT_FALSE(qEnvironmentVariableIsSet("QT_SCREEN_SCALE_FACTORS"))
            << "the screens' scales were set but both screens have one";
        GTEST_SKIP() << "run with two screens of different scales";
    }
    Form->ShowCapturedBoard(SampleBoard());
    for (QScreen* screen : screens) {
        SCOPED_TRACE(screen->name().toStdString());
        const qreal ratio = screen->devicePixelRatio();
        Form->move(screen->geometry().topLeft() + QPoint(20, 20));
        ASSERT_TRUE(X11Test::WaitUntil([&] { return Form->screen() == screen; }));
        ASSERT_TRUE(
            X11Test::WaitUntil([&] { return Form->Ui.Image->Canvas.devicePixelRatio() == ratio; }));
        EXPECT_EQ(Form->Ui.Image->Canvas.size(),
                  QSize(qCeil(BoardPictureSize * ratio), qCeil(BoardPictureSize * ratio)));
        // Drawn afresh: the same as the board drawn at that scale.
        QImage expected(Form->Ui.Image->Canvas.size(), QImage::Format_ARGB32_Premultiplied);
        expected.setDevicePixelRatio(ratio);
        QPainter painter(&expected);
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        Form->Session().Graphics().DrawBoard(painter, SampleBoard());
        painter.end();
        EXPECT_EQ(Form->Ui.Image->Canvas, expected);
    }
}

} // namespace
