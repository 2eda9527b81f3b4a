// The main window's board panel: the board picture, the move markers over it
// and the cell menu. It draws the boards its window hands it (a capture, the
// position of a clicked result, a replay's step) at the screen's scale, frames
// the cells a move uses, and edits a cell of the session's board from the cell
// menu; what the window must do around that it hears through a
// TBoardPanelListener.
#pragma once

#include "engine/board.h"
#include "graphics/board_geometry.h"
#include "ui/form_main_controls.h"

#include <QCoreApplication>
#include <QWidget>

#include <cstdint>
#include <utility>

class QAction;
class QMouseEvent;
class TGameSession;
class TImageList;

// What the board panel tells its window.
class TBoardPanelListener {
public:
    // The cell menu opens: the picture must show the window's board.
    virtual void CellMenuOpening() = 0;
    // A cell of the window's board is about to change.
    virtual void CellEditing() = 0;
    // A marker showed, hid or moved.
    virtual void MarkersChanged() = 0;

protected:
    ~TBoardPanelListener() = default;
};

class TBoardPanel : public QWidget {
    // The texts are the window's.
    Q_DECLARE_TR_FUNCTIONS(TFormMain)

public:
    // The markers are made children of Form: they frame a cell from outside
    // its picture, which at the first column and row is past the picture's
    // edge, and their places are Form's client coordinates.
    TBoardPanel(QWidget& Form, TFormMainControls& Controls, TGameSession& Session,
                const TImageList& Images, TBoardPanelListener& Listener);

    // Draws Cells on the board picture, the Unread cells marked.
    void DrawBoard(const TBoardCells& Cells, const TCellSet& Unread = {});
    // Writes Text on the board picture with its top-left corner at (X, Y).
    void DrawNote(int X, int Y, const QString& Text);
    // Remakes the picture at the screen's scale, showing what it showed;
    // false when it already fitted.
    bool FitCanvasToScreen();
    // Takes the picture off the screen (true) or puts it back.
    void ConcealPicture(bool Conceal);

    // Frames First and Second (0: no marker), ImageP1 over ImageP2.
    void ShowMarkers(TCellPos First, TCellPos Second);
    void HideMarkers();
    // The cells the shown markers frame (0 for a hidden one), ImageP1's first.
    std::pair<TCellPos, TCellPos> MarkedCells() const;

    // The cell the cell menu edits (column, row from 1); 0, 0 before any.
    QPoint EditedCell() const { return {FEditCol, FEditRow}; }

protected:
    // The markers' showing, hiding and moving, for the listener.
    bool eventFilter(QObject* Watched, QEvent* Event) override;

private:
    void CreateControls(QWidget& Form);
    void CreateCellMenu(const TImageList& Images);
    void PlaceMarker(TPictureBox* Marker, TCellPos Pos);
    // Cell editing on the board picture.
    void ImageMouseDown(QMouseEvent* Event);
    void ImageP1MouseDown(TPictureBox* Sender);
    void SetCellCount(QAction* Sender);
    void SetGemType(QAction* Sender);

    TFormMainControls& Ui;
    TGameSession& FSession;
    TBoardPanelListener& FListener;
    // The cells the markers were placed on.
    TCellPos FMarked1 = 0, FMarked2 = 0;
    // The cell last right-clicked.
    uint8_t FEditCol = 0, FEditRow = 0;
};
