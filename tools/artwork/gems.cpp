/*
 * Paints the three gems by one recipe and the skull by hand. A gem passes its outline, a centre,
 * two ring factors and three colours to PaintFacetedGem, then adds the sparkle last so that it
 * lies on top of the facets. The skull builds one merged outline and layers shadow, bone, eyes,
 * nose, teeth and crack over it in that order.
 */
#include "tools/artwork/artwork.h"
#include "tools/artwork/paint_kit.h"

#include <QPainterPath>

void PaintRedGem(QPainter& Painter, const QRectF& Box) {
    TUnitBox box(Painter, Box);
    const double rings[] = {0.8, 0.52};
    // The 2 is the length of rings and has to change with it. The 22.5 is half of an octagon's
    // 45-degree step.
    PaintFacetedGem(Painter, RegularPolygon(8, 50, 50, 47, 22.5), QPointF(50, 50), rings, 2,
                    {QColor(214, 28, 44), QColor(84, 4, 14), QColor(255, 158, 150)});
    PaintSparkle(Painter, 39, 46, 10, QColor(255, 255, 255, 230));
}

void PaintBlueGem(QPainter& Painter, const QRectF& Box) {
    TUnitBox box(Painter, Box);
    const double rings[] = {0.74, 0.44};
    PaintFacetedGem(Painter, RegularPolygon(4, 50, 50, 48, -90), QPointF(50, 50), rings, 2,
                    {QColor(34, 96, 236), QColor(8, 26, 104), QColor(160, 212, 255)});
    PaintSparkle(Painter, 40, 46, 10, QColor(255, 255, 255, 230));
}

void PaintGreenGem(QPainter& Painter, const QRectF& Box) {
    TUnitBox box(Painter, Box);
    const QPolygonF outline{QPointF(50, 3), QPointF(97, 91), QPointF(3, 91)};
    const double rings[] = {0.7, 0.4};
    // The centre is the triangle's centroid, (3 + 91 + 91) / 3 = 61.7, not the middle of the box.
    // Work it out again if a corner moves.
    PaintFacetedGem(Painter, outline, QPointF(50, 61.7), rings, 2,
                    {QColor(30, 176, 62), QColor(6, 66, 20), QColor(178, 255, 160)});
    PaintSparkle(Painter, 40, 44, 9, QColor(255, 255, 255, 230));
}

void PaintSkull(QPainter& Painter, const QRectF& Box) {
    TUnitBox box(Painter, Box);
    Painter.save();
    QPainterPath head;
    head.addEllipse(QRectF(12, 3, 76, 68));
    QPainterPath jaw;
    jaw.addRoundedRect(QRectF(26, 56, 48, 38), 10, 10);
    // Head and jaw overlap between y 56 and 71. Uniting them gives one outline with no seam;
    // merely adding the jaw to the same path would leave a hole there under the default odd-even
    // fill.
    head = head.united(jaw);

    // Shadow, then the bone lit from the top left.
    Painter.setPen(Qt::NoPen);
    Painter.setBrush(QColor(0, 0, 0, 70));
    // The offset copy goes down first, so the bone hides all of it but a thin edge at the lower
    // right.
    Painter.drawPath(head.translated(2.5, 3.5));
    QRadialGradient bone(QPointF(40, 26), 64);
    bone.setColorAt(0.0, QColor(255, 252, 240));
    bone.setColorAt(0.55, QColor(226, 216, 190));
    bone.setColorAt(1.0, QColor(150, 136, 108));
    Painter.setBrush(bone);
    Painter.setPen(QPen(QColor(56, 42, 34), 3, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    Painter.drawPath(head);

    // Deep eye sockets, each with a glowing ember of a pupil that glares down
    // and to the right, and the nose.
    Painter.setPen(Qt::NoPen);
    for (const double cx : {33.0, 65.0}) {
        Painter.setBrush(QColor(30, 16, 14));
        Painter.drawEllipse(QPointF(cx, 41), 13, 11.5);
        QRadialGradient ember(QPointF(cx + 5, 46), 7);
        ember.setColorAt(0.0, QColor(255, 214, 120));
        ember.setColorAt(0.3, QColor(236, 70, 30));
        // The last stop is the socket's colour with zero alpha, so the ember fades into the socket
        // without a visible edge. The left ember is centred at (38, 46); moving it changes the
        // patch the recogniser compares.
        ember.setColorAt(1.0, QColor(30, 16, 14, 0));
        Painter.setBrush(ember);
        Painter.drawEllipse(QPointF(cx + 5, 46), 7, 7);
    }
    Painter.setBrush(QColor(40, 24, 20));
    Painter.drawPolygon(QPolygonF{QPointF(50, 54), QPointF(44, 66), QPointF(56, 66)});

    // Teeth.
    Painter.setPen(QPen(QColor(70, 54, 44), 2.4, Qt::SolidLine, Qt::RoundCap));
    Painter.drawLine(QPointF(32, 80), QPointF(68, 80));
    // The upright strokes are 7 apart, from 36.5 to 64.5, and cross the bite line at y 80, so one
    // set of lines separates both the upper and the lower teeth.
    for (const double x : {37.0, 44.0, 51.0, 58.0, 65.0})
        Painter.drawLine(QPointF(x - 0.5, 73), QPointF(x - 0.5, 88));
    // A crack across the crown.
    Painter.setPen(QPen(QColor(96, 80, 64), 1.8, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    Painter.drawPolyline(
        QPolygonF{QPointF(64, 6), QPointF(60, 13), QPointF(66, 17), QPointF(62, 24)});
    Painter.restore();
}
