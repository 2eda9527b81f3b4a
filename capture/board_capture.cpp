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
    const QPoint point(FOptions.CaptureX, FOptions.CaptureY);
    // A board found at another size stays at it while the point is its corner.
    if (FFoundArea && FFoundArea->Rect().topLeft() != point) FFoundArea.reset();
    outcome.Area = FFoundArea ? *FFoundArea : TBoardArea{double(point.x()), double(point.y())};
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

bool TCaptureController::ReadArea(const TBoardArea& Area) {
    if (Area.AtOurScale()) return ReadBoardAt(int32_t(Area.X), int32_t(Area.Y));
    return ReadFoundArea(Area);
}

bool TCaptureController::ReadFoundArea(const TBoardArea& Area) {
    // A pitch and a few pixels around the area: room for the finder to see
    // that the grid does not go on past its ends.
    const int margin = int(std::ceil(Area.Pitch)) + FoundAreaMarginPixels;
    QRect rect = Area.Rect().adjusted(-margin, -margin, margin, margin);
    // On even screen coordinates, as the desktop's grab: the finder works on
    // blocks of 2 x 2 pixels, and blocks cut otherwise can tell a board beside
    // busy content otherwise than the search that found it.
    rect.setTopLeft(QPoint(rect.left() & ~1, rect.top() & ~1));
    const QImage picture = GrabArea(rect);
    if (picture.isNull()) return false;
    const std::optional<TBoardArea> again = FindBoard(picture);
    const bool inPlace = again && std::abs(again->X + rect.left() - Area.X) <= FoundAreaSlack &&
                         std::abs(again->Y + rect.top() - Area.Y) <= FoundAreaSlack &&
                         std::abs(again->Pitch - Area.Pitch) <= Area.Pitch * FoundPitchSlack;
    if (inPlace) {
        ReadFrom(picture, rect.topLeft(), Area, muFound);
        return true;
    }
    // Gone from there: nothing reads, so that the board is looked for again.
    FRecognition.RecognizedCells.fill(TCell{gkEmpty, 1});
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
    ReadFrom(screen, QPoint(0, 0), *found, muFound);
    found->X += desktop.left();
    found->Y += desktop.top();
    return found;
}
