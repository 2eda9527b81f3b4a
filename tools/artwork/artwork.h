// The motifs of Zarbix's artwork. Each draws into a box of any size on a
// painter (see TUnitBox), so cell pictures, small icons and the image list
// share one drawing per motif.
#pragma once

#include <QImage>
#include <QPainter>

// Gems and skull: the red stone is an octagonal brilliant, the blue one a
// diamond-shaped step cut and the green one a triangular cut, so the three
// differ by outline as well as by colour. Each gem's sparkle and the skull's
// left ember lie over the patch the recogniser compares (cell picture x 17..21,
// y 23..27): their sharp light and dark edges make a grab that is off by even
// one pixel look different there, so the masks match only the true position.
void PaintRedGem(QPainter& Painter, const QRectF& Box);
void PaintBlueGem(QPainter& Painter, const QRectF& Box);
void PaintGreenGem(QPainter& Painter, const QRectF& Box);
void PaintSkull(QPainter& Painter, const QRectF& Box);

// Emblems of the small icons and the image list.
void PaintTurn(QPainter& Painter, const QRectF& Box);       // circular arrow
void PaintVlast(QPainter& Painter, const QRectF& Box);      // three-element wheel
void PaintHaos(QPainter& Painter, const QRectF& Box);       // violet vortex
void PaintDetonation(QPainter& Painter, const QRectF& Box); // blast
void PaintExchange(QPainter& Painter, const QRectF& Box);   // a red and a green gem swapped
void PaintShift(QPainter& Painter, const QRectF& Box);      // gems pushed along a row
void PaintAlternate(QPainter& Painter, const QRectF& Box);  // lightning bolt
void PaintRitual(QPainter& Painter, const QRectF& Box);     // bloody dagger
void PaintBlood(QPainter& Painter, const QRectF& Box);      // boiling blood drop

// Finished pictures.
QImage MultiplierBadge(int Multiplier); // "x3.png" / "x5.png": 22 x 22
QImage AimPicture();                    // "Aim.png": 51 x 51 frame
QImage SeparatorPicture();              // "separator.png": 6 x 16
QImage BoardBackground();               // "field.jpg": 334 x 334
// The 24 icons of the main window's image list side by side: 384 x 16.
QImage ImageListStrip();
