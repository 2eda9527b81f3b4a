// The capture road, from the screen to a searched board: grab the area at a
// capture point, recognise it, make it the board and search it; and the
// search for a new capture point among the positions under the overlay. The
// window drives it and shows what it finds; the objects it works on belong to
// the window.
#pragma once

#include "capture/board_locator.h"
#include "capture/search_runner.h"
#include "engine/result_tree.h"
#include "engine/table.h"
#include "platform/screen_grab.h"
#include "platform/screen_watch.h"
#include "recognition/board_finder.h"
#include "recognition/recognition.h"
#include "settings/options.h"

#include <QImage>
#include <QRect>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

// What a capture did. With Read false nothing was read and the board stays
// as it was: the grab failed (GrabError says why), the search for the board
// was cancelled (Cancelled), or no board was seen.
struct TCaptureOutcome {
    bool Read = false;
    // The finder was stopped (a new capture, or a close) before anything was
    // read: that says nothing of whether a board is there.
    bool Cancelled = false;
    // Read where the finder saw the board, which is now the capture point.
    bool Found = false;
    // Where the board was read, in screen pixels.
    TBoardArea Area;
    // The readings still differed when the time for them ran out.
    bool StillMoving = false;
    // How many times the board was read.
    int Readings = 0;
};

class TCaptureController {
public:
    TCaptureController(TTable& Table, TResultTree& Tree, TzbxOptions& Options,
                       TzbxRecognition& Recognition, std::unique_ptr<TScreenGrabber> Grabber);

    // Grabs the recognition area whose top-left corner is (X, Y), keeps it as
    // LastGrab and recognises it into the recogniser's RecognizedCells. False
    // when the grab failed (GrabError says why): nothing is recognised then,
    // and LastGrab stays as it was. Any int32 point will do: the part of the
    // area past the largest coordinate reads black.
    bool ReadBoardAt(int32_t X, int32_t Y);
    // What a capture asks of its caller; every part is optional.
    struct TCaptureHooks {
        // Lets Ms milliseconds pass between two readings; false stops them.
        std::function<bool(int Ms)> Wait;
        // Screen pixels the search for the board leaves out: this program's
        // own windows, where it knows them.
        std::vector<QRect> Hidden;
        // Called with true before the screen is grabbed for that search and
        // with false after it, for a program that cannot say where its
        // windows are to take its own board picture off the screen meanwhile.
        // False stops the capture before its grab (the window closes).
        std::function<bool(bool Conceal)> ConcealOwnBoard;
        // Called with true when the search for the board on the whole
        // desktop begins, which may take a moment, and with false when it
        // ends; the caller's event loop runs meanwhile.
        std::function<void(bool Looking)> Looking;
    };
    // Reads the board at the capture point into the recogniser's
    // RecognizedCells and LastGrab. Where no gem reads there and Locate is
    // set, finds the board on the whole screen, reads it there at its size,
    // and makes its area the capture point. Where the grabber's every grab is
    // a picture of the whole desktop, the first look grabs the desktop once
    // and both reads the point and finds the board on that picture. Then
    // reads the same area again every RestCheckMs of the settings until two
    // readings agree or RestLimitMs has passed. The finder runs on a worker
    // thread while the calling thread's event loop runs (see TBoardLocator).
    TCaptureOutcome CaptureBoard(bool Locate, const TCaptureHooks& Hooks);
    // Stops the finder of a running capture at once: a capture still looking
    // for the board ends with nothing read (Cancelled), a reading at rest
    // leaves the last reading standing. False when the finder was not running.
    bool CancelBoardSearch();
    // The area the next capture reads first (screen pixels): the recognition
    // square at the capture point, or the board found there at another size.
    TBoardArea CaptureArea() const;
    // Makes Cells the board.
    void SetBoard(const TBoardCells& Cells);
    // Clears the tree and searches the board to the set depth in the
    // background with the tree's settings, on every core, within the
    // settings' memory limit.
    void RestartSearch();
    // The background search: its progress, its end, and its cancel.
    TSearchRunner& Search() { return FSearch; }

    // What the capture-point search asks of its caller. Continue is called
    // before each position with the number of positions tried so far,
    // counting this one; false stops the search. Confirm is asked about each
    // board recognised on the way; true takes its position.
    struct TPointSearchHooks {
        std::function<bool(int Tried)> Continue;
        std::function<bool(const TBoardCells& Cells)> Confirm;
    };
    // Tries every position of the recognition area inside Area (screen
    // pixels), column of positions by column, until one is confirmed; that
    // one becomes the capture point in the settings. False when none was, or
    // when the grab failed (GrabError says why). Area is grabbed once and
    // every position is cut from that picture.
    bool SearchCapturePoint(const QRect& Area, const TPointSearchHooks& Hooks);
    // The same over Screen, a picture whose pixel (0, 0) is the screen pixel
    // Area's top-left corner (a grab made before, or shown to the user).
    bool SearchCapturePoint(const QImage& Screen, const QRect& Area,
                            const TPointSearchHooks& Hooks);

    // The picture of Area (screen pixels); null when the grab failed. Parts
    // past the largest coordinate read black.
    QImage GrabArea(const QRect& Area);

    // Where the overlay goes for a search from the capture point (X, Y): the
    // Size x Size square whose pixel (FirstCell, FirstCell) lies on the point,
    // moved only as far as it takes for all its edges to be int32 values.
    static QRect OverlayArea(int32_t X, int32_t Y, int FirstCell, int Size);
    // Where a board is looked for when the capture point shows none, in
    // screen pixels: the whole desktop.
    std::function<QRect()> DesktopArea;

    // Why the last grab failed; empty when it worked.
    const QString& GrabError() const { return FGrabError; }
    // What the grabs of the last capture warned of although they worked;
    // empty when nothing.
    const QString& GrabWarning() const { return FGrabWarning; }

    // Ends at once a grab that waits for the desktop (it fails as
    // cancelled) and the finder (as CancelBoardSearch): the window closes.
    void CancelWait();
    // From now on grabs take Watch's look where it has a picture, and the
    // grabber's elsewhere (an area off the watched monitor); none: the
    // grabber's alone. Watch outlives its use here.
    void ReadThrough(TScreenWatch* Watch) { FReadThrough = Watch; }
    // Told when a grab has waited for the desktop longer than a moment (true:
    // the desktop may be asking the user) and when that wait ends (false).
    std::function<void(bool Waiting)> OnDesktopWait;

    // The last picture grabbed at the capture point; null before a capture.
    const QImage& LastGrab() const { return FLastGrab; }
    // LastGrab shows the board pixel for pixel, not resampled from another size.
    bool LastGrabAtOurScale() const { return FLastGrabAtOurScale; }

private:
    TTable& FTable;
    TResultTree& FTree;
    TzbxOptions& FOptions;
    TzbxRecognition& FRecognition;
    std::unique_ptr<TScreenGrabber> FGrabber;
    TScreenWatch* FReadThrough = nullptr;
    // Reads Area (screen pixels) at its size; false when the grab failed.
    bool ReadArea(const TBoardArea& Area);
    // Reads a board found at another size, judged by the grid rather than by
    // masks (the found masks would read much of whatever took its place): see
    // ReadFoundOn. False when the grab failed.
    bool ReadFoundArea(const TBoardArea& Area);
    // Recognises the recognition area of Area on Picture, whose pixel (0, 0)
    // is the screen pixel Origin, with the set of masks Use: the strict ones at
    // a fixed point, the found ones where the board finder placed the board.
    void ReadFrom(const QImage& Picture, const QPoint& Origin, const TBoardArea& Area,
                  TMaskUse Use);
    // The screen rectangle a board found at another size is judged on: its
    // area and a margin around it.
    static QRect FoundCheckRect(const TBoardArea& Area);
    // Judges the board found at Area by the grid on Picture, the screen's
    // FoundCheckRect(Area) whose pixel (0, 0) is the screen pixel Origin, and
    // reads it there when it is found again in place; elsewhere every cell
    // reads empty, so that the board is looked for again. False when the
    // finder was cancelled: nothing is read then.
    bool ReadFoundOn(const QImage& Picture, const QPoint& Origin, const TBoardArea& Area);
    // The whole desktop with this program's own board taken off it, and its
    // windows in black; null when the grab failed. OwnBoardShown tells that
    // the board picture came back while the grab waited for the desktop.
    QImage GrabDesktop(const TCaptureHooks& Hooks, bool& OwnBoardShown);
    // The board on Screen, a picture of the desktop, read there; nothing when
    // no board is seen or the finder was cancelled.
    std::optional<TBoardArea> LocateOn(const QImage& Screen, const TCaptureHooks& Hooks);
    // FindBoard(Picture) on the worker; a cancel raises FFinderCancelled.
    std::optional<TBoardArea> FindOnWorker(const QImage& Picture);
    // The first look: the board read at Area, or found on the screen when
    // none reads there and Locate is set (Found). False when a grab failed,
    // the finder was cancelled or no board is anywhere.
    bool FirstLook(bool Locate, const TCaptureHooks& Hooks, TBoardArea& Area, bool& Found);

    QImage FLastGrab;
    bool FLastGrabAtOurScale = true;
    // The area of the last board found at a size other than ours, kept while
    // its corner is the capture point so that the capture reads it at its size.
    std::optional<TBoardArea> FFoundArea;
    QString FGrabError;
    QString FGrabWarning;
    // Raised by the grabber when a grab waited for the desktop.
    bool FDesktopWaited = false;
    TBoardLocator FLocator;
    // Raised when the finder was cancelled during the capture running now.
    bool FFinderCancelled = false;
    TSearchRunner FSearch;
};
