// The main window's result tree: a click shows the position in which the
// selected move is made, with markers on the cells it uses.
#include "ui/form_main.h"

#include "graphics/graphics.h"
#include "ui/picture_box.h"
#include "ui/result_tree_model.h"

#include <QAction>
#include <QItemSelectionModel>
#include <QMenu>
#include <QTimer>
#include <QTreeView>

void TFormMain::CreateTreeControls() {
    // Mouse clicks only: moving the selection with the keys leaves the board alone.
    QObject::connect(TreeView, &QTreeView::clicked, this, [this] { TreeViewClick(); });
    QObject::connect(TreeView, &QTreeView::doubleClicked, this, [this] { TreeViewDblClick(); });

    PopupMenuCombo = new QMenu(this);
    ButtonShowCombo = PopupMenuCombo->addAction(QString::fromUtf8("Показать ход"));
    ButtonShowCombo->setObjectName(QStringLiteral("ButtonShowCombo"));
    QObject::connect(ButtonShowCombo, &QAction::triggered, this,
                     [this] { ButtonShowComboClick(); });
    TreeView->setContextMenuPolicy(Qt::CustomContextMenu);
    QObject::connect(TreeView, &QWidget::customContextMenuRequested, this, [this](QPoint Pos) {
        PopupMenuCombo->popup(TreeView->viewport()->mapToGlobal(Pos));
    });

    Timer = new QTimer(this);
    Timer->setInterval(1000);
    QObject::connect(Timer, &QTimer::timeout, this, [this] { TimerTimer(); });

    // A new search hides both markers.
    FSession->OnHideMarkers = [this] {
        ImageP1->hide();
        ImageP2->hide();
    };
}

TNodeRef TFormMain::SelectedResult() const {
    const TResultTree& tree = FSession->Tree();
    if (tree.NodeCount() == 0) return TResultTree::NoNode;
    const QModelIndexList selected = TreeView->selectionModel()->selectedIndexes();
    if (selected.isEmpty()) return TResultTree::NoNode;
    const TNodeRef node = FTreeModel->NodeOf(selected.first());
    return tree.Record(node) ? node : TResultTree::NoNode;
}

void TFormMain::PlaceMarker(TPictureBox* Marker, TCellPos Pos) {
    Marker->move(Image->x() + MarkerLeft(PosColumn(Pos)), Image->y() + MarkerTop(PosRow(Pos)));
    Marker->show();
}

void TFormMain::TreeViewClick() {
    // Only a selected result counts.
    const TNodeRef node = SelectedResult();
    auto R = FSession->Tree().Record(node);
    if (node == TResultTree::NoNode || !R) return;
    // The position before the move and its counters.
    const TBoardCells position = FSession->MovePosition(node);
    DrawBoardPicture(position);
    DrawCountersStrip(position);
    // The move's first cell; the attack and the ritual name none.
    if (R->Pos1)
        PlaceMarker(ImageP1, R->Pos1);
    else
        ImageP1->hide();
    // The partner of a swap.
    ImageP2->hide();
    if (R->MoveKind == mkExchange) PlaceMarker(ImageP2, R->Pos2);
}

void TFormMain::TreeViewDblClick() {
    // The view opens or closes the node itself; nothing more happens here.
}
