// Small painting helpers shared by the artwork: a 0..100 drawing box, colour
// mixing and the faceted-polygon shading every gem uses.
#pragma once

#include <QColor>
#include <QImage>
#include <QPainter>
#include <QPolygonF>

#include <cstdint>

// Maps the 0..100 square onto Box for the painter's lifetime of this object, so
// every motif is drawn once and scales from 16-pixel icons to 51-pixel cells.
class TUnitBox {
public:
    TUnitBox(QPainter& Painter, const QRectF& Box);
    ~TUnitBox();
    TUnitBox(const TUnitBox&) = delete;
    TUnitBox& operator=(const TUnitBox&) = delete;

private:
    QPainter& FPainter;
};

// A + (B - A) * T per channel, alpha included.
QColor Mix(const QColor& A, const QColor& B, double T);
// A fully transparent ARGB32 picture.
QImage TransparentImage(int Width, int Height);
// A painter with antialiasing on.
void BeginArt(QPainter& Painter);

// The regular polygon with Sides corners on the circle (Cx, Cy, R), the first
// corner at angle Start (degrees, 0 = right, clockwise on screen).
QPolygonF RegularPolygon(int Sides, double Cx, double Cy, double R, double Start);
// Polygon scaled by K about (Cx, Cy).
QPolygonF ScaledPolygon(const QPolygonF& Polygon, QPointF Centre, double K);

// The colours of one gem: its body, its deepest shade and its highlight.
struct TGemColours {
    QColor Base;
    QColor Dark;
    QColor Light;
};
// A cut stone: an outline, one or more rings of facets between successively
// smaller copies of it, and a table in the middle, each facet shaded by how much
// it faces the light from the top left.
void PaintFacetedGem(QPainter& Painter, const QPolygonF& Outline, QPointF Centre,
                     const double* RingScales, int RingCount, const TGemColours& Colours);
// A four-pointed sparkle of size R at (X, Y).
void PaintSparkle(QPainter& Painter, double X, double Y, double R, const QColor& Colour);

// A tiny deterministic generator (64-bit LCG) for textures that must come out
// the same on every run.
class TNoise {
public:
    explicit TNoise(uint64_t Seed) : FState(Seed) {}
    // Uniform in [-Range, Range].
    int Next(int Range);

private:
    uint64_t FState;
};
