// The main window's replay of a result: the board after the move and after
// every step of its resolution, one snapshot a second on the board picture.
#include "ui/form_main.h"

#include "ui/picture_box.h"

#include <QTimer>

void TFormMain::ButtonShowComboClick() {
    ShowMove();
}

void TFormMain::ShowMove() {
    // The selected result, if any.
    const TNodeRef node = SelectedResult();
    if (node == TResultTree::NoNode) return;
    Snapshots = FSession->ReplaySteps(node);
    // The markers belong to the selected position, not to the replay.
    Ui.ImageP1->hide();
    Ui.ImageP2->hide();
    // A running replay goes on ticking and starts this one at its next tick.
    TimerTag = 0;
    if (!Timer->isActive()) Timer->start();
}

void TFormMain::StopReplay() {
    const bool running = Timer->isActive();
    Timer->stop();
    Snapshots.clear();
    if (running && !FDebug) DrawBoardPicture(Table().Cells);
}

void TFormMain::TimerTimer() {
    if (TimerTag < 0 || TimerTag >= int32_t(Snapshots.size())) {
        Timer->stop();
        return;
    }
    DrawBoardPicture(Snapshots[size_t(TimerTag)]);
    ++TimerTag;
}

bool TFormMain::ReplayRunning() const {
    return Timer->isActive();
}

int TFormMain::ReplayInterval() const {
    return Timer->interval();
}
