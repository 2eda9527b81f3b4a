// A capture: the board read at the capture point, or found on the screen when
// none is there, and read again until it stands still.
#include "capture/capture_controller.h"
#include "recognition/board_resample.h"

#include <QElapsedTimer>
#include <QPainter>

TCaptureOutcome TCaptureController::CaptureBoard(bool Locate, const TCaptureHooks& Hooks) {
    TCaptureOutcome outcome;
    const QPoint point(FOptions.CaptureX, FOptions.CaptureY);
    // A board found at another size stays at it while the point is its corner.
    if (FFoundArea && FFoundArea->Rect().topLeft() != point) FFoundArea.reset();
    outcome.Area = CaptureArea();
    if (!ReadArea(outcome.Area)) return outcome;
    outcome.Readings = 1;
    if (Locate && IsBoardEmpty(FRecognition.RecognizedCells, false)) {
        const std::optional<TBoardArea> found = LocateBoard(Hooks);
        if (!found) return outcome;
        outcome.Found = true;
        outcome.Area = *found;
        const QPoint corner = found->Rect().topLeft();
        FOptions.SetCaptureX(corner.x());
        FOptions.SetCaptureY(corner.y());
        if (found->AtOurScale())
            FFoundArea.reset();
        else
            FFoundArea = found;
    }
    outcome.Read = true;

    // A board in the middle of a cascade reads differently a moment later.
    QElapsedTimer since;
    since.start();
    TBoardCells last = FRecognition.RecognizedCells;
    while (FOptions.RestCheckMs > 0 && Hooks.Wait && Hooks.Wait(FOptions.RestCheckMs)) {
        // A grab that fails now leaves the last reading standing.
        if (!ReadArea(outcome.Area)) break;
        ++outcome.Readings;
        if (FRecognition.RecognizedCells == last) break;
        last = FRecognition.RecognizedCells;
        if (since.elapsed() >= FOptions.RestLimitMs) {
            outcome.StillMoving = true;
            break;
        }
    }
    return outcome;
}

TBoardArea TCaptureController::CaptureArea() const {
    const QPoint point(FOptions.CaptureX, FOptions.CaptureY);
    if (FFoundArea && FFoundArea->Rect().topLeft() == point) return *FFoundArea;
    return TBoardArea{double(point.x()), double(point.y())};
}

bool TCaptureController::ReadArea(const TBoardArea& Area) {
    if (Area.AtOurScale()) return ReadBoardAt(int32_t(Area.X), int32_t(Area.Y));
    // A pixel more on each side for the resampling's edges.
    const QRect rect = Area.Rect().adjusted(-1, -1, 1, 1);
    const QImage picture = GrabArea(rect);
    if (picture.isNull()) return false;
    ReadFrom(picture, rect.topLeft(), Area);
    return true;
}

void TCaptureController::ReadFrom(const QImage& Picture, const QPoint& Origin,
                                  const TBoardArea& Area) {
    TBoardArea local = Area;
    local.X -= Origin.x();
    local.Y -= Origin.y();
    FLastGrab = ResampleBoardArea(Picture, local);
    FRecognition.SetScreenImage(FLastGrab);
    FRecognition.Recognize(false);
}

std::optional<TBoardArea> TCaptureController::LocateBoard(const TCaptureHooks& Hooks) {
    const QRect desktop = DesktopArea();
    // This program's board picture is no board of the game's.
    if (Hooks.ConcealOwnBoard) Hooks.ConcealOwnBoard(true);
    QImage screen = GrabArea(desktop);
    if (Hooks.ConcealOwnBoard) Hooks.ConcealOwnBoard(false);
    if (screen.isNull()) return std::nullopt;
    {
        QPainter painter(&screen);
        for (const QRect& window : Hooks.Hidden)
            painter.fillRect(window.translated(-desktop.topLeft()), Qt::black);
    }
    std::optional<TBoardArea> found = FindBoard(screen);
    if (!found) return std::nullopt;
    ReadFrom(screen, QPoint(0, 0), *found);
    found->X += desktop.left();
    found->Y += desktop.top();
    return found;
}
