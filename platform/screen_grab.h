// Copies a rectangle of the screen, as displayed, into a new picture. The way
// of grabbing depends on the desktop session and is chosen at run time
// (CreateScreenGrabber in platform/platform.h).
#pragma once

#include "settings/rect.h"

#include <QImage>
#include <QString>

#include <functional>

// What a grab gives: the picture, or one line saying why there is none.
struct TGrabResult {
    QImage Picture; // Format_RGB32; null when the grab failed
    QString Error;  // what is missing and how to get it; empty on success
    // Something the user should know although the grab worked (the desktop's
    // picture file left behind); empty when all went well.
    QString Warning = {};

    bool Ok() const { return !Picture.isNull(); }
};

class TScreenGrabber {
public:
    virtual ~TScreenGrabber() = default;

    // The picture of Rect (Left, Top, Right, Bottom in screen pixels of the
    // virtual desktop; Right and Bottom exclusive) as a Format_RGB32 picture
    // of (Right - Left) x (Bottom - Top) pixels. Everything on a monitor is
    // what it shows there, this program's windows included; parts on no
    // monitor (outside the desktop, or in a gap between monitors of different
    // sizes) are black. An empty or inverted Rect gives a null picture and no
    // error; a grab that fails gives a null picture and its reason, never a
    // black picture that would read as an empty board.
    virtual TGrabResult Grab(const TRect32& Rect) = 0;

    // True when every grab costs a picture of the whole desktop anyway (a
    // portal answers with one), so that one grab of the desktop should serve
    // every area a look needs; false where a small area is cheaper to grab.
    virtual bool GrabsWholeDesktop() const { return false; }

    // Ends a grab that is waiting for the desktop at once; it fails with the
    // reason that it was cancelled. Called from within a Grab, by whatever
    // the grab's event loop runs meanwhile (a closing window).
    virtual void CancelWait() {}

    // Told, from within Grab on the grabbing thread, when a grab has waited
    // for the desktop longer than a moment (true: the desktop may be asking
    // the user whether this program may take screenshots) and when that wait
    // ends (false). Only grabs that ask the desktop wait for it.
    std::function<void(bool Waiting)> OnDesktopWait;
};

// A failed grab: "Захват не удался: " and Why.
TGrabResult GrabFailure(const QString& Why);

// A black Format_RGB32 picture of Rect's size, to copy what the screen shows
// into. Null for an empty or inverted Rect, or one too large to hold.
QImage BlackPicture(const TRect32& Rect);

// Rect of Screen, a picture of the whole desktop whose pixel (0, 0) is the
// desktop's (Origin); the parts outside Screen are black.
QImage CutPicture(const QImage& Screen, const QPoint& Origin, const TRect32& Rect);

// The grab of this session's grabber (see TScreenGrabber::Grab).
TGrabResult GrabScreen(const TRect32& Rect);
