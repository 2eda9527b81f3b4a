// A found board brought to the size the recogniser and the mask maker read.
#pragma once

#include "recognition/board_finder.h"

#include <QImage>

// The recognition area of Area on Picture as a 321 x 321 picture (RGB32): each
// pixel the mean of the picture's pixels under it, weighted by how much of
// them it covers, so that a board of any size reads like one of ours. At our
// scale it is the area pixel for pixel. Pixels off the picture count as black.
QImage ResampleBoardArea(const QImage& Picture, const TBoardArea& Area);
