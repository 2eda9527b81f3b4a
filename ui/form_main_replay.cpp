// The main window's replay of a result: the board after the move and after
// every step of its resolution, one snapshot a second on the board picture.
#include "ui/form_main.h"

#include "engine/replay.h"
#include "ui/picture_box.h"

#include <QTimer>

void TFormMain::ButtonShowComboClick() {
    ShowMove();
}

void TFormMain::ShowMove() {
    // The selected result, if any.
    const TNodeRef node = SelectedResult();
    auto R = FTree.Record(node);
    if (node == TResultTree::NoNode || !R) return;
    // The move played again from the position it was found in.
    Snapshots.clear();
    ReplayMove(MovePosition(node), *R, [this](TTable& Sender) { OnShowStep(Sender); });
    // The markers belong to the selected position, not to the replay.
    ImageP1->hide();
    ImageP2->hide();
    // A running replay goes on ticking and starts this one at its next tick.
    TimerTag = 0;
    if (!Timer->isActive()) Timer->start();
}

void TFormMain::StopReplay() {
    const bool running = Timer->isActive();
    Timer->stop();
    Snapshots.clear();
    if (running && !FDebug) DrawBoardPicture(FTable.Cells);
}

void TFormMain::OnShowStep(TTable& Sender) {
    Snapshots.push_back(Sender.Cells);
}

void TFormMain::TimerTimer() {
    if (TimerTag < 0 || TimerTag >= int32_t(Snapshots.size())) {
        Timer->stop();
        return;
    }
    DrawBoardPicture(Snapshots[size_t(TimerTag)]);
    ++TimerTag;
}
