// The reports of a searched tree that zarbix-cli prints: the whole tree as
// JSON, or as indented text, one line a result.
#pragma once

#include "engine/result_tree.h"

#include <cstdint>
#include <cstdio>

// Both write to File while they walk the tree, a piece at a time, so that a
// large tree is not held a second time as text; false when a write failed.
//
// {"depth": Depth, "results": [...]} and a line end; every result with its
// record, whether it is unexplored, and its children in the tree's order.
bool WriteTreeJson(const TResultTree& Tree, int32_t Depth, std::FILE* File);
// One line a result, two spaces of indent a level; "no productive move" for an
// empty tree.
bool WriteTreeText(const TResultTree& Tree, std::FILE* File);
