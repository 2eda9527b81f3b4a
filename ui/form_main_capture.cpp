// The capture command: the board at the capture point becomes the window's
// board, after an optional search for a new capture point.
#include "capture/form_capture.h"
#include "capture/recognition.h"
#include "capture/screen_grab.h"
#include "settings/options.h"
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
constexpr int OverlayToFirstCell = 2 + BoardMargin;

// How long the game gets to repaint what the overlay covered: without a
// compositor the screen keeps the overlay's pixels until the window below has
// redrawn them, and a grab meanwhile would read the empty field picture.
constexpr int RepaintMs = 250;

TRect32 GrabRect(int32_t X, int32_t Y) {
    return {X, Y, X + RecogAreaSize, Y + RecogAreaSize};
}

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
    // 1. A second click (or the hot key) cancels a running capture-point search.
    if (Capturing) {
        SetCapturing(false);
        return;
    }
    // 2.
    if (EditNewCapture->isChecked()) SearchCapturePoint();
    // 3. A window closed during the search has nothing left to show.
    if (FClosing) return;
    CaptureAt(FOptions->CaptureX, FOptions->CaptureY);
}

void TFormMain::CaptureAt(int32_t X, int32_t Y) {
    FLastGrab = GrabScreen(GrabRect(X, Y));
    FRecognition->SetScreenImage(FLastGrab);
    FRecognition->Recognize(false);
    ShowCapturedBoard(FRecognition->RecognizedCells);
}

void TFormMain::SearchCapturePoint() {
    // 1-3. The user lays the overlay over the game's board.
    SetCapturing(true);
    if (FormCapture) {
        FormCapture->move(FOptions->CaptureX - OverlayToFirstCell,
                          FOptions->CaptureY - OverlayToFirstCell);
        FormCapture->exec();
    }
    SettleScreen();
    const QRect overlay = FormCapture ? FormCapture->geometry()
                                      : QRect(FOptions->CaptureX - OverlayToFirstCell,
                                              FOptions->CaptureY - OverlayToFirstCell, 338, 338);

    // 4. Every position of the grab inside the overlay, column of positions by
    // column, until one is confirmed or the search is cancelled.
    int n = 0;
    bool done = false;
    for (int x = overlay.left(); !done && x <= overlay.left() + overlay.width() - RecogAreaSize;
         ++x) {
        for (int y = overlay.top(); y <= overlay.top() + overlay.height() - RecogAreaSize; ++y) {
            ++n;
            ButtonRecog->setText(QString::fromUtf8("Идет поиск: ") + QString::number(n));
            QCoreApplication::processEvents();
            if (!Capturing) {
                done = true;
                break;
            }
            FRecognition->SetScreenImage(GrabScreen(GrabRect(x, y)));
            if (!FRecognition->Recognize(true)) continue;
            FRecognition->Recognize(false);
            if (IsBoardEmpty(FRecognition->RecognizedCells, true)) continue;
            DrawBoardPicture(FRecognition->RecognizedCells);
            if (ConfirmBoard()) {
                FOptions->SetCaptureX(x);
                FOptions->SetCaptureY(y);
                done = true;
                break;
            }
        }
    }

    // 5.
    EditNewCapture->setChecked(false);
    ButtonRecog->setText(QString::fromUtf8("Захват !"));
    SetCapturing(false);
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
    return box.exec() == QMessageBox::Yes;
}
