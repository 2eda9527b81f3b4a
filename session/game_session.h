// The game beside the window: the board, the result tree, the settings, the
// pictures, the recogniser and the capture road over them, for the program's
// whole life. The window asks (capture, edit a cell, teach, search, replay)
// and shows; the session does, and tells the window through its callbacks
// what the background search did. Every call is made on the window's thread;
// only the search runs on worker threads, and hands its tree over on this one.
#pragma once

#include "capture/capture_controller.h"
#include "engine/result_tree.h"
#include "engine/table.h"
#include "graphics/graphics.h"
#include "recognition/mask_maker.h"
#include "recognition/recognition.h"
#include "session/game_watch.h"
#include "settings/options.h"
#include "settings/paths.h"

#include <QString>

#include <functional>
#include <memory>
#include <optional>
#include <string>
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

class TGameSession {
public:
    // DataDir is the data folder ("" for the folders of this run, see
    // DataPaths); a picture that fails to load is told once to OnLoadError.
    // Grabber reads the screen; none: the one of this desktop.
    TGameSession(const std::string& DataDir, const TzbxGraphics::TLoadErrorHandler& OnLoadError,
                 std::unique_ptr<TScreenGrabber> Grabber = nullptr);
    // The same with the folders given: a broken picture of Paths' user folder
    // gives way to the shipped one (see LoadProblems).
    TGameSession(const TDataPaths& Paths, const TzbxGraphics::TLoadErrorHandler& OnLoadError,
                 std::unique_ptr<TScreenGrabber> Grabber = nullptr);
    ~TGameSession();
    TGameSession(const TGameSession&) = delete;
    TGameSession& operator=(const TGameSession&) = delete;

    // Loads the stored settings (the window binds Options' listener first,
    // so that its controls show them) and readies the recogniser for them.
    // From then on every setter of Options also renews the tree's settings.
    void LoadSettings();

    // What loading the data folder had to refuse or replace: the user's own
    // pictures that failed and gave way to the shipped ones, and the settings
    // that were unreadable or out of range, each naming its file or key.
    std::vector<std::string> LoadProblems() const;

    const TDataPaths& Paths() const { return FPaths; }
    TzbxGraphics& Graphics() { return *FGraphics; }
    TzbxOptions& Options() { return *FOptions; }
    TzbxRecognition& Recognition() { return *FRecognition; }
    const TTable& Table() const { return FTable; }
    TResultTree& Tree() { return FTree; }
    const TResultTree& Tree() const { return FTree; }
    TCaptureController& Controller() { return *FCapture; }

    // Heard on the window's thread: the search's progress a few times a
    // second, its end once the tree holds its results, and a new search's
    // start, which takes the move markers off the board.
    std::function<void(const TSearchRunner::TProgress&)> OnSearchProgress;
    std::function<void(const TSearchOutcome&)> OnSearchFinished;
    std::function<void()> OnHideMarkers;
    // Heard from within a capture's grab when it has waited for the desktop
    // longer than a moment (true: the desktop may be asking the user whether
    // this program may take screenshots) and when that wait ends (false).
    std::function<void(bool Waiting)> OnDesktopWait;

    // Reads the board at the capture point (see TCaptureController::
    // CaptureBoard); the board itself is left to SetBoard. A search running
    // at the start is stopped, so that it does not compete with the
    // readings; when nothing was read, the kept board is searched again.
    // A capture whose search for the board was cancelled reports nothing.
    TCaptureReport Capture(bool Locate, const TCaptureController::TCaptureHooks& Hooks);
    // Ends at once a capture's grab that waits for the desktop, and its
    // search for the board.
    void CancelCaptureWait();
    // Ends a capture's search for the board at once (see TCaptureController::
    // CancelBoardSearch); false when none ran.
    bool CancelBoardSearch();
    // Following the game (see TGameWatch): looks at the capture area through
    // Watch (none: the one of this desktop, given the settings' cast token)
    // and captures whenever the game's board changed and stands still. A
    // board the user corrected stays until the game's board changes. The
    // watch's restore token goes into the settings' file at once.
    void StartWatch(std::unique_ptr<TScreenWatch> Watch = nullptr);
    void StopWatch();
    bool Watching() const { return FWatch->Running(); }
    TGameWatch& Watch() { return *FWatch; }
    // What watching asks of the window, all optional. WatchBusy: true while
    // the window must not be read for (the capture-point search, a dialog).
    // OnWatchCapture: a capture as the capture command makes it, the board
    // shown only when NewBoard; without it the session captures and sets the
    // board itself. OnWatchStopped: watching could not start, or stopped.
    std::function<bool()> WatchBusy;
    std::function<TCaptureReport(bool Locate)> OnWatchCapture;
    std::function<void(const QString& Why)> OnWatchStopped;
    // WatchLeftOut: screen pixels of the window's own over the game's board,
    // which watching does not look at. OnGameMoved: watching saw the game's
    // board begin to change.
    std::function<QRegion()> WatchLeftOut;
    std::function<void()> OnGameMoved;
    // Makes Cells the board and searches it.
    void SetBoard(const TBoardCells& Cells);
    // Sets the multiplier (1, 3 or 5) or the content of cell (Col, Row), both
    // 1-based, and searches again; false for a cell or multiplier there is not.
    bool SetCellCount(int Col, int Row, int Count);
    bool SetCellKind(int Col, int Row, TGemKind Kind);
    // True while the board holds a position (cell (6, 6) not empty).
    bool HoldsPosition() const;

    // Clears the tree and searches the board to the set depth in the
    // background with the settings as they are now.
    void RestartSearch();
    // Stops a running search; false when none ran. The tree stays empty.
    bool CancelSearch();
    bool SearchRunning() const;
    // Gives the tree the settings as they are now, for a search and for an
    // expansion of the tree.
    void SettingsChanged();

    // The position in which Node's move is made: the board for a root
    // result, its parent's board otherwise.
    TBoardCells MovePosition(TNodeRef Node) const;
    // The boards a replay of Node's move shows: after the move and after
    // every step of its resolution; none for a node without a record.
    std::vector<TBoardCells> ReplaySteps(TNodeRef Node) const;

    // The last capture is there to teach from.
    bool HasCapture() const;
    // Learns masks and limits from the last capture and the board as the user
    // corrected it (see TeachMasks); false with Error when it cannot.
    bool Learn(TTaughtMasks& Taught, std::string& Error);
    // Writes what Learn found into the data folder, all or nothing, and
    // reads with it from now on; false with Error when nothing was replaced.
    bool InstallTaught(const TTaughtMasks& Taught, std::string& Error);

    // Makes (X, Y) the capture point.
    void SetCapturePoint(int32_t X, int32_t Y);
    // A new capture road reading with Grabber, as at start: nothing grabbed,
    // no board found at another size. A search running meanwhile is stopped.
    void SetGrabber(std::unique_ptr<TScreenGrabber> Grabber);

private:
    void MakeController(std::unique_ptr<TScreenGrabber> Grabber);
    TWatchSight WatchCapture();

    TDataPaths FPaths;
    TTable FTable;
    std::unique_ptr<TzbxGraphics> FGraphics;
    std::unique_ptr<TzbxOptions> FOptions;
    std::unique_ptr<TzbxRecognition> FRecognition;
    TResultTree FTree;
    std::unique_ptr<TCaptureController> FCapture;
    // The cells the last capture read, to tell a new board of the game's
    // from one the user corrected.
    std::optional<TBoardCells> FLastRead;
    // Raised while a capture runs: its waits run the event loop, where the
    // watcher must not start another.
    bool FCapturing = false;
    std::unique_ptr<TGameWatch> FWatch;
};
