#include "ui/game_hint_window.h"

#include "graphics/board_geometry.h"
#include "platform/screen_pixels.h"

#include <QPainter>
#include <QWindow>

#include <cmath>

namespace {

// A frame's pixel at least half opaque belongs to the shape: the window is
// either drawn there, opaque, or not at all.
constexpr int ShapeAlpha = 128;

// The pixels of Picture at least ShapeAlpha opaque, in runs along the rows.
QRegion OpaquePixels(const QImage& Picture) {
    QRegion shape;
    for (int y = 0; y < Picture.height(); ++y) {
        const auto* line = reinterpret_cast<const QRgb*>(Picture.constScanLine(y));
        int x = 0;
        while (x < Picture.width()) {
            if (qAlpha(line[x]) < ShapeAlpha) {
                ++x;
                continue;
            }
            const int from = x;
            while (x < Picture.width() && qAlpha(line[x]) >= ShapeAlpha) ++x;
            shape += QRect(from, y, x - from, 1);
        }
    }
    return shape;
}

} // namespace

// Left alone by the window manager (no frame of its own, which would take the
// clicks, and no place of its choosing), above the windows it manages.
TGameHintWindow::TGameHintWindow(const QImage& Frame)
    : QWidget(nullptr, Qt::Tool | Qt::X11BypassWindowManagerHint | Qt::FramelessWindowHint |
                           Qt::WindowStaysOnTopHint | Qt::WindowTransparentForInput |
                           Qt::WindowDoesNotAcceptFocus | Qt::NoDropShadowWindowHint),
      FFrame(Frame.convertToFormat(QImage::Format_ARGB32)) {
    setAttribute(Qt::WA_ShowWithoutActivating);
    setWindowTitle(QStringLiteral("Zarbix"));
}

QRect TGameHintWindow::FrameRect(const TBoardArea& Area, TCellPos Pos, QSize Frame) {
    // The marker's place over a cell of the board picture, counted from the
    // first cell's corner (the area's), at the board's scale.
    const double scale = Area.Scale();
    const auto at = [scale](double Corner, int Offset) {
        return int(std::lround(Corner + (Offset - BoardMargin) * scale));
    };
    const QPoint corner(at(Area.X, MarkerLeft(PosColumn(Pos))), at(Area.Y, MarkerTop(PosRow(Pos))));
    return {corner, QSize(int(std::lround(Frame.width() * scale)),
                          int(std::lround(Frame.height() * scale)))};
}

void TGameHintWindow::ShowMove(const TBoardArea& Area, TCellPos Pos1, TCellPos Pos2) {
    // Pos2's frame first, so that Pos1's lies above it.
    QRect frames[2];
    int count = 0;
    for (const TCellPos pos : {Pos2, Pos1})
        if (pos) frames[count++] = FrameRect(Area, pos, FFrame.size());
    if (count == 0) {
        ClearMove();
        return;
    }
    FPlace = frames[0] | frames[count - 1];
    QImage picture(FPlace.size(), QImage::Format_ARGB32);
    picture.fill(Qt::transparent);
    {
        QPainter painter(&picture);
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        for (int i = 0; i < count; ++i)
            painter.drawImage(frames[i].translated(-FPlace.topLeft()), FFrame);
    }
    FShape = OpaquePixels(picture);
    // Opaque inside the shape: without a compositor nothing would blend it.
    for (int y = 0; y < picture.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(picture.scanLine(y));
        for (int x = 0; x < picture.width(); ++x) line[x] |= 0xff000000u;
    }
    FPicture = picture;
    Present();
}

void TGameHintWindow::ClearMove() {
    FShape = {};
    FPicture = {};
    Present();
}

bool TGameHintWindow::Conceal(bool Value) {
    const bool shown = isVisible();
    FConcealed = Value;
    Present();
    return Value && shown;
}

QRegion TGameHintWindow::ScreenRegion() const {
    return isVisible() ? FShape.translated(FPlace.topLeft()) : QRegion();
}

void TGameHintWindow::Present() {
    if (FShape.isEmpty() || FConcealed) {
        hide();
        return;
    }
    // Native first, so that the place and the shapes reach the window system
    // before it is mapped.
    winId();
    QWindow& window = *windowHandle();
    SetScreenGeometry(window, FPlace);
    SetScreenShape(window, FShape);
    LetInputThrough(window);
    update();
    show();
    raise();
    // Mapped now: its place is told in screen pixels (see SetScreenGeometry).
    SetScreenGeometry(window, FPlace);
}

void TGameHintWindow::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    // The picture holds screen pixels: one to one under a scale factor too.
    const qreal ratio = devicePixelRatioF();
    painter.scale(1 / ratio, 1 / ratio);
    painter.drawImage(0, 0, FPicture);
}
