// The capture command: the board at the capture point becomes the window's
// board, after an optional search for a new capture point.
#include "capture/capture_controller.h"
#include "settings/options.h"
#include "ui/form_capture.h"
#include "ui/form_main.h"
#include "ui/frame_place.h"
#include "ui/picture_box.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QMessageBox>
#include <QPainter>
#include <QPushButton>
#include <QTreeView>

namespace {

// The overlay's field picture lies 2 pixels inside it and the first cell 5
// pixels inside the field picture.
constexpr int OverlayToFirstCell = TFormCapture::PictureOffset + BoardMargin;

// How long the game gets to repaint what the overlay covered: without a
// compositor the screen keeps the overlay's pixels until the window below has
// redrawn them, and a grab meanwhile would read the empty field picture.
constexpr int RepaintMs = 250;

// Lets the windows under the closed overlay repaint; a click or the hot key
// meanwhile cancels the search as during it.
void SettleScreen() {
    QElapsedTimer waited;
    waited.start();
    while (waited.elapsed() < RepaintMs) QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
}

} // namespace

void TFormMain::SetCapturing(bool Value) {
    Capturing = Value;
}

void TFormMain::WMHotKey() {
    FormActivate();
    ButtonRecog->click();
}

void TFormMain::ButtonRecogClick() {
    // A trigger while a capture-point search runs (or unwinds) cancels it and
    // never starts another inside it.
    if (FPointSearch) {
        CancelPointSearch();
        return;
    }
    if (EditNewCapture->isChecked()) SearchCapturePoint();
    // A window closed during the search has nothing left to show.
    if (FClosing) return;
    CaptureAt(FOptions->CaptureX, FOptions->CaptureY);
}

void TFormMain::CaptureAt(int32_t X, int32_t Y) {
    ShowCapturedBoard(FCapture->ReadBoardAt(X, Y));
}

void TFormMain::CancelPointSearch() {
    SetCapturing(false);
    if (FormCapture && FormCapture->isVisible()) FormCapture->reject();
    if (FConfirmBox) FConfirmBox->done(QMessageBox::No);
}

void TFormMain::SearchCapturePoint() {
    FPointSearch = true;
    // The user lays the overlay over the game's board.
    SetCapturing(true);
    const QRect placed = TCaptureController::OverlayArea(
        FOptions->CaptureX, FOptions->CaptureY, OverlayToFirstCell, TFormCapture::ClientSize);
    if (FormCapture) {
        FormCapture->move(placed.topLeft());
        FormCapture->exec();
    }
    SettleScreen();
    const QRect overlay = FormCapture ? FormCapture->geometry() : placed;

    // Every position under the overlay, counted on the button, until one is
    // confirmed or the search is cancelled (a click or the hot key meanwhile).
    TCaptureController::TPointSearchHooks hooks;
    hooks.Continue = [this](int Tried) {
        ButtonRecog->setText(QString::fromUtf8("Идет поиск: ") + QString::number(Tried));
        QCoreApplication::processEvents();
        return Capturing;
    };
    hooks.Confirm = [this](const TBoardCells& Cells) {
        StopReplay();
        DrawBoardPicture(Cells);
        return ConfirmBoard();
    };
    FCapture->SearchCapturePoint(overlay, hooks);

    EditNewCapture->setChecked(false);
    ButtonRecog->setText(QString::fromUtf8("Захват !"));
    SetCapturing(false);
    FPointSearch = false;
}

QPoint TFormMain::ConfirmationCorner() const {
    return {x() + TreeView->x(), y() + TreeView->y()};
}

bool TFormMain::ConfirmBoard() {
    QMessageBox box(QMessageBox::Question, QStringLiteral("Confirm"),
                    QString::fromUtf8("Совпадает ли распознанное поле с вашим ?"),
                    QMessageBox::Yes | QMessageBox::No, this);
    box.button(QMessageBox::Yes)->setText(QStringLiteral("&Yes"));
    box.button(QMessageBox::No)->setText(QStringLiteral("&No"));
    box.setDefaultButton(QMessageBox::Yes);
    PlaceFrame(
        box, [this] { return ConfirmationCorner(); }, this);
    // A cancel meanwhile answers No.
    FConfirmBox = &box;
    const bool confirmed = box.exec() == QMessageBox::Yes && Capturing;
    FConfirmBox = nullptr;
    return confirmed;
}
