// The recogniser's costs: a full scan, a probe over nothing, the 324-position
// sweep of the capture-point search over a screen that holds one board, and
// the reading of a board found at another size.
#include "engine/board.h"
#include "graphics/graphics.h"
#include "recognition/board_resample.h"
#include "recognition/recognition.h"

#include <benchmark/benchmark.h>

#include <QImage>
#include <QPainter>

#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace {

// Where the board picture lies on the screen; its first cell is 5 pixels further in.
constexpr int BoardX = 403, BoardY = 287;
constexpr int SweepSide = 338 - RecogAreaSize + 1; // 18 positions per axis

// A full board with every kind and both badges.
TBoardCells BenchBoard() {
    const char* rows[BoardSize] = {"RBgSRb", "gRBgsR", "bgRBgS", "SrGRbg", "RbSgrB", "gSRbgR"};
    TBoardCells cells{};
    for (int r = 1; r <= BoardSize; ++r)
        for (int c = 1; c <= BoardSize; ++c) {
            const char ch = rows[r - 1][c - 1];
            const TGemKind kind = ch == 'r' || ch == 'R'   ? gkRed
                                  : ch == 'b' || ch == 'B' ? gkBlue
                                  : ch == 'g' || ch == 'G' ? gkGreen
                                                           : gkSkull;
            // Capitals carry x3 in odd rows and x5 in even rows.
            const bool badge = ch >= 'A' && ch <= 'Z';
            cells[CellIndex(c, r)] =
                TCell{kind, badge ? (r % 2 ? TMultiplier(3) : TMultiplier(5)) : TMultiplier(1)};
        }
    return cells;
}

struct TBenchSetup {
    TzbxGraphics Graphics;
    QImage Screen; // 1280 x 1024, dark, with the board picture at (BoardX, BoardY)

    TBenchSetup() {
        std::string error;
        if (!Graphics.LoadImages(ZARBIX_SOURCE_DIR "/data/", error)) {
            std::fprintf(stderr, "%s\n", error.c_str());
            std::exit(1);
        }
        Screen = QImage(1280, 1024, QImage::Format_RGB32);
        Screen.fill(qRgb(24, 28, 36));
        QPainter painter(&Screen);
        painter.translate(BoardX, BoardY);
        Graphics.DrawBoard(painter, BenchBoard());
    }

    // A recogniser set up as the window sets it up, with the default recog values.
    void Prepare(TzbxRecognition& Recog) const {
        Recog.Masks = MasksOf(Graphics);
        Recog.MaskBackground = 0;
        Recog.CountLimit = 500;
        Recog.CountRect = {33, 40, 48, 50};
        Recog.GemLimit = 50;
        Recog.GemRect = {23, 17, 27, 21};
        Recog.FoundMasks = MasksOf(Graphics, muFound);
        Recog.FoundGemLimit = 460;
        Recog.FoundCountLimit = 2144;
        Recog.Likeness.SetArt(KindArtOf(Graphics));
        Recog.LikenessLimit = 50;
        Recog.FoundLikenessLimit = 50;
    }
};

const TBenchSetup& Setup() {
    static const TBenchSetup setup;
    return setup;
}

void BM_RecognizeFull(benchmark::State& State) {
    TzbxRecognition recog;
    Setup().Prepare(recog);
    recog.SetScreenImage(Setup().Screen.copy(BoardX + BoardMargin, BoardY + BoardMargin,
                                             RecogAreaSize, RecogAreaSize));
    for (auto _ : State) {
        recog.Recognize(false);
        benchmark::DoNotOptimize(recog.RecognizedCells);
    }
    if (recog.RecognizedCells != BenchBoard()) State.SkipWithError("board not recognised");
}
BENCHMARK(BM_RecognizeFull)->Unit(benchmark::kMicrosecond);

void BM_ProbeEmpty(benchmark::State& State) {
    TzbxRecognition recog;
    Setup().Prepare(recog);
    recog.SetScreenImage(Setup().Screen.copy(0, 0, RecogAreaSize, RecogAreaSize));
    bool found = false;
    for (auto _ : State) {
        found = recog.Recognize(true);
        benchmark::DoNotOptimize(found);
    }
    if (found) State.SkipWithError("found a cell in an empty picture");
}
BENCHMARK(BM_ProbeEmpty)->Unit(benchmark::kMicrosecond);

// The capture-point search when the user answers No everywhere: every position
// grabbed (a copy of the screen area), probed, and scanned in full where the probe
// finds something.
void BM_Sweep324(benchmark::State& State) {
    TzbxRecognition recog;
    Setup().Prepare(recog);
    // The overlay's corner lies 7 pixels above and left of the board's first cell.
    const int left = BoardX + BoardMargin - 7, top = BoardY + BoardMargin - 7;
    int fullScans = 0;
    for (auto _ : State) {
        fullScans = 0;
        for (int x = left; x < left + SweepSide; ++x)
            for (int y = top; y < top + SweepSide; ++y) {
                recog.SetScreenImage(Setup().Screen.copy(x, y, RecogAreaSize, RecogAreaSize));
                if (!recog.Recognize(true)) continue;
                recog.Recognize(false);
                ++fullScans;
                benchmark::DoNotOptimize(recog.RecognizedCells);
            }
    }
    State.counters["full_scans"] = fullScans;
}
BENCHMARK(BM_Sweep324)->Unit(benchmark::kMillisecond);

// Reading a board the finder placed at another size: the area resampled to
// ours and read with the found masks. The argument is the size in percent.
void BM_ReadFoundBoard(benchmark::State& State) {
    TzbxRecognition recog;
    Setup().Prepare(recog);
    const double scale = double(State.range(0)) / 100;
    const QImage board = Setup().Screen.copy(BoardX, BoardY, BoardPictureSize, BoardPictureSize);
    const QImage scaled = board
                              .scaled(int(std::lround(BoardPictureSize * scale)),
                                      int(std::lround(BoardPictureSize * scale)),
                                      Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
                              .convertToFormat(QImage::Format_RGB32);
    const double actual = double(scaled.width()) / BoardPictureSize;
    const TBoardArea area{BoardMargin * actual, BoardMargin * actual, CellPitch * actual};
    for (auto _ : State) {
        recog.SetScreenImage(ResampleBoardArea(scaled, area));
        recog.RecognizeFound();
        benchmark::DoNotOptimize(recog.RecognizedCells);
    }
    if (recog.RecognizedCells != BenchBoard()) State.SkipWithError("board not recognised");
}
BENCHMARK(BM_ReadFoundBoard)
    ->Arg(50)
    ->Arg(60)
    ->Arg(150)
    ->Arg(250)
    ->Arg(300)
    ->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
