/*
 * Draws the emblems as stacked layers, mostly edged in dark Ink, in coordinates of about 0 to 100
 * that TUnitBox fits to the caller's box. The stroke and fill helpers leave their pen and brush
 * set on the painter, so the emblems call them between save and restore. The badge, the aim frame
 * and the separator work in plain pixels on a transparent image of their own instead.
 * ImageListStrip comes last and calls emblem and gem painters through a table, one 16-pixel square
 * each.
 */
#include "tools/artwork/artwork.h"
#include "tools/artwork/paint_kit.h"

#include <QPainterPath>

#include <cmath>
#include <numbers>

namespace {

const QColor Ink(48, 30, 20); // outline of the emblems

// Strokes Path twice: a dark rim, then the body in Brush.
void PaintRimmedStroke(QPainter& Painter, const QPainterPath& Path, double Width,
                       const QBrush& Brush) {
    // The brush must be off, or drawPath would also fill the area an open path encloses. The first
    // stroke is 6 wider than the second, so 3 units of Ink stay visible on each side: a Width of
    // 15 gives 21 under 15. Flat caps leave the ends without a rim.
    Painter.setBrush(Qt::NoBrush);
    Painter.setPen(QPen(Ink, Width + 6, Qt::SolidLine, Qt::FlatCap, Qt::RoundJoin));
    Painter.drawPath(Path);
    Painter.setPen(QPen(Brush, Width, Qt::SolidLine, Qt::FlatCap, Qt::RoundJoin));
    Painter.drawPath(Path);
}

// Fills and outlines in one call. The pen is centred on the path, so half of Rim lies outside the
// shape: a Rim of 5 makes it 2.5 units larger all round.
void PaintFilled(QPainter& Painter, const QPainterPath& Path, const QBrush& Brush, double Rim) {
    Painter.setPen(QPen(Ink, Rim, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    Painter.setBrush(Brush);
    Painter.drawPath(Path);
}

QPainterPath PolygonPath(const QPolygonF& Polygon) {
    QPainterPath path;
    path.addPolygon(Polygon);
    // addPolygon leaves the outline open when the last point differs from the first. Closing it
    // adds the missing edge, so the rim runs all the way round with a joined corner.
    path.closeSubpath();
    return path;
}

// The gradient spans the unit box, not the shape it fills. A shape from y 6 to 62 therefore shows
// only the part between 6% and 62% of the way from Top to Bottom.
QLinearGradient Vertical(const QColor& Top, const QColor& Bottom) {
    QLinearGradient g(0, 0, 0, 100);
    g.setColorAt(0, Top);
    g.setColorAt(1, Bottom);
    return g;
}

} // namespace

void PaintTurn(QPainter& Painter, const QRectF& Box) {
    TUnitBox box(Painter, Box);
    Painter.save();
    const QRectF circle(14, 16, 70, 70);
    QPainterPath arc;
    // Qt counts these angles anticlockwise from three o'clock. The arc starts just left of the top
    // at 100 degrees and sweeps 250 through the left and the bottom to 350, just below the
    // right-hand side. Without arcMoveTo, arcTo would first draw a line from the path's origin.
    arc.arcMoveTo(circle, 100);
    arc.arcTo(circle, 100, 250);
    PaintRimmedStroke(Painter, arc, 15, Vertical(QColor(255, 236, 120), QColor(230, 150, 20)));
    // The arrowhead continues the arc clockwise at its end.
    const QPolygonF head{QPointF(62, 2), QPointF(98, 28), QPointF(58, 44)};
    PaintFilled(Painter, PolygonPath(head), QColor(246, 196, 50), 5);
    Painter.restore();
}

void PaintVlast(QPainter& Painter, const QRectF& Box) {
    TUnitBox box(Painter, Box);
    Painter.save();
    // Three elemental orbs bound by a golden ring.
    Painter.setBrush(Qt::NoBrush);
    // The ring is stroked at 15 and again at 8, which leaves 3.5 units of Ink on each side. The
    // orbs come afterwards because their centres lie almost on the ring and must cover it.
    Painter.setPen(QPen(Ink, 15));
    Painter.drawEllipse(QPointF(50, 54), 34, 34);
    Painter.setPen(QPen(QColor(244, 196, 60), 8));
    Painter.drawEllipse(QPointF(50, 54), 34, 34);
    const struct {
        QPointF Centre;
        QColor Colour;
    } orbs[] = {{QPointF(50, 22), QColor(224, 36, 48)},
                {QPointF(22, 72), QColor(40, 104, 236)},
                {QPointF(78, 72), QColor(36, 180, 66)}};
    for (const auto& orb : orbs) {
        // Moving the gradient's centre 6 up and left of the orb puts the highlight there and the
        // darkest shade at the lower right.
        QRadialGradient body(orb.Centre - QPointF(6, 6), 24);
        body.setColorAt(0, Mix(orb.Colour, QColor(255, 255, 255), 0.7));
        body.setColorAt(0.5, orb.Colour);
        body.setColorAt(1, orb.Colour.darker(220));
        Painter.setBrush(body);
        Painter.setPen(QPen(Ink, 4));
        Painter.drawEllipse(orb.Centre, 19, 19);
    }
    Painter.restore();
}

void PaintHaos(QPainter& Painter, const QRectF& Box) {
    TUnitBox box(Painter, Box);
    Painter.save();
    QRadialGradient disc(QPointF(50, 50), 48);
    disc.setColorAt(0, QColor(40, 8, 60));
    disc.setColorAt(1, QColor(120, 44, 170));
    Painter.setBrush(disc);
    Painter.setPen(QPen(Ink, 5));
    Painter.drawEllipse(QPointF(50, 50), 46, 46);
    // An Archimedean spiral drawn inwards.
    QPainterPath spiral;
    // The angle grows to 3.2 pi, or 1.6 turns, while the radius shrinks from 40 to 4, so the line
    // runs from (90, 50) to just beside the centre. Each turn moves in by 36 / 1.6 = 22.5 units,
    // which keeps the windings of the 10-wide pen apart.
    for (int i = 0; i <= 120; ++i) {
        const double t = i / 120.0;
        const double a = t * 3.2 * std::numbers::pi;
        const QPointF p(50 + (40 - 36 * t) * std::cos(a), 50 + (40 - 36 * t) * std::sin(a));
        if (i == 0)
            spiral.moveTo(p);
        else
            spiral.lineTo(p);
    }
    Painter.setBrush(Qt::NoBrush);
    Painter.setPen(QPen(QColor(222, 176, 255), 10, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    Painter.drawPath(spiral);
    Painter.restore();
}

void PaintDetonation(QPainter& Painter, const QRectF& Box) {
    TUnitBox box(Painter, Box);
    Painter.save();
    QPolygonF star;
    for (int i = 0; i < 24; ++i) {
        // Odd points are notches at radius 24. Even points are tips, long at 49 when i divides by
        // 4 and short at 40 otherwise, which makes six of each. The -90 below puts point 0 at the
        // top, at (50, 1).
        const double r = i % 2 ? 24 : (i % 4 ? 40 : 49);
        const double a = (i * 15.0 - 90) * std::numbers::pi / 180;
        star << QPointF(50 + r * std::cos(a), 50 + r * std::sin(a));
    }
    QRadialGradient fire(QPointF(50, 50), 50);
    fire.setColorAt(0.0, QColor(255, 255, 210));
    fire.setColorAt(0.35, QColor(255, 214, 40));
    fire.setColorAt(0.7, QColor(255, 110, 20));
    fire.setColorAt(1.0, QColor(200, 30, 10));
    PaintFilled(Painter, PolygonPath(star), fire, 4);
    Painter.restore();
}

void PaintExchange(QPainter& Painter, const QRectF& Box) {
    TUnitBox box(Painter, Box);
    // These boxes are in this emblem's own units, so each gem's TUnitBox nests inside the one
    // above. The gems overlap between 40 and 60, where the green one, painted second, lies on top.
    PaintRedGem(Painter, QRectF(0, 0, 60, 60));
    PaintGreenGem(Painter, QRectF(40, 40, 60, 60));
    Painter.save();
    // Two arrows trading places across the free corners.
    QPainterPath down;
    down.moveTo(66, 10);
    down.quadTo(90, 12, 90, 34);
    QPainterPath up;
    // This arrow is the first one turned half round about (50, 50): each point (x, y) becomes (100
    // - x, 100 - y), so (66, 10) turns into (34, 90). The heads below follow the same rule; change
    // both arrows together.
    up.moveTo(34, 90);
    up.quadTo(10, 88, 10, 66);
    for (const QPainterPath& arrow : {down, up})
        PaintRimmedStroke(Painter, arrow, 9, QColor(255, 230, 90));
    // The heads are painted after both strokes so that they cover the flat, rimless ends of the
    // shafts.
    PaintFilled(Painter, PolygonPath({QPointF(76, 30), QPointF(100, 30), QPointF(88, 48)}),
                QColor(255, 230, 90), 3);
    PaintFilled(Painter, PolygonPath({QPointF(0, 70), QPointF(24, 70), QPointF(12, 52)}),
                QColor(255, 230, 90), 3);
    Painter.restore();
}

void PaintShift(QPainter& Painter, const QRectF& Box) {
    TUnitBox box(Painter, Box);
    Painter.save();
    // Three stones sliding right under a broad arrow.
    const QColor stones[] = {QColor(214, 28, 44), QColor(34, 96, 236), QColor(30, 176, 62)};
    for (int i = 0; i < 3; ++i) {
        Painter.setBrush(stones[i]);
        Painter.setPen(QPen(Ink, 4));
        // Stones are 26 wide and 32 apart, covering 4..30, 36..62 and 68..94. The 6-unit gap has
        // to hold half a 4-wide pen from each neighbour, which leaves 2 units clear.
        Painter.drawRoundedRect(QRectF(4 + 32 * i, 62, 26, 26), 6, 6);
    }
    const QPolygonF arrow{QPointF(6, 24),  QPointF(58, 24), QPointF(58, 6), QPointF(96, 34),
                          QPointF(58, 62), QPointF(58, 44), QPointF(6, 44)};
    PaintFilled(Painter, PolygonPath(arrow), Vertical(QColor(150, 240, 255), QColor(20, 130, 190)),
                4);
    Painter.restore();
}

void PaintAlternate(QPainter& Painter, const QRectF& Box) {
    TUnitBox box(Painter, Box);
    Painter.save();
    const QPolygonF bolt{QPointF(60, 2),  QPointF(16, 56), QPointF(44, 56), QPointF(32, 98),
                         QPointF(86, 36), QPointF(56, 36), QPointF(74, 2)};
    PaintFilled(Painter, PolygonPath(bolt), Vertical(QColor(255, 252, 170), QColor(250, 150, 20)),
                5);
    Painter.restore();
}

void PaintRitual(QPainter& Painter, const QRectF& Box) {
    TUnitBox box(Painter, Box);
    Painter.save();
    // A dagger, point to the top right, its tip wet with blood.
    Painter.translate(50, 50);
    // The dagger is drawn upright along x = 50 and turned about the box's centre; the translations
    // on either side move that centre to the origin and back. The tip at (50, 0) lands near (85,
    // 15). The final restore also undoes this turn.
    Painter.rotate(45);
    Painter.translate(-50, -50);
    const QPolygonF blade{QPointF(50, 0), QPointF(60, 18), QPointF(60, 60), QPointF(40, 60),
                          QPointF(40, 18)};
    QLinearGradient steel(40, 0, 60, 0);
    steel.setColorAt(0, QColor(250, 252, 255));
    steel.setColorAt(1, QColor(130, 140, 160));
    PaintFilled(Painter, PolygonPath(blade), steel, 4);
    // The upper corners repeat the blade's own, so the blood follows its edges, while the lower
    // points form uneven drips. Reshaping the blade means changing these points too.
    const QPolygonF blood{QPointF(50, 0),  QPointF(60, 18), QPointF(60, 30), QPointF(54, 26),
                          QPointF(50, 34), QPointF(45, 24), QPointF(40, 28), QPointF(40, 18)};
    Painter.setPen(Qt::NoPen);
    Painter.setBrush(QColor(196, 10, 20));
    Painter.drawPolygon(blood);
    QPainterPath hilt;
    hilt.addRoundedRect(QRectF(24, 60, 52, 10), 4, 4);
    PaintFilled(Painter, hilt, QColor(232, 180, 50), 4);
    QPainterPath grip;
    grip.addRect(QRectF(44, 70, 12, 18));
    PaintFilled(Painter, grip, QColor(120, 64, 30), 4);
    QPainterPath pommel;
    pommel.addEllipse(QPointF(50, 92), 7, 7);
    PaintFilled(Painter, pommel, QColor(232, 180, 50), 4);
    Painter.restore();
}

void PaintBlood(QPainter& Painter, const QRectF& Box) {
    TUnitBox box(Painter, Box);
    Painter.save();
    QPainterPath drop;
    // The right half runs down and the left half comes back up with x mirrored to 100 - x, so 86
    // pairs with 14 and 58 with 42. The last curve ends on the starting point, which closes the
    // drop without closeSubpath.
    drop.moveTo(50, 3);
    drop.cubicTo(58, 26, 86, 44, 86, 64);
    drop.cubicTo(86, 84, 70, 97, 50, 97);
    drop.cubicTo(30, 97, 14, 84, 14, 64);
    drop.cubicTo(14, 44, 42, 26, 50, 3);
    QRadialGradient body(QPointF(40, 58), 48);
    body.setColorAt(0.0, QColor(255, 120, 110));
    body.setColorAt(0.45, QColor(214, 20, 30));
    body.setColorAt(1.0, QColor(104, 0, 8));
    PaintFilled(Painter, drop, body, 5);
    // Bubbles rising in the boiling blood.
    Painter.setPen(QPen(QColor(120, 0, 10), 2.5));
    Painter.setBrush(QColor(255, 176, 166));
    Painter.drawEllipse(QPointF(58, 74), 9, 9);
    Painter.drawEllipse(QPointF(38, 60), 6, 6);
    Painter.drawEllipse(QPointF(56, 46), 4.5, 4.5);
    Painter.restore();
}

QImage MultiplierBadge(int Multiplier) {
    QImage image = TransparentImage(22, 22);
    QPainter p(&image);
    BeginArt(p);
    // A gold plate with a dark rim.
    QLinearGradient gold(0, 0, 0, 22);
    gold.setColorAt(0.0, QColor(255, 236, 130));
    gold.setColorAt(0.5, QColor(250, 196, 52));
    gold.setColorAt(1.0, QColor(214, 138, 22));
    p.setBrush(gold);
    p.setPen(QPen(QColor(96, 46, 8), 1.2));
    // With a 1.2 pen, an inset of 0.6 makes the rim end exactly at the picture's edges, 0 and 22.
    p.drawRoundedRect(QRectF(0.6, 0.6, 20.8, 20.8), 5, 5);
    p.setPen(QPen(QColor(255, 250, 220, 170), 1));
    p.drawLine(QPointF(4, 2.2), QPointF(18, 2.2));

    // "x" on the left, the digit on the right, as strokes: no font involved.
    const QColor glyph(84, 30, 6);
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(glyph, 2.0, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.drawLine(QPointF(3.2, 10.5), QPointF(8.2, 16.5));
    p.drawLine(QPointF(8.2, 10.5), QPointF(3.2, 16.5));
    QPainterPath digit;
    // Only 3 is tested for; any other multiplier gets the top of a 5. Each branch ends where the
    // shared curve below begins, so a new digit must leave the path's current point at a fitting
    // place.
    if (Multiplier == 3) {
        digit.moveTo(11.6, 5.2);
        digit.lineTo(18.0, 5.2);
        digit.lineTo(14.4, 10.2);
    } else {
        digit.moveTo(18.0, 5.2);
        digit.lineTo(12.4, 5.2);
        digit.lineTo(12.0, 10.6);
    }
    // The bowl both digits share.
    digit.cubicTo(19.6, 9.0, 19.6, 17.6, 14.6, 17.6);
    digit.lineTo(11.4, 16.6);
    p.setPen(QPen(glyph, 2.6, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.drawPath(digit);
    return image;
}

QImage AimPicture() {
    QImage image = TransparentImage(51, 51);
    QPainter p(&image);
    BeginArt(p);
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(QColor(255, 255, 255, 110), 1));
    p.drawRoundedRect(QRectF(2.5, 2.5, 46, 46), 5, 5);
    // Corner brackets: a dark rim under bright gold.
    QPainterPath corners;
    // The bracket corners lie 3.5 pixels in from each side, since 51 - 3.5 = 47.5, and each arm is
    // 13 long. The wider dark stroke reaches 2.75 beyond the line, so it still fits within the
    // picture.
    const double a = 3.5, b = 47.5, l = 13;
    const auto bracket = [&corners](QPointF From, QPointF Corner, QPointF To) {
        corners.moveTo(From);
        corners.lineTo(Corner);
        corners.lineTo(To);
    };
    bracket({a, a + l}, {a, a}, {a + l, a});
    bracket({b - l, a}, {b, a}, {b, a + l});
    bracket({b, b - l}, {b, b}, {b - l, b});
    bracket({a + l, b}, {a, b}, {a, b - l});
    p.setPen(QPen(QColor(40, 20, 0, 220), 5.5, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.drawPath(corners);
    p.setPen(QPen(QColor(255, 226, 60), 3, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.drawPath(corners);
    return image;
}

QImage SeparatorPicture() {
    QImage image = TransparentImage(6, 16);
    QPainter p(&image);
    // Two one-pixel columns, dark beside light, look like an engraved groove. They cover rows 1 to
    // 14 and leave the first and last row transparent.
    p.fillRect(QRect(2, 1, 1, 14), QColor(120, 120, 132));
    p.fillRect(QRect(3, 1, 1, 14), QColor(236, 236, 244));
    return image;
}

QImage ImageListStrip() {
    using TPaint = void (*)(QPainter&, const QRectF&);
    // Normal icons 0..11; the pressed forms follow in the same order, 13 and 14
    // repeating the blue gem.
    const TPaint normal[12] = {PaintBlueGem,    PaintGreenGem, PaintRedGem,   PaintSkull,
                               PaintVlast,      PaintHaos,     PaintBlood,    PaintAlternate,
                               PaintDetonation, PaintShift,    PaintExchange, PaintRitual};
    // Entry i names the motif for strip position 12 + i. Entry 5 puts the vortex at position 17, x
    // = 272, while entries 0 to 2 all give the blue gem. Reordering the table above moves icons in
    // both halves.
    const int pressedOf[12] = {0, 0, 0, 3, 4, 5, 6, 7, 8, 9, 10, 11};
    QImage strip = TransparentImage(24 * 16, 16);
    QPainter p(&strip);
    BeginArt(p);
    for (int i = 0; i < 12; ++i) normal[i](p, QRectF(16 * i + 0.5, 0.5, 15, 15));
    for (int i = 0; i < 12; ++i) {
        const double x = 16 * (12 + i);
        QLinearGradient blue(0, 0, 0, 16);
        blue.setColorAt(0, QColor(40, 92, 200));
        blue.setColorAt(1, QColor(90, 150, 240));
        p.setBrush(blue);
        p.setPen(QPen(QColor(16, 44, 120), 1));
        p.drawRoundedRect(QRectF(x + 0.5, 0.5, 15, 15), 3, 3);
        // The motif is smaller than in the normal icon, 12.5 instead of 15, so the blue plate
        // painted just before stays visible around it.
        normal[pressedOf[i]](p, QRectF(x + 2, 2, 12.5, 12.5));
    }
    return strip;
}
