// The screen-cast watch on a headless Wayland desktop (run by
// scripts/with-wayland.sh: sway, pipewire with wireplumber, and the wlr
// portal sharing its one output without asking; or by scripts/with-gnome.sh:
// GNOME Shell, whose portal asks which monitor to share, answered here as a
// user would): a window of this test shows a known pattern where the desktop
// puts it, and the watch's looks there give that pattern pixel for pixel;
// stopping pipewire ends the watch with a word.
// The last case stops pipewire for the rest of the session.
#include "platform/platform.h"
#include "tests/support/wayland_desktop.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QPainter>
#include <QScreen>
#include <QTimer>
#include <QWidget>

#include <csignal>
#include <functional>
#include <memory>
#include <optional>

namespace {

constexpr QPoint PatternPlace(200, 150);
constexpr QSize PatternSize(240, 160);
// How often a start looks for the desktop's question which monitor to share.
constexpr int AnswerLookMs = 200;

// Every pixel a colour of its own, so that a shift or a swapped channel shows.
QImage Pattern() {
    QImage picture(PatternSize, QImage::Format_RGB32);
    for (int y = 0; y < picture.height(); ++y)
        for (int x = 0; x < picture.width(); ++x)
            picture.setPixel(x, y, qRgb(x, (y * 3) & 255, (x + y) & 255));
    return picture;
}

class TPatternWindow : public QWidget {
public:
    explicit TPatternWindow(QImage Picture) : FPicture(std::move(Picture)) {
        // No title bar of its own (GNOME has its clients draw theirs): the
        // pattern is where the window is placed.
        setWindowFlag(Qt::FramelessWindowHint);
        setWindowTitle(QStringLiteral("zarbix-pattern"));
        setFixedSize(FPicture.size());
    }

protected:
    void paintEvent(QPaintEvent*) override { QPainter(this).drawImage(0, 0, FPicture); }

private:
    QImage FPicture;
};

// xdg-desktop-portal-wlr 0.7 starts a cast only where the compositor's
// screencopy offers a DMA-BUF format, which wlroots does only with a render
// node; without one its Start answers 2 ("unable to receive a valid format
// from wlr_screencopy" in its log).
bool NoRenderNode() {
    return QDir(QStringLiteral("/dev/dri"))
        .entryList({QStringLiteral("renderD*")}, QDir::System)
        .isEmpty();
}

// Starts Watch and waits for its word; none if none came. GNOME asks which
// monitor to share: its dialog is answered as a user would (again while it
// stays up: it may take clicks only a moment after it shows), and Asked (when
// given) says whether it came.
std::optional<QString> StartAndWait(TScreenWatch& Watch, bool* Asked = nullptr) {
    std::optional<QString> why;
    bool answered = false;
    QTimer answer;
    QObject::connect(&answer, &QTimer::timeout, [&] {
        if (AnswerScreenShare()) answered = true;
    });
    answer.start(AnswerLookMs);
    Watch.Start([&](const QString& Why) { why = Why; });
    WaitUntil([&] { return why.has_value(); });
    if (Asked) *Asked = answered;
    return why;
}

class WaylandCast : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_EQ(CurrentSession(), TSession::Wayland)
            << "run through scripts/with-wayland.sh with QT_QPA_PLATFORM=wayland";
        Window = std::make_unique<TPatternWindow>(Picture);
        Window->show();
        ASSERT_TRUE(WaitUntil([this] { return Window->isVisible(); }));
        // sway knows the window once it has mapped it.
        ASSERT_TRUE(
            WaitUntil([] { return PlaceWindow(QStringLiteral("zarbix-pattern"), PatternPlace); }));
    }

    void TearDown() override {
        Window.reset();
        // The next case's window is the only one of its title.
        EXPECT_TRUE(WaitUntil([] { return !WindowStillShown(QStringLiteral("zarbix-pattern")); }));
    }

    const QImage Picture = Pattern();
    std::unique_ptr<TPatternWindow> Window;
};

TEST_F(WaylandCast, LooksShowTheWindowsPixels) {
    const std::unique_ptr<TScreenWatch> watch = CreateScreenWatch("");
    const std::optional<QString> why = StartAndWait(*watch);
    ASSERT_TRUE(why);
    if (!why->isEmpty() && NoRenderNode())
        GTEST_SKIP() << "the wlr portal casts nothing without a render node: " << qPrintable(*why);
    ASSERT_TRUE(why->isEmpty()) << qPrintable(*why);
    const TRect32 area{PatternPlace.x(), PatternPlace.y(), PatternPlace.x() + PatternSize.width(),
                       PatternPlace.y() + PatternSize.height()};
    TGrabResult seen;
    ASSERT_TRUE(WaitUntil([&] {
        seen = watch->Look(area);
        return seen.Ok() && seen.Picture == Picture;
    })) << qPrintable(seen.Error);
    EXPECT_EQ(seen.Picture.format(), QImage::Format_RGB32);
    // A rectangle reaching past the screen's right edge: black beyond it.
    const int right = QGuiApplication::primaryScreen()->geometry().width();
    const TGrabResult edge = watch->Look({right - 10, 0, right + 10, 10});
    ASSERT_TRUE(edge.Ok());
    EXPECT_EQ(edge.Picture.pixel(19, 0), qRgb(0, 0, 0));
    std::printf("restore token: \"%s\"\n", watch->RestoreToken().c_str());
}

// GNOME asks once which monitor to share: a watch started again with the
// first one's restore token shares it without asking.
TEST_F(WaylandCast, TheChosenMonitorIsSharedAgainWithoutAsking) {
    if (!GnomeDesktop()) GTEST_SKIP() << "the wlr portal shares its one output without asking";
    std::string token;
    {
        const std::unique_ptr<TScreenWatch> watch = CreateScreenWatch("");
        bool asked = false;
        const std::optional<QString> why = StartAndWait(*watch, &asked);
        ASSERT_TRUE(why);
        ASSERT_TRUE(why->isEmpty()) << qPrintable(*why);
        EXPECT_TRUE(asked);
        token = watch->RestoreToken();
    }
    ASSERT_FALSE(token.empty());
    const std::unique_ptr<TScreenWatch> watch = CreateScreenWatch(token);
    bool asked = true;
    const std::optional<QString> why = StartAndWait(*watch, &asked);
    ASSERT_TRUE(why);
    ASSERT_TRUE(why->isEmpty()) << qPrintable(*why);
    EXPECT_FALSE(asked);
    const TRect32 area{PatternPlace.x(), PatternPlace.y(), PatternPlace.x() + PatternSize.width(),
                       PatternPlace.y() + PatternSize.height()};
    TGrabResult seen;
    EXPECT_TRUE(WaitUntil([&] {
        seen = watch->Look(area);
        return seen.Ok() && seen.Picture == Picture;
    })) << qPrintable(seen.Error);
}

TEST_F(WaylandCast, StoppingPipeWireEndsTheWatchOnce) {
    const QByteArray pipewire = qgetenv("ZARBIX_WAYLAND_PIPEWIRE_PID");
    ASSERT_FALSE(pipewire.isEmpty()) << "run through scripts/with-wayland.sh";
    const std::unique_ptr<TScreenWatch> watch = CreateScreenWatch("");
    int ended = 0;
    QString said;
    watch->OnEnded = [&](const QString& Why) {
        ++ended;
        said = Why;
    };
    const std::optional<QString> why = StartAndWait(*watch);
    ASSERT_TRUE(why);
    if (!why->isEmpty() && NoRenderNode())
        GTEST_SKIP() << "the wlr portal casts nothing without a render node: " << qPrintable(*why);
    ASSERT_TRUE(why->isEmpty()) << qPrintable(*why);
    ASSERT_TRUE(WaitUntil([&] { return watch->Look({0, 0, 10, 10}).Ok(); }));
    ASSERT_EQ(kill(pid_t(pipewire.toLongLong()), SIGTERM), 0);
    ASSERT_TRUE(WaitUntil([&] { return ended > 0; }));
    std::printf("the watch says: %s\n", qPrintable(said));
    EXPECT_FALSE(said.isEmpty());
    EXPECT_FALSE(watch->Look({0, 0, 10, 10}).Ok());
    // Whatever else comes of the stream's end is not told again.
    QCoreApplication::processEvents();
    EXPECT_EQ(ended, 1);
}

} // namespace
