// The capture-point search's own time over its 324 positions, the user
// answering No everywhere: TCaptureController::SearchCapturePoint over a
// picture of the screen that holds one board. On an X server (DISPLAY set,
// e.g. under scripts/with-x11.sh) also the search with its one grab of the
// overlay's area from the real screen, and for comparison a grab per position.
#include "capture/capture_controller.h"
#include "engine/board.h"
#include "graphics/graphics.h"
#include "platform/platform.h"
#include "recognition/recognition_settings.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QImage>
#include <QPainter>
#include <QTemporaryDir>
#include <QWidget>

#include <cstdio>
#include <cstdlib>
#include <memory>

namespace {

// The overlay's 338 x 338 screen pixels; the board's first cell lies 7
// pixels inside, so every position of the sweep is tried.
constexpr int OverlaySide = 338;
constexpr int FirstCell = 7;

TBoardCells BenchBoard() {
    const TGemKind kinds[] = {gkRed, gkBlue, gkGreen, gkSkull};
    TBoardCells cells{};
    for (int r = 1; r <= BoardSize; ++r)
        for (int c = 1; c <= BoardSize; ++c)
            cells[CellIndex(c, r)] = TCell{kinds[(c * 7 + r * 3) % 4],
                                           (c + r) % 5 == 0 ? TMultiplier(3) : TMultiplier(1)};
    return cells;
}

struct TSetup {
    QTemporaryDir Dir;
    TzbxGraphics Graphics;
    std::unique_ptr<TzbxOptions> Options;
    TzbxRecognition Recognition;
    TTable Table;
    TResultTree Tree;
    QImage Area; // the overlay's area of the screen, the board in it

    TSetup() {
        std::string error;
        if (!Graphics.LoadImages(ZARBIX_SOURCE_DIR "/data/", error)) {
            std::fprintf(stderr, "%s\n", error.c_str());
            std::exit(1);
        }
        Options = std::make_unique<TzbxOptions>(Dir.filePath("config.ini").toStdString());
        Options->Load();
        ConfigureRecognition(Recognition, *Options, Graphics);
        Area = QImage(OverlaySide, OverlaySide, QImage::Format_RGB32);
        Area.fill(qRgb(24, 28, 36));
        QPainter painter(&Area);
        painter.translate(FirstCell - BoardMargin, FirstCell - BoardMargin);
        Graphics.DrawBoard(painter, BenchBoard());
    }

    // Runs the search with No for every board; the positions tried.
    int Search(TCaptureController& Capture, const QRect& Where, const QImage* Screen) {
        int tried = 0, asked = 0;
        TCaptureController::TPointSearchHooks hooks;
        hooks.Continue = [&](int Tried) { return (tried = Tried), true; };
        hooks.Confirm = [&](const TBoardCells&) { return ++asked, false; };
        if (Screen)
            Capture.SearchCapturePoint(*Screen, Where, hooks);
        else
            Capture.SearchCapturePoint(Where, hooks);
        return asked > 0 ? tried : -tried;
    }
};

TSetup& Setup() {
    static TSetup setup;
    return setup;
}

void Check(benchmark::State& State, int Tried) {
    if (Tried != 324) State.SkipWithError("not 324 positions, or no board offered");
}

// The search alone, over a picture already grabbed.
void BM_SearchOverPicture(benchmark::State& State) {
    TSetup& s = Setup();
    TCaptureController capture(s.Table, s.Tree, *s.Options, s.Recognition, nullptr);
    int tried = 0;
    for (auto _ : State) tried = s.Search(capture, {100, 100, OverlaySide, OverlaySide}, &s.Area);
    Check(State, tried);
}
BENCHMARK(BM_SearchOverPicture)->Unit(benchmark::kMillisecond);

// The search as the window runs it on X11: one grab of the overlay's area.
void BM_SearchWithOneX11Grab(benchmark::State& State) {
    if (CurrentSession() != TSession::X11) return State.SkipWithError("no X server");
    TSetup& s = Setup();
    TCaptureController capture(s.Table, s.Tree, *s.Options, s.Recognition, CreateScreenGrabber());
    int tried = 0;
    for (auto _ : State) tried = s.Search(capture, {200, 150, OverlaySide, OverlaySide}, nullptr);
    Check(State, tried);
}

// For comparison: a grab of the recognition area at each of the 324 positions.
void BM_GrabPerPositionX11(benchmark::State& State) {
    if (CurrentSession() != TSession::X11) return State.SkipWithError("no X server");
    const std::unique_ptr<TScreenGrabber> grabber = CreateScreenGrabber();
    for (auto _ : State)
        for (int x = 200; x < 200 + 18; ++x)
            for (int y = 150; y < 150 + 18; ++y)
                benchmark::DoNotOptimize(
                    grabber->Grab({x, y, x + RecogAreaSize, y + RecogAreaSize}));
}

// The board on screen for the X11 benchmarks: a frameless window.
class TBoardWindow : public QWidget {
public:
    explicit TBoardWindow(const QImage& Picture)
        : QWidget(nullptr, Qt::FramelessWindowHint | Qt::X11BypassWindowManagerHint),
          FPicture(Picture) {
        setFixedSize(Picture.size());
    }

protected:
    void paintEvent(QPaintEvent*) override { QPainter(this).drawImage(0, 0, FPicture); }

private:
    QImage FPicture;
};

} // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("DISPLAY")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    // On an X server the board is shown in a window where the X11 benchmarks grab.
    std::unique_ptr<TBoardWindow> window;
    if (CurrentSession() == TSession::X11) {
        window = std::make_unique<TBoardWindow>(Setup().Area);
        window->move(200, 150);
        window->show();
        for (int i = 0; i < 50; ++i) QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        BENCHMARK(BM_SearchWithOneX11Grab)->Unit(benchmark::kMillisecond);
        BENCHMARK(BM_GrabPerPositionX11)->Unit(benchmark::kMillisecond);
    }
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
