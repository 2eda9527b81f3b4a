// The board picture that the window, the capture and the command line draw:
// for tests that need a board on the screen or in a file.
#pragma once

#include "engine/board.h"
#include "graphics/board_geometry.h"
#include "graphics/graphics.h"

#include <QImage>
#include <QPainter>

#include <algorithm>
#include <vector>

// Cells drawn by Graphics as the window's board picture: BoardPictureSize
// pixels square, the recognition area BoardMargin pixels in, black wherever
// no picture is drawn.
inline QImage DrawnBoard(const TzbxGraphics& Graphics, const TBoardCells& Cells) {
    QImage picture(BoardPictureSize, BoardPictureSize, QImage::Format_RGB32);
    picture.fill(Qt::black);
    QPainter painter(&picture);
    Graphics.DrawBoard(painter, Cells);
    return picture;
}

// The flat colour nearest to a recognition mask: the median of its counted
// (not black) pixels, channel by channel. A window of this colour over a cell
// matches the mask as closely as a flat colour can.
inline QRgb FlatMaskColour(const QImage& Mask) {
    std::vector<int> channels[3];
    for (int y = 0; y < Mask.height(); ++y)
        for (int x = 0; x < Mask.width(); ++x) {
            const QRgb pixel = Mask.pixel(x, y);
            if ((pixel & 0xFFFFFFu) == 0) continue;
            channels[0].push_back(qRed(pixel));
            channels[1].push_back(qGreen(pixel));
            channels[2].push_back(qBlue(pixel));
        }
    int median[3] = {};
    for (int c = 0; c < 3; ++c) {
        std::sort(channels[c].begin(), channels[c].end());
        if (!channels[c].empty()) median[c] = channels[c][channels[c].size() / 2];
    }
    return qRgb(median[0], median[1], median[2]);
}
