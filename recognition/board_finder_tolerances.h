// The board finder's tolerances and bounds, in one place, each with why it
// has its value. Distances are in blocks of 2 x 2 pixels unless said.
#pragma once

#include "graphics/board_geometry.h"
#include "recognition/board_finder.h"

#include <cstdint>

namespace BoardFinding {

// The coarse search works on blocks of 2 x 2 pixels, whose grey is the sum of
// their 12 colour channels.
constexpr int Block = 2;
// A block is on an edge when the grey two blocks apart differs by this much:
// a step of about 10 in the channel sum, four noise deviations of a grab.
constexpr int EdgeStep = 40;
// An edge line may miss this many blocks: the gap between two cells and the
// rounded corners on both sides of it, at the largest scale. Lines are also
// collected with a short gap, so that a board's line is not lost in a run
// joined to sparse things beside it (text, scattered gems).
constexpr int MaxLineGaps[] = {4, 14};
// A line with another along CombShare of it CombNear to CombReach blocks
// away on both sides belongs to a comb of lines (a grid of one-pixel lines
// 6 pixels apart gives lines 1, 2 and 3 blocks apart). A cell at the
// smallest scale is 12 blocks wide and shows no long line 2 to 3 blocks in
// from its side; a one-pixel line gives lines 2 blocks apart, each edge two 1
// apart.
constexpr int CombNear = 2, CombReach = 3;
constexpr double CombShare = 0.9;
// Combs are left out only where they are most of the lines and more than a
// board's gems all alike give (their outlines line up beside its cells'
// sides, a few hundred lines): a whole screen of them gives thousands.
constexpr size_t MinCombLines = 600;
// The shortest edge line kept, in blocks: a little below the side of the
// smallest board, which loses its rounded corners.
constexpr int MinLineLength = int(MinBoardScale * RecogAreaSize / Block * 0.75);
// Side of the recognition area in pitches, and a cell's share of a pitch.
constexpr double SidePitches = double(RecogAreaSize) / CellPitch;
constexpr double CellShare = double(CellPictureSize) / CellPitch;
// What a game shows of a cell (a slot, a tile) may be a little narrower than
// the recognition cell, the gap between two a little wider: the far side of a
// cell is looked for from MinSlot to MaxSlot pitches after its near side. The
// recognition cell lies centred on it.
constexpr double MinSlot = 0.75, MaxSlot = 0.96;
constexpr double NominalSlot = 0.9;
// Where the gaps between the cells are narrower than this many blocks (a
// board below two thirds of our size), a block over a gap holds much of the
// cells beside it, and a cell's side steps up to a block away from where the
// cell begins: the grid is judged on the picture's pixels instead.
constexpr double MinBlockGap = 1;
// On pixels, such a grid is confirmed on ConfirmMargin pitches of the
// picture around it, and judged with the cells past its ends on BeyondMargin
// pitches around it. Reading a pixel's grey and edges costs about a quarter
// of reading a side.
constexpr double ConfirmMargin = 0.5, BeyondMargin = 2;
constexpr int64_t PixelsPerSide = 4;
// The pitch of the cells' sides is measured to a few tenths of a pixel; one
// this near ours is taken as ours (a board drawn at 0.5% off our size is one
// pixel off at its far cell).
constexpr double OurPitchSlack = 0.3;
// The most work one search does, whatever the picture holds; a picture that
// needs more gives no board. Desktops of windows, text, photographs, tables and
// grids at 3840 x 2160 take up to about 50000 pairs (with the lines across
// them, and the pass for a hidden cell, up to about 120000), 150 places and
// 20 grids; each bound leaves a few times that (a board three times our size
// on a busy desktop comes nearest, at about 600000 pairs: its lines pair with
// every line up to its side away), and at most about 100 ms of work.
constexpr int64_t MaxPairs = 700000;      // about 0.15 us each
constexpr int64_t MaxSidesRead = 4000000; // about 20 ns each
constexpr int64_t MaxGrids = 40;          // about 1 ms each

// A coarse place this near a tried one is not tried again: ConfirmBoard looks
// at grids two blocks and 2% of pitch around a place, and a block and 1%
// around the best of those.
constexpr int TriedReach = 2;
constexpr double TriedPitchShare = 0.02;

// The middle of a cell, in pitches after its near side: clear of the near
// side and of the far side (MinSlot) with their slack at every pitch.
constexpr double MiddleFrom = 0.3, MiddleTo = 0.6;
// An edge steps between two blocks, and the edge maps mark both: a line
// looked for clear of an edge keeps this many blocks from it, and the two
// edges of a one-pixel line lie within this many blocks of each other.
constexpr int EdgeSpread = 2;
// The share of a pitch along which a thin line crosses a cell past a grid,
// gap and all, for a pattern's line: a board's frame, and the pattern's own
// lines the other way, take some of it.
constexpr double LineAcross = 0.5;
// The share of a grid's inner line, along the whole board, that steps one
// way: a cell side steps along most of the cell, less its rounded corners,
// and not across the gaps between the cells.
constexpr double InnerLineSign = 0.25;
// The share of a straight edge through a cell's middle, along the whole
// board, from which a grid's cells count as crossed.
constexpr double MiddleLineSign = 0.5;
// A pattern's line runs on along every quarter of a pitch, whatever crosses
// it or touches it (text beside a table's rules); the plain slots and the
// gap between two gems' outlines take up more than half of some quarter.
constexpr double RunStretch = 0.25;

// Tolerance, in blocks, of an edge's place at a pitch of Pitch blocks.
inline double Slack(double Pitch) {
    return 1 + 0.03 * Pitch;
}

// How much the picture changes along each line across a band: Profile[i] is
// the sum, over the band, of the grey steps along line Start + i (columns
// when Columns, else rows), each step counting at most ProfileStep. The gaps
// between a board's cells are lines of one colour that run across the whole
// board, so they change least; lines through the cells cross gems and gaps.
constexpr int32_t ProfileStep = 120;
// Steps up to this much count for nothing in that sum: the grain of a
// textured ground (a grey step of 3 x 10) would otherwise make the gaps look
// busier than cells of one plain colour, and a board whose cells are all
// alike would be placed with its cells' middles as the gaps.
constexpr int32_t ProfileGrain = 30;

// The two long lines of a pair, and the first cells' lines across them, run
// along together for four fifths of a board's side at least: the rest is
// the rounded corners and a frame's own gaps.
constexpr double SideOverlap = 0.8;
// Another window may hide one cell at the board's edge, and with it a cell's
// length of the lines along that edge: the lines' overlap may be this share
// of what it is on a board seen whole (five cells of six).
constexpr double HiddenCellShare = 5.0 / 6;
// The gap a hidden cell cuts into a line along the board's edge is its pitch
// and up to this share of it more: the cover's own edges and the rounded
// corners of the cells beside it take a little of the line on either side.
constexpr double CutReach = 0.25;
// A stretch of line too short to be a line of its own still is one where it
// steps one way along this share of it, as much as a line's run holds.
constexpr double LineShare = 2.0 / 3;
// A cell side shows when half the stretch of it that no rounded corner
// reaches steps one way: gems and badges cover the rest.
constexpr double SideShown = 0.5;
// The pitch measured on blocks is within a block over a board's side of at
// least 96 blocks, about 1%: the fine fit looks 1.5% either side of it.
constexpr double FinePitchLow = 0.985, FinePitchHigh = 1.015;
// Pitches fitted on a grid of fiftieths of a pixel, which holds 54 itself.
constexpr double FinePitchStep = 0.02;

// The fine fits try places every quarter pixel: they are wanted to a few
// tenths of a pixel, and a side between two tries is still found by the
// centre of weight of the steps around the best one.
constexpr double PlaceStep = 0.25;
// How far, in pixels, the gap before the first cell is looked for around the
// coarse corner at a pitch of Pitch pixels: the corner is within a block, and
// the gap's middle lies up to half a gap (an eighth of a pitch at the
// narrowest slot) before the cell's side.
inline double GapReach(double Pitch) {
    return 2 + 0.15 * Pitch;
}
// The gap lies before the side: after the coarse corner it is looked for only
// half as far.
constexpr double GapReachAfter = 0.5;
// How far, in pixels, a cell side is looked for around its place at a pitch
// of Pitch pixels: the coarse corner is within a block, its pitch within
// about 1% (2% of a pitch over the sides' span from the corner).
inline double SideReach(double Pitch) {
    return 2 + 0.02 * Pitch;
}
// A side farther than this, in pixels, from the line through the others is
// another edge near it (a badge's): a pixel, and 1% of a pitch for a side
// measured at a scale.
inline double SideKeep(double Pitch) {
    return 1 + 0.01 * Pitch;
}
// The step profiles across the cells' sides leave out a quarter pitch at both
// ends of the board: the rounded corners of the board and of a frame step
// across the sides' lines there.
constexpr double SideBandInset = 0.25;

} // namespace BoardFinding
