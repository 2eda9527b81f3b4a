/*
 * Builds the empty board as one opaque picture in three layers, each painted over the one before:
 * stone, rim, then a slot for each cell. The grain is written straight into the pixels between two
 * painting sessions, so it roughens the stone but leaves the rim and the slots smooth. Slots are
 * placed through CellLeft and CellTop, so they follow the shared cell layout.
 */
#include "graphics/graphics.h"
#include "tools/artwork/artwork.h"
#include "tools/artwork/paint_kit.h"

QImage BoardBackground() {
    QImage image(BoardPictureSize, BoardPictureSize, QImage::Format_RGB32);
    QPainter p(&image);
    BeginArt(p);

    // 1. Dark violet stone, lighter at the top, with a fine grain.
    QLinearGradient stone(0, 0, 0, BoardPictureSize);
    stone.setColorAt(0, QColor(78, 62, 98));
    stone.setColorAt(1, QColor(44, 34, 60));
    p.fillRect(image.rect(), stone);
    p.end();
    TNoise grain(20240611);
    for (int y = 0; y < image.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            // One offset serves all three channels, so the grain changes brightness rather than
            // colour. qRgb keeps only the low eight bits of a channel, so without the clamp 258
            // would come out as 2.
            const int n = grain.Next(5);
            const QRgb c = line[x];
            line[x] = qRgb(qBound(0, qRed(c) + n, 255), qBound(0, qGreen(c) + n, 255),
                           qBound(0, qBlue(c) + n, 255));
        }
    }
    // begin puts the painter back to its default settings, so BeginArt has to run again.
    p.begin(&image);
    BeginArt(p);

    // 2. A bevelled rim around the whole board.
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(QColor(150, 130, 176), 1));
    p.drawLine(0, 0, BoardPictureSize - 1, 0);
    p.drawLine(0, 0, 0, BoardPictureSize - 1);
    p.setPen(QPen(QColor(20, 14, 28), 1));
    p.drawLine(1, BoardPictureSize - 1, BoardPictureSize - 1, BoardPictureSize - 1);
    p.drawLine(BoardPictureSize - 1, 1, BoardPictureSize - 1, BoardPictureSize - 1);

    // 3. Sunken slots in a faint checker, shaded as if lit from the top left.
    for (int c = 1; c <= BoardSize; ++c)
        for (int r = 1; r <= BoardSize; ++r) {
            const QRectF slot(CellLeft(c) + 0.5, CellTop(r) + 0.5, CellPictureSize - 1,
                              CellPictureSize - 1);
            const bool dark = (c + r) % 2 == 0;
            QLinearGradient floor(slot.topLeft(), slot.bottomRight());
            floor.setColorAt(0, dark ? QColor(16, 12, 26) : QColor(22, 18, 34));
            floor.setColorAt(1, dark ? QColor(34, 28, 50) : QColor(42, 36, 60));
            p.setBrush(floor);
            p.setPen(Qt::NoPen);
            p.drawRoundedRect(slot, 6, 6);
            // Lower-right lip catches the light, upper-left one is in shadow.
            p.setBrush(Qt::NoBrush);
            p.setPen(QPen(QColor(126, 108, 150, 150), 1));
            // Both lip lines stop 6 short of the slot's ends, which is the corner radius, so they
            // do not run past the rounded corners.
            p.drawLine(QPointF(slot.left() + 6, slot.bottom() - 0.5),
                       QPointF(slot.right() - 6, slot.bottom() - 0.5));
            p.drawLine(QPointF(slot.right() - 0.5, slot.top() + 6),
                       QPointF(slot.right() - 0.5, slot.bottom() - 6));
            p.setPen(QPen(QColor(8, 4, 12, 200), 1.2));
            // The inset of 0.6 is half the 1.2 pen, so the outline's outer edge falls on the
            // slot's edge.
            p.drawRoundedRect(slot.adjusted(0.6, 0.6, -0.6, -0.6), 6, 6);
        }
    return image;
}
