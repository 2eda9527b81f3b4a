/*
 * Builds the settings column and carries values between its controls and the options. The
 * constructor creates the controls and lays them out; BindSettings then ties the spin edits and
 * button groups to the options, and ShowSettings fills in the pictures and the stored choices that
 * have no listener here. User input passes through a handler into the options, while values set in
 * the options come back through their Listener. The control pointers sit in the structure the form
 * hands in, which also holds the tree view that one handler repaints.
 */
#include "ui/settings_panel.h"

#include "engine/move_kinds.h"
#include "graphics/graphics.h"
#include "settings/options.h"
#include "settings/show_items.h"
#include "ui/button_group.h"
#include "ui/button_images.h"
#include "ui/form_main.h"
#include "ui/picture_box.h"
#include "ui/window_controls.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QSpinBox>
#include <QTreeView>
#include <QVBoxLayout>

#include <iterator>

namespace {

// Button numbers index the name and picture tables of both groups and are cast to TMoveKind and
// TShowItem. These checks stop the build when a kind or item is added without a button for it.
static_assert(TButtonGroup::ButtonCount == MoveKindCount);
static_assert(TButtonGroup::ButtonCount == ShowItemCount);

// The language choices in TLanguage's order.
const char* const LanguageNames[] = {
    QT_TRANSLATE_NOOP("TFormMain", "Русский"),
    QT_TRANSLATE_NOOP("TFormMain", "Английский"),
    QT_TRANSLATE_NOOP("TFormMain", "Как в системе"),
};
// The combo box's index is cast to TLanguage and back, so the names must keep the enumeration's
// order. The check catches a wrong count as long as System stays the last value; it does not
// notice two names swapped.
static_assert(std::size(LanguageNames) == size_t(TLanguage::System) + 1);

} // namespace

// LayOutControls places the pointers that CreateControls fills in, so the order is fixed. The
// options are not touched yet.
TSettingsPanel::TSettingsPanel(TFormMain& Form, TFormMainControls& Controls,
                               const TImageList& Images)
    : QWidget(&Form), FForm(Form), Ui(Controls) {
    CreateControls(Images);
    LayOutControls();
}

TzbxOptions& TSettingsPanel::Options() {
    return FForm.Session().Options();
}

void TSettingsPanel::CreateControls(const TImageList& Images) {
    Ui.Label3 = new QLabel(tr("Просчитывать:"), this);
    Ui.ButtonCombos = new TButtonGroup(Images, this);
    Ui.Label2 = new QLabel(tr("Отображать:"), this);
    Ui.ButtonSpells = new TButtonGroup(Images, this);
    // One loop serves both groups because their button counts are equal. The buttons start with
    // their off pictures; the listeners set in BindSettings replace these with the pictures for
    // the real values.
    for (int i = 0; i < TButtonGroup::ButtonCount; ++i) {
        Ui.ButtonCombos->SetHint(i, tr(TFormMain::MoveKindNames[i]));
        Ui.ButtonCombos->SetImageIndex(i, ComboOffImages[i]);
        Ui.ButtonSpells->SetHint(i, tr(TFormMain::ShowItemNames[i]));
        Ui.ButtonSpells->SetImageIndex(i, SpellOffImages[i]);
    }
    // Names for screen readers: the visible captions are separate labels that are not tied to the
    // groups as buddies.
    Ui.ButtonCombos->setAccessibleName(tr("Просчитывать"));
    Ui.ButtonSpells->setAccessibleName(tr("Отображать"));
    Ui.ButtonCombos->OnButtonClicked = [this](int Index) { ButtonCombosButtonClicked(Index); };
    Ui.ButtonSpells->OnButtonClicked = [this](int Index) { ButtonSpellsButtonClicked(Index); };

    Ui.LabelPoints = new QLabel(tr("Очки :"), this);
    Ui.ImageRed = MakeIcon(this);
    Ui.ImageBlue = MakeIcon(this);
    Ui.ImageGreen = MakeIcon(this);
    Ui.ImageSkull = MakeIcon(this);
    Ui.ImageTurn = MakeIcon(this);
    const QString points =
        tr("Очков за %1. Используется при расчете очков комбинации дял сортировке в дереве ходов");
    Ui.EditRed = MakeSpinEdit(this, tr("Красный камень"), points.arg(tr("красный камень")));
    Ui.EditBlue = MakeSpinEdit(this, tr("Синий камень"), points.arg(tr("синий камень")));
    Ui.EditGreen = MakeSpinEdit(this, tr("Зеленый камень"), points.arg(tr("зеленый камень")));
    Ui.EditSkull = MakeSpinEdit(this, tr("Череп"), points.arg(tr("череп")));
    Ui.EditTurn = MakeSpinEdit(this, tr("Дополнительный ход"),
                               tr("Очков за дополнительный ход. Используется при расчете очков "
                                  "комбинации для сортировки в дереве ходов"));
    Ui.Label1 = new QLabel(tr("Прогноз:"), this);
    Ui.EditLevel = MakeSpinEdit(this, tr("Прогноз"),
                                tr("На сколько ходов вглубь прогнозировать дерево. На слабых "
                                   "компьютерах установить в 2"));
    Ui.Label1->setBuddy(Ui.EditLevel);

    Ui.ButtonSave = new QPushButton(tr("Сохранить"), this);
    Ui.ButtonSave->setToolTip(tr("Сохранить настройки (Точка захвата и очки)"));
    QObject::connect(Ui.ButtonSave, &QPushButton::clicked, this, [this] { ButtonSaveClick(); });

    Ui.EditAlwaysOnTop =
        MakeCheckBox(this, tr("Поверх всех окон"), tr("Окно Zarbix поверх всех окон"), true);
    QObject::connect(Ui.EditAlwaysOnTop, &QCheckBox::clicked, this,
                     [this] { EditAlwaysOnTopClick(); });
    Ui.CheckBoxDebug = MakeCheckBox(this, tr("Режим отладки"), {}, false);
    QObject::connect(Ui.CheckBoxDebug, &QCheckBox::clicked, this,
                     [this](bool Checked) { FForm.SetDebug(Checked); });
    Ui.EditWatch = MakeCheckBox(
        this, tr("Следить за игрой"),
        tr("Захватывать поле игры самому, как только оно изменилось и замерло"), false);
    // clicked reports the user's clicks and not setChecked, so ShowSettings can tick this box
    // without running EditWatchClick.
    QObject::connect(Ui.EditWatch, &QCheckBox::clicked, this, [this] { EditWatchClick(); });
    // In two lines: the column is narrower than the caption.
    Ui.EditGameHint = MakeCheckBox(this, tr("Показывать ход\nна поле игры"),
                                   tr("Рамки выбранного хода поверх поля игры"), false);
    Ui.EditGameHint->setAccessibleName(tr("Показывать ход на поле игры"));
    // Disabling the box bars the user alone; ShowSettings still ticks it when the stored option is
    // on.
    if (!TFormMain::GameHintPossible()) {
        Ui.EditGameHint->setEnabled(false);
        Ui.EditGameHint->setToolTip(
            tr("В сеансе Wayland программа не может поместить своё окно над "
               "полем игры"));
    }
    // Unlike clicked, toggled also follows setChecked. When ShowSettings finds a stored true, the
    // box changes and this handler updates the hint; with a stored false the box is already clear
    // and nothing runs.
    QObject::connect(Ui.EditGameHint, &QCheckBox::toggled, this, [this](bool Checked) {
        Options().GameHint = Checked;
        FForm.UpdateGameHint();
    });
    CreateLanguageControls();
    Ui.LabelStatus = new QLabel(this);
    Ui.LabelStatus->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    Ui.LabelStatus->setWordWrap(true);
}

void TSettingsPanel::CreateLanguageControls() {
    Ui.LabelLanguage = new QLabel(tr("Язык:"), this);
    Ui.EditLanguage = new QComboBox(this);
    // The array holds the untranslated names because it exists before main installs a translator;
    // they are translated here, when the box is filled.
    for (const char* name : LanguageNames) Ui.EditLanguage->addItem(tr(name));
    Ui.EditLanguage->setAccessibleName(tr("Язык"));
    Ui.EditLanguage->setToolTip(tr("Язык окна; сменится при следующем запуске"));
    Ui.LabelLanguage->setBuddy(Ui.EditLanguage);
    // The user's choices only; the stored one is shown by ShowLanguage.
    QObject::connect(Ui.EditLanguage, &QComboBox::activated, this,
                     [this](int Index) { EditLanguageChange(Index); });
}

void TSettingsPanel::LayOutControls() {
    auto* settings = new QVBoxLayout(this);
    settings->setContentsMargins(0, 0, 0, 0);
    settings->setSpacing(RowGap);
    auto* groups = new QGridLayout;
    groups->setSpacing(RowGap);
    groups->addWidget(Ui.Label3, 0, 0, Qt::AlignRight);
    groups->addWidget(Ui.ButtonCombos, 0, 1);
    groups->addWidget(Ui.Label2, 1, 0, Qt::AlignRight);
    groups->addWidget(Ui.ButtonSpells, 1, 1);
    settings->addLayout(groups);
    settings->addWidget(Ui.LabelPoints, 0, Qt::AlignHCenter);
    // Four columns, a picture and its edit twice over. The edit for the extra turn spans the last
    // three, and the forecast row spans all four.
    auto* weights = new QGridLayout;
    weights->setSpacing(RowGap);
    weights->addWidget(Ui.ImageRed, 0, 0);
    weights->addWidget(Ui.EditRed, 0, 1);
    weights->addWidget(Ui.ImageBlue, 0, 2);
    weights->addWidget(Ui.EditBlue, 0, 3);
    weights->addWidget(Ui.ImageGreen, 1, 0);
    weights->addWidget(Ui.EditGreen, 1, 1);
    weights->addWidget(Ui.ImageSkull, 1, 2);
    weights->addWidget(Ui.EditSkull, 1, 3);
    weights->addWidget(Ui.ImageTurn, 2, 0);
    weights->addWidget(Ui.EditTurn, 2, 1, 1, 3);
    auto* level = new QHBoxLayout;
    level->addWidget(Ui.Label1);
    level->addWidget(Ui.EditLevel);
    level->addStretch();
    weights->addLayout(level, 3, 0, 1, 4);
    settings->addLayout(weights);
    settings->addWidget(Ui.ButtonSave);
    for (QWidget* control :
         {static_cast<QWidget*>(Ui.EditAlwaysOnTop), static_cast<QWidget*>(Ui.CheckBoxDebug),
          static_cast<QWidget*>(Ui.EditWatch), static_cast<QWidget*>(Ui.EditGameHint)})
        settings->addWidget(control);
    auto* language = new QHBoxLayout;
    language->addWidget(Ui.LabelLanguage);
    language->addWidget(Ui.EditLanguage, 1);
    settings->addLayout(language);
    // The stretch gives the spare height to the status text, so the controls above stay together
    // at the top.
    settings->addWidget(Ui.LabelStatus, 1);
}

void TSettingsPanel::BindSettings() {
    // Three orders must agree: edits, setters and TSpinEdit. Entry 2 is the green edit, its setter
    // is SetGreenPoints, and SetSpinValue finds the same edit by int(Edit). An entry moved in one
    // array alone would store one stone's points as another's.
    QSpinBox* const edits[] = {Ui.EditRed,   Ui.EditBlue, Ui.EditGreen,
                               Ui.EditSkull, Ui.EditTurn, Ui.EditLevel};
    void (TzbxOptions::*const setters[])(int32_t) = {
        &TzbxOptions::SetRedPoints,   &TzbxOptions::SetBluePoints, &TzbxOptions::SetGreenPoints,
        &TzbxOptions::SetSkullPoints, &TzbxOptions::SetTurnPoints, &TzbxOptions::SetLevel};
    // The spin edits' change handlers: a value pushed by a setter (Updating
    // raised) does not come back into the setter.
    for (size_t i = 0; i < std::size(edits); ++i)
        QObject::connect(edits[i], &QSpinBox::valueChanged, this,
                         [this, setter = setters[i]](int Value) {
                             if (!Options().Updating) (Options().*setter)(Value);
                         });
    // The array is captured by copy, since the local one is gone when this method returns. The
    // pointers in it and the captured this of the other listeners are valid while the panel lives,
    // so the options must not call them after that.
    Options().Listener.SetSpinValue = [edits](TSpinEdit Edit, int32_t Value) {
        edits[int(Edit)]->setValue(Value);
    };
    // Redraws the whole group from the value, so a change of several kinds at once shows as well
    // as a single click.
    Options().Listener.CombosChanged = [this](TMoveKinds Value) {
        for (int i = 0; i < MoveKindCount; ++i)
            Ui.ButtonCombos->SetImageIndex(
                i, ItemImage(ComboOffImages[i], HasMoveKind(Value, TMoveKind(i))));
    };
    Options().Listener.DisplayChanged = [this](TShowItems Value) {
        for (int i = 0; i < TButtonGroup::ButtonCount; ++i)
            Ui.ButtonSpells->SetImageIndex(
                i, ItemImage(SpellOffImages[i], HasShowItem(Value, TShowItem(i))));
    };
}

// The spin edits and button groups are not filled here; they follow the options through the
// listeners from BindSettings.
void TSettingsPanel::ShowSettings() {
    ShowLanguage();
    const TzbxGraphics& graphics = FForm.Session().Graphics();
    Ui.ImageRed->SetPicture(graphics.FSmallRed);
    Ui.ImageBlue->SetPicture(graphics.FSmallBlue);
    Ui.ImageGreen->SetPicture(graphics.FSmallGreen);
    Ui.ImageSkull->SetPicture(graphics.FSmallSkull);
    Ui.ImageTurn->SetPicture(graphics.FSmallTurn);
    Ui.EditGameHint->setChecked(Options().GameHint);
    Ui.EditWatch->setChecked(Options().Watch);
    // setChecked above does not run EditWatchClick, so a stored watch has to be started here.
    if (Options().Watch) FForm.Session().StartWatch();
}

void TSettingsPanel::ShowStatus(const QString& Text) {
    Ui.LabelStatus->setText(Text);
}

void TSettingsPanel::ButtonCombosButtonClicked(int Index) {
    // The kind is read from the button's caption as a number, not from Index. toInt gives 0 for a
    // text that is no number, which would select kind 0.
    const TMoveKinds element = MoveKindBit(TMoveKind(Ui.ButtonCombos->Caption(Index).toInt()));
    const int picture = Ui.ButtonCombos->ImageIndex(Index);
    // The picture is the button's state: below PressedOffset it is off, from there on pressed.
    // Picture 3 becomes 3 + PressedOffset on one click and 3 again on the next, so the off
    // pictures must all be numbered below the offset.
    if (picture < PressedOffset) {
        Ui.ButtonCombos->SetImageIndex(Index, picture + PressedOffset);
        Options().SetCombos(Options().Combos | element);
    } else {
        Ui.ButtonCombos->SetImageIndex(Index, picture - PressedOffset);
        Options().SetCombos(Options().Combos & TMoveKinds(~element));
    }
    // The results held were found with the old set of kinds, so they are searched anew. Without a
    // position there is nothing to search, and the option alone changes.
    if (FForm.Session().HoldsPosition()) FForm.RestartSearch();
}

void TSettingsPanel::ButtonSpellsButtonClicked(int Index) {
    const TShowItems element = ShowItemBit(TShowItem(Ui.ButtonSpells->Caption(Index).toInt()));
    // The exclusive or switches an item on and off with the same line: 0b011 with 0b010 gives
    // 0b001, and a second click gives 0b011 again. The button's picture is left to the
    // DisplayChanged listener.
    Options().SetDisplay(Options().Display ^ element);
    // Rows are drawn with the counters chosen now; nothing is searched again.
    if (FForm.Session().Tree().NodeCount() > 0) Ui.TreeView->viewport()->update();
}

void TSettingsPanel::ButtonSaveClick() {
    std::string error;
    // On failure the message is shown and the options in memory are left as they are, so the user
    // can press the button again.
    if (!Options().Save(error))
        QMessageBox::critical(this, QCoreApplication::applicationName(),
                              QString::fromStdString(error));
}

void TSettingsPanel::EditAlwaysOnTopClick() {
    // Changing a window flag re-creates the native window: keep its place.
    QWidget& frame = *window();
    // Place and visibility are both read first, because setWindowFlag hides the window. It is
    // shown again if it was visible before; one that was still hidden stays so.
    const QPoint place = frame.pos();
    const bool visible = frame.isVisible();
    frame.setWindowFlag(Qt::WindowStaysOnTopHint, Ui.EditAlwaysOnTop->isChecked());
    frame.move(place);
    if (visible) frame.show();
}

void TSettingsPanel::EditWatchClick() {
    Options().Watch = Ui.EditWatch->isChecked();
    if (Options().Watch) {
        // A note from a watch that stopped before is old news.
        FForm.ShowCaptureNote({}, false);
        // Started after the old note is cleared; in the other order a note from the new watch
        // could be wiped.
        FForm.Session().StartWatch();
    } else {
        FForm.Session().StopWatch();
    }
}

void TSettingsPanel::ShowLanguage() {
    // setCurrentIndex does not emit activated, so showing the stored language does not lead to
    // EditLanguageChange and a write.
    Ui.EditLanguage->setCurrentIndex(int(Options().Language));
}

void TSettingsPanel::EditLanguageChange(int Index) {
    const TLanguage before = Options().Language;
    // activated also comes when the user picks the entry already shown; then there is nothing to
    // write or announce.
    if (TLanguage(Index) == before) return;
    std::string error;
    if (!Options().SaveLanguage(TLanguage(Index), error)) {
        // Nothing written: the choice goes back to what the file holds.
        Options().Language = before;
        // Reads Options().Language, so it has to follow the line that restores it. The box is
        // right again before the message opens and waits for the user.
        ShowLanguage();
        QMessageBox::critical(this, QCoreApplication::applicationName(),
                              QString::fromStdString(error));
        return;
    }
    // The running window keeps its language: main installs the translation once, before the
    // controls are made.
    ShowStatus(tr("Язык сменится при следующем запуске"));
}
