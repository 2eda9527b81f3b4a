// Engine benchmarks: one evaluation, all swaps of a board, and full searches.
//   build/bench/engine_bench --benchmark_repetitions=9 --benchmark_report_aggregates_only=true
#include "engine/exchange_combo.h"
#include "engine/result_tree.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <random>
#include <vector>

namespace {

TBoardCells RandomFullBoard(std::mt19937& Rng) {
    TBoardCells cells{};
    for (TCell& cell : cells)
        cell = TCell{TGemKind(std::uniform_int_distribution<int>(1, 4)(Rng)), 1};
    return cells;
}

bool HasLine(const TBoardCells& Cells) {
    TTable table;
    table.Cells = Cells;
    TGains wave;
    return table.FindAndRemoveLines(wave);
}

// Full random boards without lines, the kind of position the search starts from.
std::vector<TBoardCells> Boards(size_t Count, unsigned Seed) {
    std::mt19937 rng(Seed);
    std::vector<TBoardCells> boards;
    while (boards.size() < Count) {
        const TBoardCells cells = RandomFullBoard(rng);
        if (!HasLine(cells)) boards.push_back(cells);
    }
    return boards;
}

// The swapped boards of every productive swap of the boards.
std::vector<TBoardCells> ProductiveSwaps(const std::vector<TBoardCells>& Boards) {
    std::vector<TBoardCells> swapped;
    for (const TBoardCells& board : Boards) {
        TTable table;
        table.Cells = board;
        TExchangeCombo combo(table);
        for (int c = 1; c <= BoardSize; ++c)
            for (int r = 1; r <= BoardSize; ++r)
                for (bool vertical : {true, false}) {
                    if ((vertical && r == 1) || (!vertical && c == 1)) continue;
                    const TCellPos pos = CellPos(uint8_t(c), uint8_t(r));
                    TBoardCells cells;
                    combo.MakeExchange(pos,
                                       vertical ? CellPos(uint8_t(c), uint8_t(r - 1))
                                                : CellPos(uint8_t(c - 1), uint8_t(r)),
                                       cells);
                    if (HasLine(cells)) swapped.push_back(cells);
                }
    }
    return swapped;
}

void BM_EvaluateProductiveSwap(benchmark::State& State) {
    const auto swapped = ProductiveSwaps(Boards(200, 1));
    size_t i = 0;
    for (auto _ : State) {
        TBoardCells cells = swapped[i++ % swapped.size()];
        TGains gains;
        benchmark::DoNotOptimize(EvaluateBoard(cells, gains, false));
        benchmark::DoNotOptimize(cells);
    }
    State.SetItemsProcessed(State.iterations());
}
BENCHMARK(BM_EvaluateProductiveSwap);

// All 60 swaps of a full board, as the swap generator tries them.
void BM_EvaluateAllSwaps(benchmark::State& State) {
    const auto boards = Boards(200, 2);
    size_t i = 0;
    uint64_t evaluations = 0;
    for (auto _ : State) {
        TTable table;
        table.Cells = boards[i++ % boards.size()];
        TExchangeCombo combo(table);
        combo.Search();
        evaluations += combo.Evaluations;
    }
    State.SetItemsProcessed(int64_t(evaluations));
}
BENCHMARK(BM_EvaluateAllSwaps);

// A full search as the window's restart runs it, on line-free full board
// number range(1); range(0) is the depth.
void Search(benchmark::State& State, TMoveKinds Kinds) {
    const TBoardCells board = Boards(8, 3)[size_t(State.range(1))];
    TSearchConfig config;
    config.Combos = Kinds;
    config.Points = TPoints{10, 10, 10, 20, 200};
    for (auto _ : State) {
        TResultTree tree;
        tree.GetConfig = [&config] { return config; };
        tree.RestartSearch(board, int32_t(State.range(0)));
        State.counters["results"] = tree.ResultCount();
        State.counters["evaluations"] = double(tree.Evaluations);
        // Record, node and placeholder in use; and what the block storage holds.
        const double n = std::max<uint32_t>(tree.ResultCount(), 1);
        State.counters["used/result"] = double(tree.UsedBytes()) / n;
        State.counters["held/result"] = double(tree.Bytes()) / n;
    }
}

void BM_SearchAllKinds(benchmark::State& State) {
    Search(State, 0x1F);
}
void BM_SearchSwapsOnly(benchmark::State& State) {
    Search(State, MoveKindBit(mkExchange));
}
BENCHMARK(BM_SearchAllKinds)->ArgsProduct({{4}, {0, 1, 2, 3}})->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SearchSwapsOnly)->ArgsProduct({{4}, {0, 1, 2, 3}})->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
