// The main window's replay of a result: the board after the move and after
// every step of its resolution on the board picture, played by the replay player.
#include "ui/form_main.h"

#include "ui/picture_box.h"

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
