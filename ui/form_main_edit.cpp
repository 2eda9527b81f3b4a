// The main window's cell editing: a right click on the board picture opens the
// cell menu, whose items set the cell's multiplier or content and search again.
#include "ui/form_main.h"

#include "graphics/graphics.h"
#include "ui/picture_box.h"

#include <QAction>
#include <QCursor>
#include <QMenu>
#include <QMouseEvent>

void TFormMain::CreateCellMenu() {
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
        if (item.Icon >= 0) action->setIcon(ImageList.Icon(item.Icon));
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

void TFormMain::ImageMouseDown(QMouseEvent* Event) {
    // Only a right click opens the cell menu.
    if (Event->button() != Qt::RightButton) return;
    // The last pixels of the picture lie past the board: no cell, no menu.
    const QPoint at = Event->position().toPoint();
    const TCellPos cell = CellAtPixel(at.x(), at.y());
    if (!cell) return;
    FEditCol = uint8_t(PosColumn(cell));
    FEditRow = uint8_t(PosRow(cell));
    // The menu edits the window's board: the picture shows it, not a replay.
    StopReplay();
    Ui.PopupMenu->popup(QCursor::pos());
}

void TFormMain::SetCellCount(QAction* Sender) {
    if (!FEditCol || !FEditRow) return;
    // The tags are 1, 3 and 5; a board holds no other multiplier.
    StopReplay();
    ShowStatus({});
    if (!FSession->SetCellCount(FEditCol, FEditRow, Sender->data().toInt())) return;
    DrawBoardPicture(Table().Cells);
}

void TFormMain::SetGemType(QAction* Sender) {
    if (!FEditCol || !FEditRow) return;
    StopReplay();
    ShowStatus({});
    if (!FSession->SetCellKind(FEditCol, FEditRow, TGemKind(Sender->data().toInt()))) return;
    DrawBoardPicture(Table().Cells);
}

void TFormMain::ImageP1MouseDown(TPictureBox* Sender) {
    // Any button uncovers the cell below; the other marker stays.
    Sender->hide();
}
