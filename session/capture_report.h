// A capture's outcome as the session reports it: what was read and what
// there is to tell of it, as kinds; the window words them.
#pragma once

#include "capture/capture_controller.h"
#include "engine/board.h"
#include "graphics/board_geometry.h"

#include <QString>

#include <cstdint>
#include <vector>

// What a capture has to tell, in the order it is told; the window words it.
enum class TCaptureNote : uint8_t {
    GrabFailed,     // the screen could not be read (TCaptureReport::GrabError says why)
    NoBoard,        // no board at the capture point nor anywhere on the screen
    FoundElsewhere, // read where the finder saw the board, now the capture point
    CellsNotRead,   // a board was found but not one gem of it read
    UnreadCells,    // some cells show no gem's picture (TCaptureReport::UnreadCells)
    StillMoving,    // the readings still differed when their time ran out
    GrabWarning,    // a grab worked but warned (TCaptureReport::GrabWarning says of what)
};

// A capture's outcome. With Outcome.Read the board read is Cells, and the
// window makes it the board (TGameSession::SetBoard), even when a grab failed
// after the first reading; otherwise the board stays as it was.
struct TCaptureReport {
    TCaptureOutcome Outcome;
    TBoardCells Cells{};
    // Cells that matched a mask but show no picture of its gem or skull
    // (something covers them): read as empty, for the user to correct.
    TCellSet UnreadCells;
    std::vector<TCaptureNote> Notes;
    QString GrabError;
    QString GrabWarning;
    // With Outcome.Read: the cells differ from those the last capture read
    // (or none was read before), so the game's board has changed since.
    bool NewBoard = false;
    // The capture point after the capture (screen pixels).
    int32_t CaptureX = 0, CaptureY = 0;
};
