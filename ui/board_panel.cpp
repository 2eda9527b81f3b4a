#include "ui/board_panel.h"

#include "graphics/graphics.h"
#include "session/game_session.h"
#include "ui/image_list.h"
#include "ui/picture_box.h"

#include <QAction>
#include <QCursor>
#include <QEvent>
#include <QFontMetrics>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QVBoxLayout>

TBoardPanel::TBoardPanel(QWidget& Form, TFormMainControls& Controls, TGameSession& Session,
                         const TImageList& Images, TBoardPanelListener& Listener)
    : QWidget(&Form), Ui(Controls), FSession(Session), FListener(Listener) {
    CreateControls(Form);
    CreateCellMenu(Images);
}

void TBoardPanel::CreateControls(QWidget& Form) {
    Ui.Image = new TPictureBox(this);
    Ui.Image->AutoSize = true;
    Ui.Image->setFixedSize(BoardPictureSize, BoardPictureSize);
    Ui.Image->ClearCanvas(BoardPictureSize, BoardPictureSize);
    Ui.Image->setToolTip(tr("Если стол не соответствует вашему кликните по "
                            "несоответствующей ячейки правой кнопкой мыши"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(Ui.Image);

    // The markers lie over the board picture, ImageP1 above ImageP2, outside
    // the layouts; both show the aim picture.
    Ui.ImageP2 = new TPictureBox(&Form);
    Ui.ImageP1 = new TPictureBox(&Form);
    for (TPictureBox* marker : {Ui.ImageP2, Ui.ImageP1}) {
        marker->AutoSize = true;
        marker->SetPicture(FSession.Graphics().FAim);
        marker->hide();
        marker->installEventFilter(this);
    }
}

void TBoardPanel::DrawBoard(const TBoardCells& Cells, const TCellSet& Unread) {
    {
        QPainter painter(&Ui.Image->Canvas);
        // The pictures are scaled on a scaled display.
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        FSession.Graphics().DrawBoard(painter, Cells);
        FSession.Graphics().DrawUnreadMarks(painter, Unread);
    }
    Ui.Image->update();
}

void TBoardPanel::DrawNote(int X, int Y, const QString& Text) {
    {
        QPainter painter(&Ui.Image->Canvas);
        painter.setFont(font());
        painter.setPen(Qt::black);
        painter.drawText(X, Y + QFontMetrics(font()).ascent(), Text);
    }
    Ui.Image->update();
}

bool TBoardPanel::FitCanvasToScreen() {
    return Ui.Image->FitCanvasToScreen();
}

void TBoardPanel::ConcealPicture(bool Conceal) {
    // The panel goes with it, and the window's layout closes the column as
    // it would over the picture alone.
    setVisible(!Conceal);
}

void TBoardPanel::PlaceMarker(TPictureBox* Marker, TCellPos Pos) {
    // In the markers' parent's coordinates, where the picture may lie deeper.
    const QPoint picture = Ui.Image->mapTo(Marker->parentWidget(), QPoint(0, 0));
    Marker->move(picture + QPoint(MarkerLeft(PosColumn(Pos)), MarkerTop(PosRow(Pos))));
    Marker->show();
}

void TBoardPanel::ShowMarkers(TCellPos First, TCellPos Second) {
    FMarked1 = First;
    FMarked2 = Second;
    if (First)
        PlaceMarker(Ui.ImageP1, First);
    else
        Ui.ImageP1->hide();
    Ui.ImageP2->hide();
    if (Second) PlaceMarker(Ui.ImageP2, Second);
}

void TBoardPanel::HideMarkers() {
    Ui.ImageP1->hide();
    Ui.ImageP2->hide();
}

std::pair<TCellPos, TCellPos> TBoardPanel::MarkedCells() const {
    return {Ui.ImageP1->isHidden() ? TCellPos(0) : FMarked1,
            Ui.ImageP2->isHidden() ? TCellPos(0) : FMarked2};
}

bool TBoardPanel::eventFilter(QObject* Watched, QEvent* Event) {
    const QEvent::Type type = Event->type();
    if (type == QEvent::Show || type == QEvent::Hide || type == QEvent::Move)
        FListener.MarkersChanged();
    return QWidget::eventFilter(Watched, Event);
}

void TBoardPanel::CreateCellMenu(const TImageList& Images) {
    // Item, caption, tag (the Count, or the TGemKind code), icon (-1: none).
    struct TItem {
        const char* Name;
        const char* Caption;
        int Tag;
        int Icon;
        bool Content;
    };
    static const TItem items[] = {
        {"x11", "x1", 1, -1, false},
        {"x21", "x3", 3, -1, false},
        {"x31", "x5", 5, -1, false},
        {"N1", QT_TRANSLATE_NOOP("TFormMain", "Пусто"), gkEmpty, -1, true},
        {"N2", QT_TRANSLATE_NOOP("TFormMain", "Красный"), gkRed, 2, true},
        {"N3", QT_TRANSLATE_NOOP("TFormMain", "Синий"), gkBlue, 0, true},
        {"N4", QT_TRANSLATE_NOOP("TFormMain", "Зеленый"), gkGreen, 1, true},
        {"N5", QT_TRANSLATE_NOOP("TFormMain", "Череп"), gkSkull, 3, true},
    };
    Ui.PopupMenu = new QMenu(this);
    for (const TItem& item : items) {
        QAction* action = Ui.PopupMenu->addAction(tr(item.Caption));
        action->setObjectName(QString::fromLatin1(item.Name));
        action->setData(item.Tag);
        if (item.Icon >= 0) action->setIcon(Images.Icon(item.Icon));
        QObject::connect(action, &QAction::triggered, this, [this, action, content = item.Content] {
            if (content)
                SetGemType(action);
            else
                SetCellCount(action);
        });
    }
    Ui.Image->OnMouseDown = [this](QMouseEvent* Event) { ImageMouseDown(Event); };
    Ui.ImageP1->OnMouseDown = [this](QMouseEvent*) { ImageP1MouseDown(Ui.ImageP1); };
    Ui.ImageP2->OnMouseDown = [this](QMouseEvent*) { ImageP1MouseDown(Ui.ImageP2); };
}

void TBoardPanel::ImageMouseDown(QMouseEvent* Event) {
    // Only a right click opens the cell menu.
    if (Event->button() != Qt::RightButton) return;
    // The last pixels of the picture lie past the board: no cell, no menu.
    const QPoint at = Event->position().toPoint();
    const TCellPos cell = CellAtPixel(at.x(), at.y());
    if (!cell) return;
    FEditCol = uint8_t(PosColumn(cell));
    FEditRow = uint8_t(PosRow(cell));
    // The menu edits the window's board: the picture shows it, not a replay.
    FListener.CellMenuOpening();
    Ui.PopupMenu->popup(QCursor::pos());
}

void TBoardPanel::SetCellCount(QAction* Sender) {
    if (!FEditCol || !FEditRow) return;
    FListener.CellEditing();
    // The tags are 1, 3 and 5; a board holds no other multiplier.
    if (!FSession.SetCellCount(FEditCol, FEditRow, Sender->data().toInt())) return;
    DrawBoard(FSession.Table().Cells);
}

void TBoardPanel::SetGemType(QAction* Sender) {
    if (!FEditCol || !FEditRow) return;
    FListener.CellEditing();
    if (!FSession.SetCellKind(FEditCol, FEditRow, TGemKind(Sender->data().toInt()))) return;
    DrawBoard(FSession.Table().Cells);
}

void TBoardPanel::ImageP1MouseDown(TPictureBox* Sender) {
    // Any button uncovers the cell below; the other marker stays.
    Sender->hide();
}
