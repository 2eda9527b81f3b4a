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
    Ui.PopupMenu->addSeparator();
    Ui.ButtonTeach = Ui.PopupMenu->addAction(tr("Обучить распознавание по этому полю"));
    Ui.ButtonTeach->setObjectName(QStringLiteral("ButtonTeach"));
    QObject::connect(Ui.ButtonTeach, &QAction::triggered, this, [this] { TeachRecognition(); });
}

void TFormMain::TeachRecognition() {
    const QString title = QCoreApplication::applicationName();
    // The last capture and the board as corrected since.
    if (!FSession->HasCapture()) {
        QMessageBox::warning(this, title, tr("Нет захваченного поля: сначала нажмите «Захват !»."));
        return;
    }
    TTaughtMasks taught;
    std::string error;
    const bool learnt = FSession->Learn(taught, error);
    const std::string report =
        taught.Strict.Measured || taught.Found.Measured ? TeachReport(taught) : std::string();
    if (!learnt) {
        QMessageBox box(QMessageBox::Warning, title,
                        tr("Обучение невозможно: ") + QString::fromStdString(error),
                        QMessageBox::Ok, this);
        if (!report.empty()) ShowReport(box, report);
        box.exec();
        return;
    }

    // What will change, and the user's consent.
    QMessageBox ask(QMessageBox::Question, title,
                    tr("Заменить маски распознавания и пороги в папке данных? "
                       "Прежние маски сохранятся как *.bak."),
                    QMessageBox::Yes | QMessageBox::No, this);
    ShowReport(ask, report);
    ask.setDefaultButton(QMessageBox::No);
    if (ask.exec() != QMessageBox::Yes) return;

    // All or nothing into the user's folder; on failure nothing was replaced.
    if (!FSession->InstallTaught(taught, error)) {
        QMessageBox::critical(this, title, QString::fromStdString(error));
        return;
    }

    // Capture again, so the user sees the result at once.
    Capture(false);
}
