// What the game session tells the one who shows it, and what it asks of him:
// one interface, so that nothing depends on the order in which callbacks were
// bound. Every call comes on the session's thread. Every method has a body
// that does nothing (or answers as a session without a window would), so a
// listener overrides only what it shows.
#pragma once

#include "capture/search_runner.h"
#include "engine/result_tree.h"
#include "session/capture_report.h"

#include <QRegion>
#include <QString>

#include <cstdint>
#include <optional>

// Why the search started again, which decides what the window does at its end.
enum class TSearchCause : uint8_t {
    Capture,   // a capture's board was made the board
    NewBoard,  // another board was made the board
    CellEdit,  // a cell's content or multiplier was changed
    Settings,  // the search was asked for again (the move kinds changed)
    KeptBoard, // a capture read nothing: the board kept is searched again
};

class TSessionListener {
public:
    virtual ~TSessionListener() = default;

    // The search: its start (the tree is empty now), its progress a few times
    // a second, and its end once the tree holds its results.
    virtual void SearchStarted(TSearchCause /*Cause*/) {}
    virtual void SearchProgress(const TSearchRunner::TProgress& /*Progress*/) {}
    virtual void SearchFinished(const TSearchOutcome& /*Outcome*/) {}
    // A capture's outcome, at its end, for its notes (see TCaptureReport).
    virtual void CaptureReported(const TCaptureReport& /*Report*/) {}
    // A capture's grab has waited for the desktop longer than a moment (true:
    // the desktop may be asking the user whether this program may take
    // screenshots), and that wait ended (false).
    virtual void DesktopWait(bool /*Waiting*/) {}
    // Watching saw the game's board begin to change.
    virtual void GameBoardChanged() {}
    // Watching could not start, or stopped; Why says why.
    virtual void WatchStopped(const QString& /*Why*/) {}

    // What watching asks. True while the window must not be read for (a
    // capture, the capture-point search, a dialog).
    virtual bool WatchBusy() const { return false; }
    // Screen pixels of the window's own over the game's board, which
    // watching does not look at.
    virtual QRegion WatchLeftOut() const { return {}; }
    // A capture as the capture command makes it, the board shown only when
    // it is new; nothing: the session captures and sets the board itself.
    virtual std::optional<TCaptureReport> WatchCapture(bool /*Locate*/) { return std::nullopt; }
};
