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
#include "ui/button_images.h"
#include "ui/frame_place.h"
#include "ui/game_hint_window.h"
#include "ui/picture_box.h"
#include "ui/result_tree_model.h"
#include "ui/result_tree_view.h"
#include "ui/version.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QCoreApplication>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QMessageBox>
#include <QPainter>
#include <QPushButton>
#include <QScreen>
#include <QSpinBox>
#include <QTreeView>
#include <QVBoxLayout>
#include <QWindow>

#include <climits>

namespace {

static_assert(TButtonGroup::ButtonCount == MoveKindCount);
static_assert(TButtonGroup::ButtonCount == ShowItemCount);

// The room around the window's content and between its columns and rows, in
// the window's units: the toolkit's classic compact spacing.
constexpr int WindowMargin = 8;
constexpr int ColumnGap = 6;
constexpr int RowGap = 3;
// The tree's least width: a row's move and its counters at the window's font.
constexpr int TreeMinWidth = 282;
// The counters strip's size: five counters of 16 pixels with their numbers.
constexpr QSize CountersStripSize(136, 16);
// The weights' pictures.
constexpr QSize WeightIconSize(20, 16);
// The widest number a spin edit is made wide enough for; a longer one
// scrolls inside the box.
constexpr const char* WidestTypicalNumber = "-9999";

// A spin edit without bounds that asks only for the room of a typical number,
// not of the widest 32-bit one.
class TNumberEdit : public QSpinBox {
public:
    explicit TNumberEdit(QWidget* Parent) : QSpinBox(Parent) {
        setRange(INT_MIN, INT_MAX); // no bounds
        setSingleStep(1);
    }
    QSize sizeHint() const override { return Narrowed(QSpinBox::sizeHint()); }
    QSize minimumSizeHint() const override { return Narrowed(QSpinBox::minimumSizeHint()); }

private:
    QSize Narrowed(QSize Hint) const {
        const QFontMetrics metrics(font());
        const int range = std::max(metrics.horizontalAdvance(textFromValue(minimum())),
                                   metrics.horizontalAdvance(textFromValue(maximum())));
        const int typical = metrics.horizontalAdvance(QLatin1String(WidestTypicalNumber));
        Hint.setWidth(Hint.width() - std::max(0, range - typical));
        return Hint;
    }
};

QSpinBox* MakeSpinEdit(QWidget* Parent, const QString& Name, const QString& Hint) {
    auto* edit = new TNumberEdit(Parent);
    edit->setAccessibleName(Name);
    edit->setToolTip(Hint);
    return edit;
}

TPictureBox* MakeIcon(QWidget* Parent) {
    auto* icon = new TPictureBox(Parent);
    icon->setFixedSize(WeightIconSize);
    return icon;
}

QCheckBox* MakeCheckBox(QWidget* Parent, const QString& Caption, const QString& Hint,
                        bool Checked) {
    auto* box = new QCheckBox(Caption, Parent);
    if (!Hint.isEmpty()) box->setToolTip(Hint);
    box->setChecked(Checked);
    return box;
}

} // namespace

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
    FTreeModel = std::make_unique<TResultTreeModel>(FSession->Tree());
    SetupResultTreeView(*Ui.TreeView, *FTreeModel, Graphics());
    CreateTreeControls();
    CreateCellMenu();
    CreateTeachItem();

    // The settings show their stored values in the controls.
    BindSettings();
    FSession->LoadSettings();
    ShowLanguage();
    // What the loading refused or replaced, in the capture note until a capture speaks.
    QStringList problems;
    for (const std::string& problem : FSession->LoadProblems())
        problems << QString::fromStdString(problem);
    if (!problems.isEmpty()) ShowCaptureNote(problems.join(QLatin1Char('\n')), true);

    // Both markers show the aim picture.
    Ui.ImageP1->SetPicture(Graphics().FAim);
    Ui.ImageP2->SetPicture(Graphics().FAim);

    CreateSearchControls();
    CreateGameHint();
    // The window hears the session from now on.
    FSession->SetListener(this);
    FSession->Recognition().OnDebugText = [this](int X, int Y, const std::string& Text) {
        if (!FDebug) return;
        QPainter painter(&Ui.Image->Canvas);
        painter.setFont(font());
        painter.setPen(Qt::black);
        painter.drawText(X, Y + QFontMetrics(font()).ascent(), QString::fromStdString(Text));
        Ui.Image->update();
    };

    // The caption; the place is taken once the frame is known (showEvent).
    UpdateCaption();

    // The weights' icons.
    Ui.ImageRed->SetPicture(Graphics().FSmallRed);
    Ui.ImageBlue->SetPicture(Graphics().FSmallBlue);
    Ui.ImageGreen->SetPicture(Graphics().FSmallGreen);
    Ui.ImageSkull->SetPicture(Graphics().FSmallSkull);
    Ui.ImageTurn->SetPicture(Graphics().FSmallTurn);

    StartWatchFromSettings();
}

TFormMain::~TFormMain() {
    // The session, which goes after the window's body, tells it nothing more.
    FSession->SetListener(nullptr);
    // The view goes with the window's children, after the model; the model
    // unbinds itself from the session's tree, so it goes before the session.
    Ui.TreeView->setModel(nullptr);
    FTreeModel.reset();
    delete FMarkerWatch;
    if (FHotKey) FHotKey->Unregister();
}

void TFormMain::CreateControls() {
    // Step 1. The board column: the board picture, the markers over it.
    Ui.Image = new TPictureBox(this);
    Ui.Image->AutoSize = true;
    Ui.Image->setFixedSize(BoardPictureSize, BoardPictureSize);
    Ui.Image->ClearCanvas(BoardPictureSize, BoardPictureSize);
    Ui.Image->setToolTip(tr("Если стол не соответствует вашему кликните по "
                            "несоответствующей ячейки правой кнопкой мыши"));
    // The markers lie over the board picture, ImageP1 above ImageP2, outside
    // the layouts.
    Ui.ImageP2 = new TPictureBox(this);
    Ui.ImageP2->AutoSize = true;
    Ui.ImageP2->hide();
    Ui.ImageP1 = new TPictureBox(this);
    Ui.ImageP1->AutoSize = true;
    Ui.ImageP1->hide();

    // Step 2. The capture bar: the button, the counters strip, "Новый", and
    // the capture note under the tree.
    Ui.ButtonRecog = new QPushButton(tr("Захват !"), this);
    Ui.ButtonRecog->setToolTip(
        tr("Производит захват изображения с экрана и его анализ. (Ctrl+F2)"));
    QObject::connect(Ui.ButtonRecog, &QPushButton::clicked, this, [this] { ButtonRecogClick(); });
    Ui.ImageCurrent = new TPictureBox(this);
    Ui.ImageCurrent->AutoSize = true;
    Ui.ImageCurrent->setFixedSize(CountersStripSize);
    Ui.ImageCurrent->ClearCanvas(CountersStripSize.width(), CountersStripSize.height());
    Ui.EditNewCapture = MakeCheckBox(
        this, tr("Новый"), tr("При настройке нового захвата поставьте эту галочку"), false);
    Ui.LabelCaptureNote = new QLabel(this);
    Ui.LabelCaptureNote->setAutoFillBackground(true);
    Ui.LabelCaptureNote->setWordWrap(true);
    Ui.LabelCaptureNote->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    // Up to four lines; the whole note is its tooltip.
    Ui.LabelCaptureNote->setMaximumHeight(4 * Ui.LabelCaptureNote->fontMetrics().lineSpacing() + 2);
    Ui.LabelCaptureNote->hide();

    // Step 3. The tree.
    Ui.TreeView = new QTreeView(this);
    Ui.TreeView->setMinimumWidth(TreeMinWidth);
    Ui.TreeView->setAccessibleName(tr("Дерево ходов"));

    // Step 4. The settings column.
    Ui.Label3 = new QLabel(tr("Просчитывать:"), this);
    Ui.ButtonCombos = new TButtonGroup(ImageList, this);
    Ui.Label2 = new QLabel(tr("Отображать:"), this);
    Ui.ButtonSpells = new TButtonGroup(ImageList, this);
    for (int i = 0; i < TButtonGroup::ButtonCount; ++i) {
        Ui.ButtonCombos->SetHint(i, tr(MoveKindNames[i]));
        Ui.ButtonCombos->SetImageIndex(i, ComboOffImages[i]);
        Ui.ButtonSpells->SetHint(i, tr(ShowItemNames[i]));
        Ui.ButtonSpells->SetImageIndex(i, SpellOffImages[i]);
    }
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
                     [this](bool Checked) { SetDebug(Checked); });
    Ui.EditWatch = MakeCheckBox(
        this, tr("Следить за игрой"),
        tr("Захватывать поле игры самому, как только оно изменилось и замерло"), false);
    QObject::connect(Ui.EditWatch, &QCheckBox::clicked, this, [this] { EditWatchClick(); });
    // In two lines: the column is narrower than the caption.
    Ui.EditGameHint = MakeCheckBox(this, tr("Показывать ход\nна поле игры"),
                                   tr("Рамки выбранного хода поверх поля игры"), false);
    Ui.EditGameHint->setAccessibleName(tr("Показывать ход на поле игры"));
    CreateLanguageControls();
    Ui.LabelStatus = new QLabel(this);
    Ui.LabelStatus->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    Ui.LabelStatus->setWordWrap(true);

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
    window->addWidget(Ui.Image, 0, 0, 2, 1, Qt::AlignLeft | Qt::AlignTop);

    auto* bar = new QGridLayout;
    bar->setSpacing(0);
    bar->addWidget(Ui.ButtonRecog, 0, 0, 1, 2);
    bar->addWidget(Ui.ImageCurrent, 1, 0);
    bar->addWidget(Ui.EditNewCapture, 1, 1);
    auto* barRow = new QHBoxLayout;
    barRow->addLayout(bar);
    barRow->addStretch();
    auto* middle = new QVBoxLayout;
    middle->setSpacing(RowGap);
    middle->addLayout(barRow);
    middle->addWidget(Ui.TreeView, 1);
    window->addLayout(middle, 0, 1);
    window->setColumnStretch(1, 1);
    window->setRowStretch(0, 1);

    auto* settings = new QVBoxLayout;
    settings->setSpacing(RowGap);
    auto* groups = new QGridLayout;
    groups->setSpacing(RowGap);
    groups->addWidget(Ui.Label3, 0, 0, Qt::AlignRight);
    groups->addWidget(Ui.ButtonCombos, 0, 1);
    groups->addWidget(Ui.Label2, 1, 0, Qt::AlignRight);
    groups->addWidget(Ui.ButtonSpells, 1, 1);
    settings->addLayout(groups);
    settings->addWidget(Ui.LabelPoints, 0, Qt::AlignHCenter);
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
    settings->addWidget(Ui.LabelStatus, 1);
    window->addLayout(settings, 0, 2);
    window->addWidget(Ui.LabelCaptureNote, 1, 1, 1, 2);
}

void TFormMain::BindSettings() {
    QSpinBox* const edits[] = {Ui.EditRed,   Ui.EditBlue, Ui.EditGreen,
                               Ui.EditSkull, Ui.EditTurn, Ui.EditLevel};
    void (TzbxOptions::*const setters[])(int32_t) = {
        &TzbxOptions::SetRedPoints,   &TzbxOptions::SetBluePoints, &TzbxOptions::SetGreenPoints,
        &TzbxOptions::SetSkullPoints, &TzbxOptions::SetTurnPoints, &TzbxOptions::SetLevel};
    // The spin edits' change handlers: a value pushed by a setter (Updating
    // raised) does not come back into the setter.
    for (int i = 0; i < 6; ++i)
        QObject::connect(edits[i], &QSpinBox::valueChanged, this,
                         [this, setter = setters[i]](int Value) {
                             if (!Options().Updating) (Options().*setter)(Value);
                         });
    Options().Listener.SetSpinValue = [edits](TSpinEdit Edit, int32_t Value) {
        edits[int(Edit)]->setValue(Value);
    };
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

void TFormMain::EditAlwaysOnTopClick() {
    // Changing a window flag re-creates the native window: keep its place.
    const QPoint place = pos();
    const bool visible = isVisible();
    setWindowFlag(Qt::WindowStaysOnTopHint, Ui.EditAlwaysOnTop->isChecked());
    move(place);
    if (visible) show();
}

void TFormMain::ButtonCombosButtonClicked(int Index) {
    const TMoveKinds element = MoveKindBit(TMoveKind(Ui.ButtonCombos->Caption(Index).toInt()));
    const int picture = Ui.ButtonCombos->ImageIndex(Index);
    if (picture < PressedOffset) {
        Ui.ButtonCombos->SetImageIndex(Index, picture + PressedOffset);
        Options().SetCombos(Options().Combos | element);
    } else {
        Ui.ButtonCombos->SetImageIndex(Index, picture - PressedOffset);
        Options().SetCombos(Options().Combos & TMoveKinds(~element));
    }
    if (FSession->HoldsPosition()) RestartSearch();
}

void TFormMain::ButtonSpellsButtonClicked(int Index) {
    const TShowItems element = ShowItemBit(TShowItem(Ui.ButtonSpells->Caption(Index).toInt()));
    Options().SetDisplay(Options().Display ^ element);
    // Rows are drawn with the counters chosen now; nothing is searched again.
    if (FSession->Tree().NodeCount() > 0) Ui.TreeView->viewport()->update();
}

void TFormMain::ButtonSaveClick() {
    std::string error;
    if (!Options().Save(error))
        QMessageBox::critical(this, QCoreApplication::applicationName(),
                              QString::fromStdString(error));
}

void TFormMain::RestartSearch() {
    StopReplay();
    ShowStatus({});
    FSession->RestartSearch();
}

void TFormMain::DrawBoardPicture(const TBoardCells& Cells, const TCellSet& Unread) {
    {
        QPainter painter(&Ui.Image->Canvas);
        // The pictures are scaled on a scaled display.
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        Graphics().DrawBoard(painter, Cells);
        Graphics().DrawUnreadMarks(painter, Unread);
    }
    Ui.Image->update();
}

void TFormMain::DrawCountersStrip(const TBoardCells& Cells) {
    {
        QPainter painter(&Ui.ImageCurrent->Canvas);
        painter.setFont(font());
        painter.setBrush(palette().color(QPalette::Window));
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        Graphics().DrawCounters(painter, Ui.ImageCurrent->CanvasRect(), Cells);
    }
    Ui.ImageCurrent->update();
}

void TFormMain::ShowCapturedBoard(const TBoardCells& Cells, const TCellSet& Unread) {
    StopReplay();
    ShowStatus({});
    FSession->SetBoard(Cells, TSearchCause::Capture);
    if (!FDebug) {
        DrawBoardPicture(Table().Cells, Unread);
        DrawCountersStrip(Table().Cells);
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
    const bool board = Ui.Image->FitCanvasToScreen();
    const bool strip = Ui.ImageCurrent->FitCanvasToScreen();
    // The board drawn afresh at the new scale, unless a replay or the debug
    // numbers are on the picture.
    if (FDebug || FReplay.Running() || !FSession->HoldsPosition()) return;
    if (board) DrawBoardPicture(Table().Cells);
    if (strip) DrawCountersStrip(Table().Cells);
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
