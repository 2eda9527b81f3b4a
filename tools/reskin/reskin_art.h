// A board drawn in art of its own, unlike Zarbix's pictures: other colours and
// shapes, shaded gems, badges of another size at another place, a shaded
// background and noise. It stands for a game whose pictures the shipped masks
// were not made from, to show that teaching learns it.
#pragma once

#include "engine/board.h"

#include <QImage>

// The 321 x 321 area a capture grabs: cell (c, r) at ((c-1)*54, (r-1)*54).
// Every channel of every pixel moves by up to Noise, from Seed.
QImage ReskinnedCapture(const TBoardCells& Cells, int Noise, unsigned Seed);
