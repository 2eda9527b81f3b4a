// The capture command: the board at the capture point becomes the window's
// board, after an optional search for a new capture point.
#include "capture/capture_controller.h"
#include "platform/platform.h"
#include "platform/screen_pixels.h"
#include "settings/options.h"
#include "ui/form_capture.h"
#include "ui/form_capture_picture.h"
#include "ui/form_main.h"
#include "ui/frame_place.h"
#include "ui/picture_box.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QLabel>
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
    // A failed grab keeps the board: it is not an empty board.
    const bool grabbed = FCapture->ReadBoardAt(X, Y);
    ShowGrabError(FCapture->GrabError());
    if (grabbed) ShowCapturedBoard(FRecognition->RecognizedCells);
}

void TFormMain::ShowGrabError(const QString& Line) {
    if (Line.isEmpty()) {
        if (LabelGrabError) LabelGrabError->hide();
        return;
    }
    if (!LabelGrabError) {
        LabelGrabError = new QLabel(this);
        LabelGrabError->setAutoFillBackground(true);
        LabelGrabError->setStyleSheet(
            QStringLiteral("color: #a00000; background: #fff4f0; border: 1px solid #a00000;"));
    }
    // One line across the bottom of the window, in front of the board and
    // the tree; the whole of it in the hint when the window is too narrow.
    const int width = this->width() - 2 * Image->x();
    const int height = LabelGrabError->fontMetrics().height() + 6;
    LabelGrabError->setGeometry(Image->x(), this->height() - height - 2, width, height);
    LabelGrabError->setText(
        LabelGrabError->fontMetrics().elidedText(Line, Qt::ElideRight, width - 8));
    LabelGrabError->setToolTip(Line);
    LabelGrabError->raise();
    LabelGrabError->show();
}

void TFormMain::CancelPointSearch() {
    SetCapturing(false);
    if (FormCapture && FormCapture->isVisible()) FormCapture->reject();
    if (FPicturePick) FPicturePick->reject();
    if (FConfirmBox) FConfirmBox->done(QMessageBox::No);
}

void TFormMain::SearchCapturePoint() {
    FPointSearch = true;
    SetCapturing(true);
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
    if (CurrentSession() == TSession::Wayland)
        SearchCapturePointOnPicture(hooks);
    else
        SearchCapturePointUnderOverlay(hooks);
    ShowGrabError(FCapture->GrabError());

    EditNewCapture->setChecked(false);
    ButtonRecog->setText(QString::fromUtf8("Захват !"));
    SetCapturing(false);
    FPointSearch = false;
}

void TFormMain::SearchCapturePointUnderOverlay(const TCaptureController::TPointSearchHooks& Hooks) {
    // The user lays the overlay over the game's board (screen pixels).
    QRect overlay = TCaptureController::OverlayArea(FOptions->CaptureX, FOptions->CaptureY,
                                                    OverlayToFirstCell, TFormCapture::ClientSize);
    const QPoint corner = overlay.topLeft();
    if (FormCapture) {
        FormCapture->PlaceOnScreen(corner);
        FormCapture->exec();
        overlay = FormCapture->ScreenRect();
    }
    SettleScreen();
    FCapture->SearchCapturePoint(overlay, Hooks);
}

void TFormMain::SearchCapturePointOnPicture(const TCaptureController::TPointSearchHooks& Hooks) {
    // The user clicks the board's top-left cell on a picture of the screen.
    const QRect desktop = DesktopScreenRect();
    const QImage screen = FCapture->GrabArea(desktop);
    if (screen.isNull()) return;
    TFormCapturePicture picture(screen, this);
    // A cancel meanwhile closes it.
    FPicturePick = &picture;
    const int answer = picture.exec();
    FPicturePick = nullptr;
    if (answer != QDialog::Accepted || !Capturing) return;
    // The click lies somewhere on the cell: every corner it may belong to.
    const QPoint click = desktop.topLeft() + picture.ClickedPixel;
    const QRect area(
        click - QPoint(CellPictureSize - 1, CellPictureSize - 1),
        QSize(RecogAreaSize + CellPictureSize - 1, RecogAreaSize + CellPictureSize - 1));
    const QImage part = CutPicture(screen, desktop.topLeft(),
                                   {area.left(), area.top(), area.right() + 1, area.bottom() + 1});
    FCapture->SearchCapturePoint(part, area, Hooks);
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
