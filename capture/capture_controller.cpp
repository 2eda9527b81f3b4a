#include "capture/capture_controller.h"

#include "settings/memory_limit.h"

TCaptureController::TCaptureController(TTable& Table, TResultTree& Tree, TzbxOptions& Options,
                                       TzbxRecognition& Recognition,
                                       std::unique_ptr<TScreenGrabber> Grabber)
    : FTable(Table), FTree(Tree), FOptions(Options), FRecognition(Recognition),
      FGrabber(std::move(Grabber)), FSearch(Tree) {}

QImage TCaptureController::Grab(int32_t X, int32_t Y) {
    return FGrabber->Grab({X, Y, X + RecogAreaSize, Y + RecogAreaSize});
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
    int tried = 0;
    for (int x = Area.left(); x <= Area.left() + Area.width() - RecogAreaSize; ++x)
        for (int y = Area.top(); y <= Area.top() + Area.height() - RecogAreaSize; ++y) {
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
