// The game beside the window: the board, the result tree, the settings, the
// pictures, the recogniser and the capture road over them, for the program's
// whole life. The window asks (capture, edit a cell, teach, search, replay)
// and shows; the session does, and tells the window through its one
// listener (TSessionListener) what happened. Every call is made on the window's thread;
// only the search runs on worker threads, and hands its tree over on this one.
#pragma once

#include "capture/capture_controller.h"
#include "engine/result_tree.h"
#include "engine/table.h"
#include "graphics/graphics.h"
#include "recognition/mask_maker.h"
#include "recognition/recognition.h"
#include "session/capture_report.h"
#include "session/game_watch.h"
#include "session/session_listener.h"
#include "settings/options.h"
#include "settings/paths.h"

#include <QString>

#include <memory>
#include <optional>
#include <string>
#include <vector>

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
    std::vector<TLoadProblem> LoadProblems() const;

    const TDataPaths& Paths() const { return FPaths; }
    TzbxGraphics& Graphics() { return *FGraphics; }
    TzbxOptions& Options() { return *FOptions; }
    TzbxRecognition& Recognition() { return *FRecognition; }
    const TTable& Table() const { return FTable; }
    TResultTree& Tree() { return FTree; }
    const TResultTree& Tree() const { return FTree; }

    // The one who hears what happens and answers what watching asks; none
    // (the start): nobody, and watching captures and sets the board itself.
    // Listener outlives its use here.
    void SetListener(TSessionListener* Listener) { FListener = Listener ? Listener : &FNobody; }
    TSessionListener& Listener() const { return *FListener; }

    // Reads the board at the capture point (see TCaptureController::
    // CaptureBoard); the board itself is left to SetBoard. A search running
    // at the start is stopped, so that it does not compete with the
    // readings; when nothing was read, the kept board is searched again.
    // A capture whose search for the board was cancelled reports nothing.
    // The report goes to the listener too (CaptureReported).
    TCaptureReport Capture(bool Locate, const TCaptureController::TCaptureHooks& Hooks);
    // The area the next capture reads first (screen pixels), and the last
    // picture grabbed there (null before a capture).
    TBoardArea CaptureArea() const { return FCapture->CaptureArea(); }
    const QImage& LastGrab() const { return FCapture->LastGrab(); }
    // Why the last grab failed; empty when it worked.
    const QString& GrabError() const { return FCapture->GrabError(); }

    // The search for a new capture point (see TCaptureController::
    // SearchCapturePoint) over Area (screen pixels): true when a position
    // was confirmed, which is now the capture point.
    bool SearchCapturePoint(const QRect& Area, const TCaptureController::TPointSearchHooks& Hooks);
    // The same where the user clicked the board's top-left cell: at Click
    // (screen pixels) on Screen, a picture of Desktop. Every position whose
    // first cell holds the click is tried.
    bool SearchCapturePointAround(const QImage& Screen, const QRect& Desktop, QPoint Click,
                                  const TCaptureController::TPointSearchHooks& Hooks);
    // The picture of Area (screen pixels); null when the grab failed.
    QImage GrabArea(const QRect& Area) { return FCapture->GrabArea(Area); }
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
    // Makes Cells the board and searches it; Cause: whence the board came
    // (a capture's or another).
    void SetBoard(const TBoardCells& Cells, TSearchCause Cause = TSearchCause::NewBoard);
    // Sets the multiplier (1, 3 or 5) or the content of cell (Col, Row), both
    // 1-based, and searches again; false for a cell or multiplier there is not.
    bool SetCellCount(int Col, int Row, int Count);
    bool SetCellKind(int Col, int Row, TGemKind Kind);
    // True while the board holds a position (cell (6, 6) not empty).
    bool HoldsPosition() const;

    // Clears the tree and searches the board to the set depth in the
    // background with the settings as they are now; the listener hears of
    // the start with Cause.
    void RestartSearch(TSearchCause Cause = TSearchCause::Settings);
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
    TSessionListener FNobody;
    TSessionListener* FListener = &FNobody;
    std::unique_ptr<TGameWatch> FWatch;
};
