#include "ui/form_main.h"

#include "capture/capture_controller.h"
#include "engine/move_kinds.h"
#include "graphics/graphics.h"
#include "platform/hot_key.h"
#include "platform/platform.h"
#include "recognition/recognition_settings.h"
#include "settings/options.h"
#include "settings/search_config.h"
#include "ui/button_group.h"
#include "ui/capture_bar.h"
#include "ui/frame_place.h"
#include "ui/game_hint_window.h"
#include "ui/load_problem_text.h"
#include "ui/settings_panel.h"
#include "ui/version.h"
#include "ui/window_controls.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QCoreApplication>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>
#include <QSpinBox>
#include <QTreeView>
#include <QVBoxLayout>
#include <QWindow>

// The move kinds' and the counters' names as the engine's and the settings'
// tables hold them, here marked for translation.
const char* const TFormMain::MoveKindNames[MoveKindCount] = {
    QT_TRANSLATE_NOOP("TFormMain", "Перестановка"),
    QT_TRANSLATE_NOOP("TFormMain", "Детонация"),
    QT_TRANSLATE_NOOP("TFormMain", "Сдвиг"),
    QT_TRANSLATE_NOOP("TFormMain", "Альтернативная атака"),
    QT_TRANSLATE_NOOP("TFormMain", "Ритуал крови"),
};
const char* const TFormMain::ShowItemNames[ShowItemCount] = {
    QT_TRANSLATE_NOOP("TFormMain", "Собранные кристаллы"),
    QT_TRANSLATE_NOOP("TFormMain", "Собранные черепа"),
    QT_TRANSLATE_NOOP("TFormMain", "Властелин стихий - Количество сложений"),
    QT_TRANSLATE_NOOP("TFormMain", "Хаос - Количество пустых ячеек"),
    QT_TRANSLATE_NOOP("TFormMain", "Бурлящая кровь - красных кристаллов больше"),
};

QFont TFormMain::WindowFont() {
    QFont font(QStringLiteral("DejaVu Sans Condensed"));
    font.setPixelSize(11);
    return font;
}

TFormMain::TFormMain(const std::string& DataDir) {
    setFont(WindowFont());
    setAttribute(Qt::WA_AlwaysShowToolTips);
    setWindowFlag(Qt::WindowStaysOnTopHint, true);

    // The hot key; a key held by another program is silently left alone.
    FHotKey = std::make_unique<THotKey>();
    FHotKey->Register();
    QObject::connect(FHotKey.get(), &THotKey::Activated, this, [this] { WMHotKey(); });

    // The game; a picture that fails to load is reported once, and the window
    // opens all the same.
    FSession = std::make_unique<TGameSession>(DataDir, [](const std::string& Message) {
        QMessageBox::critical(nullptr, QCoreApplication::applicationName(),
                              QString::fromStdString(Message));
    });

    CreateControls();
    CreateTeachItem();

    // The settings show their stored values in the controls.
    FSettings->BindSettings();
    FSession->LoadSettings();
    // What the loading refused or replaced, in the capture note until a capture speaks.
    QStringList problems;
    for (const TLoadProblem& problem : FSession->LoadProblems())
        problems << LoadProblemText(problem);
    if (!problems.isEmpty()) ShowCaptureNote(problems.join(QLatin1Char('\n')), true);

    CreateSearchControls();
    CreateGameHint();
    // The window hears the session from now on.
    FSession->SetListener(this);
    FSession->Recognition().OnDebugText = [this](int X, int Y, const std::string& Text) {
        if (FDebug) FBoard->DrawNote(X, Y, QString::fromStdString(Text));
    };

    // The caption; the place is taken once the frame is known (showEvent).
    UpdateCaption();

    // The settings' pictures and switches; watching starts if it is on.
    FSettings->ShowSettings();
}

TFormMain::~TFormMain() {
    // The session, which goes after the window's body, tells it nothing more.
    FSession->SetListener(nullptr);
    // The panels that hear the session's tree and the markers go before the
    // session and the hint: the tree's model unbinds itself from the tree.
    delete FTree;
    delete FBoard;
    if (FHotKey) FHotKey->Unregister();
}

void TFormMain::CreateControls() {
    // Step 1. The board: the board picture, the markers over it, the cell menu.
    FBoard = new TBoardPanel(*this, Ui, *FSession, ImageList, *this);

    // Step 2. The capture bar: the button, the counters strip, "Новый", and
    // the capture note under the tree.
    FCaptureBar = new TCaptureBar(*this, Ui);
    QObject::connect(Ui.ButtonRecog, &QPushButton::clicked, this, [this] { ButtonRecogClick(); });

    // Step 3. The tree and its replay.
    FTree = new TTreePanel(*this, Ui, *FSession, *this);

    // Step 4. The settings column.
    FSettings = new TSettingsPanel(*this, Ui, ImageList);

    LayOutControls();
    SetTabOrder();
}

void TFormMain::LayOutControls() {
    // Three columns: the board; the capture bar over the tree, which takes
    // whatever room the window has beyond its content; the settings. The
    // capture note runs under the tree and the settings.
    auto* window = new QGridLayout(this);
    window->setContentsMargins(WindowMargin, WindowMargin, WindowMargin, WindowMargin);
    window->setHorizontalSpacing(ColumnGap);
    window->setVerticalSpacing(RowGap);
    window->addWidget(FBoard, 0, 0, 2, 1, Qt::AlignLeft | Qt::AlignTop);

    auto* barRow = new QHBoxLayout;
    barRow->addWidget(FCaptureBar);
    barRow->addStretch();
    auto* middle = new QVBoxLayout;
    middle->setSpacing(RowGap);
    middle->addLayout(barRow);
    middle->addWidget(FTree, 1);
    window->addLayout(middle, 0, 1);
    window->setColumnStretch(1, 1);
    window->setRowStretch(0, 1);

    window->addWidget(FSettings, 0, 2);
    window->addWidget(Ui.LabelCaptureNote, 1, 1, 1, 2);
}

void TFormMain::SetTabOrder() {
    // Column by column, top to bottom: the capture bar and the tree, then the
    // settings.
    QWidget* const order[] = {Ui.ButtonRecog,     Ui.EditNewCapture, Ui.TreeView,  Ui.ButtonCombos,
                              Ui.ButtonSpells,    Ui.EditRed,        Ui.EditBlue,  Ui.EditGreen,
                              Ui.EditSkull,       Ui.EditTurn,       Ui.EditLevel, Ui.ButtonSave,
                              Ui.EditAlwaysOnTop, Ui.CheckBoxDebug,  Ui.EditWatch, Ui.EditGameHint,
                              Ui.EditLanguage};
    for (size_t i = 1; i < std::size(order); ++i) QWidget::setTabOrder(order[i - 1], order[i]);
}

void TFormMain::FormActivate() {
    setWindowOpacity(1.0);
}

void TFormMain::FormDeactivate() {
    setWindowOpacity(InactiveOpacity);
}

void TFormMain::changeEvent(QEvent* Event) {
    QWidget::changeEvent(Event);
    if (Event->type() != QEvent::ActivationChange) return;
    if (isActiveWindow())
        FormActivate();
    else
        FormDeactivate();
}

void TFormMain::SetDebug(bool Value) {
    FDebug = Value;
    UpdateCaption();
}

void TFormMain::UpdateCaption() {
    QString caption =
        QStringLiteral("Zarbix v") + QString::fromStdString(GetFileVersionText(
                                         QCoreApplication::applicationFilePath().toStdString()));
    if (FDebug) caption += tr(" - режим отладки");
    setWindowTitle(caption);
}

void TFormMain::RestartSearch() {
    StopReplay();
    ShowStatus({});
    FSession->RestartSearch();
}

void TFormMain::ShowCapturedBoard(const TBoardCells& Cells, const TCellSet& Unread) {
    StopReplay();
    ShowStatus({});
    FSession->SetBoard(Cells, TSearchCause::Capture);
    if (!FDebug) {
        FBoard->DrawBoard(Table().Cells, Unread);
        FCaptureBar->DrawCounters(Graphics(), Table().Cells);
    }
}

QPoint TFormMain::BottomRightCorner(QSize Frame) const {
    const QScreen* shown = screen();
    if (!shown) shown = QGuiApplication::primaryScreen();
    if (!shown) return pos();
    const QRect work = shown->availableGeometry();
    // A frame larger than the work area keeps its top-left corner inside it.
    return {std::max(work.left(), work.left() + work.width() - Frame.width() - CornerGap),
            std::max(work.top(), work.top() + work.height() - Frame.height() - CornerGap)};
}

void TFormMain::showEvent(QShowEvent* Event) {
    QWidget::showEvent(Event);
    if (FPlaced) return;
    FPlaced = true;
    PlaceFrame(*this, [this](QSize Frame) { return BottomRightCorner(Frame); });
    if (QWindow* window = windowHandle())
        QObject::connect(window, &QWindow::screenChanged, this, [this] { FitCanvasesToScreen(); });
    FitCanvasesToScreen();
}

void TFormMain::FitCanvasesToScreen() {
    const bool board = FBoard->FitCanvasToScreen();
    const bool strip = FCaptureBar->FitCountersToScreen();
    // The board drawn afresh at the new scale, unless a replay or the debug
    // numbers are on the picture.
    if (FDebug || FTree->Replay().Running() || !FSession->HoldsPosition()) return;
    if (board) FBoard->DrawBoard(Table().Cells);
    if (strip) FCaptureBar->DrawCounters(Graphics(), Table().Cells);
}

void TFormMain::closeEvent(QCloseEvent* Event) {
    // A running capture-point search stops at its next position.
    FClosing = true;
    CancelPointSearch();
    // A capture waiting between its readings, or for the desktop, or looking
    // for the board on the screen, ends at once.
    if (FWaitLoop) FWaitLoop->quit();
    FSession->CancelCaptureWait();
    FSession->StopWatch();
    CancelSearch();
    QWidget::closeEvent(Event);
}
