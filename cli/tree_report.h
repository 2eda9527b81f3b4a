// The reports of a searched tree that zarbix-cli prints: the whole tree as
// JSON, or as indented text, one line a result.
#pragma once

#include "engine/result_tree.h"

#include <cstdint>
#include <string>

// {"depth": Depth, "results": [...]} and a line end; every result with its
// record, whether it is unexplored, and its children in the tree's order.
std::string TreeJson(const TResultTree& Tree, int32_t Depth);
// One line a result, two spaces of indent a level; "no productive move" for an
// empty tree.
std::string TreeText(const TResultTree& Tree);
