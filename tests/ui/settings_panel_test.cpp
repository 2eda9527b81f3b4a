// The settings panel as a user meets it: the move kinds and counters buttons,
// the weights and the depth, "Сохранить", the debug switch and the language.
#include "settings/options.h"
#include "tests/engine/test_boards.h"
#include "tests/ui/window_fixture.h"
#include "ui/button_group.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QSpinBox>
#include <QToolButton>

#include <climits>

namespace {

class SettingsPanelTest : public WindowTest {};

TEST_F(SettingsPanelTest, HintsAndButtonGroups) {
    // Hints are compared in full, so a changed word or another interface language fails here.
    EXPECT_EQ(Form->Ui.ButtonRecog->toolTip(),
              QStringLiteral("Производит захват изображения с экрана и его анализ. (Ctrl+F2)"));
    EXPECT_EQ(Form->Ui.EditTurn->toolTip(),
              QStringLiteral("Очков за дополнительный ход. Используется при расчете очков "
                             "комбинации для сортировки в дереве ходов"));
    EXPECT_EQ(Form->Ui.EditRed->toolTip(),
              QStringLiteral("Очков за красный камень. Используется при расчете очков "
                             "комбинации дял сортировке в дереве ходов"));
    // Names stand in the order of the TMoveKind values, because button i switches TMoveKind(i).
    const QStringList combos = {"Перестановка", "Детонация", "Сдвиг", "Альтернативная атака",
                                "Ритуал крови"};
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(Form->Ui.ButtonCombos->Caption(i), QString::number(i));
        EXPECT_EQ(Form->Ui.ButtonCombos->Button(i)->toolTip(), combos[i]);
        EXPECT_EQ(Form->Ui.ButtonSpells->Caption(i), QString::number(i));
    }
    // The spin edits have no bounds.
    EXPECT_EQ(Form->Ui.EditLevel->minimum(), INT_MIN);
    EXPECT_EQ(Form->Ui.EditLevel->maximum(), INT_MAX);
}

TEST_F(SettingsPanelTest, ButtonPicturesFollowTheSettings) {
    // Each button shows its element's picture, 12 further on while the element is in the set.
    const int comboOff[] = {10, 8, 9, 7, 11};
    // The two rows of buttons draw from one numbering. Counter 2 shows picture 4 while it is off
    // and 4 + 12 = 16 while it is on.
    const int spellOff[] = {0, 3, 4, 5, 6};
    const auto expectPictures = [&](TMoveKinds Combos, TShowItems Display) {
        for (int i = 0; i < 5; ++i) {
            EXPECT_EQ(Form->Ui.ButtonCombos->ImageIndex(i),
                      comboOff[i] + (HasMoveKind(Combos, TMoveKind(i)) ? 12 : 0))
                << "move kind " << i << " of set " << int(Combos);
            EXPECT_EQ(Form->Ui.ButtonSpells->ImageIndex(i),
                      spellOff[i] + (HasShowItem(Display, TShowItem(i)) ? 12 : 0))
                << "counter " << i << " of set " << int(Display);
        }
    };
    // Checked before any setter runs, so the pictures must already match the settings the window
    // started with.
    expectPictures(Form->Session().Options().Combos, Form->Session().Options().Display);
    // All elements, none, and a mixed pair. With bit i for element i, 0x0A lights move kinds 1 and
    // 3 (pictures 20 and 19), and 0x15 lights counters 0, 2 and 4 (12, 16 and 18).
    const std::pair<TMoveKinds, TShowItems> sets[] = {{0x1F, 0x1F}, {0, 0}, {0x0A, 0x15}};
    for (const auto& [combos, display] : sets) {
        Form->Session().Options().SetCombos(combos);
        Form->Session().Options().SetDisplay(display);
        // No events are run in between: the pictures have to change within the setter calls.
        expectPictures(combos, display);
    }
}

TEST_F(SettingsPanelTest, DebugCheckBoxChangesTheCaption) {
    ASSERT_TRUE(ClickControl(Form->Ui.CheckBoxDebug));
    // The click travels through the X server and takes effect only once its events are handled,
    // hence the wait. The title is read right after it, so it must change together with the mode.
    ASSERT_TRUE(X11Test::WaitUntil([this] { return Form->DebugMode(); }));
    EXPECT_EQ(Form->windowTitle(), QStringLiteral("Zarbix v0.9.2.102 - режим отладки"));
    ASSERT_TRUE(ClickControl(Form->Ui.CheckBoxDebug));
    ASSERT_TRUE(X11Test::WaitUntil([this] { return !Form->DebugMode(); }));
    EXPECT_EQ(Form->windowTitle(), QStringLiteral("Zarbix v0.9.2.102"));
}

TEST_F(SettingsPanelTest, MoveKindButtonsSearchOnlyAHeldPosition) {
    // The ritual button alternates its own picture, whatever the settings say.
    TButtonGroup& combos = *Form->Ui.ButtonCombos;
    // The ritual must be off at the start: 11 is its picture while off, and 11 + 12 = 23 while on.
    EXPECT_EQ(combos.ImageIndex(4), 11);
    ASSERT_TRUE(ClickControl(combos.Button(4)));
    ASSERT_TRUE(X11Test::WaitUntil([&] { return combos.ImageIndex(4) == 23; }));
    EXPECT_TRUE(Form->Session().Options().Combos & MoveKindBit(mkRitual));
    ASSERT_TRUE(ClickControl(combos.Button(4)));
    ASSERT_TRUE(X11Test::WaitUntil([&] { return combos.ImageIndex(4) == 11; }));
    EXPECT_FALSE(Form->Session().Options().Combos & MoveKindBit(mkRitual));

    // An empty board: the setting and the picture change, nothing is searched.
    const bool detonation = Form->Session().Options().Combos & MoveKindBit(mkDetonation);
    ASSERT_TRUE(ClickControl(combos.Button(1)));
    ASSERT_TRUE(X11Test::WaitUntil([&] {
        // The cast matters: a masked bit other than the lowest is a number above 1 and would not
        // compare equal to true.
        return bool(Form->Session().Options().Combos & MoveKindBit(mkDetonation)) != detonation;
    }));
    // The click has flipped the kind, so one that was on now shows 8 and one that was off shows
    // 20.
    EXPECT_EQ(combos.ImageIndex(1), detonation ? 8 : 20);
    EXPECT_EQ(Form->Session().Tree().NodeCount(), 0u);

    // A held position is searched again with the new kinds.
    Form->ShowCapturedBoard(SampleBoard());
    WaitForSearch();
    const uint32_t before = Form->Session().Tree().ResultCount();
    // An empty result would make the comparison after the second click worthless.
    ASSERT_GT(before, 0u);
    // This click takes detonation back to its value at the start, so the set differs from the one
    // just searched.
    ASSERT_TRUE(ClickControl(combos.Button(1)));
    ASSERT_TRUE(X11Test::WaitUntil([&] {
        return bool(Form->Session().Options().Combos & MoveKindBit(mkDetonation)) == detonation;
    }));
    WaitForSearch();
    // Whether the kind was added or removed depends on the starting settings, so only a difference
    // is asked for, not a direction.
    EXPECT_NE(Form->Session().Tree().ResultCount(), before);
}

TEST_F(SettingsPanelTest, CounterButtonsChangeDisplayOnly) {
    Form->ShowCapturedBoard(SampleBoard());
    WaitForSearch();
    const uint32_t results = Form->Session().Tree().ResultCount();
    const TShowItems display = Form->Session().Options().Display;
    ASSERT_TRUE(ClickControl(Form->Ui.ButtonSpells->Button(0)));
    ASSERT_TRUE(X11Test::WaitUntil([&] { return Form->Session().Options().Display != display; }));
    // The exclusive or flips the gems bit whichever way it stood and demands that the other
    // counters stay as they were.
    EXPECT_EQ(Form->Session().Options().Display, display ^ ShowItemBit(siGems));
    EXPECT_EQ(Form->Ui.ButtonSpells->ImageIndex(0), HasShowItem(display, siGems) ? 0 : 12);
    // Had the click changed what is searched, as a move kind does, this count could differ.
    EXPECT_EQ(Form->Session().Tree().ResultCount(), results);
}

TEST_F(SettingsPanelTest, TypedWeightReachesTheSettings) {
    ASSERT_TRUE(ClickControl(Form->Ui.EditRed));
    // Keys go to the focused widget, so the edit must have the focus before typing begins.
    ASSERT_TRUE(X11Test::WaitUntil([this] { return Form->Ui.EditRed->hasFocus(); }));
    // Selects the old number, so that the typed one replaces it instead of being added to it.
    X11Test::Xdo({QStringLiteral("key"), QStringLiteral("ctrl+a")});
    X11Test::Xdo(
        {QStringLiteral("key"), QStringLiteral("minus"), QStringLiteral("1"), QStringLiteral("7")});
    // The keys arrive one at a time and the setting may pass through other values, so the wait is
    // for the final -17.
    EXPECT_TRUE(X11Test::WaitUntil([this] { return Form->Session().Options().RedPoints == -17; }))
        << Form->Session().Options().RedPoints;
    // A setter's value shows in the edit without coming back.
    Form->Session().Options().SetLevel(2);
    EXPECT_EQ(Form->Ui.EditLevel->value(), 2);
}

TEST_F(SettingsPanelTest, FailedSaveIsShownAndLosesNothing) {
    // config.ini replaced by a folder: the save cannot write it.
    const QString config = FData + QStringLiteral("/config.ini");
    // The file has to go first, because a folder cannot be made under a name that a file holds.
    QFile::remove(config);
    // The inner folder keeps config.ini from being empty, so a plain remove of the folder fails
    // too.
    ASSERT_TRUE(QDir().mkpath(config + QStringLiteral("/keep")));
    QString shown;
    // Keeps the message's text before Return closes the box, as the box may be gone by the time
    // the checks run.
    TModalAnswerer answerer([&](QWidget* Modal) {
        if (auto* box = qobject_cast<QMessageBox*>(Modal)) shown = box->text();
        AnswerModal(Modal, QStringLiteral("Return"));
    });
    ASSERT_TRUE(ClickControl(Form->Ui.ButtonSave));
    // Waits for the box to be answered and also closed, so that no modal window is left over the
    // form.
    ASSERT_TRUE(X11Test::WaitUntil(
        [&] { return answerer.Count == 1 && QApplication::activeModalWidget() == nullptr; }));
    EXPECT_TRUE(shown.startsWith(QStringLiteral("Unable to write to "))) << shown.toStdString();
    EXPECT_TRUE(shown.contains(config)) << shown.toStdString();
    // The failed save must not have cleared away what stood in its place.
    EXPECT_TRUE(QDir(config + QStringLiteral("/keep")).exists());
}

// The choice is written into the settings file at once and taken at the
// next start.
TEST_F(SettingsPanelTest, TheLanguageListWritesTheChoiceForTheNextStart) {
    ASSERT_EQ(Form->Ui.EditLanguage->currentIndex(), 0);
    ASSERT_TRUE(ClickControl(Form->Ui.EditLanguage));
    // Without the open list, Down and Return would not act on its entries.
    ASSERT_TRUE(X11Test::WaitUntil([] { return QApplication::activePopupWidget() != nullptr; }));
    // One step down from entry 0, then Return takes entry 1, which is English.
    X11Test::Xdo({QStringLiteral("key"), QStringLiteral("Down"), QStringLiteral("Return")});
    ASSERT_TRUE(X11Test::WaitUntil([this] { return Form->Ui.EditLanguage->currentIndex() == 1; }));
    EXPECT_EQ(Form->Session().Options().Language, TLanguage::English);
    QFile file(FData + QStringLiteral("/config.ini"));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // The save button is not pressed here; the choice alone has to reach the file.
    EXPECT_TRUE(file.readAll().contains("language=en"));
    // The notice is still in Russian, because the running window keeps its language.
    EXPECT_EQ(Form->Ui.LabelStatus->text(),
              QString::fromUtf8("Язык сменится при следующем запуске"));
}

} // namespace
