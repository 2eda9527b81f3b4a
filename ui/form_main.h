// The main window: a frame of four panels, the board (picture, markers, cell
// menu), the capture bar, the result tree with its replay, and the settings
// column. The game itself (board, tree, settings, pictures, recogniser,
// capture and search) is its session's: the window is the session's listener
// and the panels', routes what it hears to the panel concerned, and runs the
// capture command, which spans them. Every handler runs on the one
// user-interface thread, while a search runs on worker threads and hands its
// tree over when it is done.
#pragma once

#include "capture/capture_controller.h"
#include "engine/move_kinds.h"
#include "engine/result_tree.h"
#include "session/game_session.h"
#include "settings/show_items.h"
#include "ui/board_panel.h"
#include "ui/form_main_controls.h"
#include "ui/image_list.h"
#include "ui/tree_panel.h"

#include <QCoreApplication>
#include <QFont>
#include <QImage>
#include <QRect>
#include <QWidget>

#include <memory>
#include <optional>
#include <string>
#include <vector>

class QDialog;
class QEventLoop;
class TCaptureBar;
class TCaptureController;
class TFormCapture;
class TGameHintWindow;
class THotKey;
class TSettingsPanel;
class TzbxGraphics;
class TzbxOptions;

class TFormMain : public QWidget,
                  private TSessionListener,
                  private TBoardPanelListener,
                  private TTreePanelListener {
    Q_DECLARE_TR_FUNCTIONS(TFormMain)

public:
    static constexpr double InactiveOpacity = 200.0 / 255.0;
    // The frame's distance to the work area's right and bottom edges at start.
    static constexpr int CornerGap = 5;

    // The window's font: 11 pixels high like the toolkit's 8-point default it
    // was laid out for, in DejaVu's condensed face, whose Cyrillic captions
    // fit the laid-out widths.
    static QFont WindowFont();

    // Creates the window, its objects and controls (the window's creation
    // handler). DataDir is the data folder ("" for the folders of this run,
    // see DataPaths).
    explicit TFormMain(const std::string& DataDir = {});
    ~TFormMain() override;

    // The game the window shows.
    TGameSession& Session() { return *FSession; }
    // The controls, named as on the form.
    TFormMainControls Ui;
    // The board panel and the tree panel.
    TBoardPanel& Board() { return *FBoard; }
    TTreePanel& Tree() { return *FTree; }

    // The overlay shown by the capture-point search; made by the program entry
    // after the window, not owned.
    void SetFormCapture(TFormCapture* Overlay) { FormCapture = Overlay; }

    // Shows the markers' cells on the game's board, or nothing when the check
    // box is off or no marker shows (form_main_hint.cpp).
    void UpdateGameHint();
    // Shows Line in the capture note (in red when Error), or hides the note
    // when Line is empty.
    void ShowCaptureNote(const QString& Line, bool Error);
    // Translucency: opaque while active, InactiveOpacity otherwise.
    void FormActivate();
    void FormDeactivate();
    void SetDebug(bool Value);
    // The capture command by the hot key (form_main_capture.cpp).
    void WMHotKey();

    // Makes Cells the window's board as a capture does: drawn (unless in debug
    // mode) with the Unread cells marked, counted and searched.
    void ShowCapturedBoard(const TBoardCells& Cells, const TCellSet& Unread = {});
    // Clears the tree and searches the window's board to the set depth in the
    // background; the tree shows the results once they are all filed.
    void RestartSearch();
    // Stops a running search; the tree stays empty (form_main_search.cpp).
    void CancelSearch();
    bool SearchRunning() const;
    // Where the confirmation of a found capture point appears (screen pixels).
    QPoint ConfirmationCorner() const;

    // What the window is doing, for the tests.
    bool DebugMode() const { return FDebug; }
    // A capture command is running, from its start to its outcome.
    bool CaptureRunning() const {
        return FCaptureMode != TCaptureMode::Idle && FCaptureMode != TCaptureMode::BestToSelect;
    }
    // The pictures of the buttons and menu items.
    const TImageList& Images() const { return ImageList; }
    // The move on the game's own board (form_main_hint.cpp): the markers'
    // cells framed over the game's board while Ui.EditGameHint is checked.
    const TGameHintWindow& GameHint() const { return *FGameHint; }
    // False where no window of ours can be placed over the game's.
    static bool GameHintPossible();
    // The names of the move kinds and of the counters shown in the rows, in
    // the order of their kinds; untranslated (tr() gives the current language's).
    static const char* const MoveKindNames[MoveKindCount];
    static const char* const ShowItemNames[ShowItemCount];

protected:
    void changeEvent(QEvent* Event) override;
    void closeEvent(QCloseEvent* Event) override;
    void showEvent(QShowEvent* Event) override;

private:
    // The capture command by the button, and its capture-point search.
    void ButtonRecogClick();
    // Where the window's frame of size Frame goes: CornerGap pixels from the
    // right and bottom of the work area of the window's screen.
    QPoint BottomRightCorner(QSize Frame) const;
    // Takes the hint off the screen for its life, for the grabs made meanwhile.
    class TGameHintConcealed {
    public:
        explicit TGameHintConcealed(TFormMain& Form);
        ~TGameHintConcealed();
        TGameHintConcealed(const TGameHintConcealed&) = delete;
        TGameHintConcealed& operator=(const TGameHintConcealed&) = delete;

    private:
        TFormMain& FForm;
    };

    // Ends a running replay and draws the window's board again in its place,
    // as the board or the tree is about to change.
    void StopReplay();
    // Learns the masks and limits from the last capture and the window's board
    // as the user corrected it, asks, writes them into the data folder, loads
    // them and captures again.
    void TeachRecognition();
    void UpdateCaption();
    // Ends a running capture-point search: closes the overlay or the
    // confirmation that is open, and the search stops at its next position.
    void CancelPointSearch();
    // One line under the settings (TSettingsPanel::ShowStatus).
    void ShowStatus(const QString& Text);

    void CreateControls();
    void CreateSearchControls();
    void SetTabOrder();
    // Remakes the board picture and the counters strip at the screen's scale.
    void FitCanvasesToScreen();
    // True when no position was confirmed and the user took the area as
    // placed, which is now the capture point.
    bool SearchCapturePoint();
    // The searches under the overlay and on a picture of the screen: the
    // capture point the user placed when no position was confirmed.
    std::optional<QPoint>
    SearchCapturePointUnderOverlay(const TCaptureController::TPointSearchHooks& Hooks);
    std::optional<QPoint>
    SearchCapturePointOnPicture(const TCaptureController::TPointSearchHooks& Hooks);
    // Reads the board at the capture point (found on the screen when none is
    // there and Locate is set) and makes it the window's board. For the
    // watcher (Watching): read once, as it has seen the board stand still,
    // and made the board only when it is a new board of the game's.
    TCaptureReport Capture(bool Locate, bool Watching = false);
    // Takes the board picture off the screen (true) or puts it back; false
    // when the window closes meanwhile.
    bool ConcealBoardPicture(bool Conceal);
    // Lets Ms pass asleep while the windows repaint; false when the window
    // closes meanwhile, which ends the wait at once.
    bool SettleScreen(int Ms);
    // The capture's words while a grab waits for the desktop.
    void ShowDesktopWait(bool Waiting);
    // Puts the controls into the window's layouts.
    void LayOutControls();
    bool ConfirmBoard();
    // Question in the confirmation dialog at the tree; a cancel of the
    // capture-point search answers No.
    bool AskAtTree(const QString& Question);
    void CreateTeachItem();
    void CreateGameHint();
    // After a capture's search the best move is selected, as a click on it.
    void SelectBestMove();

    // What the session tells and asks (TSessionListener): the search in the
    // status line and the markers (form_main_search.cpp), the capture's
    // words (form_main_capture.cpp), watching (form_main_watch.cpp) and the
    // move on the game's board (form_main_hint.cpp).
    void SearchStarted(TSearchCause Cause) override;
    void SearchProgress(const TSearchRunner::TProgress& Progress) override;
    void SearchFinished(const TSearchOutcome& Outcome) override;
    void CaptureReported(const TCaptureReport& Report) override;
    void DesktopWait(bool Waiting) override;
    void GameBoardChanged() override;
    void WatchStopped(const QString& Why) override;
    bool WatchBusy() const override;
    QRegion WatchLeftOut() const override;
    std::optional<TCaptureReport> WatchCapture(bool Locate) override;

    // What the board and tree panels tell (form_main_panels.cpp): routed to
    // the panel that shows it.
    void CellMenuOpening() override;
    void CellEditing() override;
    void MarkersChanged() override;
    void PositionSelected(const TBoardCells& Position, TCellPos First, TCellPos Second) override;
    void ReplayStarting() override;
    void ReplayStep(const TBoardCells& Snapshot) override;

    // Shorthands for the session's parts the window's controls show.
    TzbxGraphics& Graphics() { return FSession->Graphics(); }
    TzbxOptions& Options() { return FSession->Options(); }
    const TTable& Table() const { return FSession->Table(); }

    std::unique_ptr<TGameSession> FSession;
    // The panels, the window's children.
    TBoardPanel* FBoard = nullptr;
    TCaptureBar* FCaptureBar = nullptr;
    TTreePanel* FTree = nullptr;
    TSettingsPanel* FSettings = nullptr;
    bool FDebug = false;
    // What the capture command is doing, and what waits for it. A trigger
    // meanwhile cancels a point search, does nothing while a cancelled one
    // unwinds, and runs after a reading.
    enum class TCaptureMode : uint8_t {
        Idle,
        PointSearch,      // from the overlay to the search's end
        Cancelled,        // a cancelled point search unwinding
        Reading,          // the board read until it stands still
        ReadingThenAgain, // the same, and a trigger came meanwhile: one more after it
        BestToSelect,     // a capture made the board: its search's end selects the best move
    };
    TCaptureMode FCaptureMode = TCaptureMode::Idle;
    TFormCapture* FormCapture = nullptr;
    TImageList ImageList;
    std::unique_ptr<THotKey> FHotKey;
    bool FClosing = false;
    bool FPlaced = false;
    // The wait in progress (SettleScreen), which a close ends.
    QEventLoop* FWaitLoop = nullptr;
    // The screen's picture on which the capture point is clicked, while it is open.
    QDialog* FPicturePick = nullptr;
    std::unique_ptr<TGameHintWindow> FGameHint;
};
