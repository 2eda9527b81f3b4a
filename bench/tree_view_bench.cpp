// The tree view over a depth-6 search: what the user waits for after a search,
// when opening the node with the most children, and when the tree is cleared.
// The search itself is not timed. Runs on the offscreen platform unless
// QT_QPA_PLATFORM says otherwise.
#include "engine/board_text.h"
#include "graphics/graphics.h"
#include "ui/result_tree_model.h"
#include "ui/result_tree_view.h"

#include <QApplication>
#include <QTreeView>

#include <benchmark/benchmark.h>

#include <fstream>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

constexpr int32_t Depth = 6;
const char* const BoardFile = ZARBIX_SOURCE_DIR "/bench/boards/full-a.txt";

TBoardCells LoadBoard() {
    std::ifstream in(BoardFile);
    TBoardCells cells{};
    std::string error;
    if (!ParseBoardText(in, cells, error)) throw std::runtime_error(error);
    return cells;
}

// The window's tree: every move kind, the default weights, a view of the
// window's size with the program's pictures.
struct TTreeWindow {
    TResultTree Tree;
    TzbxGraphics Graphics{ZARBIX_SOURCE_DIR "/data"};
    TResultTreeModel Model{Tree};
    QTreeView View;
    TBoardCells Board = LoadBoard();

    TTreeWindow() {
        TSearchConfig config;
        config.Combos = 0x1F;
        config.Points = {10, 10, 10, 20, 200};
        Tree.SetConfig(config);
        SetupResultTreeView(View, Model, Graphics);
        View.resize(282, 289);
        View.show();
    }
    void Search() {
        Tree.RestartSearch(Board, Depth);
        Paint();
    }
    void EnsureSearched() {
        if (Tree.ResultCount() == 0) Search();
    }
    // Lays the view out and paints it, as a screen update would.
    void Paint() { (void)View.grab(); }

    // The result node with the most children.
    TNodeRef BiggestNode() const {
        TNodeRef best = TResultTree::NoNode;
        int most = -1;
        std::vector<TNodeRef> stack{TResultTree::NoNode};
        while (!stack.empty()) {
            const TNodeRef n = stack.back();
            stack.pop_back();
            const int count = Tree.ChildCount(n);
            for (int row = 0; row < count; ++row) stack.push_back(Tree.Child(n, row));
            if (n != TResultTree::NoNode && count > most) {
                best = n;
                most = count;
            }
        }
        return best;
    }
};

TTreeWindow& Window() {
    static TTreeWindow window;
    return window;
}

// The model reset a new search ends with, and the paint after it, over a tree
// already filled (the search is not timed).
void BM_ResetAndFirstPaint(benchmark::State& State) {
    TTreeWindow& w = Window();
    w.EnsureSearched();
    State.counters["results"] = w.Tree.ResultCount();
    State.counters["rootRows"] = w.Model.rowCount();
    for (auto _ : State) {
        w.Tree.Listener.BeginReset();
        w.Tree.Listener.EndReset();
        w.Paint();
    }
}

// Opening the node with the most children, scrolled into view, and the paint.
void BM_ExpandBiggestNode(benchmark::State& State) {
    TTreeWindow& w = Window();
    w.EnsureSearched();
    const TNodeRef node = w.BiggestNode();
    State.counters["children"] = w.Tree.ChildCount(node);
    for (auto _ : State) {
        State.PauseTiming();
        // The view forgets everything; the node's ancestors are opened again.
        w.Tree.Listener.BeginReset();
        w.Tree.Listener.EndReset();
        std::vector<TNodeRef> chain;
        for (TNodeRef n = w.Tree.ParentOf(node); n != TResultTree::NoNode; n = w.Tree.ParentOf(n))
            chain.push_back(n);
        for (auto it = chain.rbegin(); it != chain.rend(); ++it)
            w.View.expand(w.Model.IndexOf(*it));
        w.Paint();
        const QModelIndex index = w.Model.IndexOf(node);
        State.ResumeTiming();

        w.View.expand(index);
        w.View.scrollTo(index, QAbstractItemView::PositionAtTop);
        w.Paint();
    }
}

// Clearing a depth-6 tree shown in the view, and the paint of the empty view.
void BM_ClearTree(benchmark::State& State) {
    TTreeWindow& w = Window();
    for (auto _ : State) {
        State.PauseTiming();
        w.Search();
        State.counters["results"] = w.Tree.ResultCount();
        State.ResumeTiming();

        w.Tree.ClearResults();
        w.Paint();
    }
}

} // namespace

BENCHMARK(BM_ResetAndFirstPaint)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ExpandBiggestNode)->Unit(benchmark::kMillisecond);
// Each run searches first (seconds): one clear per run.
BENCHMARK(BM_ClearTree)->Unit(benchmark::kMillisecond)->Iterations(1);

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
