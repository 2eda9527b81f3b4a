// The settings a search reads, made from the settings object: one place for
// the window and zarbix-cli alike.
#pragma once

#include "engine/result_tree.h"

class TzbxOptions;

// The searched move kinds, the red-majority option (the siBlood counter of
// Display) and the point weights of Options.
TSearchConfig MakeSearchConfig(const TzbxOptions& Options);
