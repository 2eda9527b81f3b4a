/*
 * Draws gems and sparkles from plain geometry. PaintFacetedGem shrinks the outline ring by ring
 * with ScaledPolygon, turns each facet's direction from the centre into a lightness, and that into
 * a colour mixed from the gem's three. It and PaintSparkle save and restore the painter, so the
 * caller's pen and brush survive, while BeginArt leaves its hints set. TUnitBox does the same for
 * the transform, so its lifetime is the span in which 0..100 coordinates apply.
 */
#include "tools/artwork/paint_kit.h"

#include <QPainterPath>

#include <algorithm>
#include <cmath>
#include <numbers>

TUnitBox::TUnitBox(QPainter& Painter, const QRectF& Box) : FPainter(Painter) {
    FPainter.save();
    // Translating before scaling keeps the offset in the caller's units: with a 51 x 51 Box at
    // (10, 20), the point (50, 50) lands on (35.5, 45.5).
    FPainter.translate(Box.topLeft());
    FPainter.scale(Box.width() / 100.0, Box.height() / 100.0);
}

TUnitBox::~TUnitBox() {
    FPainter.restore();
}

QColor Mix(const QColor& A, const QColor& B, double T) {
    // Rounds to nearest, so 100 to 200 at T = 0.25 gives 125. T is not clamped here; callers keep
    // it within 0..1.
    const auto channel = [T](int a, int b) { return int(std::lround(a + (b - a) * T)); };
    return QColor(channel(A.red(), B.red()), channel(A.green(), B.green()),
                  channel(A.blue(), B.blue()), channel(A.alpha(), B.alpha()));
}

QImage TransparentImage(int Width, int Height) {
    QImage image(Width, Height, QImage::Format_ARGB32_Premultiplied);
    // A new QImage holds uninitialised pixels, so this fill is needed.
    image.fill(Qt::transparent);
    return image;
}

void BeginArt(QPainter& Painter) {
    Painter.setRenderHint(QPainter::Antialiasing, true);
    Painter.setRenderHint(QPainter::SmoothPixmapTransform, true);
}

QPolygonF RegularPolygon(int Sides, double Cx, double Cy, double R, double Start) {
    QPolygonF polygon;
    for (int i = 0; i < Sides; ++i) {
        const double a = (Start + 360.0 * i / Sides) * std::numbers::pi / 180.0;
        polygon << QPointF(Cx + R * std::cos(a), Cy + R * std::sin(a));
    }
    return polygon;
}

QPolygonF ScaledPolygon(const QPolygonF& Polygon, QPointF Centre, double K) {
    QPolygonF scaled;
    // Corners keep their number and order, which lets PaintFacetedGem join corner i of one ring to
    // corner i of the next.
    for (const QPointF& p : Polygon) scaled << Centre + (p - Centre) * K;
    return scaled;
}

namespace {

// 0 for a face turned away from the light, 1 for one facing it.
double Lighting(QPointF Centre, QPointF FaceMiddle, double Tilt) {
    const QPointF d = FaceMiddle - Centre;
    const double len = std::hypot(d.x(), d.y());
    // A face whose middle is the centre has no direction, and its length would divide by zero
    // below.
    if (len < 1e-9) return 0.75;
    // Light from the top left, a little in front.
    const double lx = -0.62, ly = -0.78;
    const double facing = (d.x() * lx + d.y() * ly) / len;
    // With Tilt 1, a face straight above the centre gets 0.89 and one straight below 0.11; a
    // smaller Tilt pulls both towards 0.5.
    return std::clamp(0.5 + 0.5 * facing * Tilt, 0.0, 1.0);
}

QColor Shade(const TGemColours& Colours, double Light) {
    // Both halves meet at Base: 0.25 is halfway from Dark to Base, 0.75 halfway from Base to
    // Light.
    return Light < 0.5 ? Mix(Colours.Dark, Colours.Base, Light * 2)
                       : Mix(Colours.Base, Colours.Light, (Light - 0.5) * 2);
}

} // namespace

void PaintFacetedGem(QPainter& Painter, const QPolygonF& Outline, QPointF Centre,
                     const double* RingScales, int RingCount, const TGemColours& Colours) {
    Painter.save();
    // A soft drop shadow under the stone.
    Painter.setPen(Qt::NoPen);
    Painter.setBrush(QColor(0, 0, 0, 70));
    Painter.drawPolygon(Outline.translated(2.5, 3.5));

    const int n = int(Outline.size());
    QPolygonF outer = Outline;
    for (int ring = 0; ring < RingCount; ++ring) {
        // Scales are relative to Outline, not to the previous ring, so they must fall from ring to
        // ring for the facets to nest.
        const QPolygonF inner = ScaledPolygon(Outline, Centre, RingScales[ring]);
        // Deeper rings sit flatter, so their shading varies less.
        const double tilt = 1.0 - 0.35 * ring;
        for (int i = 0; i < n; ++i) {
            const int j = (i + 1) % n;
            // Each facet is cut in two triangles of slightly different slope.
            const QPointF mid = (outer[i] + outer[j] + inner[i] + inner[j]) / 4.0;
            const double light = Lighting(Centre, mid, tilt);
            const QPolygonF a{outer[i], outer[j], inner[i]};
            const QPolygonF b{outer[j], inner[j], inner[i]};
            Painter.setBrush(Shade(Colours, std::clamp(light + 0.06, 0.0, 1.0)));
            // A pen in the fill's own colour covers the seams antialiasing leaves between
            // neighbouring triangles.
            Painter.setPen(QPen(Painter.brush().color(), 0.6));
            Painter.drawPolygon(a);
            Painter.setBrush(Shade(Colours, std::clamp(light - 0.06, 0.0, 1.0)));
            Painter.setPen(QPen(Painter.brush().color(), 0.6));
            Painter.drawPolygon(b);
        }
        outer = inner;
    }
    // The table: a gentle gradient from lit to body colour.
    QLinearGradient table(outer.boundingRect().topLeft(), outer.boundingRect().bottomRight());
    table.setColorAt(0.0, Shade(Colours, 0.8));
    table.setColorAt(1.0, Shade(Colours, 0.45));
    Painter.setBrush(table);
    Painter.setPen(Qt::NoPen);
    Painter.drawPolygon(outer);

    // Facet edges, then the girdle outline.
    Painter.setBrush(Qt::NoBrush);
    // Alpha is mixed too: an opaque Light drops to alpha 140, so the facets show through the
    // lines.
    Painter.setPen(QPen(Mix(Colours.Light, QColor(255, 255, 255, 0), 0.45), 0.9));
    // The rings are walked again because lines drawn during the first pass would be partly covered
    // by later fills.
    QPolygonF ring = Outline;
    for (int r = 0; r < RingCount; ++r) {
        const QPolygonF inner = ScaledPolygon(Outline, Centre, RingScales[r]);
        for (int i = 0; i < n; ++i) Painter.drawLine(ring[i], inner[i]);
        Painter.drawPolygon(inner);
        ring = inner;
    }
    Painter.setPen(QPen(Colours.Dark.darker(160), 2.2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    Painter.drawPolygon(Outline);
    Painter.restore();
}

void PaintSparkle(QPainter& Painter, double X, double Y, double R, const QColor& Colour) {
    QPainterPath star;
    const double w = R * 0.22;
    star.moveTo(X, Y - R);
    star.quadTo(X + w, Y - w, X + R, Y);
    star.quadTo(X + w, Y + w, X, Y + R);
    star.quadTo(X - w, Y + w, X - R, Y);
    star.quadTo(X - w, Y - w, X, Y - R);
    Painter.save();
    Painter.setPen(Qt::NoPen);
    Painter.setBrush(Colour);
    Painter.drawPath(star);
    Painter.restore();
}

int TNoise::Next(int Range) {
    FState = FState * 6364136223846793005ULL + 1442695040888963407ULL;
    // The low bits of such a generator repeat with short periods, so only the top 31 are used.
    const uint32_t bits = uint32_t(FState >> 33);
    // Range 3 gives remainders 0..6, hence -3..3. Range must not be negative; 0 returns 0 but
    // still advances the state.
    return int(bits % uint32_t(2 * Range + 1)) - Range;
}
