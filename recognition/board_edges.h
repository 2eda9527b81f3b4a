// The board finder's first stage: the picture's straight edges. The picture
// is read in blocks of 2 x 2 pixels; edges are steps of grey between blocks,
// collected into long straight lines along columns and rows, and counted
// along every column and row so that the share of edge along any stretch
// costs two reads.
#pragma once

#include "recognition/board_finder_tolerances.h"

#include <QImage>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <stop_token>
#include <vector>

namespace BoardFinding {

// A straight edge along one axis: At is the column of a vertical line (or the
// row of a horizontal one), From..To the blocks it spans, both inclusive.
struct TLine {
    int At, From, To;
};

struct TLines {
    std::vector<TLine> Vertical, Horizontal; // each sorted by At
};

// The edge blocks of the picture: Vertical marks a step across (an edge that
// runs up and down), Horizontal a step down. Row by row.
struct TEdgeMaps {
    int Width = 0, Height = 0;
    std::vector<uint8_t> Vertical, Horizontal;
};

// Running counts of the edge blocks along each column (vertical edges) and
// each row (horizontal edges), rising ones counted 1 and falling ones -1, so
// that the share of edge along any stretch of a line costs two reads. A
// straight edge keeps its sign all along and so keeps a large share; texture,
// text and the outlines of gems come and go and change sign.
class TEdgeSums {
public:
    // A stop requested of Stop leaves the counts unfinished.
    TEdgeSums(const std::vector<int32_t>& Grey, int GreyWidth, int GreyHeight,
              const std::stop_token& Stop = {})
        : Width(GreyWidth), Height(GreyHeight), Down(size_t(Width) * size_t(Height + 1)),
          Across(size_t(Width + 1) * size_t(Height)) {
        for (int y = 0; y < Height && !Stop.stop_requested(); ++y) {
            const size_t row = size_t(y) * size_t(Width);
            const int32_t* here = Grey.data() + row;
            const int32_t* above = y > 0 ? here - Width : here;
            const int32_t* below = y + 1 < Height ? here + Width : here;
            int32_t* across = Across.data() + size_t(y) * size_t(Width + 1);
            auto edge = [](int32_t Step) {
                return Step >= EdgeStep ? 1 : Step <= -EdgeStep ? -1 : 0;
            };
            for (int x = 0; x < Width; ++x) {
                const int32_t step = here[std::min(x + 1, Width - 1)] - here[std::max(x - 1, 0)];
                Down[row + size_t(Width) + size_t(x)] = Down[row + size_t(x)] + edge(step);
                across[x + 1] = across[x] + edge(below[x] - above[x]);
            }
        }
    }

    // How much a line at Low..High (fractional) is an edge along From..To
    // (fractional, end excluded): the largest share of edge blocks of one of
    // those lines (columns when Upright, else rows) rising (Sign 1), falling
    // (-1) or either (0). A Sharp edge counts less the share of the same sign
    // on the lines three blocks to either side, so that a slope (a shaded gem,
    // a gradient) counts nothing.
    double Contrast(bool Upright, double Low, double High, double From, double To, int Sign,
                    bool Sharp) const {
        const TStretch at = Stretch(Upright, Low, High, From, To);
        if (at.Empty()) return 0;
        auto sum = [&](int Line) -> int32_t {
            return Line < 0 || Line >= at.Lines ? 0 : LineSum(Upright, Line, at.From, at.To);
        };
        constexpr int Aside = 3;
        int32_t best = 0;
        for (int line = at.First; line <= at.Last; ++line) {
            const int32_t here = sum(line);
            const int32_t sign = Sign ? Sign : here < 0 ? -1 : 1;
            const int32_t beside =
                Sharp ? std::max({0, sign * sum(line - Aside), sign * sum(line + Aside)}) : 0;
            best = std::max(best, sign * here - beside);
        }
        return double(best) / (at.To - at.From);
    }

    // The shares of Contrast (not Sharp) for both signs at once.
    struct TSteps {
        double Rising = 0, Falling = 0;
        double Either() const { return std::max(Rising, Falling); }
    };
    TSteps Steps(bool Upright, double Low, double High, double From, double To) const {
        const TStretch at = Stretch(Upright, Low, High, From, To);
        if (at.Empty()) return {};
        int32_t rising = 0, falling = 0;
        for (int line = at.First; line <= at.Last; ++line) {
            const int32_t here = LineSum(Upright, line, at.From, at.To);
            rising = std::max(rising, here);
            falling = std::max(falling, -here);
        }
        return {double(rising) / (at.To - at.From), double(falling) / (at.To - at.From)};
    }

private:
    // The whole lines First..Last at Low..High, and the blocks From..To
    // (end excluded) of From..To, all on the picture; Lines is their count.
    struct TStretch {
        int Lines, First, Last, From, To;
        bool Empty() const { return First > Last || To <= From; }
    };
    TStretch Stretch(bool Upright, double Low, double High, double From, double To) const {
        const int lines = Upright ? Width : Height, length = Upright ? Height : Width;
        return {lines, std::max(0, int(std::ceil(Low))), std::min(lines - 1, int(High)),
                std::clamp(int(std::lround(From)), 0, length),
                std::clamp(int(std::lround(To)), 0, length)};
    }
    // The signed count of edge blocks along Line from From to To (excluded).
    int32_t LineSum(bool Upright, int Line, int From, int To) const {
        return Upright ? Down[size_t(To) * size_t(Width) + size_t(Line)] -
                             Down[size_t(From) * size_t(Width) + size_t(Line)]
                       : Across[size_t(Line) * size_t(Width + 1) + size_t(To)] -
                             Across[size_t(Line) * size_t(Width + 1) + size_t(From)];
    }

    int Width, Height;
    std::vector<int32_t> Down, Across;
};

// Each stage reads the picture row by row and leaves its rows unfinished
// once a stop is requested of Stop, a row taking a few microseconds.
// Grey of every block of Picture (RGB32), row by row.
std::vector<int32_t> BlockGrey(const QImage& Picture, int Width, int Height,
                               const std::stop_token& Stop = {});
// Grey of every pixel of Area (within Picture, RGB32), row by row, in a
// block's units (a block's four pixels alike), so that EdgeStep holds alike.
std::vector<int32_t> PixelGrey(const QImage& Picture, const QRect& Area);
TEdgeMaps EdgeMaps(const std::vector<int32_t>& Grey, int Width, int Height,
                   const std::stop_token& Stop = {});
// The long straight edges of the maps, each axis sorted by At.
TLines EdgeLines(const TEdgeMaps& Maps, const std::stop_token& Stop = {});
// Lines (sorted by At) less those of a fine comb: lines that another runs
// along on either side, closer than a board's cells are wide (a grid of thin
// lines, narrow stripes). Each edge gives lines a block apart, so the
// neighbours looked at are CombNear to CombReach blocks away. A board's own
// lines have its cells on one side at least, and are kept.
std::vector<TLine> WithoutCombs(const std::vector<TLine>& Lines);
// Where the lines at each place start: Starts[c] is the index of the first
// of Lines (sorted by At) at c or after it.
std::vector<uint32_t> LineStarts(const std::vector<TLine>& Lines);

} // namespace BoardFinding
