// Following the game: what the session's watcher asks of the window (when it
// must wait, how a capture is made and shown) and why watching stopped. The
// check box "Следить за игрой" is the settings panel's.
#include "settings/options.h"
#include "ui/form_main.h"

#include <QApplication>
#include <QCheckBox>

bool TFormMain::WatchBusy() const {
    // A menu open over the board (a correction on its way) counts as a dialog.
    return CaptureRunning() || FClosing || QApplication::activeModalWidget() ||
           QApplication::activePopupWidget();
}

std::optional<TCaptureReport> TFormMain::WatchCapture(bool Locate) {
    return Capture(Locate, true);
}

void TFormMain::WatchStopped(const QString& Why) {
    Ui.EditWatch->setChecked(false);
    Options().Watch = false;
    ShowCaptureNote(tr("Слежение за игрой выключено: ") + Why, true);
}
