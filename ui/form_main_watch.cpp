// Following the game: the check box "Следить за игрой" (made with the other
// controls) bound to the watch setting, and what the session's watcher asks
// of the window: when it must wait, how a capture is made and shown, and why
// watching stopped.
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

void TFormMain::StartWatchFromSettings() {
    Ui.EditWatch->setChecked(Options().Watch);
    if (Options().Watch) FSession->StartWatch();
}

void TFormMain::EditWatchClick() {
    Options().Watch = Ui.EditWatch->isChecked();
    if (Options().Watch) {
        // A note from a watch that stopped before is old news.
        ShowCaptureNote({}, false);
        FSession->StartWatch();
    } else {
        FSession->StopWatch();
    }
}
