// The main window's view of the background search: its start (the markers
// go), its progress and its end in the status line, the best move selected
// after a capture's search, and its cancel by Escape.
#include "settings/options.h"
#include "ui/form_main.h"
#include "ui/settings_panel.h"

#include <QKeySequence>
#include <QShortcut>

void TFormMain::CreateSearchControls() {
    auto* escape = new QShortcut(QKeySequence(Qt::Key_Escape), this);
    QObject::connect(escape, &QShortcut::activated, this, [this] { CancelSearch(); });
}

void TFormMain::SearchStarted(TSearchCause Cause) {
    FBoard->HideMarkers();
    // The search of a board a capture made ends with its best move selected;
    // one started by anything else (a cell edit, a move kind) leaves the
    // selection to the user. A capture running decides for itself.
    if (!CaptureRunning())
        FCaptureMode =
            Cause == TSearchCause::Capture ? TCaptureMode::BestToSelect : TCaptureMode::Idle;
}

void TFormMain::SearchProgress(const TSearchRunner::TProgress& P) {
    ShowStatus(
        tr("Поиск: %1 из %2 ходов, найдено %3").arg(P.RootDone).arg(P.RootTotal).arg(P.Filed));
}

void TFormMain::SearchFinished(const TSearchOutcome& Outcome) {
    if (Outcome.End == TSearchEnd::Cut)
        ShowStatus(tr("Не хватило памяти: дерево обрезано на глубине %1").arg(Outcome.CutDepth));
    else
        ShowStatus({});
    if (FCaptureMode != TCaptureMode::BestToSelect) return;
    FCaptureMode = TCaptureMode::Idle;
    SelectBestMove();
}

void TFormMain::CancelSearch() {
    if (!FSession->CancelSearch()) return;
    ShowStatus(tr("Поиск прерван"));
}

bool TFormMain::SearchRunning() const {
    return FSession->SearchRunning();
}

void TFormMain::ShowStatus(const QString& Text) {
    FSettings->ShowStatus(Text);
}
