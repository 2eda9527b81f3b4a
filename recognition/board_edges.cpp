/*
 * Turns a picture into grey sums, the grey sums into edge marks, and the marks into long straight
 * lines along columns and rows. Both grey readers give the same units, so one EdgeStep serves
 * blocks and single pixels. The line lists leave EdgeLines sorted by At, which LineStarts and
 * WithoutCombs rely on to look lines up by place.
 */
#include "recognition/board_edges.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <tuple>

namespace BoardFinding {

// Width and Height count blocks, so the picture must hold twice as many pixels each way. Rows not
// reached after a stop stay 0.
std::vector<int32_t> BlockGrey(const QImage& Picture, int Width, int Height,
                               const std::stop_token& Stop) {
    std::vector<int32_t> grey(size_t(Width) * size_t(Height));
    for (int by = 0; by < Height && !Stop.stop_requested(); ++by) {
        const QRgb* top = reinterpret_cast<const QRgb*>(Picture.constScanLine(by * Block));
        const QRgb* bottom = reinterpret_cast<const QRgb*>(Picture.constScanLine(by * Block + 1));
        int32_t* out = grey.data() + size_t(by) * size_t(Width);
        for (int bx = 0; bx < Width; ++bx) {
            int32_t sum = 0;
            for (const QRgb pixel :
                 {top[2 * bx], top[2 * bx + 1], bottom[2 * bx], bottom[2 * bx + 1]})
                sum += int32_t(qRed(pixel)) + qGreen(pixel) + qBlue(pixel);
            out[bx] = sum;
        }
    }
    return grey;
}

// Weighting each pixel by Block * Block makes it count as a whole block of its colour: a pixel of
// 10, 20, 30 gives 4 * 60 = 240, as four such pixels do in BlockGrey.
std::vector<int32_t> PixelGrey(const QImage& Picture, const QRect& Area) {
    std::vector<int32_t> grey(size_t(Area.width()) * size_t(Area.height()));
    for (int y = 0; y < Area.height(); ++y) {
        const QRgb* line =
            reinterpret_cast<const QRgb*>(Picture.constScanLine(Area.top() + y)) + Area.left();
        int32_t* out = grey.data() + size_t(y) * size_t(Area.width());
        for (int x = 0; x < Area.width(); ++x)
            out[x] = Block * Block * (int32_t(qRed(line[x])) + qGreen(line[x]) + qBlue(line[x]));
    }
    return grey;
}

// Each block is judged by its two neighbours, not by itself, so a sharp step marks the blocks on
// both sides: greys 0, 0, 900, 900 differ by 900 at the second and at the third. The outermost
// rows and columns lack a neighbour and stay unmarked.
TEdgeMaps EdgeMaps(const std::vector<int32_t>& Grey, int Width, int Height,
                   const std::stop_token& Stop) {
    TEdgeMaps maps{Width, Height, std::vector<uint8_t>(Grey.size()),
                   std::vector<uint8_t>(Grey.size())};
    for (int y = 1; y + 1 < Height && !Stop.stop_requested(); ++y) {
        const size_t row = size_t(y) * size_t(Width);
        const int32_t* above = Grey.data() + row - size_t(Width);
        const int32_t* here = Grey.data() + row;
        const int32_t* below = Grey.data() + row + size_t(Width);
        for (int x = 1; x + 1 < Width; ++x) {
            maps.Vertical[row + size_t(x)] = std::abs(here[x + 1] - here[x - 1]) >= EdgeStep;
            maps.Horizontal[row + size_t(x)] = std::abs(below[x] - above[x]) >= EdgeStep;
        }
    }
    return maps;
}

namespace {

// Collects runs of edge blocks along one line into TLines: a run ends where
// more than Gap blocks miss the edge, and is kept when it is long enough and
// at least LineShare of it is edge.
struct TRun {
    int Gap = 0;
    // From below 0 means that no run is open.
    int From = -1, Last = -1, Count = 0;

    // Positions must come in rising order. With Gap 2 and Last 5, position 8 still joins the run
    // (two blocks missed), while 9 closes it and starts another.
    void Add(int At, int Position, std::vector<TLine>& Out) {
        if (From >= 0 && Position - Last - 1 > Gap) Close(At, Out);
        if (From < 0) From = Position;
        Last = Position;
        ++Count;
    }
    // Also called where no run is open; the From test then keeps anything from being added. The
    // reset keeps Gap, so the same TRun serves on along its line.
    void Close(int At, std::vector<TLine>& Out) {
        const int length = Last - From + 1;
        if (From >= 0 && length >= MinLineLength && Count >= LineShare * length)
            Out.push_back({At, From, Last});
        *this = TRun{Gap};
    }
};

} // namespace

// One pass over the rows serves both axes: a column's run lives on from row to row, while a row's
// run begins and ends within it.
TLines EdgeLines(const TEdgeMaps& Maps, const std::stop_token& Stop) {
    const int width = Maps.Width;
    TLines lines;
    for (const int gap : MaxLineGaps) {
        std::vector<TRun> columns(static_cast<size_t>(width), TRun{gap});
        for (int y = 0; y < Maps.Height && !Stop.stop_requested(); ++y) {
            const uint8_t* vertical = Maps.Vertical.data() + size_t(y) * size_t(width);
            const uint8_t* horizontal = Maps.Horizontal.data() + size_t(y) * size_t(width);
            TRun across{gap};
            for (int x = 0; x < width; ++x) {
                if (vertical[x]) columns[size_t(x)].Add(x, y, lines.Vertical);
                if (horizontal[x]) across.Add(y, x, lines.Horizontal);
            }
            across.Close(y, lines.Horizontal);
        }
        // Runs still open at the bottom row are added only here.
        for (int x = 0; x < width; ++x) columns[size_t(x)].Close(x, lines.Vertical);
    }
    // A line found alike with both gaps is kept once.
    for (std::vector<TLine>* axis : {&lines.Horizontal, &lines.Vertical}) {
        // Sorting by all three values puts equal lines side by side, as std::unique needs, and
        // leaves the list in order of At.
        auto key = [](const TLine& L) { return std::tuple(L.At, L.From, L.To); };
        std::sort(axis->begin(), axis->end(),
                  [&](const TLine& A, const TLine& B) { return key(A) < key(B); });
        axis->erase(std::unique(axis->begin(), axis->end(),
                                [&](const TLine& A, const TLine& B) { return key(A) == key(B); }),
                    axis->end());
    }
    return lines;
}

// Neighbours are sought in the full list, not among the lines kept, so dropping one line never
// spares the next. A comb's outermost lines have a neighbour on one side only and stay.
std::vector<TLine> WithoutCombs(const std::vector<TLine>& Lines) {
    const std::vector<uint32_t> starts = LineStarts(Lines);
    // Whether a line CombNear to CombReach blocks to one side of Line runs
    // along most of it.
    auto alongside = [&](const TLine& Line, int Side) {
        const int low = Side < 0 ? Line.At - CombReach : Line.At + CombNear;
        const int high = Side < 0 ? Line.At - CombNear : Line.At + CombReach;
        if (high < 0 || low >= int(starts.size())) return false;
        const double length = Line.To - Line.From + 1;
        for (size_t i = starts[size_t(std::max(low, 0))]; i < Lines.size() && Lines[i].At <= high;
             ++i) {
            const int from = std::max(Lines[i].From, Line.From),
                      to = std::min(Lines[i].To, Line.To);
            // A single neighbour must cover the share; the overlaps of several pieces are not
            // added up.
            if (to - from + 1 >= CombShare * length) return true;
        }
        return false;
    };
    std::vector<TLine> kept;
    kept.reserve(Lines.size());
    for (const TLine& line : Lines)
        if (!alongside(line, -1) || !alongside(line, 1)) kept.push_back(line);
    return kept;
}

// Lines at 2, 2 and 5 give 0, 0, 0, 2, 2, 2, 3: the last entry, one place past the last line, is
// the number of lines. An empty list gives a single 0.
std::vector<uint32_t> LineStarts(const std::vector<TLine>& Lines) {
    const int end = Lines.empty() ? 0 : Lines.back().At + 1;
    std::vector<uint32_t> starts(size_t(end) + 1);
    size_t i = 0;
    for (int at = 0; at <= end; ++at) {
        while (i < Lines.size() && Lines[i].At < at) ++i;
        starts[size_t(at)] = uint32_t(i);
    }
    return starts;
}

} // namespace BoardFinding
