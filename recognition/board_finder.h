// The board finder: where on a grabbed picture (a whole desktop) the game's
// board lies and at what size. It looks only at the picture's structure, a
// square of 6 x 6 equal cells at one pitch on both axes, and never at the
// masks, so it finds a board in any art, before any mask fits it.
#pragma once

#include "graphics/board_geometry.h"

#include <QImage>
#include <QRect>

#include <cstdint>
#include <optional>
#include <stop_token>

// The sizes searched, relative to ours (cells 51 pixels at a pitch of 54).
constexpr double MinBoardScale = 0.5, MaxBoardScale = 3.0;

// A board's recognition area on a picture: the square of the 36 cells, from
// cell (1, 1)'s top-left corner to cell (6, 6)'s bottom-right one.
struct TBoardArea {
    double X = 0, Y = 0;      // top-left corner, in picture pixels
    double Pitch = CellPitch; // from one cell to the next, in picture pixels

    double Scale() const { return Pitch / CellPitch; }
    double Side() const { return Pitch * RecogAreaSize / CellPitch; }
    // At our scale the pitch is exactly 54 and the corner whole pixels.
    bool AtOurScale() const { return Pitch == CellPitch; }
    // Rounded to whole pixels; at our scale exactly the area a capture grabs.
    QRect Rect() const;
};

// What one search cost, counted as it goes. The finder's work is bounded
// whatever the picture holds: a picture that would need more than the finder
// affords (long straight edges everywhere at a board's pitch) gives nothing,
// with GaveUp set.
struct TFinderWork {
    int64_t Pairs = 0;     // pairs of lines a board's side apart, and lines across them, looked at
    int64_t Places = 0;    // coarse places where a grid's lines all lie
    int64_t Tried = 0;     // distinct places checked against the picture's edges
    int64_t SidesRead = 0; // cell sides read there, to tell a grid
    int64_t Grids = 0;     // grids measured to a fraction of a pixel
    bool GaveUp = false;
};

// The board on Picture, or nothing. Boards from MinBoardScale to MaxBoardScale
// are found; grids of another count of cells, of cells that are not square or
// not all alike, and pictures without a grid give nothing. When the pitch
// measures 54 within a few tenths of a pixel the area is snapped to our scale
// and whole pixels.
// Work, when given, receives what the search cost. A stop requested of Stop
// (from any thread) ends the search within a few milliseconds, with nothing.
std::optional<TBoardArea> FindBoard(const QImage& Picture, TFinderWork* Work = nullptr,
                                    std::stop_token Stop = {});
