// The window's language switch: a list of the three choices of `language`,
// written into the settings file at once and taken at the next start, when
// the translation is installed before any control is made.
#include "settings/options.h"
#include "ui/form_main.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QLabel>
#include <QMessageBox>

namespace {

// The choices in TLanguage's order.
const char* const LanguageNames[] = {
    QT_TRANSLATE_NOOP("TFormMain", "Русский"),
    QT_TRANSLATE_NOOP("TFormMain", "Английский"),
    QT_TRANSLATE_NOOP("TFormMain", "Как в системе"),
};
static_assert(std::size(LanguageNames) == size_t(TLanguage::System) + 1);

} // namespace

void TFormMain::CreateLanguageControls() {
    Ui.LabelLanguage = new QLabel(tr("Язык:"), this);
    Ui.EditLanguage = new QComboBox(this);
    for (const char* name : LanguageNames) Ui.EditLanguage->addItem(tr(name));
    Ui.EditLanguage->setAccessibleName(tr("Язык"));
    Ui.EditLanguage->setToolTip(tr("Язык окна; сменится при следующем запуске"));
    Ui.LabelLanguage->setBuddy(Ui.EditLanguage);
    // The user's choices only; the stored one is shown by ShowLanguage.
    QObject::connect(Ui.EditLanguage, &QComboBox::activated, this,
                     [this](int Index) { EditLanguageChange(Index); });
}

void TFormMain::ShowLanguage() {
    Ui.EditLanguage->setCurrentIndex(int(Options().Language));
}

void TFormMain::EditLanguageChange(int Index) {
    const TLanguage before = Options().Language;
    if (TLanguage(Index) == before) return;
    std::string error;
    if (!Options().SaveLanguage(TLanguage(Index), error)) {
        // Nothing written: the choice goes back to what the file holds.
        Options().Language = before;
        ShowLanguage();
        QMessageBox::critical(this, QCoreApplication::applicationName(),
                              QString::fromStdString(error));
        return;
    }
    ShowStatus(tr("Язык сменится при следующем запуске"));
}
