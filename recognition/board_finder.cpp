#include "recognition/board_finder.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <tuple>
#include <unordered_map>
#include <vector>

namespace {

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
// The pitch of the cells' sides is measured to a few tenths of a pixel; one
// this near ours is taken as ours (a board drawn at 0.5% off our size is one
// pixel off at its far cell).
constexpr double OurPitchSlack = 0.3;
// The most work one search does, whatever the picture holds; a picture that
// needs more gives no board. Desktops of windows, text, photographs, tables and
// grids at 3840 x 2160 take up to about 50000 pairs, 150 places and 20 grids;
// each bound leaves a few times that, and at most about 50 ms of work.
constexpr int64_t MaxPairs = 300000;      // about 0.15 us each
constexpr int64_t MaxSidesRead = 4000000; // about 20 ns each
constexpr int64_t MaxGrids = 40;          // about 1 ms each

// The middle of a cell, in pitches after its near side: clear of the near
// side and of the far side (MinSlot) with their slack at every pitch.
constexpr double MiddleFrom = 0.3, MiddleTo = 0.6;
// The share of a grid's inner line, along the whole board, that steps one
// way: a cell side steps along most of the cell, less its rounded corners,
// and not across the gaps between the cells.
constexpr double InnerLineSign = 0.25;
// The share of a straight edge through a cell's middle, along the whole
// board, from which a grid's cells count as crossed.
constexpr double MiddleLineSign = 0.5;

// A straight edge along one axis: At is the column of a vertical line (or the
// row of a horizontal one), From..To the blocks it spans, both inclusive.
struct TLine {
    int At, From, To;
};

struct TLines {
    std::vector<TLine> Vertical, Horizontal; // each sorted by At
};

// Grey of every block of Picture (RGB32), row by row.
std::vector<int32_t> BlockGrey(const QImage& Picture, int Width, int Height) {
    std::vector<int32_t> grey(size_t(Width) * size_t(Height));
    for (int by = 0; by < Height; ++by) {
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

// The edge blocks of the picture: Vertical marks a step across (an edge that
// runs up and down), Horizontal a step down. Row by row.
struct TEdgeMaps {
    int Width = 0, Height = 0;
    std::vector<uint8_t> Vertical, Horizontal;
};

TEdgeMaps EdgeMaps(const std::vector<int32_t>& Grey, int Width, int Height) {
    TEdgeMaps maps{Width, Height, std::vector<uint8_t>(Grey.size()),
                   std::vector<uint8_t>(Grey.size())};
    for (int y = 1; y + 1 < Height; ++y) {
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

// Collects runs of edge blocks along one line into TLines: a run ends where
// more than Gap blocks miss the edge, and is kept when it is long enough and
// at least two thirds of it is edge.
struct TRun {
    int Gap = 0;
    int From = -1, Last = -1, Count = 0;

    void Add(int At, int Position, std::vector<TLine>& Out) {
        if (From >= 0 && Position - Last - 1 > Gap) Close(At, Out);
        if (From < 0) From = Position;
        Last = Position;
        ++Count;
    }
    void Close(int At, std::vector<TLine>& Out) {
        const int length = Last - From + 1;
        if (From >= 0 && length >= MinLineLength && 3 * Count >= 2 * length)
            Out.push_back({At, From, Last});
        *this = TRun{Gap};
    }
};

TLines EdgeLines(const TEdgeMaps& Maps) {
    const int width = Maps.Width;
    TLines lines;
    for (const int gap : MaxLineGaps) {
        std::vector<TRun> columns(static_cast<size_t>(width), TRun{gap});
        for (int y = 0; y < Maps.Height; ++y) {
            const uint8_t* vertical = Maps.Vertical.data() + size_t(y) * size_t(width);
            const uint8_t* horizontal = Maps.Horizontal.data() + size_t(y) * size_t(width);
            TRun across{gap};
            for (int x = 0; x < width; ++x) {
                if (vertical[x]) columns[size_t(x)].Add(x, y, lines.Vertical);
                if (horizontal[x]) across.Add(y, x, lines.Horizontal);
            }
            across.Close(y, lines.Horizontal);
        }
        for (int x = 0; x < width; ++x) columns[size_t(x)].Close(x, lines.Vertical);
    }
    // A line found alike with both gaps is kept once.
    for (std::vector<TLine>* axis : {&lines.Horizontal, &lines.Vertical}) {
        auto key = [](const TLine& L) { return std::tuple(L.At, L.From, L.To); };
        std::sort(axis->begin(), axis->end(),
                  [&](const TLine& A, const TLine& B) { return key(A) < key(B); });
        axis->erase(std::unique(axis->begin(), axis->end(),
                                [&](const TLine& A, const TLine& B) { return key(A) == key(B); }),
                    axis->end());
    }
    return lines;
}

// Running counts of the edge blocks along each column (vertical edges) and
// each row (horizontal edges), rising ones counted 1 and falling ones -1, so
// that the share of edge along any stretch of a line costs two reads. A
// straight edge keeps its sign all along and so keeps a large share; texture,
// text and the outlines of gems come and go and change sign.
class TEdgeSums {
public:
    TEdgeSums(const std::vector<int32_t>& Grey, int GreyWidth, int GreyHeight)
        : Width(GreyWidth), Height(GreyHeight), Down(size_t(Width) * size_t(Height + 1)),
          Across(size_t(Width + 1) * size_t(Height)) {
        for (int y = 0; y < Height; ++y) {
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
        const int lines = Upright ? Width : Height, length = Upright ? Height : Width;
        const int first = std::max(0, int(std::ceil(Low))), last = std::min(lines - 1, int(High));
        const int from = std::clamp(int(std::lround(From)), 0, length);
        const int to = std::clamp(int(std::lround(To)), 0, length);
        if (first > last || to <= from) return 0;
        auto sum = [&](int Line) -> int32_t {
            if (Line < 0 || Line >= lines) return 0;
            return Upright ? Down[size_t(to) * size_t(Width) + size_t(Line)] -
                                 Down[size_t(from) * size_t(Width) + size_t(Line)]
                           : Across[size_t(Line) * size_t(Width + 1) + size_t(to)] -
                                 Across[size_t(Line) * size_t(Width + 1) + size_t(from)];
        };
        constexpr int Aside = 3;
        int32_t best = 0;
        for (int line = first; line <= last; ++line) {
            const int32_t here = sum(line);
            const int32_t sign = Sign ? Sign : here < 0 ? -1 : 1;
            const int32_t beside =
                Sharp ? std::max({0, sign * sum(line - Aside), sign * sum(line + Aside)}) : 0;
            best = std::max(best, sign * here - beside);
        }
        return double(best) / (to - from);
    }

    // The shares of Contrast (not Sharp) for both signs at once.
    struct TSteps {
        double Rising = 0, Falling = 0;
        double Either() const { return std::max(Rising, Falling); }
    };
    TSteps Steps(bool Upright, double Low, double High, double From, double To) const {
        const int lines = Upright ? Width : Height, length = Upright ? Height : Width;
        const int first = std::max(0, int(std::ceil(Low))), last = std::min(lines - 1, int(High));
        const int from = std::clamp(int(std::lround(From)), 0, length);
        const int to = std::clamp(int(std::lround(To)), 0, length);
        if (first > last || to <= from) return {};
        int32_t rising = 0, falling = 0;
        for (int line = first; line <= last; ++line) {
            const int32_t here = Upright
                                     ? Down[size_t(to) * size_t(Width) + size_t(line)] -
                                           Down[size_t(from) * size_t(Width) + size_t(line)]
                                     : Across[size_t(line) * size_t(Width + 1) + size_t(to)] -
                                           Across[size_t(line) * size_t(Width + 1) + size_t(from)];
            rising = std::max(rising, here);
            falling = std::max(falling, -here);
        }
        return {double(rising) / (to - from), double(falling) / (to - from)};
    }

private:
    int Width, Height;
    std::vector<int32_t> Down, Across;
};

// Where the lines at each place start: Starts[c] is the index of the first
// of Lines (sorted by At) at c or after it.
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

// A board on the blocks: the left edge of its first column of cells at Left,
// the top edge of its first row at Top, the pitch in blocks.
struct TCoarse {
    double Left, Top, Pitch;
};

// Tolerance, in blocks, of an edge's place at a pitch of Pitch blocks.
double Slack(double Pitch) {
    return 1 + 0.03 * Pitch;
}

// The edges along one axis: its straight lines, where they start, and the
// running counts of its edge blocks that tell a line's sign.
struct TAxisEdges {
    const std::vector<TLine>& Lines;
    const std::vector<uint32_t>& Starts;
    const TEdgeSums& Sums;
    bool Upright; // vertical lines, lying at columns

    // Whether a line at Low..High (fractional blocks) spans From..To.
    bool HasLine(double Low, double High, double From, double To) const {
        const auto first = std::max(0.0, std::ceil(Low));
        if (first >= double(Starts.size())) return false;
        for (size_t i = Starts[size_t(first)]; i < Lines.size() && Lines[i].At <= High; ++i)
            if (Lines[i].From <= From && Lines[i].To >= To) return true;
        return false;
    }
};

// Whether Axis holds the seven edges of a 6 x 6 grid starting at First with
// the given pitch, each spanning From..To. Between two cells the edge may lie
// anywhere in the gap. The five inner edges are the sides of cells, which
// step one way all along (every cell is darker, or lighter, than the gaps);
// the lines of an image editor's checks change their sign at every square.
// The outer edges meet whatever lies around the board.
bool GridLines(const TAxisEdges& Axis, double First, double Pitch, double From, double To) {
    const double slack = Slack(Pitch) + 0.5, gap = Pitch * (1 - CellShare);
    for (int k = 1; k < BoardSize; ++k) {
        const double low = First + k * Pitch - gap - slack, high = First + k * Pitch + slack;
        if (!Axis.HasLine(low, high, From, To) ||
            Axis.Sums.Steps(Axis.Upright, low, high, From, To).Either() < InnerLineSign)
            return false;
    }
    const double last = First + SidePitches * Pitch;
    return Axis.HasLine(last - slack, last + slack, From, To);
}

// Whether most of the six cells of a grid starting at First with the given
// pitch are crossed through their middles by straight edges along From..To:
// stripes, or a finer grid. Gems make no such edge across the whole board.
bool CrossedMiddles(const TAxisEdges& Axis, double First, double Pitch, double From, double To) {
    constexpr int Most = BoardSize / 2 + 1;
    int crossed = 0;
    for (int k = 0; k < BoardSize && crossed < Most && k - crossed <= BoardSize - Most; ++k)
        crossed +=
            Axis.Sums.Contrast(Axis.Upright, First + (k + MiddleFrom) * Pitch,
                               First + (k + MiddleTo) * Pitch, From, To, 0, true) >= MiddleLineSign;
    return crossed >= Most;
}

// Places where a board may lie: pairs of long vertical lines a board's side
// apart give the pitch, a horizontal line across them the top, and the grid's
// inner lines must be there, its cells' middles clear. Busy pictures give
// many; BoardEvidence decides. Visit(place) is called for each place in turn;
// the search stops, and gives false, as soon as Visit gives false.
template <typename TVisit>
bool CoarseBoards(const TLines& Lines, const TEdgeSums& Sums, TFinderWork& Work, TVisit Visit) {
    const double minSide = MinBoardScale * RecogAreaSize / Block;
    const double maxSide = MaxBoardScale * RecogAreaSize / Block;
    const std::vector<TLine>& vertical = Lines.Vertical;
    const std::vector<TLine>& horizontal = Lines.Horizontal;
    const std::vector<uint32_t> verticalStarts = LineStarts(vertical);
    const std::vector<uint32_t> horizontalStarts = LineStarts(horizontal);
    const TAxisEdges across{vertical, verticalStarts, Sums, true};
    const TAxisEdges down{horizontal, horizontalStarts, Sums, false};
    for (const TLine& left : vertical) {
        if (left.To - left.From + 1 < minSide * 0.8) continue;
        auto right = std::lower_bound(vertical.begin(), vertical.end(), left.At + minSide,
                                      [](const TLine& L, double V) { return L.At < V; });
        for (; right != vertical.end() && right->At <= left.At + maxSide; ++right) {
            if (++Work.Pairs > MaxPairs) return false;
            const double side = right->At - left.At;
            const int from = std::max(left.From, right->From), to = std::min(left.To, right->To);
            if (to - from < 0.8 * side) continue;
            const double pitch = side / SidePitches, inset = pitch / 4;
            // The inner vertical lines first: they rule out most pairs.
            if (!GridLines(across, left.At, pitch, from + inset, to - inset) ||
                CrossedMiddles(across, left.At, pitch, from + inset, to - inset))
                continue;
            auto top = std::lower_bound(horizontal.begin(), horizontal.end(), from - side / 4,
                                        [](const TLine& L, double V) { return L.At < V; });
            for (; top != horizontal.end() && top->At <= to - side * 0.75; ++top) {
                const double x0 = left.At + inset, x1 = right->At - inset;
                if (top->From > x0 || top->To < x1) continue;
                // The line is the board's top edge, or the first gap's when
                // what lies above the board is as dark (or light) as its
                // ground and leaves no edge there (where there is one, that
                // line is tried as the top in its turn).
                const double slack = Slack(pitch) + 0.5;
                for (const double first : {double(top->At), top->At - pitch}) {
                    const double y0 = first + inset, y1 = first + side - inset;
                    if ((first == top->At || !down.HasLine(first - slack, first + slack, x0, x1)) &&
                        GridLines(down, first, pitch, x0, x1) &&
                        !CrossedMiddles(down, first, pitch, x0, x1) &&
                        GridLines(across, left.At, pitch, y0, y1) &&
                        !CrossedMiddles(across, left.At, pitch, y0, y1)) {
                        ++Work.Places;
                        if (!Visit(TCoarse{double(left.At), first, pitch})) return false;
                    }
                }
            }
        }
    }
    return true;
}

// The coarse places already tried. Neighbouring lines of one edge give the
// same place several times over: a place within a block of a tried one on
// both axes, at a pitch within 1% of its, is the same place. Places are kept
// in buckets of whole blocks, so that a look-up reads the 3 x 3 buckets
// around a place and costs the same however many were tried.
class TTriedPlaces {
public:
    // Whether At is a new place; if so it counts as tried from now on.
    bool Add(const TCoarse& At) {
        const auto x = int32_t(std::floor(At.Left)), y = int32_t(std::floor(At.Top));
        for (int32_t bx = x - 1; bx <= x + 1; ++bx)
            for (int32_t by = y - 1; by <= y + 1; ++by) {
                const auto bucket = Buckets.find(Key(bx, by));
                if (bucket == Buckets.end()) continue;
                for (const TCoarse& d : bucket->second)
                    if (std::abs(d.Left - At.Left) <= 1 && std::abs(d.Top - At.Top) <= 1 &&
                        std::abs(d.Pitch - At.Pitch) < d.Pitch / 100)
                        return false;
            }
        Buckets[Key(x, y)].push_back(At);
        return true;
    }

private:
    static uint64_t Key(int32_t X, int32_t Y) {
        return (uint64_t(uint32_t(X)) << 32) | uint64_t(uint32_t(Y));
    }
    std::unordered_map<uint64_t, std::vector<TCoarse>> Buckets;
};

// How a 6 x 6 grid of cells whose first cell's near sides lie at (Left, Top)
// with the given pitch (in blocks) shows on the picture: of the 144 cell sides
// (each cell's left, right, top and bottom) how many are straight edges; of the
// 72 stretches of line through the cells' middles how many are, and of the
// six whole lines through them on one axis how many (a finer grid or a table's
// rows show whole, a gem's straight outline in its own cell only); whether the
// grid goes on past one of its four ends: the most cells of a seventh column or row
// found there, a cell counting when all four of its sides show as the grid's
// cells do (a window's edge beside a board shows one side only); and the most
// of the five lines between the grid's rows (or columns) that go on there, a
// line counting when either cell side along it shows.
struct TEvidence {
    int Sides = 0, Middles = 0, MiddleLines = 0, Beyond = 0, GoingOn = 0;
    double Strength = 0;
    int Polarity = 1; // the sign of the step into a cell
    int Read = 0;     // cell sides and stretches of line read to tell all this

    // Cells of one size at one pitch, 6 x 6 of them.
    bool IsGrid() const {
        constexpr int AllSides = 4 * BoardSize * BoardSize;
        return Sides >= AllSides - AllSides / 6 && Middles < AllSides / 3 &&
               MiddleLines < BoardSize / 2 + 1;
    }
    // ... that do not go on: for pitches measured to a fraction of a pixel.
    // Content beside a board may line up with two or three of its lines, a
    // grid going on with most of them.
    bool IsBoard() const { return IsGrid() && Beyond <= 2 && GoingOn <= 3; }
};

TEvidence BoardEvidence(const TEdgeSums& Sums, double Left, double Top, double Pitch,
                        bool Beyond = true) {
    constexpr double Present = 0.5;
    const double slack = 0.75 + 0.015 * Pitch, slot = NominalSlot * Pitch;
    TEvidence evidence;
    // How strongly a line (upright or lying) at Low..High steps along the
    // stretch of a cell side starting at Start that no rounded corner reaches.
    auto contrast = [&](bool Upright, double Low, double High, double Start, int Sign, bool Sharp) {
        const double from = Start + 0.2 * slot;
        return Sums.Contrast(Upright, Low, High, from, from + 0.6 * slot, Sign, Sharp);
    };
    // A cell's near side lies at its start, its far side anywhere a slot's
    // width after it.
    auto nearSide = [&](bool Upright, double Start, double Along, int Sign) {
        return contrast(Upright, Start - slack, Start + slack, Along, Sign, false);
    };
    auto farSide = [&](bool Upright, double Start, double Along, int Sign) {
        return contrast(Upright, Start + MinSlot * Pitch - slack, Start + MaxSlot * Pitch, Along,
                        Sign, false);
    };
    // Inside the grid every cell's near sides step one way and its far sides
    // the other (a cell is darker or lighter than the gaps around it), which
    // tells cells from the gaps between them; the grid's outer sides meet
    // whatever lies around it and may step either way.
    // Both ways at once, each cell side's steps read once; as soon as
    // neither way can show enough sides any more the grid is given up.
    constexpr int AllSides = 4 * BoardSize * BoardSize, Missable = AllSides / 6;
    struct TWay {
        int Sign, Sides = 0;
        double Strength = 0;
    } ways[] = {{1}, {-1}};
    int looked = 0;
    for (const bool upright : {true, false}) {
        const double first = upright ? Left : Top, other = upright ? Top : Left;
        for (int k = 0; k < BoardSize; ++k)
            for (int r = 0; r < BoardSize; ++r) {
                const double start = first + k * Pitch, from = other + r * Pitch + 0.2 * slot;
                const TEdgeSums::TSteps near =
                    Sums.Steps(upright, start - slack, start + slack, from, from + 0.6 * slot);
                const TEdgeSums::TSteps far =
                    Sums.Steps(upright, start + MinSlot * Pitch - slack, start + MaxSlot * Pitch,
                               from, from + 0.6 * slot);
                for (TWay& way : ways) {
                    const bool rising = way.Sign > 0;
                    const double into = k == 0   ? near.Either()
                                        : rising ? near.Rising
                                                 : near.Falling;
                    const double out = k == BoardSize - 1 ? far.Either()
                                       : rising           ? far.Falling
                                                          : far.Rising;
                    for (const double c : {into, out}) {
                        way.Strength += c;
                        way.Sides += c >= Present;
                    }
                }
                looked += 2;
                if (looked - ways[0].Sides > Missable && looked - ways[1].Sides > Missable) {
                    evidence.Sides = std::max(ways[0].Sides, ways[1].Sides);
                    evidence.Read = looked;
                    return evidence;
                }
            }
    }
    for (const TWay& way : ways)
        if (way.Strength > evidence.Strength) {
            evidence.Sides = way.Sides;
            evidence.Strength = way.Strength;
            evidence.Polarity = way.Sign;
        }
    evidence.Read = looked;
    if (evidence.Sides < 4 * BoardSize * BoardSize * 5 / 6) return evidence;
    // The middles of the cells, and the cells and lines past the ends.
    evidence.Read += AllSides / 2 + (Beyond ? 8 * (2 * BoardSize - 1) : 0);
    const int polarity = evidence.Polarity;
    // A cell of a seventh column (or row) past the grid: the grid's lines
    // across go on along it, both its sides stepping as the grid's cells do.
    // (A window's edge beside a board is one line, not six pairs at the pitch.)
    auto isCell = [&](bool Upright, double Start, double Along) {
        return nearSide(!Upright, Along, Start, polarity) >= Present &&
               farSide(!Upright, Along, Start, -polarity) >= Present;
    };
    for (const bool upright : {true, false}) {
        const double first = upright ? Left : Top, other = upright ? Top : Left;
        int lines = 0;
        for (int k = 0; k < BoardSize; ++k) {
            int along = 0;
            for (int r = 0; r < BoardSize; ++r) {
                const double start = first + k * Pitch;
                along += contrast(upright, start + 0.4 * Pitch, start + 0.5 * Pitch,
                                  other + r * Pitch, 0, true) >= Present;
            }
            evidence.Middles += along;
            lines += along >= BoardSize - 1;
        }
        evidence.MiddleLines = std::max(evidence.MiddleLines, lines);
        // The cells of a seventh column (or row) before and after the grid.
        if (!Beyond) continue;
        for (const double start : {first - Pitch, first + BoardSize * Pitch}) {
            int found = 0, goingOn = 0;
            for (int r = 0; r < BoardSize; ++r) found += isCell(upright, start, other + r * Pitch);
            for (int r = 1; r < BoardSize; ++r)
                goingOn += nearSide(!upright, other + r * Pitch, start, polarity) >= Present ||
                           farSide(!upright, other + (r - 1) * Pitch, start, -polarity) >= Present;
            evidence.Beyond = std::max(evidence.Beyond, found);
            evidence.GoingOn = std::max(evidence.GoingOn, goingOn);
        }
    }
    return evidence;
}

// The best grid near a coarse place: corners within two blocks, pitch within 2%.
// Read counts the cell sides read.
std::optional<std::pair<TCoarse, TEvidence>> ConfirmBoard(const TEdgeSums& Sums,
                                                          const TCoarse& Coarse, int64_t& Read) {
    std::optional<std::pair<TCoarse, TEvidence>> best;
    auto tryAt = [&](const TCoarse& At) {
        const TEvidence evidence = BoardEvidence(Sums, At.Left, At.Top, At.Pitch, false);
        Read += evidence.Read;
        if (evidence.IsGrid() && (!best || evidence.Strength > best->second.Strength))
            best = std::pair(At, evidence);
    };
    // Every second place first, then the neighbours of the best one.
    for (const double scale : {0.98, 1.0, 1.02})
        for (const int dx : {-2, 0, 2})
            for (const int dy : {-2, 0, 2})
                tryAt({Coarse.Left + dx, Coarse.Top + dy, Coarse.Pitch * scale});
    if (!best) return best;
    const TCoarse centre = best->first;
    for (const double scale : {0.99, 1.0, 1.01})
        for (const int dx : {-1, 0, 1})
            for (const int dy : {-1, 0, 1})
                if (dx || dy || scale != 1.0)
                    tryAt({centre.Left + dx, centre.Top + dy, centre.Pitch * scale});
    return best;
}

// How much the picture changes along each line across a band: Profile[i] is
// the sum, over the band, of the grey steps along line Start + i (columns
// when Columns, else rows), each step counting at most ProfileStep. The gaps
// between a board's cells are lines of one colour that run across the whole
// board, so they change least; lines through the cells cross gems and gaps.
constexpr int32_t ProfileStep = 120;

// Sums along each line Start + i (columns when Columns, else rows) across a
// band of the picture: Profile[i] is the sum of Step(Grey, At, Across) over
// the band, Outside where the line lies off the picture. Grey(Along, Across)
// is the grey of a pixel, the sum of its three channels.
template <typename TStep>
std::vector<double> BandSums(const QImage& Picture, bool Columns, int Start, int Count,
                             int BandFrom, int BandTo, int32_t Outside, TStep Step) {
    std::vector<double> profile(size_t(Count), 0.0);
    const int limit = Columns ? Picture.width() : Picture.height();
    const int bandLimit = Columns ? Picture.height() : Picture.width();
    BandFrom = std::max(BandFrom, 0);
    BandTo = std::min(BandTo, bandLimit - 1);
    if (BandTo < BandFrom) return profile;
    // The greys of the lines Start - 1 .. Start + Count - 1 over the band, read
    // from the picture once; lines off the picture are never read.
    const int first = Start - 1, lines = Count + 1, depth = BandTo - BandFrom + 1;
    std::vector<int32_t> greys(size_t(lines) * size_t(depth), 0);
    auto value = [](QRgb Pixel) { return int32_t(qRed(Pixel)) + qGreen(Pixel) + qBlue(Pixel); };
    const int lineFrom = std::max(first, 0), lineTo = std::min(first + lines, limit);
    if (Columns)
        for (int across = BandFrom; across <= BandTo; ++across) {
            const QRgb* row = reinterpret_cast<const QRgb*>(Picture.constScanLine(across));
            int32_t* out = greys.data() + size_t(across - BandFrom) * size_t(lines);
            for (int line = lineFrom; line < lineTo; ++line) out[line - first] = value(row[line]);
        }
    else
        for (int line = lineFrom; line < lineTo; ++line) {
            const QRgb* row = reinterpret_cast<const QRgb*>(Picture.constScanLine(line));
            for (int across = BandFrom; across <= BandTo; ++across)
                greys[size_t(across - BandFrom) * size_t(lines) + size_t(line - first)] =
                    value(row[across]);
        }
    auto grey = [&](int Along, int Across) {
        return greys[size_t(Across - BandFrom) * size_t(lines) + size_t(Along - first)];
    };
    for (int i = 0; i < Count; ++i) {
        const int at = Start + i;
        if (at < 1 || at >= limit) {
            profile[size_t(i)] = double(Outside) * (BandTo - BandFrom);
            continue;
        }
        int64_t sum = 0;
        for (int across = BandFrom; across < BandTo; ++across) sum += Step(grey, at, across);
        profile[size_t(i)] = double(sum);
    }
    return profile;
}

std::vector<double> ChangeProfile(const QImage& Picture, bool Columns, int Start, int Count,
                                  int BandFrom, int BandTo) {
    const std::vector<double> profile = BandSums(
        Picture, Columns, Start, Count, BandFrom, BandTo, ProfileStep,
        [](const auto& Grey, int At, int Across) {
            return std::min(std::abs(Grey(At, Across + 1) - Grey(At, Across)), ProfileStep);
        });
    // Smoothed over three lines, so that a gap's middle is its lowest point.
    std::vector<double> smooth(profile.size());
    for (size_t i = 0; i < profile.size(); ++i)
        smooth[i] = (profile[i > 0 ? i - 1 : i] + profile[i] +
                     profile[std::min(i + 1, profile.size() - 1)]) /
                    3;
    return smooth;
}

// The profile between its samples, by straight lines; zero outside it.
double ProfileAt(const std::vector<double>& Profile, double At) {
    const double floor = std::floor(At);
    const auto i = int64_t(floor);
    const double f = At - floor;
    auto value = [&](int64_t Index) {
        return Profile[size_t(std::clamp<int64_t>(Index, 0, int64_t(Profile.size()) - 1))];
    };
    return value(i) * (1 - f) + value(i + 1) * f;
}

// The middle of the gap before the first cell at a pitch: the place from Low
// to High (in quarter pixels) where the five gaps between the cells change
// least. The gaps around the board are left out: a frame may lie there.
struct TFit {
    double Gap = 0, Change = 1e300;
};
TFit FitGaps(const std::vector<double>& Profile, int Start, double Low, double High, double Pitch) {
    TFit best;
    for (double gap = std::floor(Low); gap <= High; gap += 0.25) {
        double change = 0;
        for (int k = 1; k < BoardSize; ++k) change += ProfileAt(Profile, gap + k * Pitch - Start);
        if (change < best.Change) best = {gap, change};
    }
    return best;
}

// The grid in picture pixels, fitted to the picture's own gaps: pitch within
// 1.5%, the gaps near the coarse ones; the recognition area's cells lie
// centred between the gaps. Near is where the first cell's near sides lie,
// in blocks, to check the fitted grid on them.
struct TFine {
    TBoardArea Area;
    TCoarse Near;
};
TFine PlaceByGaps(const QImage& Picture, const TCoarse& Coarse) {
    const double pitch = Coarse.Pitch * Block;
    const double x = Coarse.Left * Block + 1, y = Coarse.Top * Block + 1;
    const double reach = 2 + 0.15 * pitch;
    const double maxPitch = pitch * 1.015, side = maxPitch * BoardSize;
    const int startX = int(std::floor(x - reach)) - 2, startY = int(std::floor(y - reach)) - 2;
    const int count = int(std::ceil(side + 2 * reach)) + 4;
    const std::vector<double> columns =
        ChangeProfile(Picture, true, startX, count, int(y), int(y + pitch * BoardSize));
    const std::vector<double> rows =
        ChangeProfile(Picture, false, startY, count, int(x), int(x + pitch * BoardSize));
    // Pitches on a grid of fiftieths of a pixel, which holds 54 itself.
    constexpr double Step = 0.02;
    double bestChange = 1e300;
    TFine best;
    for (double p = std::round(pitch * 0.985 / Step) * Step; p <= maxPitch; p += Step) {
        const TFit across = FitGaps(columns, startX, x - reach, x + reach * 0.5, p);
        const TFit down = FitGaps(rows, startY, y - reach, y + reach * 0.5, p);
        if (across.Change + down.Change < bestChange) {
            bestChange = across.Change + down.Change;
            const double inset = (p - p * CellShare) / 2;
            best.Area = {across.Gap + p / 2 - p * CellShare / 2,
                         down.Gap + p / 2 - p * CellShare / 2, p};
            best.Near = {(best.Area.X + inset - 1) / Block, (best.Area.Y + inset - 1) / Block,
                         p / Block};
        }
    }
    if (std::abs(best.Area.Pitch - CellPitch) < Step / 2) {
        best.Area.Pitch = CellPitch;
        best.Area.X = std::round(best.Area.X);
        best.Area.Y = std::round(best.Area.Y);
    }
    return best;
}

// Sum of the signed grey steps between neighbouring pixels along one axis over
// a band of the picture: Profile[i] is the step into pixel Start + i. Each
// step counts at most ProfileStep, so that a straight edge along the whole
// band outweighs the bright outline of a few gems.

std::vector<double> StepProfile(const QImage& Picture, bool Columns, int Start, int Count,
                                int BandFrom, int BandTo) {
    return BandSums(Picture, Columns, Start, Count, BandFrom, BandTo, 0,
                    [](const auto& Grey, int At, int Across) {
                        return std::clamp(Grey(At, Across) - Grey(At - 1, Across), -ProfileStep,
                                          ProfileStep);
                    });
}

// The best place for one side of the cells at a pitch: the one where the
// five inner sides (near sides of cells 2 to 6, or far sides of cells 1 to 5)
// step most with the sign Sign. The outer sides are left out: a frame around
// the board may step more. Places run from Low to High in quarter pixels.
struct TSideFit {
    double First = 0, Score = -1e300;
};
TSideFit FitSides(const std::vector<double>& Profile, int Start, double Low, double High,
                  double Pitch, bool Near, int Sign) {
    auto score = [&](double First) {
        double sum = 0;
        for (int k = Near ? 1 : 0; k < (Near ? BoardSize : BoardSize - 1); ++k)
            sum += Sign * ProfileAt(Profile, First + k * Pitch - Start);
        return sum;
    };
    TSideFit best;
    for (double first = std::floor(Low); first <= High; first += 0.25)
        if (const double s = score(first); s > best.Score) best = {first, s};
    // An edge between pixel steps (a blurred or partly covered one) shows on
    // two of them: its place is their centre of weight.
    double weight = 0, moment = 0;
    for (const double d : {-1.0, 0.0, 1.0}) {
        const double w = std::max(0.0, score(best.First + d));
        weight += w;
        moment += w * d;
    }
    if (weight > 0) best.First += moment / weight;
    return best;
}

// The grid in picture pixels, fitted to the picture's own edges: pitch within
// 1.5%, near sides within a few pixels, far sides a slot's width after them;
// the recognition area's cells lie centred between them. Near is where the
// first cell's near sides step, in blocks. FitEdges gives the fit of cells
// stepping into them by Way (the sign of the step), then by the other way.
struct TEdgeFine {
    TBoardArea Area;
    TCoarse Near;
    // The weaker of near and far sides on each axis: a cell's own sides step
    // all along, where a gem's outline inside it steps along part of it only.
    double Score = -1e300;
};
std::pair<TEdgeFine, TEdgeFine> FitEdges(const QImage& Picture, const TCoarse& Coarse, int Way) {
    const double pitch = Coarse.Pitch * Block;
    const double x = Coarse.Left * Block + 1, y = Coarse.Top * Block + 1;
    const double reach = 2 + 0.02 * pitch;
    const double side = pitch * 1.015 * BoardSize;
    const int startX = int(std::floor(x - reach)) - 1, startY = int(std::floor(y - reach)) - 1;
    const int count = int(std::ceil(side + 2 * reach)) + 3;
    const auto inset = int(pitch / 4);
    const std::vector<double> columns =
        StepProfile(Picture, true, startX, count, int(y) + inset, int(y + pitch * 6) - inset);
    const std::vector<double> rows =
        StepProfile(Picture, false, startY, count, int(x) + inset, int(x + pitch * 6) - inset);
    // The profiles serve both ways a cell may step.
    auto fitWay = [&](int Polarity) -> TEdgeFine {
        // 1. The near and far sides of all cells together, at the given pitch.
        auto fit = [&](const std::vector<double>& Profile, int Start, double At) {
            const TSideFit into =
                FitSides(Profile, Start, At - reach, At + reach, pitch, true, Polarity);
            const TSideFit out = FitSides(Profile, Start, into.First + MinSlot * pitch,
                                          into.First + MaxSlot * pitch, pitch, false, -Polarity);
            return std::pair(into, out);
        };
        const auto [left, right] = fit(columns, startX, x);
        const auto [top, bottom] = fit(rows, startY, y);
        // 2. Each inner side on its own near its place: the pitch is the mean
        // slope of the four rows of sides (least squares), the first cell's sides
        // their mean place less the pitches before them.
        double slopes = 0;
        auto sides = [&](const std::vector<double>& Profile, int Start, double First, bool Near) {
            const int from = Near ? 1 : 0, to = Near ? BoardSize : BoardSize - 1;
            const int sign = Near ? Polarity : -Polarity;
            double place[BoardSize] = {};
            for (int k = from; k < to; ++k) {
                const double at = First + k * pitch;
                TSideFit one;
                for (double d = std::floor(at - reach); d <= at + reach; d += 0.25)
                    if (const double v = sign * ProfileAt(Profile, d - Start); v > one.Score)
                        one = {d, v};
                double weight = 0, moment = 0;
                for (const double e : {-1.0, 0.0, 1.0}) {
                    const double w =
                        std::max(0.0, sign * ProfileAt(Profile, one.First + e - Start));
                    weight += w;
                    moment += w * e;
                }
                place[k] = one.First + (weight > 0 ? moment / weight : 0);
            }
            // A side outdone by another edge near it (a badge's edge a few
            // pixels before a cell's side) lies off the line through the
            // others: places more than a pixel or so from the median of their
            // offsets are left out. The median itself always stays.
            double offsets[BoardSize] = {};
            for (int k = from; k < to; ++k) offsets[k - from] = place[k] - k * pitch;
            std::nth_element(offsets, offsets + (to - from) / 2, offsets + (to - from));
            const double median = offsets[(to - from) / 2], keep = 1 + 0.01 * pitch;
            double n = 0, meanK = 0, meanPlace = 0;
            for (int k = from; k < to; ++k)
                if (std::abs(place[k] - k * pitch - median) <= keep) {
                    ++n;
                    meanK += k;
                    meanPlace += place[k];
                }
            meanK /= n;
            meanPlace /= n;
            double covariance = 0, variance = 0;
            for (int k = from; k < to; ++k)
                if (std::abs(place[k] - k * pitch - median) <= keep) {
                    covariance += (k - meanK) * (place[k] - meanPlace);
                    variance += (k - meanK) * (k - meanK);
                }
            // One side alone gives no slope: the pitch stands.
            slopes += (variance > 0 ? covariance / variance : pitch) / 4;
            return std::pair(meanPlace, meanK);
        };
        const auto leftSides = sides(columns, startX, left.First, true);
        const auto rightSides = sides(columns, startX, right.First, false);
        const auto topSides = sides(rows, startY, top.First, true);
        const auto bottomSides = sides(rows, startY, bottom.First, false);
        // A pitch measured near ours is ours: the sides' mean places are then
        // taken back to the first cell at exactly that pitch, and the corner
        // rounded to whole pixels, as a capture grabs it.
        const bool ours = std::abs(slopes - CellPitch) < OurPitchSlack;
        const double p = ours ? CellPitch : slopes;
        auto first = [&](const std::pair<double, double>& Sides) {
            return Sides.first - Sides.second * p;
        };
        const double cell = p * CellShare;
        TBoardArea best{(first(leftSides) + first(rightSides) - cell) / 2,
                        (first(topSides) + first(bottomSides) - cell) / 2, p};
        const TCoarse near{(first(leftSides) - 1) / Block, (first(topSides) - 1) / Block,
                           p / Block};
        if (ours) {
            best.X = std::round(best.X);
            best.Y = std::round(best.Y);
        }
        return {best, near, std::min(left.Score, right.Score) + std::min(top.Score, bottom.Score)};
    };
    return {fitWay(Way), fitWay(-Way)};
}

} // namespace

QRect TBoardArea::Rect() const {
    const int side = int(std::lround(Side()));
    return QRect(int(std::lround(X)), int(std::lround(Y)), side, side);
}

std::optional<TBoardArea> FindBoard(const QImage& Picture, TFinderWork* Work) {
    TFinderWork unused;
    TFinderWork& work = Work ? *Work : unused;
    work = {};
    const QImage picture =
        Picture.format() == QImage::Format_RGB32 || Picture.format() == QImage::Format_ARGB32
            ? Picture
            : Picture.convertToFormat(QImage::Format_RGB32);
    const int width = picture.width() / Block, height = picture.height() / Block;
    if (width < 3 || height < 3) return std::nullopt;
    const std::vector<int32_t> grey = BlockGrey(picture, width, height);
    const TEdgeMaps maps = EdgeMaps(grey, width, height);
    const TEdgeSums sums(grey, width, height);
    // Each coarse place is looked at once.
    TTriedPlaces tried;
    std::vector<std::pair<TCoarse, TEvidence>> grids;
    const bool searched = CoarseBoards(EdgeLines(maps), sums, work, [&](const TCoarse& C) {
        if (!tried.Add(C)) return true;
        ++work.Tried;
        if (const auto grid = ConfirmBoard(sums, C, work.SidesRead)) grids.push_back(*grid);
        return work.SidesRead <= MaxSidesRead;
    });
    if (!searched) {
        work.GaveUp = true;
        return std::nullopt;
    }
    // The strongest grid first; measured to a fraction of a pixel, it must
    // still be a grid and must not go on past its ends.
    std::sort(grids.begin(), grids.end(),
              [](const auto& A, const auto& B) { return A.second.Strength > B.second.Strength; });
    std::optional<TBoardArea> best;
    std::vector<TCoarse> refined;
    for (const auto& [grid, evidence] : grids) {
        if (std::any_of(refined.begin(), refined.end(), [&](const TCoarse& d) {
                return std::abs(d.Left - grid.Left) < d.Pitch / 4 &&
                       std::abs(d.Top - grid.Top) < d.Pitch / 4 &&
                       std::abs(d.Pitch - grid.Pitch) < d.Pitch / 50;
            }))
            continue;
        refined.push_back(grid);
        if (++work.Grids > MaxGrids) {
            work.GaveUp = true;
            return std::nullopt;
        }
        // The gaps place the grid within a pixel or two; the cells' own edges
        // then to a fraction of one. Which way a cell steps may be told wrong
        // where gems have straight outlines, whose fit then lies a gap and a
        // margin away: the way that keeps nearer the gaps' place wins. A
        // coarse pitch a few percent off leaves both short of the true place,
        // so a fit that moved the pitch much is placed again from itself; the
        // edges are fitted once more from the place found, where their
        // windows lie centred on the sides.
        int polarity = evidence.Polarity;
        auto place = [&](const TCoarse& At) {
            const TFine gaps = PlaceByGaps(picture, At);
            auto away = [&](const TEdgeFine& Fit) {
                return std::abs(Fit.Area.X - gaps.Area.X) + std::abs(Fit.Area.Y - gaps.Area.Y);
            };
            auto [fit, other] = FitEdges(picture, gaps.Near, polarity);
            if (away(other) < away(fit)) {
                polarity = -polarity;
                return other;
            }
            return fit;
        };
        TEdgeFine fit = place(grid);
        if (std::abs(fit.Near.Pitch - grid.Pitch) > grid.Pitch / 100) fit = place(fit.Near);
        fit = FitEdges(picture, fit.Near, polarity).first;
        // On blocks a side may fall either side of a block's edge: the
        // evidence is taken where, within half a block, most sides show.
        TEvidence fine;
        for (const double dx : {0.0, -0.25, 0.25, -0.5, 0.5})
            for (const double dy : {0.0, -0.25, 0.25, -0.5, 0.5})
                if (const TEvidence e =
                        BoardEvidence(sums, fit.Near.Left + dx, fit.Near.Top + dy, fit.Near.Pitch);
                    e.Sides > fine.Sides)
                    fine = e;
        if (fine.IsBoard()) {
            best = fit.Area;
            break;
        }
    }
    return best;
}
