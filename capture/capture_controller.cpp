#include "capture/capture_controller.h"

#include "platform/screen_pixels.h"
#include "settings/memory_limit.h"

#include <QPainter>

#include <algorithm>

namespace {

// Area's edges as a grab rectangle; an area reaching past the largest
// coordinate ends at it.
TRect32 GrabRect(const QRect& Area) {
    const auto end = [](int32_t From, int Length) {
        return int32_t(std::min<int64_t>(int64_t(From) + Length, INT32_MAX));
    };
    return {Area.left(), Area.top(), end(Area.left(), Area.width()),
            end(Area.top(), Area.height())};
}

} // namespace

TCaptureController::TCaptureController(TTable& Table, TResultTree& Tree, TzbxOptions& Options,
                                       TzbxRecognition& Recognition,
                                       std::unique_ptr<TScreenGrabber> Grabber)
    : FTable(Table), FTree(Tree), FOptions(Options), FRecognition(Recognition),
      FGrabber(std::move(Grabber)), FSearch(Tree) {
    DesktopArea = DesktopScreenRect;
    FGrabber->OnDesktopWait = [this](bool Waiting) {
        if (Waiting) FDesktopWaited = true;
        if (OnDesktopWait) OnDesktopWait(Waiting);
    };
}

QImage TCaptureController::GrabArea(const QRect& Area) {
    const TRect32 rect = GrabRect(Area);
    TGrabResult grab = FReadThrough ? FReadThrough->Look(rect) : TGrabResult{};
    if (!grab.Ok()) grab = FGrabber->Grab(rect);
    FGrabError = grab.Error;
    if (!grab.Warning.isEmpty()) FGrabWarning = grab.Warning;
    if (!FGrabError.isEmpty()) return {};
    if (grab.Ok() && grab.Picture.size() == Area.size()) return grab.Picture;
    // The part past the largest coordinate is on no monitor: black, as a grab
    // shows such parts.
    QImage whole = BlackPicture({0, 0, Area.width(), Area.height()});
    if (grab.Ok()) QPainter(&whole).drawImage(0, 0, grab.Picture);
    return whole;
}

bool TCaptureController::ReadBoardAt(int32_t X, int32_t Y) {
    // From its corners: the constructor from a size would overflow at the end.
    const QRect area(QPoint(X, Y),
                     QPoint(int32_t(std::min<int64_t>(int64_t(X) + RecogAreaSize - 1, INT32_MAX)),
                            int32_t(std::min<int64_t>(int64_t(Y) + RecogAreaSize - 1, INT32_MAX))));
    const QImage picture = GrabArea(area);
    if (picture.isNull()) return false;
    // Pixels past the largest coordinate, off the picture, read black.
    ReadFrom(picture, area.topLeft(), TBoardArea{double(X), double(Y)}, muStrict);
    return true;
}

void TCaptureController::SetBoard(const TBoardCells& Cells) {
    FTable.Cells = Cells;
}

void TCaptureController::CancelWait() {
    FGrabber->CancelWait();
    CancelBoardSearch();
}

void TCaptureController::RestartSearch() {
    FSearch.Start(FTable.Cells, FOptions.Level, FTree.Config(),
                  MemoryLimitBytes(FOptions.MemoryLimit), 0);
}

bool TCaptureController::SearchCapturePoint(const QRect& Area, const TPointSearchHooks& Hooks) {
    const QImage screen = GrabArea(Area);
    return !screen.isNull() && SearchCapturePoint(screen, Area, Hooks);
}

bool TCaptureController::SearchCapturePoint(const QImage& Screen, const QRect& Area,
                                            const TPointSearchHooks& Hooks) {
    // In 64 bits: the area may end at the largest coordinate.
    const int64_t lastX = int64_t(Area.right()) + 1 - RecogAreaSize;
    const int64_t lastY = int64_t(Area.bottom()) + 1 - RecogAreaSize;
    int tried = 0;
    for (int32_t x = Area.left(); x <= lastX; ++x)
        for (int32_t y = Area.top(); y <= lastY; ++y) {
            if (Hooks.Continue && !Hooks.Continue(++tried)) return false;
            // A probe first: most positions show no gem where a cell should be.
            FRecognition.SetScreenImage(Screen.copy(int(int64_t(x) - Area.left()),
                                                    int(int64_t(y) - Area.top()), RecogAreaSize,
                                                    RecogAreaSize));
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
