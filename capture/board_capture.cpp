// A capture: the board read at the capture point, or found on the screen when
// none is there, and read again until it stands still.
#include "capture/capture_controller.h"
#include "recognition/board_resample.h"

#include <QElapsedTimer>
#include <QPainter>

TCaptureOutcome TCaptureController::CaptureBoard(bool Locate, const TCaptureHooks& Hooks) {
    TCaptureOutcome outcome;
    FGrabWarning.clear();
    const QPoint point(FOptions.CaptureX, FOptions.CaptureY);
    // A board found at another size stays at it while the point is its corner.
    if (FFoundArea && FFoundArea->Rect().topLeft() != point) FFoundArea.reset();
    outcome.Area = CaptureArea();
    if (!FirstLook(Locate, Hooks, outcome.Area, outcome.Found)) return outcome;
    outcome.Readings = 1;
    if (outcome.Found) {
        const QPoint corner = outcome.Area.Rect().topLeft();
        FOptions.SetCaptureX(corner.x());
        FOptions.SetCaptureY(corner.y());
        if (outcome.Area.AtOurScale())
            FFoundArea.reset();
        else
            FFoundArea = outcome.Area;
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

bool TCaptureController::FirstLook(bool Locate, const TCaptureHooks& Hooks, TBoardArea& Area,
                                   bool& Found) {
    Found = false;
    // Step 1. The point: on a picture of the whole desktop where every grab
    // costs one anyway, so that the search below needs no second request;
    // else the small area alone.
    const bool whole = Locate && FGrabber->GrabsWholeDesktop();
    bool ownBoardShown = false;
    QImage screen;
    if (whole) {
        screen = GrabDesktop(Hooks, ownBoardShown);
        if (screen.isNull()) return false;
        ReadFrom(screen, DesktopArea().topLeft(), Area);
    } else if (!ReadArea(Area)) {
        return false;
    }
    if (!Locate || !IsBoardEmpty(FRecognition.RecognizedCells, false)) return true;

    // Step 2. No gem at the point: the board is looked for on the desktop. A
    // picture on which this program's own board may show is no good for it.
    if (!whole || ownBoardShown) screen = GrabDesktop(Hooks, ownBoardShown);
    if (screen.isNull()) return false;
    const std::optional<TBoardArea> found = LocateOn(screen);
    if (!found) return false;
    Area = *found;
    Found = true;
    return true;
}

QImage TCaptureController::GrabDesktop(const TCaptureHooks& Hooks, bool& OwnBoardShown) {
    const QRect desktop = DesktopArea();
    // This program's board picture is no board of the game's; a window that
    // shows it again while the desktop asks the user may be on the picture.
    FDesktopWaited = false;
    OwnBoardShown = false;
    if (Hooks.ConcealOwnBoard && !Hooks.ConcealOwnBoard(true)) {
        Hooks.ConcealOwnBoard(false);
        return {};
    }
    QImage screen = GrabArea(desktop);
    if (Hooks.ConcealOwnBoard) Hooks.ConcealOwnBoard(false);
    OwnBoardShown = FDesktopWaited && Hooks.ConcealOwnBoard;
    if (screen.isNull()) return {};
    QPainter painter(&screen);
    for (const QRect& window : Hooks.Hidden)
        painter.fillRect(window.translated(-desktop.topLeft()), Qt::black);
    return screen;
}

std::optional<TBoardArea> TCaptureController::LocateOn(const QImage& Screen) {
    const QRect desktop = DesktopArea();
    std::optional<TBoardArea> found = FindBoard(Screen);
    if (!found) return std::nullopt;
    ReadFrom(Screen, QPoint(0, 0), *found);
    found->X += desktop.left();
    found->Y += desktop.top();
    return found;
}
