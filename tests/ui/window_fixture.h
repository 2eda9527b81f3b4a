// A main window on the real X server over a private copy of the data folder,
// and small helpers to click its controls the way a user does.
#pragma once

#include "tests/support/x11_test_env.h"
#include "tests/ui/data_folder.h"
#include "ui/form_capture.h"
#include "ui/form_main.h"
#include "ui/translation.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QImage>
#include <QPainter>
#include <QPointer>
#include <QTimer>
#include <QTranslator>
#include <QWidget>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

// Real mouse clicks (Count of them, button 1 or 3) at a screen point.
inline bool ClickAt(QPoint Global, int Button = 1, int Count = 1) {
    return X11Test::Xdo({QStringLiteral("mousemove"), QString::number(Global.x()),
                         QString::number(Global.y()), QStringLiteral("click"),
                         QStringLiteral("--repeat"), QString::number(Count),
                         QString::number(Button)});
}

// Real mouse click at the centre of Control.
inline bool ClickControl(const QWidget* Control, int Button = 1) {
    return ClickAt(Control->mapToGlobal(Control->rect().center()), Button);
}

// Another program's window: a frameless window at Place showing Picture.
class TGameWindow : public QWidget {
public:
    TGameWindow(const QImage& Picture, QPoint Place)
        : QWidget(nullptr, Qt::FramelessWindowHint), FPicture(Picture) {
        setFixedSize(FPicture.size());
        move(Place);
    }
    // Shows Picture (of the same size) from now on.
    void SetPicture(const QImage& Picture) {
        FPicture = Picture;
        repaint();
    }
    // True once the screen shows the picture at the window's place: mapped,
    // placed and painted (the window manager and the server take their time).
    bool OnScreen() const {
        const QImage screen = X11Test::RootImage();
        const QRect place(mapToGlobal(QPoint(0, 0)), FPicture.size());
        return screen.rect().contains(place) &&
               screen.copy(place) == FPicture.convertToFormat(QImage::Format_RGB32);
    }

protected:
    void paintEvent(QPaintEvent*) override { QPainter(this).drawImage(0, 0, FPicture); }

private:
    QImage FPicture;
};

// Answers modal windows as they appear: each new modal window (a dialog shown
// with exec(), whose loop would otherwise keep the test waiting) is handed to
// Answer from inside that window's own event loop, and again every two seconds
// while it stays open (a key that went astray).
class TModalAnswerer {
public:
    explicit TModalAnswerer(std::function<void(QWidget* Modal)> Answer)
        : FAnswer(std::move(Answer)) {
        FTimer.setInterval(30);
        QObject::connect(&FTimer, &QTimer::timeout, [this] {
            QWidget* modal = QApplication::activeModalWidget();
            if (!modal || !modal->isVisible() || FBusy) return;
            if (modal == FLast && FSince.elapsed() < 2000) return;
            if (modal != FLast) ++Count;
            FLast = modal;
            FSince.start();
            FBusy = true;
            FAnswer(modal);
            FBusy = false;
        });
        FTimer.start();
    }
    // Forget the last window, for a dialog object shown again.
    void Reset() { FLast = nullptr; }
    int Count = 0;

private:
    std::function<void(QWidget*)> FAnswer;
    QTimer FTimer;
    QPointer<QWidget> FLast;
    QElapsedTimer FSince;
    bool FBusy = false;
};

// Activates a modal window and presses Key in it, as a user does.
inline void AnswerModal(QWidget* Modal, const QString& Key) {
    X11Test::Xdo({QStringLiteral("windowactivate"), QString::number(Modal->winId()),
                  QStringLiteral("sleep"), QStringLiteral("0.05"), QStringLiteral("key"), Key});
}

class WindowTest : public testing::Test {
protected:
    void SetUp() override {
        FData = CopyDataFolder(FDir);
        // The window's language is installed before its controls are made.
        if (FLanguage != TLanguage::Russian) {
            QString warning;
            FTranslator.reset(InstallTranslation(FLanguage, FData, warning));
            ASSERT_TRUE(FTranslator) << warning.toStdString();
        }
        // The pointer rests where no window of the tests lies.
        X11Test::Xdo({QStringLiteral("mousemove"), QStringLiteral("1250"), QStringLiteral("20")});
        Form = std::make_unique<TFormMain>(FData.toStdString());
        // As at start-up: the overlay is made right after the window.
        Overlay = std::make_unique<TFormCapture>(Form->Session().Graphics(), Form.get());
        Form->SetFormCapture(Overlay.get());
        Form->show();
        ASSERT_TRUE(X11Test::WaitUntil([this] { return Form->isActiveWindow(); }))
            << "the window never became active";
        // Placed once the window manager's frame is known.
        X11Test::WaitUntil([this] { return Form->frameGeometry().size() != Form->size(); }, 2000);
        X11Test::Idle(100);
    }
    // Waits for the background search to hand its tree to the window.
    void WaitForSearch() {
        ASSERT_TRUE(X11Test::WaitUntil([this] { return !Form->SearchRunning(); }, 60000))
            << "the search never ended";
    }
    void TearDown() override {
        Overlay.reset();
        Form.reset();
        FTranslator.reset();
    }

    TLanguage FLanguage = TLanguage::Russian;
    std::unique_ptr<QTranslator> FTranslator;
    const TTempFolder FDir{"zarbix_window"};
    QString FData;
    std::unique_ptr<TFormMain> Form;
    std::unique_ptr<TFormCapture> Overlay;
};
