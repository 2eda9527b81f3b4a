// Follows the game's board on the screen: looks at the capture area a few
// times a second through a TScreenWatch and, when the picture there differs
// from the one last read and then stands still, has its owner capture as the
// capture command does. Looks are compared as pictures, so an unchanged board
// costs a grab and a comparison and is never recognised again. Runs on the
// thread that started it, from its event loop.
#pragma once

#include "platform/screen_watch.h"

#include <QElapsedTimer>
#include <QImage>
#include <QRegion>
#include <QString>
#include <QTimer>

#include <cstdint>
#include <functional>
#include <memory>

// What a capture the watcher asked for saw.
enum class TWatchSight : uint8_t {
    Board,   // a board was read (shown when it differs from the last reading)
    NoBoard, // no board at the capture point nor anywhere on the screen
    Failed,  // the screen could not be read
    // The capture was cancelled while it looked for the board (a capture of
    // the user's takes its place): the looks go on as after a board.
    Cancelled,
};

class TGameWatch {
public:
    // How often the capture area is looked at while nothing moves: five times
    // a second finds a new board soon enough, and a look (a grab of about
    // 320 x 320 pixels and a comparison) costs about a millisecond on X11.
    static constexpr int LookIntervalMs = 200;
    // How often a capture is tried while no board is at the capture point nor
    // anywhere on the screen, or the screen cannot be read: each try may
    // search the whole desktop, which takes far longer than a look.
    static constexpr int RetryIntervalMs = 3000;

    // What the watcher asks of its owner; Area and Capture are required.
    struct THooks {
        // The area a capture reads now (screen pixels, Right and Bottom
        // exclusive): the recognition square at the capture point, or the
        // board found at another size.
        std::function<TRect32()> Area;
        // The at-rest rule of the settings: two looks RestCheckMs apart that
        // agree; a picture still changing after RestLimitMs is read as it is.
        std::function<int()> RestCheckMs;
        std::function<int()> RestLimitMs;
        // True while the watcher must not read: a capture of the user's or a
        // capture-point search runs, or a dialog of ours is open.
        std::function<bool()> Busy;
        // Captures as the capture command does, looking for the board on the
        // whole screen when none is at the capture point.
        std::function<TWatchSight()> Capture;
        // Looking began (the watch's restore token is known now).
        std::function<void()> Started;
        // Watching could not start, or stopped for good; Why says why.
        std::function<void(const QString& Why)> Stopped;
        // Screen pixels the looks leave out, as they are now: windows of ours
        // over the game's board (the move's frames), which come and go while
        // the board stays.
        std::function<QRegion()> LeftOut;
        // The picture began to change; it is read once it stands still.
        std::function<void()> Moved;
    };

    explicit TGameWatch(THooks Hooks);
    ~TGameWatch();
    TGameWatch(const TGameWatch&) = delete;
    TGameWatch& operator=(const TGameWatch&) = delete;

    // Starts watching through Watch, which may first ask the user; Started
    // or Stopped tells how that went. A watch running before is stopped.
    void Start(std::unique_ptr<TScreenWatch> Watch);
    // Stops watching and lets the watch go (from within the watch's own
    // callbacks, at the next Start, Step or Stop).
    void Stop();
    // True from a successful start until Stop or the pictures' end.
    bool Running() const { return FRunning; }
    // The restore token of the running watch; empty when there is none.
    std::string RestoreToken() const;
    // The running watch where its looks should serve the captures it asks
    // for (TScreenWatch::ServesCaptures); none otherwise. It stays alive until
    // the capture that Capture runs has returned.
    TScreenWatch* CaptureSource() const;

    // Takes the capture area's picture as the one the board was read from:
    // called after every capture, so that only a change after it is read.
    void Settle();

    // One look at time Now (milliseconds on any steady clock): compares,
    // captures when due, and gives the milliseconds until the next look
    // (negative: none, watching stopped). The timer calls it; tests may too.
    int Step(int64_t Now);

private:
    void Ended(const QString& Why);
    void Schedule(int Ms);

    THooks FHooks;
    std::unique_ptr<TScreenWatch> FWatch;
    // A watch stopped from within its own callbacks, let go later.
    std::unique_ptr<TScreenWatch> FRetired;
    // Raised while the watch's callbacks run.
    bool FInCallback = false;
    // Raised while the capture it asked for runs.
    bool FCapturing = false;
    bool FRunning = false;
    QTimer FTimer;
    QElapsedTimer FClock;

    // The area looked at, and its picture when the board was last read
    // (null: none yet, so the first picture that stands still is read).
    TRect32 FArea;
    QImage FSettled;
    // While the picture differs from FSettled: the last look and since when
    // it has been changing.
    bool FMoving = false;
    QImage FLast;
    int64_t FMovingSince = 0;
    // While the last capture saw no board or could not read the screen: when
    // it was made. Captures are retried only every RetryIntervalMs then.
    bool FWaiting = false;
    int64_t FWaitingSince = 0;
};
