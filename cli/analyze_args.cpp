/*
 * Turns the arguments of analyze into a TAnalyzeArgs in two passes: ParseOptions first collects
 * the raw strings, then those given are converted and checked, and the first bad one ends the
 * parse with a message that quotes it. Depth, kinds and points not given stay empty, so RunAnalyze
 * can tell them from given ones and keep the values of the settings. The kind names in the usage
 * text, the error message and the lookup all come from the MoveKinds table, so they cannot
 * disagree.
 */
#include "cli/analyze_args.h"

#include "engine/move_kinds.h"
#include "settings/ini_file.h"
#include "settings/options.h"

namespace {

// The kinds' command-line names: "a,b,c" or, for messages, "a, b or c".
std::string KindNames(const char* Separator, const char* Last) {
    // The first name gets no separator, the kind numbered MoveKindCount - 1 gets Last and those
    // between get Separator: kinds a, b, c with ", " and " or " give "a, b or c". This relies on
    // the table being in the order of Kind.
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

std::optional<TMoveKinds> ParseKinds(const std::string& List, std::string& Error) {
    TMoveKinds kinds = 0;
    // An empty list gives a result that holds 0, no kinds at all, which differs from the empty
    // result that means an error. The early return is needed because SplitCommas turns "" into one
    // empty part, which would be looked up as a name.
    if (List.empty()) return kinds;
    for (const std::string& name : SplitCommas(List)) {
        int k = 0;
        while (k < MoveKindCount && name != MoveKinds[k].CliName) ++k;
        if (k == MoveKindCount) {
            Error = "bad --kinds entry \"" + name + "\" (expected " + KindNames(", ", " or ") + ")";
            return std::nullopt;
        }
        // A name given twice sets the same bit again and changes nothing.
        kinds |= MoveKindBit(TMoveKind(k));
    }
    return kinds;
}

std::optional<TPoints> ParsePoints(const std::string& List, std::string& Error) {
    const auto parts = SplitCommas(List);
    int32_t p[5];
    // With a wrong number of parts n is empty at k = 0, so parts is never indexed past its end. An
    // empty part fails too: "1,2,,4,5" stops at k = 2.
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

} // namespace

std::string ParseAnalyzeArgs(const TArgs& Args, TAnalyzeArgs& A) {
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
    // When A comes in with Depth empty, only --depth can have set it, so *depth holds a value
    // here.
    if (A.Depth && (*A.Depth < MinLevel || *A.Depth > MaxLevel))
        return "bad --depth \"" + *depth + "\": expected " + std::to_string(MinLevel) + " to " +
               std::to_string(MaxLevel);
    if (threads) {
        const auto n = ParseCount(*threads, 1024);
        // 0 is refused although A.Threads uses it for all cores: leaving the option out is how to
        // ask for that.
        if (!n) return "bad --threads \"" + *threads + "\": expected a whole number from 1 to 1024";
        A.Threads = unsigned(*n);
    }
    if (memoryLimit) {
        const auto n = ParseCount(*memoryLimit, INT32_MAX);
        if (!n) return "bad --memory-limit \"" + *memoryLimit + "\": expected megabytes above 0";
        A.MemoryLimitMiB = size_t(*n);
    }
    // The test is whether the optional holds a value, not what the value is, so an empty --kinds
    // list (0) passes.
    if (kinds && !(A.Kinds = ParseKinds(*kinds, error))) return error;
    if (points && !(A.Points = ParsePoints(*points, error))) return error;
    if (format && *format != "json" && *format != "text")
        return "bad --format \"" + *format + "\" (expected json or text)";
    A.Json = !format || *format == "json";
    return {};
}

std::string AnalyzeUsage() {
    std::string usage = UsageText; // the kinds' names go where it says %s
    // Only the first %s is replaced, and it must be there: otherwise find returns npos and replace
    // throws.
    usage.replace(usage.find("%s"), 2, KindNames(",", ","));
    return usage;
}
