/*
 * Strict readers for argument text: a number must use up its whole string, a split loses no part,
 * and a board that cannot be read yields a message naming its source.
 */
#include "cli/arg_parse.h"

#include "cli/board_text.h"

#include <cerrno>
#include <cstring>
#include <fstream>
#include <iostream>
#include <limits>

std::optional<int32_t> ParseInt32(const std::string& Text) {
    size_t i = 0;
    bool negative = false;
    if (i < Text.size() && (Text[i] == '+' || Text[i] == '-')) negative = Text[i++] == '-';
    if (i == Text.size()) return std::nullopt;
    int64_t value = 0;
    for (; i < Text.size(); ++i) {
        if (Text[i] < '0' || Text[i] > '9') return std::nullopt;
        value = value * 10 + (Text[i] - '0');
        // Checked after each digit, so value cannot overflow int64_t. The one extra lets
        // 2147483648 through for its negative; without a minus the check below refuses it.
        if (value > int64_t(std::numeric_limits<int32_t>::max()) + 1) return std::nullopt;
    }
    if (negative) value = -value;
    if (value > std::numeric_limits<int32_t>::max()) return std::nullopt;
    return int32_t(value);
}

std::vector<std::string> SplitCommas(const std::string& Text) {
    std::vector<std::string> parts;
    size_t start = 0;
    for (;;) {
        const size_t comma = Text.find(',', start);
        // At the last part comma is npos, and substr cuts the huge count to what is left: "a,"
        // gives "a" and "", and "" gives one empty part.
        parts.push_back(Text.substr(start, comma - start));
        if (comma == std::string::npos) return parts;
        start = comma + 1;
    }
}

bool ReadBoardFile(const std::string& Path, TBoardCells& Cells, std::string& Error) {
    const std::string name = Path == "-" ? "<stdin>" : Path;
    std::string error;
    bool ok;
    if (Path == "-") {
        ok = ParseBoardText(std::cin, Cells, error);
    } else {
        std::ifstream in(Path);
        if (!in) {
            Error = name + ": cannot open: " + std::strerror(errno);
            return false;
        }
        ok = ParseBoardText(in, Cells, error);
    }
    if (!ok) Error = name + ": " + error;
    return ok;
}
