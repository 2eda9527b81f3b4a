// The board text of the programs and tests: six lines of six tokens, row 1 (top) first,
// column 1 (left) first. A token is a kind letter (. r b g s, any case) and an
// optional multiplier digit (0, 1, 3 or 5; none means 1).
#pragma once

#include "engine/board.h"

#include <istream>
#include <string>

// Parses a board; on failure returns false and names the line and token in Error.
bool ParseBoardText(std::istream& In, TBoardCells& Cells, std::string& Error);
// One token, lower case, the digit only when Count is not 1 ("r3", "s5", ".0").
std::string FormatCell(const TCell& Cell);
// One row, tokens joined by single spaces.
std::string FormatRow(const TBoardCells& Cells, int Row);
// Six rows, each ending in a newline.
std::string FormatBoardText(const TBoardCells& Cells);
// Reads a board from a file, or from standard input for "-". On failure Error
// names the file (and the line and token for bad text).
bool ReadBoardFile(const std::string& Path, TBoardCells& Cells, std::string& Error);
