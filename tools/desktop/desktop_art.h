// Desktop-like pictures for the board finder's tests and benchmarks: windows
// with text, photographs, toolbars, tables, calendars, grids of 5 x 5 and
// 7 x 7 board-like squares and single gem pictures, everything a screen can
// show beside the game's board that has edges, rows or grids of its own.
#pragma once

#include <QImage>
#include <QRect>

#include <iterator>
#include <vector>

// What a desktop mostly shows; every kind has windows and text too.
enum TDesktopKind { dkOffice, dkPhotos, dkGrids, dkMixed };
constexpr int DesktopKindCount = 4;
const char* DesktopKindName(TDesktopKind Kind);

// A Width x Height desktop of the given kind, the same for the same Seed.
// Pictures (gems, say) are scattered over it at sizes from 0.6 to 2.5. Grids
// and pictures stay off Keep, so that a board put there later covers none of
// them (a grid half covered could show 6 x 6 squares of its own).
QImage DesktopPicture(int Width, int Height, TDesktopKind Kind, unsigned Seed,
                      const std::vector<QImage>& Pictures = {}, QRect Keep = {});

// Patterns that fill a whole picture with long straight edges at a small
// pitch, the pictures that give an edge-based finder the most to try: a plaid
// of stripes, an image editor's transparency checks, a large table, a page of
// fine text, square slots with round gems going on in every direction, a
// grid of one-pixel lines (a spreadsheet's rules, graph paper) and a palette
// of coloured squares.
// Pitch is the stripes' width, the checks' side, the table's row height, the
// text's line height, the slots' pitch, the lines' distance across and the
// squares' pitch. PitchDown is the crossing stripes' or lines' distance down;
// 0 takes 5/3 of Pitch.
enum TPatternKind { pkStripes, pkChecks, pkTable, pkText, pkSlots, pkLines, pkSquares };
struct TPatternKindInfo {
    const char* Name;
    int Pitch; // a usual pitch: an image editor's checks are 8 pixels, say
};
constexpr TPatternKindInfo PatternKinds[] = {{"stripes", 6}, {"checks", 8}, {"table", 20},
                                             {"text", 14},   {"slots", 54}, {"lines", 6},
                                             {"squares", 24}};
constexpr int PatternKindCount = int(std::size(PatternKinds));

// A Width x Height picture filled with Kind at Pitch pixels, the same for the
// same Seed.
QImage PatternPicture(int Width, int Height, TPatternKind Kind, int Pitch, unsigned Seed,
                      int PitchDown = 0);

// Picture scaled by Scale with smooth filtering, as a game drawn at another
// size shows it; the size is rounded to whole pixels.
QImage ScaledPicture(const QImage& Picture, double Scale);

// Picture scaled by Scale as a compositor scales a window: each pixel
// interpolated bilinearly between the four nearest of Picture, with no
// smoothing before, so that a reduction skips detail; the size is rounded to
// whole pixels.
QImage BilinearPicture(const QImage& Picture, double Scale);
