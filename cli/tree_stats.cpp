/*
 * Counts a search tree's results level by level and formats them, with the search's figures, as
 * one line of JSON. CountLevels walks the tree depth first and fills the vector that
 * SearchStatsJson prints.
 */
#include "cli/tree_stats.h"

#include <sys/resource.h>

#include <cstdint>
#include <cstdio>
#include <vector>

namespace {

void CountLevels(const TResultTree& Tree, TNodeRef Parent, size_t Level,
                 std::vector<uint64_t>& PerLevel) {
    for (int row = 0; row < Tree.ChildCount(Parent); ++row) {
        const TNodeRef node = Tree.Child(Parent, row);
        // A node without a record is a placeholder, not a result.
        if (!Tree.Record(node)) continue;
        // Grows by one at a level's first result, so an empty tree gives an empty list.
        if (PerLevel.size() <= Level) PerLevel.resize(Level + 1);
        ++PerLevel[Level];
        CountLevels(Tree, node, Level + 1, PerLevel);
    }
}

} // namespace

std::string SearchStatsJson(const TResultTree& Tree, const TSearchOutcome& Outcome, double Ms) {
    std::vector<uint64_t> perLevel;
    CountLevels(Tree, TResultTree::NoNode, 0, perLevel);
    // Linux reports ru_maxrss in KiB, matching the key peakKiB.
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    std::string out = "{\"results\": " + std::to_string(Tree.ResultCount()) + ", \"perLevel\": [";
    for (size_t i = 0; i < perLevel.size(); ++i)
        out += (i ? ", " : "") + std::to_string(perLevel[i]);
    char msText[32];
    std::snprintf(msText, sizeof msText, "%.3f", Ms);
    out += "], \"evaluations\": " + std::to_string(Tree.Evaluations) + ", \"ms\": " + msText +
           ", \"peakKiB\": " + std::to_string(usage.ru_maxrss) +
           ", \"threads\": " + std::to_string(Outcome.Threads) +
           ", \"cutDepth\": " + std::to_string(Outcome.CutDepth) + "}\n";
    return out;
}
