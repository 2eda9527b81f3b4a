#include "capture/capture_controller.h"

#include "settings/memory_limit.h"

#include <QPainter>

#include <algorithm>

TCaptureController::TCaptureController(TTable& Table, TResultTree& Tree, TzbxOptions& Options,
                                       TzbxRecognition& Recognition,
                                       std::unique_ptr<TScreenGrabber> Grabber)
    : FTable(Table), FTree(Tree), FOptions(Options), FRecognition(Recognition),
      FGrabber(std::move(Grabber)), FSearch(Tree) {}

QImage TCaptureController::Grab(int32_t X, int32_t Y) {
    // An area reaching past the largest coordinate is grabbed up to it; the
    // rest is on no monitor and black, as a grab shows such parts.
    const TRect32 area{X, Y, SaturatedAdd(X, RecogAreaSize), SaturatedAdd(Y, RecogAreaSize)};
    QImage picture = FGrabber->Grab(area);
    if (area.Right - X == RecogAreaSize && area.Bottom - Y == RecogAreaSize) return picture;
    QImage whole = BlackPicture({0, 0, RecogAreaSize, RecogAreaSize});
    QPainter(&whole).drawImage(0, 0, picture);
    return whole;
}

const TBoardCells& TCaptureController::ReadBoardAt(int32_t X, int32_t Y) {
    FLastGrab = Grab(X, Y);
    FRecognition.SetScreenImage(FLastGrab);
    FRecognition.Recognize(false);
    return FRecognition.RecognizedCells;
}

void TCaptureController::SetBoard(const TBoardCells& Cells) {
    FTable.Cells = Cells;
}

void TCaptureController::RestartSearch() {
    const TSearchConfig config = FTree.GetConfig ? FTree.GetConfig() : TSearchConfig{};
    FSearch.Start(FTable.Cells, FOptions.Level, config, MemoryLimitBytes(FOptions.MemoryLimit), 0);
}

bool TCaptureController::SearchCapturePoint(const QRect& Area, const TPointSearchHooks& Hooks) {
    // In 64 bits: the area may end at the largest coordinate.
    const int64_t lastX = int64_t(Area.right()) + 1 - RecogAreaSize;
    const int64_t lastY = int64_t(Area.bottom()) + 1 - RecogAreaSize;
    int tried = 0;
    for (int32_t x = Area.left(); x <= lastX; ++x)
        for (int32_t y = Area.top(); y <= lastY; ++y) {
            if (Hooks.Continue && !Hooks.Continue(++tried)) return false;
            // A probe first: most positions show no gem where a cell should be.
            FRecognition.SetScreenImage(Grab(x, y));
            if (!FRecognition.Recognize(true)) continue;
            FRecognition.Recognize(false);
            if (IsBoardEmpty(FRecognition.RecognizedCells, true)) continue;
            if (Hooks.Confirm && Hooks.Confirm(FRecognition.RecognizedCells)) {
                FOptions.SetCaptureX(x);
                FOptions.SetCaptureY(y);
                return true;
            }
        }
    return false;
}

QRect TCaptureController::OverlayArea(int32_t X, int32_t Y, int FirstCell, int Size) {
    const auto corner = [&](int32_t Point) {
        return int32_t(std::clamp<int64_t>(int64_t(Point) - FirstCell, INT32_MIN,
                                           int64_t(INT32_MAX) - (Size - 1)));
    };
    // From its corners: the constructor from a size would overflow at the end.
    const QPoint topLeft(corner(X), corner(Y));
    return QRect(topLeft, topLeft + QPoint(Size - 1, Size - 1));
}
