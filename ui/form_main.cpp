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
#include <QCoreApplication>
#include <QHeaderView>
#include <QLabel>
#include <QMessageBox>
#include <QPainter>
#include <QPushButton>
#include <QScreen>
#include <QSpinBox>
#include <QTreeView>
#include <QWindow>

#include <climits>

namespace {

static_assert(TButtonGroup::ButtonCount == MoveKindCount);
static_assert(TButtonGroup::ButtonCount == ShowItemCount);

const char* const PointsHint =
    "Очков за %1. Используется при расчете очков комбинации дял сортировке в дереве ходов";

QLabel* MakeLabel(QWidget* Parent, const char* Caption, int Left, int Top) {
    auto* label = new QLabel(QString::fromUtf8(Caption), Parent);
    label->move(Left, Top);
    label->adjustSize();
    return label;
}

QSpinBox* MakeSpinEdit(QWidget* Parent, const QRect& Place, const QString& Hint) {
    auto* edit = new QSpinBox(Parent);
    edit->setRange(INT_MIN, INT_MAX); // no bounds
    edit->setSingleStep(1);
    edit->setGeometry(Place);
    edit->setToolTip(Hint);
    return edit;
}

TPictureBox* MakeIcon(QWidget* Parent, const QRect& Place, const QImage& Picture) {
    auto* icon = new TPictureBox(Parent);
    icon->setGeometry(Place);
    icon->SetPicture(Picture);
    return icon;
}

QCheckBox* MakeCheckBox(QWidget* Parent, const char* Caption, const QRect& Place, const char* Hint,
                        bool Checked) {
    auto* box = new QCheckBox(QString::fromUtf8(Caption), Parent);
    // The laid-out width, or what this style's box and font need, if more:
    // a caption is never cut off.
    box->setGeometry(Place.x(), Place.y(), std::max(Place.width(), box->sizeHint().width()),
                     Place.height());
    if (Hint) box->setToolTip(QString::fromUtf8(Hint));
    box->setChecked(Checked);
    return box;
}

} // namespace

QFont TFormMain::WindowFont() {
    QFont font(QStringLiteral("DejaVu Sans Condensed"));
    font.setPixelSize(11);
    return font;
}

TFormMain::TFormMain(const std::string& DataDir) {
    setFont(WindowFont());
    setAttribute(Qt::WA_AlwaysShowToolTips);
    setWindowFlag(Qt::WindowStaysOnTopHint, true);
    resize(DesignWidth, DesignHeight);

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
    // What the loading refused or replaced, in the capture note until a capture speaks.
    QStringList problems;
    for (const std::string& problem : FSession->LoadProblems())
        problems << QString::fromStdString(problem);
    if (!problems.isEmpty()) ShowCaptureNote(problems.join(QLatin1Char('\n')), true);

    // Both markers show the aim picture.
    Ui.ImageP1->SetPicture(Graphics().FAim);
    Ui.ImageP2->SetPicture(Graphics().FAim);

    BindSearch();
    BindCapture();
    // After the search's handlers, which it wraps.
    CreateGameHint();
    BindWatch();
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
    // The view goes with the window's children, after the model; the model
    // unbinds itself from the session's tree, so it goes before the session.
    Ui.TreeView->setModel(nullptr);
    FTreeModel.reset();
    delete FMarkerWatch;
    if (FHotKey) FHotKey->Unregister();
}

void TFormMain::CreateControls() {
    Ui.Image = new TPictureBox(this);
    Ui.Image->AutoSize = true;
    Ui.Image->setGeometry(8, 8, BoardPictureSize, BoardPictureSize);
    Ui.Image->ClearCanvas(BoardPictureSize, BoardPictureSize);
    Ui.Image->setToolTip(QString::fromUtf8("Если стол не соответствует вашему кликните по "
                                           "несоответствующей ячейки правой кнопкой мыши"));

    Ui.ButtonRecog = new QPushButton(QString::fromUtf8("Захват !"), this);
    Ui.ButtonRecog->setGeometry(348, 8, 187, 25);
    Ui.ButtonRecog->setToolTip(
        QString::fromUtf8("Производит захват изображения с экрана и его анализ. (Ctrl+F2)"));
    QObject::connect(Ui.ButtonRecog, &QPushButton::clicked, this, [this] { ButtonRecogClick(); });

    Ui.ImageCurrent = new TPictureBox(this);
    Ui.ImageCurrent->AutoSize = true;
    Ui.ImageCurrent->setGeometry(348, 33, 136, 16);
    Ui.ImageCurrent->ClearCanvas(136, 16);

    Ui.EditNewCapture = MakeCheckBox(this, "Новый", {484, 33, 51, 17},
                                     "При настройке нового захвата поставьте эту галочку", false);

    Ui.TreeView = new QTreeView(this);
    Ui.TreeView->setGeometry(348, 53, 282, 289);
    Anchor(Ui.TreeView, true);

    Ui.Label3 = MakeLabel(this, "Просчитывать:", 541, 8);
    Anchor(Ui.Label3, false);
    Ui.ButtonCombos = new TButtonGroup(ImageList, this);
    Ui.ButtonCombos->setGeometry(619, 2, 123, 24);
    Anchor(Ui.ButtonCombos, false);
    Ui.Label2 = MakeLabel(this, "Отображать:", 551, 30);
    Anchor(Ui.Label2, false);
    Ui.ButtonSpells = new TButtonGroup(ImageList, this);
    Ui.ButtonSpells->setGeometry(619, 25, 123, 24);
    Anchor(Ui.ButtonSpells, false);
    for (int i = 0; i < TButtonGroup::ButtonCount; ++i) {
        Ui.ButtonCombos->SetHint(i, QString::fromUtf8(MoveKinds[i].Name));
        Ui.ButtonCombos->SetImageIndex(i, ComboOffImages[i]);
        Ui.ButtonSpells->SetHint(i, QString::fromUtf8(ShowItems[i].Hint));
        Ui.ButtonSpells->SetImageIndex(i, SpellOffImages[i]);
    }
    Ui.ButtonCombos->OnButtonClicked = [this](int Index) { ButtonCombosButtonClicked(Index); };
    Ui.ButtonSpells->OnButtonClicked = [this](int Index) { ButtonSpellsButtonClicked(Index); };

    Ui.LabelPoints = MakeLabel(this, "Очки :", 666, 53);
    Anchor(Ui.LabelPoints, false);
    const QString hint = QString::fromUtf8(PointsHint);
    Ui.ImageRed = MakeIcon(this, {634, 72, 20, 16}, {});
    Ui.ImageBlue = MakeIcon(this, {695, 72, 20, 16}, {});
    Ui.ImageGreen = MakeIcon(this, {634, 97, 20, 16}, {});
    Ui.ImageSkull = MakeIcon(this, {695, 97, 20, 16}, {});
    Ui.ImageTurn = MakeIcon(this, {634, 119, 20, 16}, {});
    Ui.EditRed =
        MakeSpinEdit(this, {654, 69, 38, 22}, hint.arg(QString::fromUtf8("красный камень")));
    Ui.EditBlue =
        MakeSpinEdit(this, {715, 69, 38, 22}, hint.arg(QString::fromUtf8("синий камень")));
    Ui.EditGreen =
        MakeSpinEdit(this, {654, 94, 38, 22}, hint.arg(QString::fromUtf8("зеленый камень")));
    Ui.EditSkull = MakeSpinEdit(this, {715, 94, 38, 22}, hint.arg(QString::fromUtf8("череп")));
    Ui.EditTurn = MakeSpinEdit(this, {654, 116, 99, 22},
                               QString::fromUtf8("Очков за дополнительный ход. Используется при "
                                                 "расчете очков комбинации для сортировки в дереве "
                                                 "ходов"));
    Ui.Label1 = MakeLabel(this, "Прогноз:", 637, 147);
    Ui.EditLevel =
        MakeSpinEdit(this, {688, 144, 38, 22},
                     QString::fromUtf8("На сколько ходов вглубь прогнозировать дерево. На "
                                       "слабых компьютерах установить в 2"));
    for (QWidget* control : std::initializer_list<QWidget*>{
             Ui.ImageRed, Ui.ImageBlue, Ui.ImageGreen, Ui.ImageSkull, Ui.ImageTurn, Ui.EditRed,
             Ui.EditBlue, Ui.EditGreen, Ui.EditSkull, Ui.EditTurn, Ui.Label1, Ui.EditLevel})
        Anchor(control, false);

    Ui.ButtonSave = new QPushButton(QString::fromUtf8("Сохранить"), this);
    Ui.ButtonSave->setGeometry(636, 166, 106, 25);
    Ui.ButtonSave->setToolTip(QString::fromUtf8("Сохранить настройки (Точка захвата и очки)"));
    QObject::connect(Ui.ButtonSave, &QPushButton::clicked, this, [this] { ButtonSaveClick(); });
    Anchor(Ui.ButtonSave, false);

    Ui.EditAlwaysOnTop = MakeCheckBox(this, "Поверх всех окон", {636, 191, 106, 17},
                                      "Окно Zarbix поверх всех окон", true);
    QObject::connect(Ui.EditAlwaysOnTop, &QCheckBox::clicked, this,
                     [this] { EditAlwaysOnTopClick(); });
    Anchor(Ui.EditAlwaysOnTop, false);
    Ui.CheckBoxDebug = MakeCheckBox(this, "Режим отладки", {636, 206, 106, 17}, nullptr, false);
    QObject::connect(Ui.CheckBoxDebug, &QCheckBox::clicked, this,
                     [this](bool Checked) { SetDebug(Checked); });
    Anchor(Ui.CheckBoxDebug, false);
    Ui.EditWatch =
        MakeCheckBox(this, "Следить за игрой", {636, 223, 106, 17},
                     "Захватывать поле игры самому, как только оно изменилось и замерло", false);
    QObject::connect(Ui.EditWatch, &QCheckBox::clicked, this, [this] { EditWatchClick(); });
    Anchor(Ui.EditWatch, false);
    // In two lines: the column is narrower than the caption.
    Ui.EditGameHint = MakeCheckBox(this, "Показывать ход\nна поле игры", {636, 240, 106, 28},
                                   "Рамки выбранного хода поверх поля игры", false);
    Ui.EditGameHint->setAccessibleName(QString::fromUtf8("Показывать ход на поле игры"));
    Anchor(Ui.EditGameHint, false);
    Ui.LabelStatus = new QLabel(this);
    Ui.LabelStatus->setGeometry(636, 270, 108, 68);
    Ui.LabelStatus->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    Ui.LabelStatus->setWordWrap(true);
    Anchor(Ui.LabelStatus, false);

    // The markers lie over the board picture, ImageP1 above ImageP2.
    Ui.ImageP2 = new TPictureBox(this);
    Ui.ImageP2->AutoSize = true;
    Ui.ImageP2->hide();
    Ui.ImageP1 = new TPictureBox(this);
    Ui.ImageP1->AutoSize = true;
    Ui.ImageP1->hide();

    SetTabOrder();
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
    QWidget* const order[] = {Ui.TreeView,   Ui.ButtonRecog,  Ui.EditNewCapture, Ui.EditAlwaysOnTop,
                              Ui.EditWatch,  Ui.EditGameHint, Ui.EditRed,        Ui.EditBlue,
                              Ui.EditGreen,  Ui.EditSkull,    Ui.EditTurn,       Ui.EditLevel,
                              Ui.ButtonSave, Ui.ButtonSpells, Ui.ButtonCombos,   Ui.CheckBoxDebug};
    for (size_t i = 1; i < std::size(order); ++i) QWidget::setTabOrder(order[i - 1], order[i]);
}

void TFormMain::Anchor(QWidget* Control, bool Stretch) {
    FAnchors.push_back({Control, Control->geometry(), Stretch});
}

void TFormMain::resizeEvent(QResizeEvent* Event) {
    QWidget::resizeEvent(Event);
    LayOutControls();
}

void TFormMain::LayOutControls() {
    for (const TAnchor& a : FAnchors) {
        const int right = DesignWidth - (a.Design.x() + a.Design.width());
        if (a.Stretch) {
            const int bottom = DesignHeight - (a.Design.y() + a.Design.height());
            a.Control->setGeometry(a.Design.x(), a.Design.y(),
                                   std::max(0, width() - right - a.Design.x()),
                                   std::max(0, height() - bottom - a.Design.y()));
        } else {
            a.Control->move(width() - right - a.Design.width(), a.Design.y());
        }
    }
    LayOutCaptureNote();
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
    if (FDebug) caption += QString::fromUtf8(" - режим отладки");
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
    FSession->SetBoard(Cells);
    if (!FDebug) {
        DrawBoardPicture(Table().Cells, Unread);
        DrawCountersStrip(Table().Cells);
    }
    FSelectBest = true;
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
