// Teaching the recogniser the game's own pictures from one corrected capture:
// the cell menu's last item.
#include "capture/capture_controller.h"
#include "graphics/graphics.h"
#include "recognition/mask_files.h"
#include "recognition/mask_maker.h"
#include "recognition/recognition_settings.h"
#include "recognition/teach_report.h"
#include "settings/options.h"
#include "ui/form_main.h"

#include <QAction>
#include <QCoreApplication>
#include <QMenu>
#include <QMessageBox>

namespace {

// The report lines up in columns: shown in a fixed-width font.
void ShowReport(QMessageBox& Box, const std::string& Report) {
    Box.setInformativeText(QStringLiteral("<pre>") +
                           QString::fromStdString(Report).toHtmlEscaped() +
                           QStringLiteral("</pre>"));
}

} // namespace

void TFormMain::CreateTeachItem() {
    PopupMenu->addSeparator();
    ButtonTeach = PopupMenu->addAction(QString::fromUtf8("Обучить распознавание по этому полю"));
    ButtonTeach->setObjectName(QStringLiteral("ButtonTeach"));
    QObject::connect(ButtonTeach, &QAction::triggered, this, [this] { TeachRecognition(); });
}

void TFormMain::TeachRecognition() {
    const QString title = QCoreApplication::applicationName();
    // The last capture and the board as corrected since.
    if (FCapture->LastGrab().isNull()) {
        QMessageBox::warning(
            this, title, QString::fromUtf8("Нет захваченного поля: сначала нажмите «Захват !»."));
        return;
    }
    TTeachResult taught;
    std::string error;
    const bool learnt = TeachMasks({{FCapture->LastGrab(), FTable.Cells}},
                                   {FOptions->GemRect, FOptions->CountRect, FOptions->GemLimit,
                                    FOptions->CountLimit, MasksOf(*FGraphics)},
                                   taught, error);
    const std::string report = taught.Measured ? TeachReport(taught) : std::string();
    if (!learnt) {
        QMessageBox box(QMessageBox::Warning, title,
                        QString::fromUtf8("Обучение невозможно: ") + QString::fromStdString(error),
                        QMessageBox::Ok, this);
        if (!report.empty()) ShowReport(box, report);
        box.exec();
        return;
    }

    // What will change, and the user's consent.
    QMessageBox ask(QMessageBox::Question, title,
                    QString::fromUtf8("Заменить маски распознавания и пороги в папке данных? "
                                      "Прежние маски сохранятся как *.bak."),
                    QMessageBox::Yes | QMessageBox::No, this);
    ShowReport(ask, report);
    ask.setDefaultButton(QMessageBox::No);
    if (ask.exec() != QMessageBox::Yes) return;

    // All or nothing into the user's folder; on failure nothing was replaced.
    if (!InstallTaughtMasks(FPaths, taught, error)) {
        QMessageBox::critical(this, title, QString::fromStdString(error));
        return;
    }

    // The recogniser reads with what was written from now on.
    for (int m = 0; m < MaskCount; ++m)
        FGraphics.get()->*MaskField(m) =
            taught.Masks[size_t(m)].convertToFormat(QImage::Format_RGB32);
    FOptions->GemLimit = taught.Gem.New;
    FOptions->CountLimit = taught.Count.New;
    ConfigureRecognition(*FRecognition, *FOptions, MasksOf(*FGraphics));

    // Capture again, so the user sees the result at once.
    Capture(false);
}
