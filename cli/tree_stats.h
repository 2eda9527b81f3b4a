// The one-line statistics of a search that zarbix-cli analyze --stats prints.
#pragma once

#include "engine/result_tree.h"

#include <string>

// {"results", "perLevel", "evaluations", "ms", "peakKiB", "threads",
// "cutDepth"} and a line end: the tree's results in all and per level, the
// candidates resolved, the search's time Ms, the process's peak memory, and
// the threads and cut depth of Outcome.
std::string SearchStatsJson(const TResultTree& Tree, const TSearchOutcome& Outcome, double Ms);
