// Engine benchmarks: one evaluation, all swaps of a board, and full searches.
//   build/bench/engine_bench --benchmark_repetitions=9 --benchmark_report_aggregates_only=true
// The threaded search and its cancel, side by side with interleaved repetitions:
//   build/bench/engine_bench --benchmark_filter='BuildTree|Cancel' --benchmark_repetitions=5
//       --benchmark_enable_random_interleaving=true --benchmark_report_aggregates_only=true
#include "engine/board_text.h"
#include "engine/exchange_combo.h"
#include "engine/result_tree.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <random>
#include <stdexcept>
#include <string>
#include <thread>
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
        tree.SetConfig(config);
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

// The boards of bench/boards/, full-a, full-b and full-c.
TBoardCells BenchBoard(int64_t Index) {
    const std::string path =
        std::string(ZARBIX_SOURCE_DIR "/bench/boards/full-") + char('a' + Index) + ".txt";
    TBoardCells cells{};
    std::string error;
    if (!ReadBoardFile(path, cells, error)) throw std::runtime_error(error);
    return cells;
}

TSearchConfig AllKindsConfig() {
    TSearchConfig config;
    config.Combos = 0x1F;
    config.Points = TPoints{10, 10, 10, 20, 200};
    return config;
}

using TClock = std::chrono::steady_clock;

double Seconds(TClock::time_point From, TClock::time_point To) {
    return std::chrono::duration<double>(To - From).count();
}

// BuildTree to depth range(0), all five kinds, on bench board range(1), on
// range(2) threads; wall time of the search alone.
void BM_BuildTree(benchmark::State& State) {
    const TBoardCells board = BenchBoard(State.range(1));
    const TSearchConfig config = AllKindsConfig();
    for (auto _ : State) {
        TResultTree tree;
        TSearchControl control;
        control.Threads = unsigned(State.range(2));
        const auto start = TClock::now();
        const TSearchOutcome outcome =
            tree.BuildTree(board, int32_t(State.range(0)), config, control);
        State.SetIterationTime(Seconds(start, TClock::now()));
        State.counters["results"] = tree.ResultCount();
        State.counters["threads"] = outcome.Threads;
    }
}
BENCHMARK(BM_BuildTree)
    ->ArgNames({"depth", "board", "threads"})
    ->ArgsProduct({{7}, {0, 1, 2}, {1, 2}})
    ->Iterations(1)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

// From setting Cancel to BuildTree's return, on a depth-8 search of bench
// board 0 cancelled range(0) ms after it started, on range(1) threads.
void BM_CancelLatency(benchmark::State& State) {
    const TBoardCells board = BenchBoard(0);
    const TSearchConfig config = AllKindsConfig();
    for (auto _ : State) {
        TResultTree tree;
        TSearchControl control;
        control.Threads = unsigned(State.range(1));
        TClock::time_point returned;
        TSearchOutcome outcome;
        std::thread search([&] {
            outcome = tree.BuildTree(board, 8, config, control);
            returned = TClock::now();
        });
        std::this_thread::sleep_for(std::chrono::milliseconds(State.range(0)));
        const auto cancelled = TClock::now();
        control.Cancel.store(true);
        search.join();
        if (outcome.End != TSearchEnd::Cancelled)
            State.SkipWithError("the search was not cancelled");
        State.SetIterationTime(Seconds(cancelled, returned));
        State.counters["filed"] = double(control.Filed.load());
    }
}
BENCHMARK(BM_CancelLatency)
    ->ArgNames({"after_ms", "threads"})
    ->ArgsProduct({{20, 300, 1000, 3000}, {1, 2}})
    ->Iterations(3)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->ComputeStatistics("max", [](const std::vector<double>& V) {
        return *std::max_element(V.begin(), V.end());
    });

} // namespace

BENCHMARK_MAIN();
