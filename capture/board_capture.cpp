// A capture: the board read at the capture point, or found on the screen when
// none is there, and read again until it stands still.
#include "capture/capture_controller.h"
#include "recognition/board_resample.h"

#include <QElapsedTimer>
#include <QPainter>

#include <cmath>

namespace {

// A board found at another size is found again in place when its corner
// lies within this many pixels of where it was and its pitch within this
// share of what it was: the finder measures both to a fraction of a pixel.
constexpr double FoundAreaSlack = 1.5, FoundPitchSlack = 0.01;
// Pixels past a pitch around the area that its check grabs.
constexpr int FoundAreaMarginPixels = 4;

} // namespace

TCaptureOutcome TCaptureController::CaptureBoard(bool Locate, const TCaptureHooks& Hooks) {
    TCaptureOutcome outcome;
    FGrabWarning.clear();
    FFinderCancelled = false;
    const QPoint point(FOptions.CaptureX, FOptions.CaptureY);
    // A board found at another size stays at it while the point is its corner.
    if (FFoundArea && FFoundArea->Rect().topLeft() != point) FFoundArea.reset();
    outcome.Area = CaptureArea();
    if (!FirstLook(Locate, Hooks, outcome.Area, outcome.Found)) {
        outcome.Cancelled = FFinderCancelled;
        return outcome;
    }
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
        // A grab that fails now, or a cancelled check of a found board,
        // leaves the last reading standing.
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
    return ReadFoundArea(Area);
}

bool TCaptureController::ReadFoundArea(const TBoardArea& Area) {
    const QRect rect = FoundCheckRect(Area);
    const QImage picture = GrabArea(rect);
    return !picture.isNull() && ReadFoundOn(picture, rect.topLeft(), Area);
}

QRect TCaptureController::FoundCheckRect(const TBoardArea& Area) {
    // A pitch and a few pixels around the area: room for the finder to see
    // that the grid does not go on past its ends.
    const int margin = int(std::ceil(Area.Pitch)) + FoundAreaMarginPixels;
    QRect rect = Area.Rect().adjusted(-margin, -margin, margin, margin);
    // On even screen coordinates, as the desktop's grab: the finder works on
    // blocks of 2 x 2 pixels, and blocks cut otherwise can tell a board beside
    // busy content otherwise than the search that found it.
    rect.setTopLeft(QPoint(rect.left() & ~1, rect.top() & ~1));
    return rect;
}

bool TCaptureController::CancelBoardSearch() {
    if (!FLocator.Running()) return false;
    FLocator.Cancel();
    return true;
}

std::optional<TBoardArea> TCaptureController::FindOnWorker(const QImage& Picture) {
    std::optional<TBoardArea> found = FLocator.Find(Picture);
    if (FLocator.Cancelled()) FFinderCancelled = true;
    return found;
}

bool TCaptureController::ReadFoundOn(const QImage& Picture, const QPoint& Origin,
                                     const TBoardArea& Area) {
    // A check may take as long as a search where a busy picture has taken
    // the board's place.
    const std::optional<TBoardArea> again = FindOnWorker(Picture);
    if (FLocator.Cancelled()) return false;
    const bool inPlace = again && std::abs(again->X + Origin.x() - Area.X) <= FoundAreaSlack &&
                         std::abs(again->Y + Origin.y() - Area.Y) <= FoundAreaSlack &&
                         std::abs(again->Pitch - Area.Pitch) <= Area.Pitch * FoundPitchSlack;
    if (inPlace) {
        ReadFrom(Picture, Origin, Area, muFound);
        return true;
    }
    // Gone from there: nothing reads, so that the board is looked for again.
    FRecognition.RecognizedCells.fill(TCell{gkEmpty, 1});
    FRecognition.UnreadCells.reset();
    return true;
}

void TCaptureController::ReadFrom(const QImage& Picture, const QPoint& Origin,
                                  const TBoardArea& Area, TMaskUse Use) {
    TBoardArea local = Area;
    local.X -= Origin.x();
    local.Y -= Origin.y();
    FLastGrab = ResampleBoardArea(Picture, local);
    FLastGrabAtOurScale = Area.AtOurScale();
    FRecognition.SetScreenImage(FLastGrab);
    if (Use == muFound)
        FRecognition.RecognizeFound();
    else
        FRecognition.Recognize(false);
}

bool TCaptureController::FirstLook(bool Locate, const TCaptureHooks& Hooks, TBoardArea& Area,
                                   bool& Found) {
    Found = false;
    // Step 1. The point: on a picture of the whole desktop where every grab
    // costs one anyway, so that the search below needs no second request;
    // else the small area alone.
    const bool whole = Locate && !FReadThrough && FGrabber->GrabsWholeDesktop();
    bool ownBoardShown = false;
    QImage screen;
    if (whole) {
        screen = GrabDesktop(Hooks, ownBoardShown);
        if (screen.isNull()) return false;
        const QPoint origin = DesktopArea().topLeft();
        if (Area.AtOurScale()) {
            ReadFrom(screen, origin, Area, muStrict);
        } else {
            const QRect rect = FoundCheckRect(Area);
            if (!ReadFoundOn(screen.copy(rect.translated(-origin)), rect.topLeft(), Area))
                return false;
        }
    } else if (!ReadArea(Area)) {
        return false;
    }
    if (!Locate || !IsBoardEmpty(FRecognition.RecognizedCells, false)) return true;

    // Step 2. No gem at the point: the board is looked for on the desktop. A
    // picture on which this program's own board may show is no good for it.
    if (!whole || ownBoardShown) screen = GrabDesktop(Hooks, ownBoardShown);
    if (screen.isNull()) return false;
    const std::optional<TBoardArea> found = LocateOn(screen, Hooks);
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

std::optional<TBoardArea> TCaptureController::LocateOn(const QImage& Screen,
                                                       const TCaptureHooks& Hooks) {
    const QRect desktop = DesktopArea();
    if (Hooks.Looking) Hooks.Looking(true);
    std::optional<TBoardArea> found = FindOnWorker(Screen);
    if (Hooks.Looking) Hooks.Looking(false);
    if (!found) return std::nullopt;
    ReadFrom(Screen, QPoint(0, 0), *found, muFound);
    found->X += desktop.left();
    found->Y += desktop.top();
    return found;
}
