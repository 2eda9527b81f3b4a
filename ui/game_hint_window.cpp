#include "ui/game_hint_window.h"

#include "graphics/board_geometry.h"
#include "platform/screen_pixels.h"

#include <QCursor>
#include <QPainter>
#include <QWindow>

#include <cmath>

namespace {

// A frame's pixel at least half opaque belongs to the shape: the window is
// either drawn there, opaque, or not at all.
constexpr int ShapeAlpha = 128;

// How often the pointer is looked for where it may stop at the frames: well
// within the time from the pointer reaching a cell to the click on it.
constexpr int PointerCheckMs = 50;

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
    // Clear outside the frames where the shape is not heeded: Xwayland shows
    // the whole window, and honours only its alpha.
    setAttribute(Qt::WA_TranslucentBackground);
    setWindowTitle(QStringLiteral("Zarbix"));
    FPointerCheck.setInterval(PointerCheckMs);
    QObject::connect(&FPointerCheck, &QTimer::timeout, this, [this] { CheckPointer(); });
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
    const QRect place = frames[0] | frames[count - 1];
    if (place != FPlace) FSteppedAside = false;
    FPlace = place;
    QImage picture(FPlace.size(), QImage::Format_ARGB32);
    picture.fill(Qt::transparent);
    {
        QPainter painter(&picture);
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        for (int i = 0; i < count; ++i)
            painter.drawImage(frames[i].translated(-FPlace.topLeft()), FFrame);
    }
    FShape = OpaquePixels(picture);
    // Opaque inside the shape, where no compositor need blend it, and clear
    // outside.
    for (int y = 0; y < picture.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(picture.scanLine(y));
        for (int x = 0; x < picture.width(); ++x)
            line[x] = qAlpha(line[x]) >= ShapeAlpha ? line[x] | 0xff000000u : 0u;
    }
    FPicture = picture;
    Present();
}

void TGameHintWindow::ClearMove() {
    FSteppedAside = false;
    FShape = {};
    FPicture = {};
    Present();
}

bool TGameHintWindow::Conceal(bool Value) {
    const bool shown = isVisible();
    FConcealed = Value;
    // A grab comes before a new reading: the frames show again after it.
    if (Value) FSteppedAside = false;
    Present();
    return Value && shown;
}

QRegion TGameHintWindow::ScreenRegion() const {
    return isVisible() ? FShape.translated(FPlace.topLeft()) : QRegion();
}

void TGameHintWindow::Present() {
    if (FShape.isEmpty() || FConcealed || FSteppedAside) {
        FPointerCheck.stop();
        hide();
        return;
    }
    // Native first, so that the place and the shapes reach the window system
    // before it is mapped.
    winId();
    QWindow& window = *windowHandle();
    SetScreenGeometry(window, FPlace);
    SetScreenShape(window, FShape);
    if (!LetInputThrough(window)) FPointerCheck.start();
    update();
    show();
    raise();
    // Mapped now: its place is told in screen pixels (see SetScreenGeometry).
    SetScreenGeometry(window, FPlace);
}

void TGameHintWindow::CheckPointer() {
    if (!FPlace.contains(ToScreenPixels(QCursor::pos()))) return;
    FSteppedAside = true;
    Present();
}

void TGameHintWindow::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    // The picture holds screen pixels: one to one under a scale factor too.
    const qreal ratio = devicePixelRatioF();
    painter.scale(1 / ratio, 1 / ratio);
    painter.setCompositionMode(QPainter::CompositionMode_Source);
    painter.drawImage(0, 0, FPicture);
}
