// The main window's settings column: the move kinds searched and the counters
// shown, the weights and the depth, "Сохранить", the switches ("Поверх всех
// окон", "Режим отладки", "Следить за игрой", "Показывать ход на поле
// игры"), the language, and the status line under them. It makes these
// controls into the window's Ui struct, shows the settings as their setters
// tell them and puts every change of the user's into them.
#pragma once

#include "ui/form_main_controls.h"

#include <QCoreApplication>
#include <QWidget>

class TFormMain;
class TImageList;
class TzbxOptions;

class TSettingsPanel : public QWidget {
    // The texts are the window's.
    Q_DECLARE_TR_FUNCTIONS(TFormMain)

public:
    TSettingsPanel(TFormMain& Form, TFormMainControls& Ui, const TImageList& Images);

    // The controls show every value a setter of the settings gives from now
    // on; called before the settings are loaded.
    void BindSettings();
    // After loading: the weights' pictures, the language and the switches as
    // the settings hold them; watching starts if it is on.
    void ShowSettings();
    // One line under the settings: the search's progress, a cut tree, or a
    // change that waits for the next start; empty clears it.
    void ShowStatus(const QString& Text);

private:
    void CreateControls(const TImageList& Images);
    // The language switch: the choice is written at once and taken at the
    // next start.
    void CreateLanguageControls();
    void LayOutControls();
    void ShowLanguage();
    void ButtonCombosButtonClicked(int Index);
    void ButtonSpellsButtonClicked(int Index);
    void ButtonSaveClick();
    void EditAlwaysOnTopClick();
    void EditWatchClick();
    void EditLanguageChange(int Index);

    TzbxOptions& Options();

    TFormMain& FForm;
    TFormMainControls& Ui;
};
