// The board finder's costs on whole screens: a board of our art at several
// sizes on desktop-like pictures of 2560 x 1440 and 3840 x 2160, on pictures
// filled with stripes, checks, tables, text, slots, lines and squares at
// 3840 x 2160 (lines at 1920 x 1080 too), and a sweep
// over 200 desktops without a board, which counts the boards it finds (none
// is right).
#include "engine/board_text.h"
#include "graphics/graphics.h"
#include "recognition/board_finder.h"
#include "tools/desktop/desktop_art.h"

#include <benchmark/benchmark.h>

#include <QPainter>

#include <sys/resource.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace {

const TzbxGraphics& Graphics() {
    static const TzbxGraphics graphics(ZARBIX_SOURCE_DIR "/data/", [](const std::string& Error) {
        std::fprintf(stderr, "%s\n", Error.c_str());
        std::exit(1);
    });
    return graphics;
}

// The data folder's sample board, as the window draws it.
QImage BoardPicture() {
    TBoardCells cells{};
    std::string error;
    if (!ReadBoardFile(ZARBIX_SOURCE_DIR "/data/sample-board.txt", cells, error)) {
        std::fprintf(stderr, "%s\n", error.c_str());
        std::exit(1);
    }
    QImage picture(BoardPictureSize, BoardPictureSize, QImage::Format_RGB32);
    QPainter painter(&picture);
    Graphics().DrawBoard(painter, cells);
    return picture;
}

// Args: screen width, height, board scale in hundredths.
void BM_FindBoard(benchmark::State& State) {
    const int width = int(State.range(0)), height = int(State.range(1));
    const double scale = double(State.range(2)) / 100;
    const QImage board = ScaledPicture(BoardPicture(), scale);
    const QPoint at(width / 3, height / 4);
    QImage screen =
        DesktopPicture(width, height, dkMixed, 11, {Graphics().FGemRed}, QRect(at, board.size()));
    QPainter(&screen).drawImage(at, board);
    std::optional<TBoardArea> found;
    for (auto _ : State) {
        found = FindBoard(screen);
        benchmark::DoNotOptimize(found);
    }
    const double expectedX = at.x() + BoardMargin * double(board.width()) / BoardPictureSize;
    if (!found || std::abs(found->X - expectedX) > 1.5) State.SkipWithError("board not found");
}
BENCHMARK(BM_FindBoard)
    ->ArgsProduct({{2560}, {1440}, {50, 60, 100, 160, 250, 300}})
    ->ArgsProduct({{3840}, {2160}, {50, 60, 100, 160, 250, 300}})
    ->Unit(benchmark::kMillisecond);

// Args: pattern kind, pitch across, pitch down (0: the pattern's own), and
// whether our board lies on it; on a screen of Width x Height.
// Counters: the finder's work, whether it gave up, whether it found a board,
// and the process's peak resident memory in MB.
void FindBoardOnPattern(benchmark::State& State, int Width, int Height) {
    const auto kind = TPatternKind(State.range(0));
    QImage screen =
        PatternPicture(Width, Height, kind, int(State.range(1)), 17, int(State.range(2)));
    if (State.range(3)) QPainter(&screen).drawImage(1200, 700, BoardPicture());
    std::optional<TBoardArea> found;
    TFinderWork work;
    for (auto _ : State) {
        found = FindBoard(screen, &work);
        benchmark::DoNotOptimize(found);
    }
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    State.SetLabel(PatternKinds[kind].Name);
    State.counters["pairs"] = double(work.Pairs);
    State.counters["tried"] = double(work.Tried);
    State.counters["sides_read"] = double(work.SidesRead);
    State.counters["gave_up"] = work.GaveUp;
    State.counters["found"] = found.has_value();
    State.counters["peak_rss_mb"] = double(usage.ru_maxrss) / 1024;
}
void BM_FindBoardOnPattern(benchmark::State& State) {
    FindBoardOnPattern(State, 3840, 2160);
}
void BM_FindBoardOnPatternFullHd(benchmark::State& State) {
    FindBoardOnPattern(State, 1920, 1080);
}
BENCHMARK(BM_FindBoardOnPattern)
    ->ArgsProduct({{pkStripes}, {6, 10}, {0}, {0, 1}})
    ->ArgsProduct({{pkChecks}, {8, 16}, {0}, {0, 1}})
    ->ArgsProduct({{pkTable}, {20}, {0}, {0, 1}})
    ->ArgsProduct({{pkText}, {14}, {0}, {0, 1}})
    ->ArgsProduct({{pkSlots}, {40, 54}, {0}, {0}})
    ->ArgsProduct({{pkLines}, {2}, {2}, {0, 1}})
    ->ArgsProduct({{pkLines}, {3}, {5}, {0, 1}})
    ->ArgsProduct({{pkLines}, {6}, {10}, {0, 1}})
    ->ArgsProduct({{pkLines}, {64}, {20}, {0, 1}})
    ->ArgsProduct({{pkSquares}, {8, 24, 54}, {0}, {0, 1}})
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FindBoardOnPatternFullHd)
    ->ArgsProduct({{pkLines}, {6}, {10}, {0, 1}})
    ->ArgsProduct({{pkLines}, {64}, {20}, {0, 1}})
    ->Unit(benchmark::kMillisecond);

// 200 desktops of four kinds without a board, 1920 x 1080: the count of boards
// found is the counter boards_found, which should be 0; each is named on
// standard error.
void BM_FalsePositiveSweep(benchmark::State& State) {
    int found = 0;
    for (auto _ : State) {
        found = 0;
        for (unsigned seed = 0; seed < 200; ++seed) {
            State.PauseTiming();
            const QImage desktop =
                DesktopPicture(1920, 1080, TDesktopKind(seed % DesktopKindCount), 90001 + seed,
                               {Graphics().FGemBlue, Graphics().FSkull});
            State.ResumeTiming();
            if (const std::optional<TBoardArea> board = FindBoard(desktop)) {
                ++found;
                std::fprintf(stderr, "board found on %s desktop %u at %.1f, %.1f side %.1f\n",
                             DesktopKindName(TDesktopKind(seed % DesktopKindCount)), 90001 + seed,
                             board->X, board->Y, board->Side());
            }
        }
    }
    State.counters["boards_found"] = found;
}
BENCHMARK(BM_FalsePositiveSweep)->Iterations(1)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
