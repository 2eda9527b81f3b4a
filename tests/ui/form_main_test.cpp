// The main window as a user meets it: caption, place, blank pictures, tab
// order, translucency, and what it says at start.
#include "settings/options.h"
#include "tests/engine/test_boards.h"
#include "tests/ui/window_fixture.h"
#include "ui/button_group.h"
#include "ui/picture_box.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>
#include <QSpinBox>
#include <QToolButton>
#include <QTreeView>

namespace {

// An X property of a window as xprop prints it, "" when it is not set.
QString WindowProperty(const QWidget& Window, const char* Property) {
    QProcess xprop;
    xprop.start(QStringLiteral("xprop"), {QStringLiteral("-id"), QString::number(Window.winId()),
                                          QString::fromLatin1(Property)});
    xprop.waitForFinished(5000);
    const QString out = QString::fromLocal8Bit(xprop.readAllStandardOutput()).trimmed();
    return out.contains(QLatin1Char('=')) ? out.section(QLatin1Char('='), 1).trimmed() : QString();
}

TEST_F(WindowTest, StartsWithCaptionPlaceAndBlankBoard) {
    EXPECT_EQ(Form->windowTitle(), QStringLiteral("Zarbix v0.9.2.102"));
    const QRect work = QGuiApplication::primaryScreen()->availableGeometry();
    // The window moves there once its frame is known, which a busy machine may
    // take a while to report.
    X11Test::WaitUntil([&] {
        const QRect frame = Form->frameGeometry();
        return frame.right() + 1 == work.width() - 5 && frame.bottom() + 1 == work.height() - 5;
    });
    const QRect outer = Form->frameGeometry();
    EXPECT_EQ(outer.x() + outer.width(), work.width() - 5);
    EXPECT_EQ(outer.y() + outer.height(), work.height() - 5);
    // As large as its content asks, no smaller.
    EXPECT_EQ(Form->size(), Form->sizeHint().expandedTo(Form->minimumSize()));
    EXPECT_TRUE(Form->windowFlags() & Qt::WindowStaysOnTopHint);
    EXPECT_TRUE(WindowProperty(*Form, "_NET_WM_STATE").contains("_NET_WM_STATE_ABOVE"));
    // Board picture and counters strip blank: one colour everywhere.
    for (TPictureBox* picture : {Form->Ui.Image, Form->Ui.ImageCurrent}) {
        const QImage shown = picture->grab().toImage();
        EXPECT_EQ(shown.pixel(0, 0), shown.pixel(shown.width() - 1, shown.height() - 1));
        EXPECT_EQ(shown.pixel(0, 0), shown.pixel(shown.width() / 2, shown.height() / 2));
    }
    EXPECT_FALSE(Form->Ui.ImageP1->isVisible());
    EXPECT_FALSE(Form->Ui.ImageP2->isVisible());
    EXPECT_EQ(Form->Session().Tree().NodeCount(), 0u);
    X11Test::SaveScreenshot(QStringLiteral("window_start"));
}

// Column by column, top to bottom, and round again.
TEST_F(WindowTest, TabKeyFollowsTheColumns) {
    const std::vector<QWidget*> order = {
        Form->Ui.ButtonRecog,     Form->Ui.EditNewCapture, Form->Ui.TreeView,
        Form->Ui.ButtonCombos,    Form->Ui.ButtonSpells,   Form->Ui.EditRed,
        Form->Ui.EditBlue,        Form->Ui.EditGreen,      Form->Ui.EditSkull,
        Form->Ui.EditTurn,        Form->Ui.EditLevel,      Form->Ui.ButtonSave,
        Form->Ui.EditAlwaysOnTop, Form->Ui.CheckBoxDebug,  Form->Ui.EditWatch,
        Form->Ui.EditGameHint,    Form->Ui.EditLanguage,   Form->Ui.ButtonRecog};
    Form->Ui.ButtonRecog->setFocus();
    ASSERT_TRUE(X11Test::WaitUntil([this] { return Form->Ui.ButtonRecog->hasFocus(); }));
    for (size_t i = 1; i < order.size(); ++i) {
        X11Test::Xdo({QStringLiteral("key"), QStringLiteral("Tab")});
        // One miss puts every later control off by one: the first is enough.
        ASSERT_TRUE(X11Test::WaitUntil([&] { return QApplication::focusWidget() == order[i]; }))
            << "control " << i << " after Tab; focus on "
            << (QApplication::focusWidget() ? QApplication::focusWidget()->metaObject()->className()
                                            : "nothing");
    }
}

TEST_F(WindowTest, TranslucentWhileAnotherProgramIsActive) {
    const QString opaque = WindowProperty(*Form, "_NET_WM_WINDOW_OPACITY");
    EXPECT_TRUE(opaque.isEmpty() || opaque == "4294967295") << opaque.toStdString();
    X11Test::TExternalProgram other;
    ASSERT_TRUE(other.Start(
        QStringLiteral("xmessage"),
        {QStringLiteral("-geometry"), QStringLiteral("+50+50"), QStringLiteral("the game")}));
    const unsigned long otherWindow = X11Test::FindWindowByName(QStringLiteral("^xmessage$"));
    ASSERT_NE(otherWindow, 0u);
    X11Test::Xdo({QStringLiteral("windowactivate"), QString::number(otherWindow)});
    // 200 of 255 as the window manager reads it: 0xC8C8C8C8.
    EXPECT_TRUE(X11Test::WaitUntil([this] {
        return WindowProperty(*Form, "_NET_WM_WINDOW_OPACITY") == "3368601800";
    })) << WindowProperty(*Form, "_NET_WM_WINDOW_OPACITY").toStdString();
    ASSERT_TRUE(ClickControl(Form->Ui.LabelPoints));
    EXPECT_TRUE(X11Test::WaitUntil([this] {
        const QString v = WindowProperty(*Form, "_NET_WM_WINDOW_OPACITY");
        return v.isEmpty() || v == "4294967295";
    }));
}

// Outside the fixture: the message box comes while the window is made.
TEST(WindowStart, FailedPictureLoadIsShownAndTheWindowStillOpens) {
    const TTempFolder dir("zarbix_window");
    const QString data = CopyDataFolder(dir);
    ASSERT_TRUE(QFile::remove(data + QStringLiteral("/gem_red.png")));
    QString shown;
    TModalAnswerer answerer([&](QWidget* Modal) {
        if (auto* box = qobject_cast<QMessageBox*>(Modal)) shown = box->text();
        AnswerModal(Modal, QStringLiteral("Return"));
    });
    TFormMain form(data.toStdString());
    form.show();
    EXPECT_EQ(answerer.Count, 1);
    EXPECT_TRUE(shown.startsWith(QStringLiteral("Ошибка загрузки изображений: ")))
        << shown.toStdString();
    EXPECT_TRUE(shown.contains(QStringLiteral("gem_red.png"))) << shown.toStdString();
    EXPECT_TRUE(X11Test::WaitUntil([&] { return form.isVisible(); }));
    EXPECT_EQ(form.windowTitle(), QStringLiteral("Zarbix v0.9.2.102"));
}

// A setting out of range is held in range and told in the capture note, in red,
// from the start; the window opens as usual.
TEST(WindowStart, SettingsOutOfRangeAreToldInTheNote) {
    const TTempFolder dir("zarbix_window");
    const QString data = CopyDataFolder(dir);
    WriteText((data + QStringLiteral("/config.ini")).toStdString(), "[main]\nlevel=-5\n");
    TFormMain form(data.toStdString());
    form.show();
    ASSERT_TRUE(X11Test::WaitUntil([&] { return form.isVisible(); }));
    EXPECT_EQ(form.Session().Options().Level, 1);
    ASSERT_NE(form.Ui.LabelCaptureNote, nullptr);
    ASSERT_TRUE(X11Test::WaitUntil([&] { return form.Ui.LabelCaptureNote->isVisible(); }));
    EXPECT_EQ(form.Ui.LabelCaptureNote->text(),
              data + QStringLiteral("/config.ini: [main] level=\"-5\" — вне 1..20; взято 1"));
    // On the screen: the note's light red ground inside its border. The point
    // is taken afresh each time: the window manager may still move the window.
    QRgb seen = 0;
    EXPECT_TRUE(X11Test::WaitUntil([&] {
        const QPoint inside = form.Ui.LabelCaptureNote->mapToGlobal(QPoint(3, 3));
        seen = X11Test::ScreenPixel(inside.x(), inside.y());
        return seen == qRgb(0xff, 0xf4, 0xf0);
    })) << std::hex
        << seen;
    X11Test::SaveScreenshot(QStringLiteral("window_start_settings_note"));
}

} // namespace
