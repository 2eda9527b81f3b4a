#include "ui/tree_panel.h"

#include "session/game_session.h"
#include "ui/frame_place.h"
#include "ui/result_tree_model.h"
#include "ui/result_tree_view.h"

#include <QAction>
#include <QItemSelectionModel>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QTreeView>
#include <QVBoxLayout>

namespace {

// The tree's least width: a row's move and its counters at the window's font.
constexpr int TreeMinWidth = 282;

} // namespace

TTreePanel::TTreePanel(QWidget& Form, TFormMainControls& Controls, TGameSession& Session,
                       TTreePanelListener& Listener)
    : QWidget(&Form), Ui(Controls), FSession(Session), FListener(Listener) {
    CreateControls();
    CreateReplayControls();
}

TTreePanel::~TTreePanel() {
    // The view goes with the panel's children, after the model.
    Ui.TreeView->setModel(nullptr);
}

void TTreePanel::CreateControls() {
    Ui.TreeView = new QTreeView(this);
    Ui.TreeView->setMinimumWidth(TreeMinWidth);
    Ui.TreeView->setAccessibleName(tr("Дерево ходов"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(Ui.TreeView);

    FModel = std::make_unique<TResultTreeModel>(FSession.Tree());
    SetupResultTreeView(*Ui.TreeView, *FModel, FSession.Graphics());
    // Mouse clicks only: moving the selection with the keys leaves the board alone.
    QObject::connect(Ui.TreeView, &QTreeView::clicked, this, [this] { TreeViewClick(); });
    QObject::connect(Ui.TreeView, &QTreeView::doubleClicked, this, [this] { TreeViewDblClick(); });
}

TNodeRef TTreePanel::SelectedResult() const {
    const TResultTree& tree = FSession.Tree();
    if (tree.NodeCount() == 0) return TResultTree::NoNode;
    const QModelIndexList selected = Ui.TreeView->selectionModel()->selectedIndexes();
    if (selected.isEmpty()) return TResultTree::NoNode;
    const TNodeRef node = FModel->NodeOf(selected.first());
    return tree.Record(node) ? node : TResultTree::NoNode;
}

void TTreePanel::TreeViewClick() {
    // Only a selected result counts.
    const TNodeRef node = SelectedResult();
    if (node == TResultTree::NoNode) return;
    // The position before the move; the move's first cell (the attack and the
    // ritual name none) and the partner of a swap.
    const TBoardCells position = FSession.MovePosition(node);
    auto R = FSession.Tree().Record(node);
    FListener.PositionSelected(position, R->Pos1, R->MoveKind == mkExchange ? R->Pos2 : 0);
}

void TTreePanel::TreeViewDblClick() {
    // The view opens or closes the node itself; nothing more happens here.
}

void TTreePanel::SelectBestMove() {
    if (FSession.Tree().RootCount == 0) return;
    Ui.TreeView->setCurrentIndex(FModel->index(0, 0));
    TreeViewClick();
}

// The replay: the context menu's "Показать ход" plays the board after the
// move and after every step of its resolution, by the replay player.
void TTreePanel::CreateReplayControls() {
    Ui.PopupMenuCombo = new QMenu(this);
    Ui.ButtonShowCombo = Ui.PopupMenuCombo->addAction(tr("Показать ход"));
    Ui.ButtonShowCombo->setObjectName(QStringLiteral("ButtonShowCombo"));
    QObject::connect(Ui.ButtonShowCombo, &QAction::triggered, this,
                     [this] { ButtonShowComboClick(); });
    Ui.TreeView->setContextMenuPolicy(Qt::CustomContextMenu);
    QObject::connect(Ui.TreeView, &QWidget::customContextMenuRequested, this, [this](QPoint Pos) {
        Ui.PopupMenuCombo->popup(Ui.TreeView->viewport()->mapToGlobal(Pos));
    });
    FReplay.OnDraw = [this](const TBoardCells& Snapshot) { FListener.ReplayStep(Snapshot); };
}

void TTreePanel::ButtonShowComboClick() {
    ShowMove();
}

void TTreePanel::ShowMove() {
    // The selected result, if any.
    const TNodeRef node = SelectedResult();
    if (node == TResultTree::NoNode) return;
    FListener.ReplayStarting();
    FReplay.Play(FSession.ReplaySteps(node));
}

bool TTreePanel::StopReplay() {
    return FReplay.Stop();
}

QPoint TTreePanel::QuestionCorner() const {
    const QWidget* frame = window();
    return frame->pos() + Ui.TreeView->mapTo(frame, QPoint(0, 0));
}

bool TTreePanel::AskAtTree(const QString& Question) {
    QWidget* frame = window();
    QMessageBox box(QMessageBox::Question, QStringLiteral("Confirm"), Question,
                    QMessageBox::Yes | QMessageBox::No, frame);
    box.button(QMessageBox::Yes)->setText(QStringLiteral("&Yes"));
    box.button(QMessageBox::No)->setText(QStringLiteral("&No"));
    box.setDefaultButton(QMessageBox::Yes);
    PlaceFrame(
        box, [this](QSize) { return QuestionCorner(); }, frame);
    FQuestion = &box;
    const bool confirmed = box.exec() == QMessageBox::Yes;
    FQuestion = nullptr;
    return confirmed;
}

void TTreePanel::CancelQuestion() {
    if (FQuestion) FQuestion->done(QMessageBox::No);
}
