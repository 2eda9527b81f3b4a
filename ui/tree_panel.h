// The main window's tree panel: the result tree's view over its model, its
// clicks, the replay of a result from its context menu, the best move selected
// after a capture, and the questions asked at the tree. It asks the session for
// a result's position and replay, and tells its window what to show on the
// board picture through a TTreePanelListener.
#pragma once

#include "engine/board.h"
#include "engine/result_tree.h"
#include "ui/form_main_controls.h"
#include "ui/replay_player.h"

#include <QCoreApplication>
#include <QWidget>

#include <memory>

class QMessageBox;
class TGameSession;
class TResultTreeModel;

// What the tree panel tells its window.
class TTreePanelListener {
public:
    // A click on a result: the position its move is made in, and the cells
    // the move uses (0: none), the second only for a swap.
    virtual void PositionSelected(const TBoardCells& Position, TCellPos First, TCellPos Second) = 0;
    // A replay starts: the markers belong to the selected position, not to it.
    virtual void ReplayStarting() = 0;
    // A replay's step to draw on the board picture.
    virtual void ReplayStep(const TBoardCells& Snapshot) = 0;

protected:
    ~TTreePanelListener() = default;
};

class TTreePanel : public QWidget {
    // The texts are the window's.
    Q_DECLARE_TR_FUNCTIONS(TFormMain)

public:
    TTreePanel(QWidget& Form, TFormMainControls& Controls, TGameSession& Session,
               TTreePanelListener& Listener);
    // The view lets go of the model, which unbinds itself from the session's tree.
    ~TTreePanel() override;

    // The replay of the selected result (the context menu's item).
    void ShowMove();
    // Ends a running replay; true when one ran, whose last snapshot the
    // board picture still shows.
    bool StopReplay();
    // The replay of the selected move.
    const TReplayPlayer& Replay() const { return FReplay; }
    // The first result selected, as a click on it.
    void SelectBestMove();

    // Question in a confirmation dialog whose frame's corner lies at the
    // tree's (QuestionCorner); a CancelQuestion meanwhile answers No.
    bool AskAtTree(const QString& Question);
    void CancelQuestion();
    // The tree's top-left corner on the screen, counted from the window's
    // frame, as the dialog's frame is placed.
    QPoint QuestionCorner() const;

private:
    void CreateControls();
    // The tree's context menu with its replay item.
    void CreateReplayControls();
    // A click shows where the move is made.
    void TreeViewClick();
    void TreeViewDblClick();
    void ButtonShowComboClick();
    // The selected node when it owns a record; NoNode otherwise.
    TNodeRef SelectedResult() const;

    TFormMainControls& Ui;
    TGameSession& FSession;
    TTreePanelListener& FListener;
    // The view's model over the session's tree.
    std::unique_ptr<TResultTreeModel> FModel;
    TReplayPlayer FReplay;
    // The confirmation while it is open.
    QMessageBox* FQuestion = nullptr;
};
