// The main window's replay of a result: the tree's context menu "Показать
// ход" plays the board after the move and after every step of its resolution
// on the board picture, by the replay player.
#include "ui/form_main.h"

#include "ui/picture_box.h"

#include <QAction>
#include <QMenu>
#include <QTreeView>

void TFormMain::CreateReplayControls() {
    Ui.PopupMenuCombo = new QMenu(this);
    Ui.ButtonShowCombo = Ui.PopupMenuCombo->addAction(tr("Показать ход"));
    Ui.ButtonShowCombo->setObjectName(QStringLiteral("ButtonShowCombo"));
    QObject::connect(Ui.ButtonShowCombo, &QAction::triggered, this,
                     [this] { ButtonShowComboClick(); });
    Ui.TreeView->setContextMenuPolicy(Qt::CustomContextMenu);
    QObject::connect(Ui.TreeView, &QWidget::customContextMenuRequested, this, [this](QPoint Pos) {
        Ui.PopupMenuCombo->popup(Ui.TreeView->viewport()->mapToGlobal(Pos));
    });
    FReplay.OnDraw = [this](const TBoardCells& Snapshot) { DrawBoardPicture(Snapshot); };
}

void TFormMain::ButtonShowComboClick() {
    ShowMove();
}

void TFormMain::ShowMove() {
    // The selected result, if any.
    const TNodeRef node = SelectedResult();
    if (node == TResultTree::NoNode) return;
    // The markers belong to the selected position, not to the replay.
    HideMarkers();
    FReplay.Play(FSession->ReplaySteps(node));
}

void TFormMain::StopReplay() {
    if (FReplay.Stop() && !FDebug) DrawBoardPicture(Table().Cells);
}
