#include "engine/board_text.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstring>
#include <filesystem>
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

namespace {

const char* const CellHint = " (expected one of . r b g s, optionally followed by 0, 1, 3 or 5)";

// Reads a board text one byte at a time, holding no more of a line than a
// board row and the start of what an error quotes, so that a line of any
// length or a stream without end is refused as soon as it cannot be a board.
class TBoardTextReader {
public:
    // Takes the next byte; false with Error set once the text cannot be a board.
    bool Take(char C) {
        if (FAtLineStart) {
            ++FLineNo;
            FAtLineStart = false;
        }
        if (C == '\n') {
            FAtLineStart = true;
            return EndLine();
        }
        ++FLineSize;
        if (FLine.size() < QuoteLimit + 1) FLine += C;
        if (std::isspace(static_cast<unsigned char>(C))) return EndWord();
        ++FWordSize;
        if (FWord.size() < QuoteLimit + 1) FWord += C;
        // A cell is at most two letters: a word this long ends the reading now.
        if (!InComment() && FWordSize > QuoteLimit)
            return Fail("bad cell " + QuoteText(FWord, FWordSize) + CellHint);
        return true;
    }

    // The end of the text: the board when it holds six full rows.
    bool Finish(TBoardCells& Cells) {
        if (!EndLine()) return false;
        if (FRow < BoardSize) return Fail("only " + std::to_string(FRow) + " rows, expected 6");
        Cells = FCells;
        return true;
    }

    std::string Error;

private:
    bool Fail(const std::string& What) {
        Error = "line " + std::to_string(FLineNo) + ": " + What;
        return false;
    }

    // A line whose first word starts with '#' is a comment.
    bool InComment() const {
        return FComment || (FWords.empty() && !FWord.empty() && FWord[0] == '#');
    }

    bool EndWord() {
        if (FWordSize == 0) return true;
        if (InComment()) {
            FComment = true;
        } else {
            if (FWords.size() == size_t(BoardSize))
                return Fail("more than 6 cells, unexpected " + QuoteText(FWord, FWordSize));
            if (FRow == BoardSize)
                return Fail("more than 6 rows, unexpected " + QuoteText(FWord, FWordSize));
            FWords.push_back(FWord);
        }
        FWord.clear();
        FWordSize = 0;
        return true;
    }

    bool EndLine() {
        if (!EndWord()) return false;
        if (!FWords.empty()) {
            ++FRow;
            for (size_t i = 0; i < FWords.size(); ++i)
                if (!ParseToken(FWords[i], FCells[CellIndex(int(i) + 1, FRow)]))
                    return Fail("bad cell " + QuoteText(FWords[i], FWords[i].size()) + CellHint);
            if (FWords.size() < size_t(BoardSize)) {
                // Quoted without the CR of a CR LF line end.
                size_t size = FLineSize;
                if (size == FLine.size() && !FLine.empty() && FLine.back() == '\r') {
                    FLine.pop_back();
                    --size;
                }
                return Fail(std::to_string(FWords.size()) + " cells in " + QuoteText(FLine, size) +
                            ", expected 6");
            }
        }
        FWords.clear();
        FLine.clear();
        FLineSize = 0;
        FComment = false;
        return true;
    }

    TBoardCells FCells{};
    std::vector<std::string> FWords; // at most six, each at most QuoteLimit + 1 bytes
    std::string FWord, FLine;        // their first QuoteLimit + 1 bytes
    size_t FWordSize = 0, FLineSize = 0;
    bool FComment = false, FAtLineStart = true;
    int FLineNo = 0, FRow = 0;
};

} // namespace

bool ParseBoardText(std::istream& In, TBoardCells& Cells, std::string& Error) {
    std::streambuf* in = In.rdbuf();
    TBoardTextReader reader;
    // A leading UTF-8 byte-order mark is skipped, as the settings file's is;
    // the bytes of a partial one are text like any other.
    static constexpr char Bom[] = "\xEF\xBB\xBF";
    std::string start;
    size_t read = 0;
    bool ok = true;
    for (int ch; ok && in && (ch = in->sbumpc()) != std::char_traits<char>::eof();) {
        if (++read > MaxBoardTextSize) {
            Error = "more than " + std::to_string(MaxBoardTextSize) +
                    " bytes, larger than a board text can be";
            return false;
        }
        if (read <= 3 && start.size() + 1 == read && char(ch) == Bom[read - 1]) {
            start += char(ch);
            continue;
        }
        if (start.size() < 3)
            for (const char c : start) ok = ok && reader.Take(c);
        start = Bom; // from here on every byte is text
        ok = ok && reader.Take(char(ch));
    }
    if (ok && start.size() < 3)
        for (const char c : start) ok = ok && reader.Take(c);
    if (ok && !in) {
        Error = "read error";
        return false;
    }
    if (ok) ok = reader.Finish(Cells);
    if (!ok) Error = reader.Error;
    return ok;
}

std::string QuoteText(const std::string& Text, size_t FullSize) {
    std::string quoted = "\"";
    const size_t shown = std::min(Text.size(), QuoteLimit);
    for (size_t i = 0; i < shown; ++i) {
        const unsigned char c = static_cast<unsigned char>(Text[i]);
        if (c >= 0x20 && c < 0x7F && c != '"' && c != '\\') {
            quoted += char(c);
            continue;
        }
        static constexpr char Hex[] = "0123456789abcdef";
        quoted += "\\x";
        quoted += Hex[c >> 4];
        quoted += Hex[c & 15];
    }
    quoted += '"';
    if (FullSize > shown) quoted += " (" + std::to_string(FullSize) + " bytes, cut short)";
    return quoted;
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
        std::error_code code;
        const std::filesystem::file_status status = std::filesystem::status(Path, code);
        if (std::filesystem::is_directory(status)) {
            Error = name + ": is a folder, not a board text";
            return false;
        }
        if (std::filesystem::is_regular_file(status)) {
            const std::uintmax_t size = std::filesystem::file_size(Path, code);
            if (!code && size > MaxBoardTextSize) {
                Error = name + ": " + std::to_string(size) +
                        " bytes, larger than a board text can be (at most " +
                        std::to_string(MaxBoardTextSize) + ")";
                return false;
            }
        }
        std::ifstream in(Path, std::ios::binary);
        if (!in) {
            Error = name + ": cannot open: " + std::strerror(errno);
            return false;
        }
        ok = ParseBoardText(in, Cells, error);
    }
    if (!ok) Error = name + ": " + error;
    return ok;
}
