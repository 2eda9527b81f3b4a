// The selected move's frames on the game's own board: a window over the
// game's board that stays above it, takes no input (clicks and keys go to the
// game) and covers nothing but the frames, with or without a compositor (its
// shape is the frames' pixels). It shows while it holds a move and is not
// concealed for a grab; it is hidden otherwise.
#pragma once

#include "engine/board.h"
#include "recognition/board_finder.h"

#include <QImage>
#include <QRect>
#include <QRegion>
#include <QTimer>
#include <QWidget>

class TGameHintWindow : public QWidget {
public:
    // Frame is the move marker of the board picture, drawn at our scale.
    explicit TGameHintWindow(const QImage& Frame);

    // Frames the cells Pos1 and Pos2 (0: none) of the game's board lying at
    // Area (screen pixels), at its scale, Pos1's frame above. Without a cell
    // it holds no move.
    void ShowMove(const TBoardArea& Area, TCellPos Pos1, TCellPos Pos2);
    // Holds no move from now on.
    void ClearMove();
    bool HoldsMove() const { return !FShape.isEmpty(); }
    // Takes the frames off the screen (true) for a grab, or puts back (false)
    // what it holds. True when the frames were on the screen and are taken off.
    bool Conceal(bool Value);

    // The screen pixels the frame over cell Pos covers on a board at Area.
    static QRect FrameRect(const TBoardArea& Area, TCellPos Pos, QSize Frame);
    // The screen pixels the frames cover while shown; empty otherwise.
    QRegion ScreenRegion() const;

protected:
    void paintEvent(QPaintEvent* Event) override;

private:
    // Shows what it holds where it goes, or hides.
    void Present();
    // Where the pointer stops at the window (Xwayland), the pointer reaching
    // the frames is the user going for the game's cell: the frames step
    // aside until the next move or grab.
    void CheckPointer();

    QImage FFrame;
    // The frames at the board's scale, opaque inside the shape; where they go
    // (screen pixels); the shape in the picture's pixels.
    QImage FPicture;
    QRect FPlace;
    QRegion FShape;
    bool FConcealed = false;
    bool FSteppedAside = false;
    QTimer FPointerCheck;
};
