// The board text of the programs and tests: six lines of six tokens, row 1 (top) first,
// column 1 (left) first. A token is a kind letter (. r b g s, any case) and an
// optional multiplier digit (0, 1, 3 or 5; none means 1).
#pragma once

#include "engine/board.h"

#include <cstddef>
#include <istream>
#include <string>

// A board text is six short lines and perhaps some comments: a few hundred
// bytes. Anything larger than this is refused before it is read whole.
constexpr size_t MaxBoardTextSize = 64 * 1024;
// What an error quotes of a word or a line: enough to find it in the file.
constexpr size_t QuoteLimit = 20;

// Parses a board; on failure returns false and names the line and token in Error.
// A leading UTF-8 byte-order mark is skipped. Reads at most MaxBoardTextSize
// bytes, and stops at the first word or line that cannot be part of a board.
bool ParseBoardText(std::istream& In, TBoardCells& Cells, std::string& Error);
// Text in double quotes, cut at QuoteLimit bytes, with bytes outside printable
// ASCII (and quotes and backslashes) written as \xNN; FullSize, the length of
// the whole text, is named when it was cut.
std::string QuoteText(const std::string& Text, size_t FullSize);
// One token, lower case, the digit only when Count is not 1 ("r3", "s5", ".0").
std::string FormatCell(const TCell& Cell);
// One row, tokens joined by single spaces.
std::string FormatRow(const TBoardCells& Cells, int Row);
// Six rows, each ending in a newline.
std::string FormatBoardText(const TBoardCells& Cells);
// Reads a board from a file, or from standard input for "-". On failure Error
// names the file (and the line and token for bad text). A regular file larger
// than MaxBoardTextSize is refused unread; other files (pipes, devices) are
// read up to that bound.
bool ReadBoardFile(const std::string& Path, TBoardCells& Cells, std::string& Error);
