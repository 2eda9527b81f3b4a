// The main window's view of the background search: its progress and its end
// in the status line, and its cancel by Escape.
#include "capture/capture_controller.h"
#include "ui/form_main.h"

#include <QKeySequence>
#include <QLabel>
#include <QShortcut>

void TFormMain::BindSearch() {
    FSession->OnSearchProgress = [this](const TSearchRunner::TProgress& P) {
        ShowStatus(
            tr("Поиск: %1 из %2 ходов, найдено %3").arg(P.RootDone).arg(P.RootTotal).arg(P.Filed));
    };
    FSession->OnSearchFinished = [this](const TSearchOutcome& Outcome) {
        if (Outcome.End == TSearchEnd::Cut)
            ShowStatus(
                tr("Не хватило памяти: дерево обрезано на глубине %1").arg(Outcome.CutDepth));
        else
            ShowStatus({});
    };
    auto* escape = new QShortcut(QKeySequence(Qt::Key_Escape), this);
    QObject::connect(escape, &QShortcut::activated, this, [this] { CancelSearch(); });
}

void TFormMain::CancelSearch() {
    if (!FSession->CancelSearch()) return;
    ShowStatus(tr("Поиск прерван"));
}

bool TFormMain::SearchRunning() const {
    return FSession->SearchRunning();
}

void TFormMain::ShowStatus(const QString& Text) {
    Ui.LabelStatus->setText(Text);
}
