// Small helpers shared by the subcommands for reading their arguments.
#pragma once

#include "engine/board.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

// A whole decimal int32 with an optional sign, nothing else.
std::optional<int32_t> ParseInt32(const std::string& Text);
// Splits "a,b,c" at commas, keeping empty parts.
std::vector<std::string> SplitCommas(const std::string& Text);
// Reads a board from a file, or from standard input for "-". On failure Error
// names the file (and the line and token for bad text).
bool ReadBoardFile(const std::string& Path, TBoardCells& Cells, std::string& Error);
