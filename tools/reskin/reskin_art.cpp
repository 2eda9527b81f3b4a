#include "tools/reskin/reskin_art.h"

#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>

#include <algorithm>
#include <random>

namespace {

constexpr int Area = 321, Pitch = 54, Cell = 51;

// Gems shaded by radial gradients around off-centre lights, with cut facets
// drawn as light and dark lines: a grab off by a pixel sees other shades and
// edges, as on a real screen.
void Gem(QPainter& P, const QPainterPath& Shape, QPointF Light, QColor Bright, QColor Dark) {
    QRadialGradient shade(Light, 30, Light);
    shade.setColorAt(0, Bright);
    shade.setColorAt(1, Dark);
    P.setPen(QPen(Dark.darker(160), 1.5));
    P.setBrush(shade);
    P.drawPath(Shape);
}

// Facet lines from the gem's centre to its outline, alternately lit and shaded.
void Facets(QPainter& P, QPointF Centre, std::initializer_list<QPointF> Ends, QColor Light,
            QColor Shade) {
    bool lit = true;
    for (const QPointF end : Ends) {
        P.setPen(QPen(lit ? Light : Shade, 1.6));
        P.drawLine(Centre, end);
        lit = !lit;
    }
}

QPainterPath Polygon(std::initializer_list<QPointF> Points) {
    QPainterPath path;
    path.addPolygon(QPolygonF(Points));
    path.closeSubpath();
    return path;
}

void DrawKind(QPainter& P, TGemKind Kind) {
    QPainterPath path;
    switch (Kind) {
    case gkRed: // a round ruby lit from the top left, cut in eight
        path.addEllipse(QPointF(25, 26), 21, 21);
        Gem(P, path, QPointF(16, 17), QColor(255, 190, 150), QColor(120, 0, 40));
        Facets(P, QPointF(24, 27),
               {{25, 5}, {40, 11}, {46, 26}, {40, 41}, {25, 47}, {10, 41}, {4, 26}, {10, 11}},
               QColor(255, 220, 200), QColor(90, 0, 30));
        break;
    case gkBlue: // a square sapphire standing on a corner, a tilted square cut in it
        Gem(P, Polygon({{25, 3}, {47, 25}, {25, 47}, {3, 25}}), QPointF(26, 12),
            QColor(190, 230, 255), QColor(0, 20, 110));
        P.setPen(QPen(QColor(230, 245, 255), 1.6));
        P.setBrush(Qt::NoBrush);
        P.drawPolygon(
            QPolygonF({QPointF(21, 14), QPointF(36, 21), QPointF(29, 36), QPointF(14, 29)}));
        Facets(P, QPointF(25, 25), {{21, 14}, {36, 21}, {29, 36}, {14, 29}}, QColor(20, 40, 140),
               QColor(120, 180, 250));
        break;
    case gkGreen: // a hexagonal emerald lit from the right, cut in six
        Gem(P, Polygon({{14, 5}, {36, 5}, {47, 25}, {36, 45}, {14, 45}, {3, 25}}), QPointF(36, 22),
            QColor(210, 255, 170), QColor(0, 80, 30));
        Facets(P, QPointF(22, 27), {{9, 14}, {25, 5}, {42, 15}, {42, 35}, {25, 45}, {8, 36}},
               QColor(220, 255, 200), QColor(0, 60, 20));
        break;
    case gkSkull: { // a bone-white skull with dark sockets
        path.addEllipse(QPointF(25, 23), 19, 18);
        path.addRect(16, 34, 18, 11);
        Gem(P, path, QPointF(30, 14), QColor(250, 245, 225), QColor(150, 140, 110));
        P.setPen(QPen(QColor(90, 60, 50), 1.2));
        P.setBrush(QColor(40, 20, 30));
        P.drawEllipse(QPointF(16, 21), 5, 6);
        P.drawEllipse(QPointF(32, 21), 5, 6);
        P.drawPolygon(QPolygonF({QPointF(25, 27), QPointF(21, 34), QPointF(29, 34)}));
        P.setPen(QPen(QColor(110, 100, 80), 1.2));
        for (int x = 18; x <= 32; x += 4) P.drawLine(QPointF(x, 37), QPointF(x, 44));
        break;
    }
    default:
        break;
    }
}

// Seven-segment digits: no font needed, the same on every machine.
void Digit(QPainter& P, QRectF Box, int Value) {
    const qreal w = Box.width(), h = Box.height(), t = 2.5;
    const QRectF segments[7] = {
        {0, 0, w, t},         {w - t, 0, t, h / 2}, {w - t, h / 2, t, h / 2}, {0, h - t, w, t},
        {0, h / 2, t, h / 2}, {0, 0, t, h / 2},     {0, (h - t) / 2, w, t},
    };
    const bool on[7] = {true, Value == 3, true, true, false, Value == 5, true};
    for (int i = 0; i < 7; ++i)
        if (on[i]) P.fillRect(segments[i].translated(Box.topLeft()), P.brush());
}

// The badge: a 19-pixel rounded plate at (30, 30), a digit on it; x3 amber,
// x5 violet.
void DrawBadge(QPainter& P, int Count) {
    const bool three = Count == 3;
    P.setPen(QPen(QColor(30, 20, 10), 1));
    P.setBrush(three ? QColor(250, 190, 40) : QColor(170, 90, 240));
    P.drawRoundedRect(QRectF(30.5, 30.5, 19, 19), 4, 4);
    P.setPen(Qt::NoPen);
    P.setBrush(three ? QColor(90, 40, 0) : QColor(255, 250, 200));
    Digit(P, QRectF(35, 33, 10, 14), Count);
}

} // namespace

QImage ReskinnedCapture(const TBoardCells& Cells, int Noise, unsigned Seed) {
    QImage picture(Area, Area, QImage::Format_RGB32);
    QPainter p(&picture);
    p.setRenderHint(QPainter::Antialiasing);
    // A teal background shaded across the board, darker slots in it.
    QLinearGradient ground(0, 0, Area, Area);
    ground.setColorAt(0, QColor(20, 70, 80));
    ground.setColorAt(1, QColor(10, 35, 55));
    p.fillRect(picture.rect(), ground);
    for (int c = 1; c <= BoardSize; ++c)
        for (int r = 1; r <= BoardSize; ++r) {
            p.save();
            p.translate((c - 1) * Pitch, (r - 1) * Pitch);
            p.fillRect(QRectF(0, 0, Cell, Cell), QColor(0, 0, 0, 60));
            const TCell cell = Cells[CellIndex(c, r)];
            DrawKind(p, cell.Kind);
            if (cell.Kind != gkEmpty && (cell.Count == 3 || cell.Count == 5))
                DrawBadge(p, cell.Count);
            p.restore();
        }
    p.end();
    std::mt19937 random(Seed);
    std::uniform_int_distribution<int> shake(-Noise, Noise);
    for (int y = 0; y < Area; ++y) {
        QRgb* line = reinterpret_cast<QRgb*>(picture.scanLine(y));
        for (int x = 0; x < Area; ++x) {
            const auto move = [&](int V) { return std::clamp(V + shake(random), 0, 255); };
            line[x] = qRgb(move(qRed(line[x])), move(qGreen(line[x])), move(qBlue(line[x])));
        }
    }
    return picture;
}
