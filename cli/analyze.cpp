// zarbix-cli analyze: searches a board like the window's restart does (the
// user to move at the top) and prints the ranked tree as JSON or text, or one
// line of search statistics. The search runs on all cores unless told
// otherwise and stops filing at a memory limit, saying so on standard error.
#include "cli/commands.h"
#include "engine/board_text.h"
#include "engine/move_kinds.h"
#include "engine/result_tree.h"
#include "settings/ini_file.h"
#include "settings/memory_limit.h"
#include "settings/options.h"

#include <sys/resource.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>

namespace {

const char* KindName(TMoveKind Kind) {
    return MoveKindInfo(Kind).CliName;
}

// The kinds' command-line names: "a,b,c" or, for messages, "a, b or c".
std::string KindNames(const char* Separator, const char* Last) {
    std::string names;
    for (const TMoveKindInfo& kind : MoveKinds)
        names += std::string(names.empty()                    ? ""
                             : kind.Kind + 1 == MoveKindCount ? Last
                                                              : Separator) +
                 kind.CliName;
    return names;
}

const char* const UsageText =
    "Usage: zarbix-cli analyze [OPTIONS] [BOARD|-]\n"
    "\n"
    "Searches every move of BOARD (a file of six rows of six cells; '-' or none\n"
    "reads standard input) and prints the ranked tree of results.\n"
    "\n"
    "  --depth N            levels to search (default: level of the settings)\n"
    "  --kinds LIST         comma-separated move kinds among\n"
    "                       %s\n"
    "                       (default: the kinds enabled in the settings)\n"
    "  --blood              turn the red-majority option on\n"
    "  --points R,B,G,S,T   points per red, blue, green, skull and extra turn\n"
    "  --config FILE        settings file (default: DIR/config.ini)\n"
    "  --data DIR           data folder (default: data/ beside the program;\n"
    "                       installed: the user's config.ini in\n"
    "                       $XDG_CONFIG_HOME/zarbix, else the shipped one)\n"
    "  --format json|text   output format (default: json)\n"
    "  --stats              print search statistics instead of the tree\n"
    "  --threads N          threads to search on (default: all cores)\n"
    "  --memory-limit MB    megabytes of tree at which the search stops filing\n"
    "                       (default: a quarter of the machine's memory, less\n"
    "                       under an address-space or control-group limit); a\n"
    "                       cut tree is complete above the depth reported on\n"
    "                       stderr; running out of memory cuts it the same way\n"
    "\n"
    "Cells: . r b g s (empty, red, blue, green, skull), optionally followed by\n"
    "the multiplier 0, 1, 3 or 5. Exit codes: 0 ok, 2 bad input, 1 other failure.\n";

struct TAnalyzeArgs {
    std::optional<int32_t> Depth;
    std::optional<TMoveKinds> Kinds;
    std::optional<TPoints> Points;
    unsigned Threads = 0; // all cores
    std::optional<size_t> MemoryLimitMiB;
    bool Blood = false, Stats = false, Json = true, Help = false;
    std::optional<std::string> Config, Data, Board;
};

std::optional<TMoveKinds> ParseKinds(const std::string& List, std::string& Error) {
    TMoveKinds kinds = 0;
    if (List.empty()) return kinds;
    for (const std::string& name : SplitCommas(List)) {
        int k = 0;
        while (k < MoveKindCount && name != KindName(TMoveKind(k))) ++k;
        if (k == MoveKindCount) {
            Error = "bad --kinds entry \"" + name + "\" (expected " + KindNames(", ", " or ") + ")";
            return std::nullopt;
        }
        kinds |= MoveKindBit(TMoveKind(k));
    }
    return kinds;
}

std::optional<TPoints> ParsePoints(const std::string& List, std::string& Error) {
    const auto parts = SplitCommas(List);
    int32_t p[5];
    for (size_t k = 0; k < 5; ++k) {
        const auto n = parts.size() == 5 ? ParseInt32(parts[k]) : std::nullopt;
        if (!n) {
            Error = "bad --points \"" + List + "\": expected five integers R,B,G,S,T";
            return std::nullopt;
        }
        p[k] = *n;
    }
    return TPoints{p[0], p[1], p[2], p[3], p[4]};
}

// A whole number from 1 to Max, or nothing.
std::optional<int32_t> ParseCount(const std::string& Text, int32_t Max) {
    const auto n = ParseInt32(Text);
    if (!n || *n < 1 || *n > Max) return std::nullopt;
    return n;
}

// Parses the arguments; returns an error message, empty on success.
std::string ParseArgs(const TArgs& Args, TAnalyzeArgs& A) {
    std::optional<std::string> depth, kinds, points, format, threads, memoryLimit;
    std::string error = ParseOptions(Args,
                                     {{"--depth", &depth},
                                      {"--kinds", &kinds},
                                      {"--points", &points},
                                      {"--config", &A.Config},
                                      {"--data", &A.Data},
                                      {"--format", &format},
                                      {"--threads", &threads},
                                      {"--memory-limit", &memoryLimit},
                                      {"--blood", nullptr, &A.Blood},
                                      {"--stats", nullptr, &A.Stats}},
                                     "BOARD", A.Board, A.Help);
    if (!error.empty()) return error;
    if (depth && !(A.Depth = ParseInt32(*depth)))
        return "bad --depth \"" + *depth + "\": not an integer";
    if (threads) {
        const auto n = ParseCount(*threads, 1024);
        if (!n) return "bad --threads \"" + *threads + "\": expected a whole number from 1 to 1024";
        A.Threads = unsigned(*n);
    }
    if (memoryLimit) {
        const auto n = ParseCount(*memoryLimit, INT32_MAX);
        if (!n) return "bad --memory-limit \"" + *memoryLimit + "\": expected megabytes above 0";
        A.MemoryLimitMiB = size_t(*n);
    }
    if (kinds && !(A.Kinds = ParseKinds(*kinds, error))) return error;
    if (points && !(A.Points = ParsePoints(*points, error))) return error;
    if (format && *format != "json" && *format != "text")
        return "bad --format \"" + *format + "\" (expected json or text)";
    A.Json = !format || *format == "json";
    return {};
}

void AppendGains(std::string& Out, const TGains& G) {
    Out += "{\"red\": " + std::to_string(G.Red) + ", \"blue\": " + std::to_string(G.Blue) +
           ", \"green\": " + std::to_string(G.Green) + ", \"skulls\": " + std::to_string(G.Skulls) +
           ", \"cascades\": " + std::to_string(G.Cascades) +
           ", \"extraTurn\": " + std::to_string(G.ExtraTurn) + "}";
}

void AppendPos(std::string& Out, TCellPos Pos) {
    if (Pos == 0)
        Out += "null";
    else
        Out += "[" + std::to_string(PosColumn(Pos)) + ", " + std::to_string(PosRow(Pos)) + "]";
}

// A report is written out in pieces of about this size while it is made, so
// that a large tree is never held in memory a second time as text.
constexpr size_t SpillBytes = size_t(64) << 10;

// Writes Out once it has grown past SpillBytes. A failed write shows in
// stdout's error flag, which WriteAll reads at the end.
void Spill(std::string& Out) {
    if (Out.size() < SpillBytes) return;
    std::fwrite(Out.data(), 1, Out.size(), stdout);
    Out.clear();
}

void AppendJsonChildren(std::string& Out, const TResultTree& Tree, TNodeRef Parent);

void AppendJsonNode(std::string& Out, const TResultTree& Tree, TNodeRef Node) {
    const TLogItem item = *Tree.Record(Node);
    Out += "{\"kind\": \"";
    Out += KindName(item.MoveKind);
    Out += "\", \"pos1\": ";
    AppendPos(Out, item.Pos1);
    Out += ", \"pos2\": ";
    AppendPos(Out, item.Pos2);
    Out += ", \"spellGains\": ";
    AppendGains(Out, item.SpellGains);
    Out += ", \"gains\": ";
    AppendGains(Out, item.Gains);
    Out += item.PlayerTurn ? ", \"playerTurn\": true" : ", \"playerTurn\": false";
    Out += ", \"score\": " + std::to_string(item.Score);
    Out += ", \"bestChildScore\": " + std::to_string(item.BestChildScore);
    Out += ", \"board\": [";
    for (int r = 1; r <= BoardSize; ++r) {
        if (r > 1) Out += ", ";
        Out += "\"" + FormatRow(item.Board, r) + "\"";
    }
    const bool unexplored = Tree.ChildCount(Node) == 1 && !Tree.Record(Tree.Child(Node, 0));
    Out += unexplored ? "], \"unexplored\": true" : "], \"unexplored\": false";
    Out += ", \"children\": ";
    AppendJsonChildren(Out, Tree, Node);
    Out += "}";
    Spill(Out);
}

void AppendJsonChildren(std::string& Out, const TResultTree& Tree, TNodeRef Parent) {
    Out += "[";
    bool first = true;
    for (int row = 0; row < Tree.ChildCount(Parent); ++row) {
        const TNodeRef child = Tree.Child(Parent, row);
        if (!Tree.Record(child)) continue;
        if (!first) Out += ", ";
        first = false;
        AppendJsonNode(Out, Tree, child);
    }
    Out += "]";
}

std::string DescribeGains(const TGains& G) {
    std::string s;
    auto add = [&](const char* Name, int N) {
        if (N) s += std::string(s.empty() ? "" : " ") + Name + " " + std::to_string(N);
    };
    add("red", G.Red);
    add("blue", G.Blue);
    add("green", G.Green);
    add("skulls", G.Skulls);
    add("cascades", G.Cascades);
    if (G.ExtraTurn) s += s.empty() ? "extra turn" : " extra turn";
    return s.empty() ? "nothing" : s;
}

std::string DescribePos(TCellPos Pos) {
    return "(" + std::to_string(PosColumn(Pos)) + "," + std::to_string(PosRow(Pos)) + ")";
}

void AppendText(std::string& Out, const TResultTree& Tree, TNodeRef Parent, int Indent) {
    for (int row = 0; row < Tree.ChildCount(Parent); ++row) {
        const TNodeRef node = Tree.Child(Parent, row);
        const auto item = Tree.Record(node);
        if (!item) continue;
        Out += std::string(size_t(Indent) * 2, ' ') + KindName(item->MoveKind);
        if (item->Pos1) Out += " " + DescribePos(item->Pos1);
        if (item->Pos2) Out += "<->" + DescribePos(item->Pos2);
        if (item->MoveKind != mkExchange) Out += "  spell: " + DescribeGains(item->SpellGains);
        Out += "  gains: " + DescribeGains(item->Gains);
        Out += "  score " + std::to_string(item->Score);
        if (item->BestChildScore)
            Out += " (best follow-up " + std::to_string(item->BestChildScore) + ")";
        Out += item->PlayerTurn ? "  you move next" : "  opponent moves next";
        if (Tree.ChildCount(node) == 1 && !Tree.Record(Tree.Child(node, 0)))
            Out += "  [unexplored]";
        Out += "\n";
        Spill(Out);
        AppendText(Out, Tree, node, Indent + 1);
    }
}

void CountLevels(const TResultTree& Tree, TNodeRef Parent, size_t Level,
                 std::vector<uint64_t>& PerLevel) {
    for (int row = 0; row < Tree.ChildCount(Parent); ++row) {
        const TNodeRef node = Tree.Child(Parent, row);
        if (!Tree.Record(node)) continue;
        if (PerLevel.size() <= Level) PerLevel.resize(Level + 1);
        ++PerLevel[Level];
        CountLevels(Tree, node, Level + 1, PerLevel);
    }
}

bool WriteAll(const std::string& Text) {
    return std::fwrite(Text.data(), 1, Text.size(), stdout) == Text.size() &&
           std::fflush(stdout) == 0 && !std::ferror(stdout);
}

} // namespace

int RunAnalyze(const TArgs& Args) {
    TAnalyzeArgs a;
    const std::string parseError = ParseArgs(Args, a); // sets a.Help
    std::string help = UsageText;                      // the kinds' names go where it says %s
    help.replace(help.find("%s"), 2, KindNames(",", ","));
    if (const auto done = StartCommand("analyze", parseError, a.Help, help.c_str(), a.Data))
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
    TSearchConfig config;
    config.Combos = a.Kinds ? *a.Kinds : options.Combos;
    config.RedMajority = a.Blood;
    config.Points = a.Points ? *a.Points : options.Points();
    const int32_t depth = a.Depth ? *a.Depth : options.Level;

    TResultTree tree;
    TSearchControl control;
    control.Threads = a.Threads;
    control.ByteLimit = MemoryLimitBytes(a.MemoryLimitMiB ? int64_t(*a.MemoryLimitMiB) : 0);
    const auto start = std::chrono::steady_clock::now();
    const TSearchOutcome outcome = tree.BuildTree(board, depth, config, control);
    const double ms =
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();

    std::string out;
    if (a.Stats) {
        std::vector<uint64_t> perLevel;
        CountLevels(tree, TResultTree::NoNode, 0, perLevel);
        rusage usage{};
        getrusage(RUSAGE_SELF, &usage);
        out = "{\"results\": " + std::to_string(tree.ResultCount()) + ", \"perLevel\": [";
        for (size_t i = 0; i < perLevel.size(); ++i)
            out += (i ? ", " : "") + std::to_string(perLevel[i]);
        char msText[32];
        std::snprintf(msText, sizeof msText, "%.3f", ms);
        out += "], \"evaluations\": " + std::to_string(tree.Evaluations) + ", \"ms\": " + msText +
               ", \"peakKiB\": " + std::to_string(usage.ru_maxrss) +
               ", \"threads\": " + std::to_string(outcome.Threads) +
               ", \"cutDepth\": " + std::to_string(outcome.CutDepth) + "}\n";
    } else if (a.Json) {
        out = "{\"depth\": " + std::to_string(depth) + ", \"results\": ";
        AppendJsonChildren(out, tree, TResultTree::NoNode);
        out += "}\n";
    } else {
        AppendText(out, tree, TResultTree::NoNode, 0);
        if (tree.ChildCount(TResultTree::NoNode) == 0) out = "no productive move\n";
    }
    if (outcome.End == TSearchEnd::Cut)
        std::fprintf(stderr,
                     "zarbix-cli analyze: the memory limit cut the tree at depth %d: "
                     "complete above it, partial on it, nothing below\n",
                     int(outcome.CutDepth));
    if (!WriteAll(out)) {
        std::fprintf(stderr, "zarbix-cli analyze: cannot write the output\n");
        return ExitFailure;
    }
    return ExitOk;
}
