/*
 * Builds the capture controls and turns capture results into a worded note, a button caption and a
 * picture of counters. The constructor makes the widgets and then lays them out, keeping their
 * pointers in the Ui struct it shares with the window. A report is walked note by note, joined
 * into one text and passed to ShowCaptureNote, which shows, colours or hides the label. Counters
 * are painted on the picture box's canvas, followed by a repaint request.
 */
#include "ui/capture_bar.h"

#include "graphics/graphics.h"
#include "ui/picture_box.h"
#include "ui/window_controls.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QStringList>

namespace {

// The counters strip's size: five counters of 16 pixels with their numbers.
constexpr QSize CountersStripSize(136, 16);
// The capture note's most lines; the whole note is its tooltip.
constexpr int NoteMaxLines = 4;

} // namespace

TCaptureBar::TCaptureBar(QWidget& Form, TFormMainControls& Controls)
    : QWidget(&Form), Ui(Controls) {
    // The order matters: LayOutControls puts the widgets into the grid through the Ui pointers
    // that this call fills.
    CreateControls(Form);
    LayOutControls();
}

void TCaptureBar::CreateControls(QWidget& Form) {
    Ui.ButtonRecog = new QPushButton(tr("Захват !"), this);
    Ui.ButtonRecog->setToolTip(
        tr("Производит захват изображения с экрана и его анализ. (Ctrl+F2)"));
    Ui.ImageCurrent = new TPictureBox(this);
    Ui.ImageCurrent->AutoSize = true;
    Ui.ImageCurrent->setFixedSize(CountersStripSize);
    Ui.ImageCurrent->ClearCanvas(CountersStripSize.width(), CountersStripSize.height());
    Ui.EditNewCapture = MakeCheckBox(
        this, tr("Новый"), tr("При настройке нового захвата поставьте эту галочку"), false);
    Ui.LabelCaptureNote = new QLabel(&Form);
    Ui.LabelCaptureNote->setAutoFillBackground(true);
    Ui.LabelCaptureNote->setWordWrap(true);
    Ui.LabelCaptureNote->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    // Room for four lines plus 2 pixels, one each for the top and bottom border that
    // ShowCaptureNote sets; a line spacing of 13 gives 4 * 13 + 2 = 54.
    Ui.LabelCaptureNote->setMaximumHeight(
        NoteMaxLines * Ui.LabelCaptureNote->fontMetrics().lineSpacing() + 2);
    // A hidden widget takes no room in a layout, so the note costs no space until it has text.
    Ui.LabelCaptureNote->hide();
}

void TCaptureBar::LayOutControls() {
    // The button over the counters strip and "Новый", with no room between.
    auto* bar = new QGridLayout(this);
    bar->setContentsMargins(0, 0, 0, 0);
    bar->setSpacing(0);
    bar->addWidget(Ui.ButtonRecog, 0, 0, 1, 2);
    bar->addWidget(Ui.ImageCurrent, 1, 0);
    bar->addWidget(Ui.EditNewCapture, 1, 1);
}

void TCaptureBar::ShowCaptureNote(const QString& Line, bool Error) {
    if (Line.isEmpty()) {
        Ui.LabelCaptureNote->hide();
        return;
    }
    Ui.LabelCaptureNote->setStyleSheet(
        Error ? QStringLiteral("color: #a00000; background: #fff4f0; border: 1px solid #a00000;")
              : QStringLiteral("color: #103c70; background: #eef4fc; border: 1px solid #6080b0;"));
    Ui.LabelCaptureNote->setText(Line);
    Ui.LabelCaptureNote->setToolTip(Line);
    Ui.LabelCaptureNote->show();
}

void TCaptureBar::ShowCaptureReport(const TCaptureReport& Report) {
    QStringList lines;
    // Once set it stays set: one failure colours the whole line red, whatever other notes come
    // with it.
    bool failed = false;
    for (const TCaptureNote note : Report.Notes) {
        switch (note) {
        case TCaptureNote::GrabFailed:
            lines << Report.GrabError;
            failed = true;
            break;
        case TCaptureNote::NoBoard:
            lines << tr("Поле не найдено ни в точке захвата, ни на экране; "
                        "осталось прежнее поле");
            failed = true;
            break;
        case TCaptureNote::FoundElsewhere:
            // The coordinates fill %1 and %2, and the scale fills %3 with two decimals, so 1.5
            // reads "1.50".
            lines << tr("Поле найдено на экране в %1, %2 (масштаб %3); точка "
                        "захвата теперь там, «Сохранить» её запомнит")
                         .arg(Report.CaptureX)
                         .arg(Report.CaptureY)
                         .arg(Report.Outcome.Area.Scale(), 0, 'f', 2);
            break;
        case TCaptureNote::CellsNotRead:
            lines << tr("Клетки не распознаны: исправьте их правой кнопкой мыши "
                        "и обучите распознавание по этому полю");
            break;
        case TCaptureNote::UnreadCells:
            lines << tr("%1 клеток не распознано").arg(Report.UnreadCells.count());
            break;
        case TCaptureNote::StillMoving:
            lines << tr("Поле ещё двигалось: показано последнее чтение");
            break;
        case TCaptureNote::GrabWarning:
            lines << Report.GrabWarning;
            break;
        }
    }
    // A report without notes joins to an empty string, which makes ShowCaptureNote hide the text
    // of an earlier capture.
    ShowCaptureNote(lines.join(QStringLiteral(". ")), failed);
}

// Overwrites the caption, which keeps the last count until EndPointSearch puts the usual text
// back.
void TCaptureBar::ShowPointsTried(int Tried) {
    Ui.ButtonRecog->setText(tr("Идет поиск: ") + QString::number(Tried));
}

void TCaptureBar::EndPointSearch() {
    Ui.EditNewCapture->setChecked(false);
    Ui.ButtonRecog->setText(tr("Захват !"));
}

void TCaptureBar::DrawCounters(const TzbxGraphics& Graphics, const TBoardCells& Cells) {
    {
        // The painter has its own block so that it has finished with the canvas before update()
        // asks for a repaint.
        QPainter painter(&Ui.ImageCurrent->Canvas);
        painter.setFont(font());
        painter.setBrush(palette().color(QPalette::Window));
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        Graphics.DrawCounters(painter, Ui.ImageCurrent->CanvasRect(), Cells);
    }
    Ui.ImageCurrent->update();
}

bool TCaptureBar::FitCountersToScreen() {
    return Ui.ImageCurrent->FitCanvasToScreen();
}
