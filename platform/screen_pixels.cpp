/*
 * Converts between Qt's logical coordinates and screen pixels, and applies geometry, shape and
 * input settings to windows in those pixels. Each point conversion first picks a monitor, then
 * scales the distance from that monitor's corner, which is the same in both systems. In an X11
 * session the window functions also go to the X11 helpers, which take pixels directly; elsewhere
 * they rely on Qt and the scale alone.
 */
#include "platform/screen_pixels.h"

#include "platform/platform.h"
#include "platform/x11/window_geometry_x11.h"

#include <QGuiApplication>
#include <QRegion>
#include <QScreen>
#include <QWindow>

#include <cmath>

namespace {

// The monitor's corner and scale. Logical point L and screen pixel S of one
// monitor meet in S = Corner + (L - Corner) * Ratio.
struct TMonitorScale {
    QPointF Corner;
    qreal Ratio = 1;
};

// A point on no monitor takes the primary one's scale; with no monitor at all, the default corner
// 0 and ratio 1 leave coordinates unchanged.
TMonitorScale ScaleAtLogical(const QPointF& Logical) {
    QScreen* Screen = QGuiApplication::screenAt(Logical.toPoint());
    if (!Screen) Screen = QGuiApplication::primaryScreen();
    if (!Screen) return {};
    return {Screen->geometry().topLeft(), Screen->devicePixelRatio()};
}

// A monitor's screen pixels: from its corner, its logical size times its scale.
QRect PixelsOf(const QScreen& Screen) {
    const QRect Logical = Screen.geometry();
    return {Logical.topLeft(), Logical.size() * Screen.devicePixelRatio()};
}

TMonitorScale ScaleAtScreenPixel(const QPoint& Pixel) {
    for (QScreen* Screen : QGuiApplication::screens())
        if (PixelsOf(*Screen).contains(Pixel))
            return {Screen->geometry().topLeft(), Screen->devicePixelRatio()};
    QScreen* Primary = QGuiApplication::primaryScreen();
    if (!Primary) return {};
    return {Primary->geometry().topLeft(), Primary->devicePixelRatio()};
}

} // namespace

QPoint ToScreenPixels(const QPointF& Logical) {
    const TMonitorScale Scale = ScaleAtLogical(Logical);
    const QPointF Pixel = Scale.Corner + (Logical - Scale.Corner) * Scale.Ratio;
    return {int(std::lround(Pixel.x())), int(std::lround(Pixel.y()))};
}

// For a monitor at x 1920 with scale 2, pixel 2020 gives 1920 + 100 / 2 = 1970.
QPointF FromScreenPixels(const QPoint& Screen) {
    const TMonitorScale Scale = ScaleAtScreenPixel(Screen);
    return Scale.Corner + (QPointF(Screen) - Scale.Corner) / Scale.Ratio;
}

QRect ToScreenPixels(const QRect& Logical) {
    const QPoint Corner = ToScreenPixels(QPointF(Logical.topLeft()));
    const QPoint End =
        ToScreenPixels(QPointF(Logical.topLeft()) + QPointF(Logical.width(), Logical.height()));
    return {Corner, QSize(End.x() - Corner.x(), End.y() - Corner.y())};
}

// The bounding rectangle of the monitors, gaps between them included; null when there are none.
QRect DesktopScreenRect() {
    QRect desktop;
    for (QScreen* Screen : QGuiApplication::screens()) desktop |= PixelsOf(*Screen);
    return desktop;
}

QRect ScreenGeometry(QWindow& Window) {
    if (CurrentSession() == TSession::X11) {
        const QRect Rect = X11::WindowScreenGeometry(Window.winId());
        // An invalid answer from X11 falls through to the conversion of Qt's geometry.
        if (Rect.isValid()) return Rect;
    }
    return ToScreenPixels(Window.geometry());
}

void SetScreenGeometry(QWindow& Window, const QRect& Rect) {
    const QPointF Corner = FromScreenPixels(Rect.topLeft());
    const qreal Ratio = Window.devicePixelRatio();
    // Qt's own idea first, so that it does not move the window back later.
    Window.setGeometry(QRect(
        QPoint(int(std::lround(Corner.x())), int(std::lround(Corner.y()))),
        QSize(int(std::lround(Rect.width() / Ratio)), int(std::lround(Rect.height() / Ratio)))));
    // Sets the exact pixels, which whole logical sizes can miss: a width of 101 at scale 2 rounds
    // to 51 logical, or 102 pixels.
    if (CurrentSession() == TSession::X11 && Window.isVisible())
        X11::SetWindowScreenGeometry(Window.winId(), Rect);
}

void SetScreenShape(QWindow& Window, const QRegion& Region) {
    if (CurrentSession() == TSession::X11) {
        X11::SetWindowShape(Window.winId(), Region);
        return;
    }
    const qreal Ratio = Window.devicePixelRatio();
    QRegion Logical;
    for (const QRect& R : Region) {
        // Rounded outwards, so that the mask covers every pixel of the region: at scale 1.5, pixel
        // 1 alone gives logical 0 to 2. The + 1 below is there because QRect's right and bottom
        // are inclusive.
        const int Left = int(std::floor(R.left() / Ratio));
        const int Top = int(std::floor(R.top() / Ratio));
        const int Right = std::max(Left + 1, int(std::ceil((R.right() + 1) / Ratio)));
        const int Bottom = std::max(Top + 1, int(std::ceil((R.bottom() + 1) / Ratio)));
        Logical += QRect(Left, Top, Right - Left, Bottom - Top);
    }
    Window.setMask(Logical);
}

bool LetInputThrough(QWindow& Window) {
    // The xcb platform can also run in a session that is not X11; the input shape is cleared there
    // too, but the result is false.
    if (QGuiApplication::platformName() != QLatin1String("xcb")) return true;
    X11::ClearWindowInputShape(Window.winId());
    return CurrentSession() == TSession::X11;
}
