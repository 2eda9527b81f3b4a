// The main window's result tree: a click shows the position in which the
// selected move is made, with markers on the cells it uses.
#include "ui/form_main.h"

#include "graphics/graphics.h"
#include "ui/picture_box.h"
#include "ui/result_tree_model.h"

#include <QItemSelectionModel>
#include <QTreeView>

void TFormMain::CreateTreeControls() {
    // Mouse clicks only: moving the selection with the keys leaves the board alone.
    QObject::connect(Ui.TreeView, &QTreeView::clicked, this, [this] { TreeViewClick(); });
    QObject::connect(Ui.TreeView, &QTreeView::doubleClicked, this, [this] { TreeViewDblClick(); });
}

void TFormMain::HideMarkers() {
    Ui.ImageP1->hide();
    Ui.ImageP2->hide();
}

TNodeRef TFormMain::SelectedResult() const {
    const TResultTree& tree = FSession->Tree();
    if (tree.NodeCount() == 0) return TResultTree::NoNode;
    const QModelIndexList selected = Ui.TreeView->selectionModel()->selectedIndexes();
    if (selected.isEmpty()) return TResultTree::NoNode;
    const TNodeRef node = FTreeModel->NodeOf(selected.first());
    return tree.Record(node) ? node : TResultTree::NoNode;
}

void TFormMain::PlaceMarker(TPictureBox* Marker, TCellPos Pos) {
    Marker->move(Ui.Image->x() + MarkerLeft(PosColumn(Pos)),
                 Ui.Image->y() + MarkerTop(PosRow(Pos)));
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
        PlaceMarker(Ui.ImageP1, R->Pos1);
    else
        Ui.ImageP1->hide();
    // The partner of a swap.
    Ui.ImageP2->hide();
    if (R->MoveKind == mkExchange) PlaceMarker(Ui.ImageP2, R->Pos2);
}

void TFormMain::TreeViewDblClick() {
    // The view opens or closes the node itself; nothing more happens here.
}
