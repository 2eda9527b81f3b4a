// What the board and tree panels tell the window, routed to the panel that
// shows it: a clicked result's position on the board picture, the counters
// strip and the markers, a replay's steps on the picture, and the replay
// ended before a cell edit.
#include "ui/capture_bar.h"
#include "ui/form_main.h"

void TFormMain::StopReplay() {
    if (FTree->StopReplay() && !FDebug) FBoard->DrawBoard(Table().Cells);
}

void TFormMain::CellMenuOpening() {
    StopReplay();
}

void TFormMain::CellEditing() {
    StopReplay();
    ShowStatus({});
}

void TFormMain::MarkersChanged() {
    UpdateGameHint();
}

void TFormMain::PositionSelected(const TBoardCells& Position, TCellPos First, TCellPos Second) {
    FBoard->DrawBoard(Position);
    FCaptureBar->DrawCounters(Graphics(), Position);
    FBoard->ShowMarkers(First, Second);
}

void TFormMain::ReplayStarting() {
    FBoard->HideMarkers();
}

void TFormMain::ReplayStep(const TBoardCells& Snapshot) {
    FBoard->DrawBoard(Snapshot);
}
