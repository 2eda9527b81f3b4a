// Pictures of the screen taken again and again, cheaply, for following the
// game: the X11 grab where the program may read the screen itself, the
// desktop's screen-cast stream on Wayland, where a screenshot per look would
// cost seconds. Chosen at run time (CreateScreenWatch in platform/platform.h).
#pragma once

#include "platform/screen_grab.h"

#include <QString>

#include <functional>
#include <memory>
#include <string>

class TScreenWatch {
public:
    virtual ~TScreenWatch() = default;

    // Gets the pictures going; the desktop may ask the user first. Done is
    // told once, on the calling thread: with an empty Why when looking can
    // begin, otherwise with one line saying why watching is not possible
    // (the desktop offers no screen cast, the user declined, ...).
    virtual void Start(std::function<void(const QString& Why)> Done) = 0;

    // The newest picture of Rect as TScreenGrabber::Grab gives it (screen
    // pixels of the virtual desktop, Right and Bottom exclusive, Format_RGB32);
    // a null picture with its reason before the first picture has come or
    // after the pictures ended.
    virtual TGrabResult Look(const TRect32& Rect) = 0;

    // Told once, on the thread that called Start, when the pictures stop for
    // good (the user stopped sharing the screen, the compositor went away),
    // with one line saying so. Looks fail from then on.
    std::function<void(const QString& Why)> OnEnded;

    // What lets the next Start skip the user's choice of screen, to be kept
    // in the user's settings; empty where there is none. Known once Start
    // has succeeded.
    virtual std::string RestoreToken() const { return {}; }

    // True where a look costs far less than a grab of the screen grabber (a
    // stream's newest frame against the portal's request, which takes a
    // second and may flash the screen): the captures that watching asks for
    // then read through the looks.
    virtual bool ServesCaptures() const { return false; }
};

// Looks through a screen grabber: each look is a grab (X11, where one costs
// about a millisecond for the board's area).
std::unique_ptr<TScreenWatch> MakeGrabberWatch(std::unique_ptr<TScreenGrabber> Grabber);

// A watch that never starts, saying Why.
std::unique_ptr<TScreenWatch> MakeUnavailableWatch(const QString& Why);
