// The text that shows what teaching changes: each mask's margin before and
// after, and the old and new limits. zarbix-cli prints it; the window asks
// with it before writing.
#pragma once

#include "recognition/mask_maker.h"

#include <string>

// Both sets, each as far as it was measured.
std::string TeachReport(const TTaughtMasks& Taught);
