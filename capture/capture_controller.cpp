#include "capture/capture_controller.h"

TCaptureController::TCaptureController(TTable& Table, TResultTree& Tree, TzbxOptions& Options,
                                       TzbxRecognition& Recognition,
                                       std::unique_ptr<TScreenGrabber> Grabber)
    : FTable(Table), FTree(Tree), FOptions(Options), FRecognition(Recognition),
      FGrabber(std::move(Grabber)) {}

QImage TCaptureController::GrabArea(const QRect& Area) {
    TGrabResult grab = FGrabber->Grab(
        {Area.left(), Area.top(), Area.left() + Area.width(), Area.top() + Area.height()});
    FGrabError = grab.Error;
    return grab.Picture;
}

bool TCaptureController::ReadBoardAt(int32_t X, int32_t Y) {
    QImage picture = GrabArea(QRect(X, Y, RecogAreaSize, RecogAreaSize));
    if (picture.isNull()) return false;
    FLastGrab = picture;
    FRecognition.SetScreenImage(FLastGrab);
    FRecognition.Recognize(false);
    return true;
}

void TCaptureController::SetBoard(const TBoardCells& Cells) {
    FTable.Cells = Cells;
}

void TCaptureController::RestartSearch() {
    FTree.RestartSearch(FTable.Cells, FOptions.Level);
}

bool TCaptureController::SearchCapturePoint(const QRect& Area, const TPointSearchHooks& Hooks) {
    const QImage screen = GrabArea(Area);
    return !screen.isNull() && SearchCapturePoint(screen, Area, Hooks);
}

bool TCaptureController::SearchCapturePoint(const QImage& Screen, const QRect& Area,
                                            const TPointSearchHooks& Hooks) {
    int tried = 0;
    for (int x = Area.left(); x <= Area.left() + Area.width() - RecogAreaSize; ++x)
        for (int y = Area.top(); y <= Area.top() + Area.height() - RecogAreaSize; ++y) {
            if (Hooks.Continue && !Hooks.Continue(++tried)) return false;
            // A probe first: most positions show no gem where a cell should be.
            FRecognition.SetScreenImage(
                Screen.copy(x - Area.left(), y - Area.top(), RecogAreaSize, RecogAreaSize));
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
