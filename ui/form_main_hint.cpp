// The main window's move on the game's own board: the frames of the board
// picture's markers repeated over the game's board (TGameHintWindow), while
// "Показывать ход на поле игры" is checked. The hint follows the markers
// (a click on a row, a replay, a new search, a click on a marker), is taken
// off the screen for every grab, and after a capture the best move is
// selected so that it shows at once.
#include "graphics/graphics.h"
#include "settings/options.h"
#include "ui/form_main.h"
#include "ui/game_hint_window.h"

#include <QGuiApplication>

namespace {

// How long the game gets to repaint the cells the hint covered before a grab:
// without a compositor the screen keeps the hint's pixels until the game has
// drawn its own there again.
constexpr int HintRepaintMs = 100;

} // namespace

bool TFormMain::GameHintPossible() {
    // Only an X client may place a window over another program's; under
    // Xwayland (an X client too) the compositor shows the X windows' stacking.
    return QGuiApplication::platformName() == QLatin1String("xcb");
}

void TFormMain::CreateGameHint() {
    // It follows the markers from now on (MarkersChanged).
    FGameHint = std::make_unique<TGameHintWindow>(Graphics().FAim);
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
    if (Options().GameHint) FTree->SelectBestMove();
}

void TFormMain::UpdateGameHint() {
    if (!FGameHint) return;
    if (!Options().GameHint || !GameHintPossible()) {
        FGameHint->ClearMove();
        return;
    }
    const auto [first, second] = FBoard->MarkedCells();
    FGameHint->ShowMove(FSession->CaptureArea(), first, second);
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
