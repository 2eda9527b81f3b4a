// The main window's capture bar: the capture button ("Захват !"), the counters
// strip under it, "Новый", and the capture note, which the window lays out
// under the tree and the settings. It makes these controls into the window's
// Ui struct, draws the counters and words what the capture command tells; the
// command itself, run by the button, is the window's (form_main_capture.cpp).
#pragma once

#include "engine/board.h"
#include "session/capture_report.h"
#include "ui/form_main_controls.h"

#include <QCoreApplication>
#include <QWidget>

class TzbxGraphics;

class TCaptureBar : public QWidget {
    // The texts are the window's.
    Q_DECLARE_TR_FUNCTIONS(TFormMain)

public:
    // The note is made a child of Form, whose layout places it.
    TCaptureBar(QWidget& Form, TFormMainControls& Controls);

    // Shows Line in the capture note (in red when Error), or hides the note
    // when Line is empty.
    void ShowCaptureNote(const QString& Line, bool Error);
    // Words a capture's report: its notes in a line, red for a failure.
    void ShowCaptureReport(const TCaptureReport& Report);
    // The button counts the positions a capture-point search has tried.
    void ShowPointsTried(int Tried);
    // After a capture-point search: "Новый" off and the button's caption back.
    void EndPointSearch();
    // The counters of Cells in the strip under the button.
    void DrawCounters(const TzbxGraphics& Graphics, const TBoardCells& Cells);
    // Remakes the strip at the screen's scale, showing what it showed; false
    // when it already fitted.
    bool FitCountersToScreen();

private:
    void CreateControls(QWidget& Form);
    void LayOutControls();

    TFormMainControls& Ui;
};
