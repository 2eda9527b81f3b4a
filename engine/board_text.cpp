#include "engine/board_text.h"

#include <cerrno>
#include <cstring>
#include <fstream>
#include <iostream>
#include <sstream>
#include <vector>

namespace {

bool ParseToken(const std::string& Token, TCell& Cell) {
    if (Token.empty() || Token.size() > 2) return false;
    switch (Token[0]) {
    case '.':
        Cell.Kind = gkEmpty;
        break;
    case 'r':
    case 'R':
        Cell.Kind = gkRed;
        break;
    case 'b':
    case 'B':
        Cell.Kind = gkBlue;
        break;
    case 'g':
    case 'G':
        Cell.Kind = gkGreen;
        break;
    case 's':
    case 'S':
        Cell.Kind = gkSkull;
        break;
    default:
        return false;
    }
    Cell.Count = 1;
    if (Token.size() == 2) {
        switch (Token[1]) {
        case '0':
            Cell.Count = 0;
            break;
        case '1':
            Cell.Count = 1;
            break;
        case '3':
            Cell.Count = 3;
            break;
        case '5':
            Cell.Count = 5;
            break;
        default:
            return false;
        }
    }
    return true;
}

char KindLetter(TGemKind Kind) {
    switch (Kind) {
    case gkRed:
        return 'r';
    case gkBlue:
        return 'b';
    case gkGreen:
        return 'g';
    case gkSkull:
        return 's';
    default:
        return '.';
    }
}

} // namespace

bool ParseBoardText(std::istream& In, TBoardCells& Cells, std::string& Error) {
    TBoardCells cells{};
    std::string line;
    int lineNo = 0, row = 0;
    while (std::getline(In, line)) {
        ++lineNo;
        if (!line.empty() && line.back() == '\r') line.pop_back();
        std::istringstream words(line);
        std::vector<std::string> tokens;
        for (std::string token; words >> token;) tokens.push_back(token);
        if (tokens.empty() || tokens[0][0] == '#') continue;
        if (row == BoardSize) {
            Error = "line " + std::to_string(lineNo) + ": more than 6 rows, unexpected \"" +
                    tokens[0] + "\"";
            return false;
        }
        ++row;
        for (size_t i = 0; i < tokens.size(); ++i) {
            if (i == BoardSize) {
                Error = "line " + std::to_string(lineNo) + ": more than 6 cells, unexpected \"" +
                        tokens[i] + "\"";
                return false;
            }
            if (!ParseToken(tokens[i], cells[CellIndex(int(i) + 1, row)])) {
                Error = "line " + std::to_string(lineNo) + ": bad cell \"" + tokens[i] +
                        "\" (expected one of . r b g s, optionally followed by 0, 1, 3 or 5)";
                return false;
            }
        }
        if (tokens.size() < BoardSize) {
            Error = "line " + std::to_string(lineNo) + ": " + std::to_string(tokens.size()) +
                    " cells in \"" + line + "\", expected 6";
            return false;
        }
    }
    if (In.bad()) {
        Error = "read error";
        return false;
    }
    if (row < BoardSize) {
        Error = "line " + std::to_string(lineNo) + ": only " + std::to_string(row) +
                " rows, expected 6";
        return false;
    }
    Cells = cells;
    return true;
}

std::string FormatCell(const TCell& Cell) {
    std::string s(1, KindLetter(Cell.Kind));
    if (Cell.Count != 1) s += std::to_string(Cell.Count);
    return s;
}

std::string FormatRow(const TBoardCells& Cells, int Row) {
    std::string s;
    for (int c = 1; c <= BoardSize; ++c) {
        if (c > 1) s += ' ';
        s += FormatCell(Cells[CellIndex(c, Row)]);
    }
    return s;
}

std::string FormatBoardText(const TBoardCells& Cells) {
    std::string s;
    for (int r = 1; r <= BoardSize; ++r) s += FormatRow(Cells, r) + '\n';
    return s;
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
