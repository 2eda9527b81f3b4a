// The window as a user and a screen reader meet it, in Russian and in
// English, at the Qt scale the test runs under (ctest runs it at several):
// every control inside the window, none over another, none cut, each named;
// a larger window gives the tree the room; the translation.
#include "engine/move_kinds.h"
#include "settings/show_items.h"
#include "tests/ui/window_fixture.h"
#include "ui/button_group.h"
#include "ui/capture_bar.h"
#include "ui/load_problem_text.h"
#include "ui/picture_box.h"
#include "ui/settings_panel.h"

#include <QAbstractButton>
#include <QAccessible>
#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QSpinBox>
#include <QToolButton>
#include <QTreeView>

namespace {

// One letter of the Unicode block U+0400 to U+04FF is enough, so a mixed text counts as Cyrillic:
// "Очки :" gives true, "Points:" and an empty text give false.
bool HasCyrillic(const QString& Text) {
    return std::any_of(Text.begin(), Text.end(),
                       [](QChar C) { return C.unicode() >= 0x0400 && C.unicode() <= 0x04FF; });
}

// Any value but English gives "ru", TLanguage::System included. The result ends up in screenshot
// names and in the names of the parameterized tests.
const char* LanguageName(TLanguage Language) {
    return Language == TLanguage::English ? "en" : "ru";
}

// A control as the accessibility interface reports it to a screen reader.
struct TSeen {
    // Borrowed from the window's widget tree, so a list of these must not outlive the window.
    QWidget* Control;
    QAccessible::Role Role;
    QString Name;
    // In the window's coordinates: global ones jump where a window larger
    // than its monitor (at scale 2) reaches onto the next one.
    QRect Place;
};

// Every shown control under Window, as a screen reader walks them.
std::vector<TSeen> SeenControls(QWidget* Window) {
    std::vector<TSeen> seen;
    // A std::function rather than auto, because the lambda calls itself by name. The walk is depth
    // first: a control is added before the ones inside it, and Window itself is not added.
    const std::function<void(QAccessibleInterface*)> walk = [&](QAccessibleInterface* Parent) {
        for (int i = 0; i < Parent->childCount(); ++i) {
            QAccessibleInterface* child = Parent->child(i);
            // Skipping an invisible child also skips everything below it, since the recursion
            // further down is not reached.
            if (!child || child->state().invisible) continue;
            auto* control = qobject_cast<QWidget*>(child->object());
            if (!control) continue; // the tree's rows and header cells
            // The order of the values is that of TSeen's fields. mapTo() needs Window to be an
            // ancestor of the control, which is why the walk starts from the window.
            seen.push_back({control, child->role(), child->text(QAccessible::Name),
                            QRect(control->mapTo(Window, QPoint(0, 0)), control->size())});
            walk(child);
        }
    };
    walk(QAccessible::queryAccessibleInterface(Window));
    return seen;
}

// The roles that must carry a name of their own. Labels, panels and other roles fall to the
// default and may be nameless; they are still checked for their place.
bool Interactive(QAccessible::Role Role) {
    switch (Role) {
    case QAccessible::PushButton:
    case QAccessible::CheckBox:
    case QAccessible::SpinBox:
    case QAccessible::ComboBox:
    case QAccessible::Tree:
    case QAccessible::List:
        return true;
    default:
        return false;
    }
}

// Every text a control shows or says: its caption, tooltip and names, the
// items of a list, the window's title.
QStringList TextsOf(const QWidget* Control) {
    // Texts that are not set stay in the list as empty strings. That does no harm to the callers,
    // which look for one exact text or for Cyrillic letters.
    QStringList texts = {Control->toolTip(), Control->accessibleName(),
                         Control->accessibleDescription(), Control->windowTitle()};
    if (auto* button = qobject_cast<const QAbstractButton*>(Control)) texts << button->text();
    if (auto* label = qobject_cast<const QLabel*>(Control)) texts << label->text();
    if (auto* list = qobject_cast<const QComboBox*>(Control))
        for (int i = 0; i < list->count(); ++i) texts << list->itemText(i);
    // The accessible interface may work out a name that accessibleName() lacks, for instance from
    // a button's caption, so both are collected. The const_cast is there because the query takes a
    // non-const object; nothing is changed through it.
    if (QAccessibleInterface* seen =
            QAccessible::queryAccessibleInterface(const_cast<QWidget*>(Control)))
        texts << seen->text(QAccessible::Name) << seen->text(QAccessible::Description);
    return texts;
}

// Each TEST_P below runs once per language. The fixture's window, Form, is ready for use after
// SetUp().
class LayoutTest : public WindowTest, public testing::WithParamInterface<TLanguage> {
protected:
    void SetUp() override {
        // The language has to be set before the base SetUp() runs, so that the fixture prepares
        // itself with this parameter's language and not with an earlier value.
        FLanguage = GetParam();
        WindowTest::SetUp();
    }

    // The checks of the window's controls at its present size.
    void ExpectEveryControlInsideNamedAndUncut() {
        // rect() starts at 0,0 in the window's own coordinates, the same ones TSeen::Place uses,
        // so the two can be compared directly.
        const QRect window = Form->rect();
        const std::vector<TSeen> seen = SeenControls(Form.get());
        // Without this, an empty list would let the loops below pass without checking anything. A
        // failed ASSERT leaves this helper but not the test that called it.
        ASSERT_GE(seen.size(), 30u) << "the accessibility interface reports too few controls";
        for (const TSeen& s : seen) {
            SCOPED_TRACE(s.Control->metaObject()->className() +
                         (" \"" + s.Name + "\"").toStdString());
            EXPECT_TRUE(window.contains(s.Place))
                << "at " << s.Place.x() << "," << s.Place.y() << " " << s.Place.width() << "x"
                << s.Place.height() << "; window " << window.x() << "," << window.y() << " "
                << window.width() << "x" << window.height();
            if (Interactive(s.Role)) {
                EXPECT_FALSE(s.Name.trimmed().isEmpty()) << "no accessible name";
                bool number = false;
                // toInt() sets the flag only when the whole name reads as an integer: "5" is
                // refused as a name, while "Depth:" or "x5" passes.
                s.Name.toInt(&number);
                EXPECT_FALSE(number) << "named by a number";
            }
            // A caption or a box smaller than it asks for is cut.
            if (qobject_cast<QAbstractButton*>(s.Control) || qobject_cast<QSpinBox*>(s.Control) ||
                qobject_cast<QComboBox*>(s.Control) ||
                (qobject_cast<QLabel*>(s.Control) &&
                 !static_cast<QLabel*>(s.Control)->wordWrap())) {
                // Labels that wrap their words are left out above, since the height they need
                // depends on the width they are given.
                EXPECT_GE(s.Control->width(), s.Control->minimumSizeHint().width());
                EXPECT_GE(s.Control->height(), s.Control->minimumSizeHint().height());
            }
        }
        // The controls the window and its panels lay out, the markers over
        // the board aside, lie side by side; a panel holds its own.
        const auto laidOut = [this](const QWidget* Control) {
            // Two controls are compared only if each has the window or one of these panels as its
            // direct parent. Parts nested deeper inside a control are left out, as they lie over
            // that control by design.
            if (Control == Form->Ui.ImageP1 || Control == Form->Ui.ImageP2) return false;
            const QWidget* parent = Control->parentWidget();
            return parent == Form.get() || dynamic_cast<const TBoardPanel*>(parent) ||
                   dynamic_cast<const TCaptureBar*>(parent) ||
                   dynamic_cast<const TTreePanel*>(parent) ||
                   dynamic_cast<const TSettingsPanel*>(parent);
        };
        // Starting j after i takes each pair once and never a control with itself: three controls
        // give 0-1, 0-2 and 1-2.
        for (size_t i = 0; i < seen.size(); ++i)
            for (size_t j = i + 1; j < seen.size(); ++j) {
                const TSeen &a = seen[i], &b = seen[j];
                // A panel is a child of the window and so is laid out too; without the ancestor
                // checks it would count as overlapping the controls it holds.
                if (!laidOut(a.Control) || !laidOut(b.Control) ||
                    a.Control->isAncestorOf(b.Control) || b.Control->isAncestorOf(a.Control))
                    continue;
                // Touching edges are allowed: a control at x 0 with width 10 covers pixels 0 to 9
                // and does not intersect one that starts at x 10.
                EXPECT_FALSE(a.Place.intersects(b.Place))
                    << a.Control->metaObject()->className() << " \"" << a.Name.toStdString()
                    << "\" and " << b.Control->metaObject()->className() << " \""
                    << b.Name.toStdString() << "\"";
            }
    }

    // Joins the name, the language and the scale so that runs do not overwrite each other's
    // pictures: "window" in English with QT_SCALE_FACTOR unset gives "window_en_scale1".
    QString Shot(const char* What) const {
        return QStringLiteral("%1_%2_scale%3")
            .arg(QLatin1String(What), QLatin1String(LanguageName(FLanguage)),
                 qEnvironmentVariable("QT_SCALE_FACTOR", QStringLiteral("1")));
    }
};

TEST_P(LayoutTest, EveryControlLiesInsideTheWindowNamedAndUncut) {
    ExpectEveryControlInsideNamedAndUncut();
    // The columns: the board, then the capture bar over the tree, then the
    // settings.
    const auto place = [this](const QWidget* W) {
        // Maps into the window's coordinates, because the controls compared below may sit in
        // different panels, where x() and y() would have different origins.
        return QRect(W->mapTo(Form.get(), QPoint(0, 0)), W->size());
    };
    // The first column past the control, one more than QRect::right() would give. A control at x
    // 10 with width 334 ends at 344, so with EXPECT_LE the next may start at 344 exactly.
    const auto right = [&](const QWidget* W) { return place(W).x() + W->width(); };
    EXPECT_LE(right(Form->Ui.Image), place(Form->Ui.ButtonRecog).x());
    EXPECT_LE(right(Form->Ui.ButtonRecog), place(Form->Ui.ButtonCombos).x());
    EXPECT_LE(right(Form->Ui.TreeView), place(Form->Ui.EditRed).x());
    EXPECT_LT(place(Form->Ui.ButtonRecog).y(), place(Form->Ui.TreeView).y());
    // Widget sizes are in device-independent pixels, so the same number holds at every scale the
    // test is run under.
    EXPECT_EQ(Form->Ui.Image->size(), QSize(334, 334));
    X11Test::SaveScreenshot(Shot("window"));
}

TEST_P(LayoutTest, ALargerWindowGivesTheTreeTheRoom) {
    const QSize before = Form->size();
    // Taken before the resize, as the growth further down is measured against it.
    const QSize tree = Form->Ui.TreeView->size();
    const QSize larger(qRound(before.width() * 1.4), qRound(before.height() * 1.4));
    Form->resize(larger);
    // The window manager has a say in a window's size and may answer late, so the test waits for
    // the wanted size before it measures anything.
    ASSERT_TRUE(X11Test::WaitUntil([&] { return Form->size() == larger; }));
    X11Test::Idle(50);
    // The ratio of the tree's areas. The window's own area grows about 1.4 x 1.4 = 1.96 times, and
    // the tree must reach at least 1.3. The cast to double comes before the division, which would
    // otherwise drop the fraction.
    const double grown = double(Form->Ui.TreeView->width() * Form->Ui.TreeView->height()) /
                         (tree.width() * tree.height());
    EXPECT_GE(grown, 1.3);
    EXPECT_EQ(Form->Ui.Image->size(), QSize(334, 334));
    ExpectEveryControlInsideNamedAndUncut();
    // And back to its least size: still nothing cut.
    Form->resize(Form->minimumSize());
    ASSERT_TRUE(X11Test::WaitUntil([&] { return Form->size() == Form->minimumSize(); }));
    ExpectEveryControlInsideNamedAndUncut();
}

// In English no Russian letter anywhere the user or a screen reader meets;
// in Russian the window's own texts.
TEST_P(LayoutTest, EveryTextIsInTheWindowsLanguage) {
    QStringList texts;
    // findChildren() goes through all levels and also returns hidden controls, which
    // SeenControls() skips, so a text that shows up only later is checked too.
    for (const QWidget* control : Form->findChildren<QWidget*>()) texts << TextsOf(control);
    // The window is not among its own children, so its title and names are added separately.
    texts << TextsOf(Form.get());
    // Menu items are actions, not widgets, so the search through the child widgets does not find
    // their texts.
    for (const QMenu* menu : {Form->Ui.PopupMenu, Form->Ui.PopupMenuCombo})
        for (const QAction* item : menu->actions()) texts << item->text() << item->toolTip();
    for (int i = 0; i < TButtonGroup::ButtonCount; ++i)
        for (const TButtonGroup* group : {Form->Ui.ButtonCombos, Form->Ui.ButtonSpells})
            texts << group->Button(i)->toolTip() << group->Button(i)->accessibleName();

    struct TCaption {
        QWidget* Control;
        const char* Russian;
        const char* English;
    };
    // The Russian column holds the source texts and the English one their translations; a control
    // added here needs both.
    const TCaption captions[] = {
        {Form->Ui.ButtonRecog, "Захват !", "Capture!"},
        {Form->Ui.EditNewCapture, "Новый", "New"},
        {Form->Ui.Label3, "Просчитывать:", "Search:"},
        {Form->Ui.Label2, "Отображать:", "Show:"},
        {Form->Ui.LabelPoints, "Очки :", "Points:"},
        {Form->Ui.Label1, "Прогноз:", "Depth:"},
        {Form->Ui.ButtonSave, "Сохранить", "Save"},
        {Form->Ui.EditAlwaysOnTop, "Поверх всех окон", "Always on top"},
        {Form->Ui.CheckBoxDebug, "Режим отладки", "Debug mode"},
        {Form->Ui.EditWatch, "Следить за игрой", "Watch the game"},
    };
    for (const TCaption& c : captions) {
        const QString expected =
            QString::fromUtf8(FLanguage == TLanguage::English ? c.English : c.Russian);
        // contains() on a list wants one whole entry equal to the expected text, not a part of it.
        // The text may come from the caption, the tooltip or an accessible name.
        const QStringList shown = TextsOf(c.Control);
        EXPECT_TRUE(shown.contains(expected)) << expected.toStdString();
    }
    if (FLanguage == TLanguage::English) {
        // The gathered texts are judged in English only; the Russian branch compares chosen texts
        // with their exact wording instead.
        for (const QString& text : texts) EXPECT_FALSE(HasCyrillic(text)) << text.toStdString();
        EXPECT_EQ(Form->Ui.ButtonCombos->Button(0)->toolTip(), QStringLiteral("Swap"));
        EXPECT_EQ(Form->Ui.EditRed->accessibleName(), QStringLiteral("Red gem"));
    } else {
        // The buttons' names are the kinds' and counters' own.
        for (int i = 0; i < TButtonGroup::ButtonCount; ++i) {
            // Button i must belong to entry i of its table, so a change of order in either the
            // buttons or the table fails here.
            EXPECT_EQ(Form->Ui.ButtonCombos->Button(i)->toolTip(),
                      QString::fromUtf8(MoveKinds[i].Name));
            EXPECT_EQ(Form->Ui.ButtonSpells->Button(i)->toolTip(),
                      QString::fromUtf8(ShowItems[i].Hint));
        }
        EXPECT_EQ(Form->Ui.EditRed->accessibleName(), QStringLiteral("Красный камень"));
        QStringList menu;
        // An action without text, as a separator is, adds an empty entry; it shows as the "||" in
        // the expected string.
        for (const QAction* item : Form->Ui.PopupMenu->actions()) menu << item->text();
        EXPECT_EQ(menu.join(QLatin1Char('|')),
                  QStringLiteral("x1|x3|x5|Пусто|Красный|Синий|Зеленый|Череп||Обучить "
                                 "распознавание по этому полю"));
    }
}

// The lambda makes the last part of the test's name, "ru" or "en". These names must be unique
// within the suite, so adding TLanguage::System would clash, as LanguageName() also calls it "ru".
INSTANTIATE_TEST_SUITE_P(Languages, LayoutTest,
                         testing::Values(TLanguage::Russian, TLanguage::English),
                         [](const testing::TestParamInfo<TLanguage>& Info) {
                             return std::string(LanguageName(Info.param));
                         });

TEST(Translation, TheDesktopsLanguageIsRussianOnlyWhereItIsRussian) {
    // Each row is the setting, the desktop's locale and the language expected. A fixed setting
    // wins over the locale; with System the language part decides and not the country, so ru_UA is
    // Russian, and the "C" locale gives English.
    const std::tuple<TLanguage, const char*, TLanguage> cases[] = {
        {TLanguage::Russian, "en_GB", TLanguage::Russian},
        {TLanguage::English, "ru_RU", TLanguage::English},
        {TLanguage::System, "ru_RU", TLanguage::Russian},
        {TLanguage::System, "ru_UA", TLanguage::Russian},
        {TLanguage::System, "de_DE", TLanguage::English},
        {TLanguage::System, "C", TLanguage::English},
    };
    for (const auto& [setting, locale, spoken] : cases)
        EXPECT_EQ(SpokenLanguage(setting, QLocale(QString::fromLatin1(locale))), spoken) << locale;
}

TEST(Translation, AMissingOrBrokenFileLeavesRussianAndSaysWhy) {
    const TTempFolder folder("zarbix_translation");
    const QString path = QString::fromStdString((folder / EnglishTranslationFile).string());
    const QString source = QString::fromUtf8("Захват !");
    // The order matters: the null pass must run while the folder has no translation file, as the
    // second pass writes one that stays. The cast gives both entries one type, which the
    // initializer list needs.
    for (const char* contents : {static_cast<const char*>(nullptr), "not a translation"}) {
        SCOPED_TRACE(contents ? "broken" : "missing");
        if (contents) {
            // The file object ends with this block, which closes the file and flushes its contents
            // before InstallTranslation() reads it.
            QFile file(path);
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            file.write(contents);
        }
        // Fresh in each pass, so that the warning of the missing file cannot satisfy the check for
        // the broken one.
        QString warning;
        EXPECT_EQ(InstallTranslation(TLanguage::English,
                                     QString::fromStdString(folder.Path().string()), warning),
                  nullptr);
        EXPECT_TRUE(warning.contains(path)) << warning.toStdString();
        // With no translator installed, translate() hands back the source text, which is the
        // Russian one.
        EXPECT_EQ(QCoreApplication::translate("TFormMain", "Захват !"), source);
    }
    // The built one speaks English until it goes.
    QString warning;
    // The caller owns the returned translator. Destroying a QTranslator also removes it from the
    // application, which is what the reset() below relies on to bring Russian back.
    std::unique_ptr<QTranslator> english(
        InstallTranslation(TLanguage::English, QStringLiteral(ZARBIX_BIN_DIR "/data"), warning));
    ASSERT_TRUE(english) << warning.toStdString();
    EXPECT_EQ(QCoreApplication::translate("TFormMain", "Захват !"), QStringLiteral("Capture!"));
    // The capture's notes from below the window too.
    EXPECT_EQ(QCoreApplication::translate("ScreenGrab", "Захват не удался: "),
              QStringLiteral("Capture failed: "));
    english.reset();
    EXPECT_EQ(QCoreApplication::translate("TFormMain", "Захват !"), source);
}

// Every text of the translation file has its English, with no Russian letter.
TEST(Translation, EveryTextIsTranslated) {
    // The translation source in the repository is read as plain text, so this test does not depend
    // on a built translation.
    QFile file(QStringLiteral(ZARBIX_SOURCE_DIR "/ui/translations/zarbix_en.ts"));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QString ts = QString::fromUtf8(file.readAll());
    EXPECT_FALSE(ts.contains(QLatin1String("type=\"unfinished\"")));
    int translations = 0;
    // Only the tag without attributes matches, so an entry marked in any way is not counted and
    // the comparison with the number of sources below fails. Searching from at + 1 moves past the
    // tag just found.
    for (qsizetype at = ts.indexOf(QLatin1String("<translation>")); at >= 0;
         at = ts.indexOf(QLatin1String("<translation>"), at + 1), ++translations) {
        // The closing tag is searched from the present opening one. The piece checked includes the
        // opening tag itself, which has no Cyrillic letters.
        const qsizetype end = ts.indexOf(QLatin1String("</translation>"), at);
        const QString english = ts.mid(at, end - at);
        EXPECT_FALSE(HasCyrillic(english)) << english.toStdString();
    }
    EXPECT_EQ(translations, ts.count(QLatin1String("<source>")));
}

// What loading refused or replaced, in the note: in Russian without a
// translation, and in English word for word as the command line says it.
TEST(Translation, LoadProblemsInBothLanguages) {
    // The values shared by the cases about a single setting; the kind is filled in by the lambda
    // below.
    const TLoadProblem key{.Path = "/d/config.ini",
                           .Section = "main",
                           .Key = "level",
                           .Value = "\"-5\"",
                           .Min = 1,
                           .Max = 20,
                           .Used = 1};
    // Works on a copy, so the cases do not affect one another: the same key and value are
    // described once for each kind passed in.
    const auto with = [&key](TLoadProblemKind Kind) {
        TLoadProblem problem = key;
        problem.Kind = Kind;
        return problem;
    };
    const struct {
        TLoadProblem Problem;
        const char* Russian;
    } cases[] = {
        {with(TLoadProblemKind::SettingsUnreadable),
         "/d/config.ini: не читается как файл настроек; все настройки по умолчанию"},
        {{.Kind = TLoadProblemKind::SettingsTooLarge, .Path = "/d/config.ini", .Max = 1024},
         "/d/config.ini: больше 1024 КиБ, слишком велик для файла настроек; все настройки по "
         "умолчанию"},
        {with(TLoadProblemKind::NotAnInteger),
         "/d/config.ini: [main] level=\"-5\" — не целое число; взято 1"},
        {with(TLoadProblemKind::OutOfRange),
         "/d/config.ini: [main] level=\"-5\" — вне 1..20; взято 1"},
        {with(TLoadProblemKind::NotASwitch),
         "/d/config.ini: [main] level=\"-5\" — ни 0, ни 1; взято 1"},
        {{.Kind = TLoadProblemKind::FileReplaced,
          .Path = "/u/x5.bmp",
          .Detail = "cut off",
          .Replacement = "/s/x5.bmp"},
         "Не удалось загрузить /u/x5.bmp: cut off; взят поставляемый /s/x5.bmp"},
    };
    // Has to run before the translator is installed below, while the texts still come out in their
    // Russian source form.
    for (const auto& c : cases) EXPECT_EQ(LoadProblemText(c.Problem), QString::fromUtf8(c.Russian));
    QString warning;
    // Held until the test ends; its destruction then uninstalls it, so tests that run later in the
    // same process find Russian again.
    std::unique_ptr<QTranslator> english(
        InstallTranslation(TLanguage::English, QStringLiteral(ZARBIX_BIN_DIR "/data"), warning));
    ASSERT_TRUE(english) << warning.toStdString();
    // The same problems again, now with the expected text taken from DescribeLoadProblem(), so a
    // change of wording on one side alone fails.
    for (const auto& c : cases)
        EXPECT_EQ(LoadProblemText(c.Problem).toStdString(), DescribeLoadProblem(c.Problem));
}

// The window's lists and the tables are compared entry by entry, by their text and not by pointer.
// A name changed or moved in just one of the two fails at its index.
TEST(Translation, TheKindsNamesAreTheTablesOwn) {
    for (int i = 0; i < MoveKindCount; ++i)
        EXPECT_STREQ(TFormMain::MoveKindNames[i], MoveKinds[i].Name);
    for (int i = 0; i < ShowItemCount; ++i)
        EXPECT_STREQ(TFormMain::ShowItemNames[i], ShowItems[i].Hint);
}

} // namespace
