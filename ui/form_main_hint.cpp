// The main window's move on the game's own board: the frames of the board
// picture's markers repeated over the game's board (TGameHintWindow), while
// "Показывать ход на поле игры" is checked. The hint follows the markers
// (a click on a row, a replay, a new search, a click on a marker), is taken
// off the screen for every grab, and after a capture the best move is
// selected so that it shows at once.
#include "graphics/board_geometry.h"
#include "graphics/graphics.h"
#include "settings/options.h"
#include "ui/form_main.h"
#include "ui/game_hint_window.h"
#include "ui/picture_box.h"
#include "ui/result_tree_model.h"

#include <QCheckBox>
#include <QEvent>
#include <QGuiApplication>
#include <QTreeView>

namespace {

// How long the game gets to repaint the cells the hint covered before a grab:
// without a compositor the screen keeps the hint's pixels until the game has
// drawn its own there again.
constexpr int HintRepaintMs = 100;

} // namespace

// Follows the markers: whatever shows, hides or moves one shows the hint anew.
class TFormMain::TMarkerWatch : public QObject {
public:
    explicit TMarkerWatch(TFormMain& Form) : QObject(&Form), FForm(Form) {}

protected:
    bool eventFilter(QObject* Watched, QEvent* Event) override {
        const QEvent::Type type = Event->type();
        if (type == QEvent::Show || type == QEvent::Hide || type == QEvent::Move)
            FForm.UpdateGameHint();
        return QObject::eventFilter(Watched, Event);
    }

private:
    TFormMain& FForm;
};

bool TFormMain::GameHintPossible() {
    // Only an X client may place a window over another program's; under
    // Xwayland (an X client too) the compositor shows the X windows' stacking.
    return QGuiApplication::platformName() == QLatin1String("xcb");
}

void TFormMain::CreateGameHint() {
    FGameHint = std::make_unique<TGameHintWindow>(Graphics().FAim);
    FMarkerWatch = new TMarkerWatch(*this);
    Ui.ImageP1->installEventFilter(FMarkerWatch);
    Ui.ImageP2->installEventFilter(FMarkerWatch);
}

// Watching looks past the frames, and takes them off once the game's board
// begins to change: they belong to the board that was.
QRegion TFormMain::WatchLeftOut() const {
    return FGameHint->ScreenRegion();
}

void TFormMain::GameBoardChanged() {
    FGameHint->ClearMove();
}

void TFormMain::SelectBestMove() {
    // Only where the move shows on the game's board.
    if (!Options().GameHint || FSession->Tree().RootCount == 0) return;
    Ui.TreeView->setCurrentIndex(FTreeModel->index(0, 0));
    TreeViewClick();
}

void TFormMain::UpdateGameHint() {
    if (!FGameHint) return;
    if (!Options().GameHint || !GameHintPossible()) {
        FGameHint->ClearMove();
        return;
    }
    // The markers' cells, back from where PlaceMarker put them.
    const auto cell = [this](const TPictureBox* Marker) -> TCellPos {
        if (Marker->isHidden()) return 0;
        const int x = Marker->x() - Ui.Image->x() - MarkerLeft(1);
        const int y = Marker->y() - Ui.Image->y() - MarkerTop(1);
        return CellPos(uint8_t(x / CellPitch + 1), uint8_t(y / CellPitch + 1));
    };
    FGameHint->ShowMove(FSession->CaptureArea(), cell(Ui.ImageP1), cell(Ui.ImageP2));
}

TFormMain::TGameHintConcealed::TGameHintConcealed(TFormMain& Form) : FForm(Form) {
    if (FForm.FGameHint && FForm.FGameHint->Conceal(true)) FForm.SettleScreen(HintRepaintMs);
}

TFormMain::TGameHintConcealed::~TGameHintConcealed() {
    if (!FForm.FGameHint) return;
    FForm.FGameHint->Conceal(false);
    // Frames taken off for a change that read as the same board come back.
    FForm.UpdateGameHint();
}
