// zarbix-cli analyze: searches a board like the window's restart does (the
// user to move at the top) and prints the ranked tree as JSON or text, or one
// line of search statistics. The search runs on all cores unless told
// otherwise and stops filing at a memory limit, saying so on standard error.
#include "cli/analyze_args.h"
#include "cli/commands.h"
#include "cli/tree_report.h"
#include "cli/tree_stats.h"
#include "engine/board_text.h"
#include "engine/result_tree.h"
#include "settings/memory_limit.h"
#include "settings/options.h"
#include "settings/search_config.h"

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>

namespace {

// The command line's choices stand in for those of the settings file.
void ApplyArgs(const TAnalyzeArgs& A, TzbxOptions& Options) {
    if (A.Kinds) Options.SetCombos(*A.Kinds);
    if (A.Blood) Options.SetDisplay(TShowItems(Options.Display | ShowItemBit(siBlood)));
    if (A.Points) {
        Options.SetRedPoints(A.Points->Red);
        Options.SetBluePoints(A.Points->Blue);
        Options.SetGreenPoints(A.Points->Green);
        Options.SetSkullPoints(A.Points->Skull);
        Options.SetTurnPoints(A.Points->Turn);
    }
    if (A.Depth) Options.SetLevel(*A.Depth);
}

bool WriteAll(const std::string& Text) {
    return std::fwrite(Text.data(), 1, Text.size(), stdout) == Text.size() &&
           std::fflush(stdout) == 0 && !std::ferror(stdout);
}

} // namespace

int RunAnalyze(const TArgs& Args) {
    TAnalyzeArgs a;
    const std::string parseError = ParseAnalyzeArgs(Args, a); // sets a.Help
    const std::string usage = AnalyzeUsage();
    if (const auto done = StartCommand("analyze", parseError, a.Help, usage.c_str(), a.Data))
        return *done;
    std::error_code ec;
    if (a.Config && !std::filesystem::is_regular_file(*a.Config, ec))
        return BadInput("analyze", "settings file \"" + *a.Config + "\" does not exist");

    TBoardCells board;
    std::string error;
    if (!ReadBoardFile(a.Board.value_or("-"), board, error)) return BadInput("analyze", error);

    TzbxOptions options =
        a.Config ? TzbxOptions(*a.Config) : TzbxOptions(DataPaths(a.Data.value_or("")));
    options.Load();
    ApplyArgs(a, options);

    TResultTree tree;
    TSearchControl control;
    control.Threads = a.Threads;
    control.ByteLimit = MemoryLimitBytes(a.MemoryLimitMiB ? int64_t(*a.MemoryLimitMiB) : 0);
    const auto start = std::chrono::steady_clock::now();
    const TSearchOutcome outcome =
        tree.BuildTree(board, options.Level, MakeSearchConfig(options), control);
    const double ms =
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();

    if (outcome.End == TSearchEnd::Cut)
        std::fprintf(stderr,
                     "zarbix-cli analyze: the memory limit cut the tree at depth %d: "
                     "complete above it, partial on it, nothing below\n",
                     int(outcome.CutDepth));
    const bool written = a.Stats  ? WriteAll(SearchStatsJson(tree, outcome, ms))
                         : a.Json ? WriteTreeJson(tree, options.Level, stdout)
                                  : WriteTreeText(tree, stdout);
    if (!written) {
        std::fprintf(stderr, "zarbix-cli analyze: cannot write the output\n");
        return ExitFailure;
    }
    return ExitOk;
}
