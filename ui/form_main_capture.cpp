// The capture command: the board at the capture point becomes the window's
// board, after an optional search for a new capture point.
#include "platform/platform.h"
#include "platform/screen_pixels.h"
#include "settings/options.h"
#include "ui/capture_bar.h"
#include "ui/form_capture.h"
#include "ui/form_capture_picture.h"
#include "ui/form_main.h"
#include "ui/input_hold.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QEventLoop>
#include <QPushButton>
#include <QTimer>

#include <algorithm>
#include <utility>

namespace {

// The overlay's field picture lies 2 pixels inside it and the first cell 5
// pixels inside the field picture.
constexpr int OverlayToFirstCell = TFormCapture::PictureOffset + BoardMargin;

// How long the game gets to repaint what the overlay covered: without a
// compositor the screen keeps the overlay's pixels until the window below has
// redrawn them, and a grab meanwhile would read the empty field picture.
constexpr int RepaintMs = 250;

// How long a compositor gets to show the window without its board picture.
constexpr int ConcealMs = 100;

// How long the search for the board on the screen runs before the window says
// it is looking: the finder's aim for the largest desktops is 250 ms, and a
// note shown for less would only flicker, every few seconds while watching.
constexpr int LookingNoteMs = 300;

} // namespace

bool TFormMain::SettleScreen(int Ms) {
    if (FClosing) return false;
    // Asleep until the timer or a close (closeEvent) ends the loop; the
    // windows repaint meanwhile.
    QEventLoop loop;
    QTimer::singleShot(Ms, Qt::PreciseTimer, &loop, &QEventLoop::quit);
    QEventLoop* const outer = std::exchange(FWaitLoop, &loop);
    loop.exec();
    FWaitLoop = outer;
    return !FClosing;
}

void TFormMain::DesktopWait(bool Waiting) {
    ShowDesktopWait(Waiting);
}

void TFormMain::ShowDesktopWait(bool Waiting) {
    if (!Waiting) {
        ShowCaptureNote({}, false);
        return;
    }
    // The board stays in view while the user answers the desktop's question.
    FBoard->ConcealPicture(false);
    ShowCaptureNote(tr("Ждём рабочий стол: если он спрашивает, можно ли делать "
                       "снимки экрана, ответьте «Разрешить»"),
                    false);
}

void TFormMain::WMHotKey() {
    FormActivate();
    Ui.ButtonRecog->click();
}

void TFormMain::ButtonRecogClick() {
    switch (FCaptureMode) {
    case TCaptureMode::Idle:
    case TCaptureMode::BestToSelect:
        break;
    // A trigger while a capture-point search runs cancels it, and one while
    // it unwinds never starts another inside it.
    case TCaptureMode::PointSearch:
        CancelPointSearch();
        return;
    case TCaptureMode::Cancelled:
        return;
    // One during a reading (the hot key or the capture command's channel) is
    // kept, several as one, and runs after it; a click meanwhile waits for
    // the reading's end (TInputHold) and starts one then. One that comes
    // while the reading looks for the board on the screen also stops that
    // search: the reading ends with nothing and the kept one starts afresh.
    case TCaptureMode::Reading:
    case TCaptureMode::ReadingThenAgain:
        FSession->CancelBoardSearch();
        FCaptureMode = TCaptureMode::ReadingThenAgain;
        return;
    }
    // An area the user took as placed is read as it is, board or not.
    bool locate = true;
    if (Ui.EditNewCapture->isChecked()) locate = !SearchCapturePoint();
    // A window closed during the search has nothing left to show.
    if (FClosing) return;
    Capture(locate);
}

TCaptureReport TFormMain::Capture(bool Locate, bool Watching) {
    FCaptureMode = TCaptureMode::Reading;
    // The user's clicks and keys wait for the reading; a close ends it.
    TInputHold hold;
    const TGameHintConcealed concealed(*this);
    TCaptureController::TCaptureHooks hooks;
    // The watcher has seen the board stand still already.
    if (!Watching) hooks.Wait = [this](int Ms) { return SettleScreen(Ms); };
    // The window's own board is no board of the game's: left out where the
    // window knows its place, taken off the screen where it does not.
    if (CurrentSession() == TSession::Wayland)
        hooks.ConcealOwnBoard = [this](bool Conceal) { return ConcealBoardPicture(Conceal); };
    else if (isVisible())
        hooks.Hidden.push_back(ToScreenPixels(frameGeometry()));
    QTimer looking;
    looking.setSingleShot(true);
    QObject::connect(&looking, &QTimer::timeout, this,
                     [this] { ShowCaptureNote(tr("Ищем поле игры на экране…"), false); });
    hooks.Looking = [this, &looking](bool Looking) {
        if (Looking) {
            looking.start(LookingNoteMs);
            return;
        }
        // The note goes with the search; none was shown for a short one.
        if (!looking.isActive()) ShowCaptureNote({}, false);
        looking.stop();
    };
    // The session tells its report (CaptureReported) before it returns.
    const TCaptureReport report = FSession->Capture(Locate, hooks);
    const bool again = FCaptureMode == TCaptureMode::ReadingThenAgain;
    FCaptureMode = TCaptureMode::Idle;
    if (FClosing) {
        hold.Release(false);
        return report;
    }
    // A failed grab, no board anywhere, or a cancelled search keeps the
    // board: none is an empty board. The watcher keeps the user's corrections
    // of a board the game still shows.
    if (report.Outcome.Read && (!Watching || report.NewBoard))
        ShowCapturedBoard(report.Cells, report.UnreadCells);
    if (again) QTimer::singleShot(0, this, [this] { WMHotKey(); });
    return report;
}

void TFormMain::CaptureReported(const TCaptureReport& Report) {
    // A window closed during the capture has nothing left to show.
    if (!FClosing) FCaptureBar->ShowCaptureReport(Report);
}

bool TFormMain::ConcealBoardPicture(bool Conceal) {
    if (!isVisible()) return !FClosing;
    FBoard->ConcealPicture(Conceal);
    repaint();
    // The compositor shows the new frame before the screen is read.
    return !Conceal || SettleScreen(ConcealMs);
}

void TFormMain::ShowCaptureNote(const QString& Line, bool Error) {
    FCaptureBar->ShowCaptureNote(Line, Error);
}

void TFormMain::CancelPointSearch() {
    if (FCaptureMode != TCaptureMode::PointSearch) return;
    FCaptureMode = TCaptureMode::Cancelled;
    if (FormCapture && FormCapture->isVisible()) FormCapture->reject();
    if (FPicturePick) FPicturePick->reject();
    FTree->CancelQuestion();
}

bool TFormMain::SearchCapturePoint() {
    FCaptureMode = TCaptureMode::PointSearch;
    const TGameHintConcealed concealed(*this);
    // Every position under the overlay, counted on the button, until one is
    // confirmed or the search is cancelled (a click or the hot key meanwhile).
    TCaptureController::TPointSearchHooks hooks;
    hooks.Continue = [this](int Tried) {
        FCaptureBar->ShowPointsTried(Tried);
        QCoreApplication::processEvents();
        return FCaptureMode == TCaptureMode::PointSearch;
    };
    hooks.Confirm = [this](const TBoardCells& Cells) {
        StopReplay();
        FBoard->DrawBoard(Cells);
        return ConfirmBoard();
    };
    // Where no position is confirmed, the user may take the area as placed:
    // a board in an art the masks do not know yet is read there as it is.
    const std::optional<QPoint> placed = CurrentSession() == TSession::Wayland
                                             ? SearchCapturePointOnPicture(hooks)
                                             : SearchCapturePointUnderOverlay(hooks);
    const QString grabError = FSession->GrabError();
    ShowCaptureNote(grabError, true);
    const bool taken = placed && FCaptureMode == TCaptureMode::PointSearch && grabError.isEmpty() &&
                       AskAtTree(tr("Ни одно положение не подтверждено. Взять "
                                    "поле там, где оно указано, как есть?"));
    if (taken) FSession->SetCapturePoint(placed->x(), placed->y());

    FCaptureBar->EndPointSearch();
    FCaptureMode = TCaptureMode::Idle;
    return taken;
}

std::optional<QPoint>
TFormMain::SearchCapturePointUnderOverlay(const TCaptureController::TPointSearchHooks& Hooks) {
    // The user lays the overlay over the game's board (screen pixels).
    QRect overlay = TCaptureController::OverlayArea(Options().CaptureX, Options().CaptureY,
                                                    OverlayToFirstCell, TFormCapture::ClientSize);
    const QPoint corner = overlay.topLeft();
    if (FormCapture) {
        FormCapture->PlaceOnScreen(corner);
        FormCapture->exec();
        overlay = FormCapture->ScreenRect();
    }
    SettleScreen(RepaintMs);
    if (FSession->SearchCapturePoint(overlay, Hooks)) return std::nullopt;
    return overlay.topLeft() + QPoint(OverlayToFirstCell, OverlayToFirstCell);
}

std::optional<QPoint>
TFormMain::SearchCapturePointOnPicture(const TCaptureController::TPointSearchHooks& Hooks) {
    // The user clicks the board's top-left cell on a picture of the screen.
    const QRect desktop = DesktopScreenRect();
    const QImage screen = FSession->GrabArea(desktop);
    // A cancel may come while the desktop is asked for its picture.
    if (screen.isNull() || FCaptureMode != TCaptureMode::PointSearch) return std::nullopt;
    TFormCapturePicture picture(screen, this);
    // A cancel meanwhile closes it.
    FPicturePick = &picture;
    const int answer = picture.exec();
    FPicturePick = nullptr;
    if (answer != QDialog::Accepted || FCaptureMode != TCaptureMode::PointSearch)
        return std::nullopt;
    const QPoint click = desktop.topLeft() + picture.ClickedPixel;
    if (FSession->SearchCapturePointAround(screen, desktop, click, Hooks)) return std::nullopt;
    // The click is taken to fall on the middle of the cell.
    return click - QPoint(CellPictureSize / 2, CellPictureSize / 2);
}

QPoint TFormMain::ConfirmationCorner() const {
    return FTree->QuestionCorner();
}

bool TFormMain::ConfirmBoard() {
    return AskAtTree(tr("Совпадает ли распознанное поле с вашим ?"));
}

bool TFormMain::AskAtTree(const QString& Question) {
    // A cancel meanwhile answers No (CancelPointSearch).
    return FTree->AskAtTree(Question) && FCaptureMode == TCaptureMode::PointSearch;
}
