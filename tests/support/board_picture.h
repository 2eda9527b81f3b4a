// The board picture that the window, the capture and the command line draw:
// for tests that need a board on the screen or in a file.
#pragma once

#include "engine/board.h"
#include "graphics/board_geometry.h"
#include "graphics/graphics.h"

#include <QImage>
#include <QPainter>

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
