// Board text as the programs read it from a file or standard input. Any text
// either gives a board or an error; a board read and written again is the
// same board, and its written text is the one canonical spelling.
#include "engine/board_text.h"
#include "fuzz/fuzz_check.h"

#include <sstream>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size) {
    std::istringstream in(std::string(reinterpret_cast<const char*>(Data), Size));
    TBoardCells cells{};
    std::string error;
    if (!ParseBoardText(in, cells, error)) {
        FUZZ_CHECK(!error.empty());
        return 0;
    }
    FUZZ_CHECK(error.empty());
    const std::string text = FormatBoardText(cells);
    std::istringstream again(text);
    TBoardCells reread{};
    FUZZ_CHECK(ParseBoardText(again, reread, error));
    FUZZ_CHECK(reread == cells);
    FUZZ_CHECK(FormatBoardText(reread) == text);
    return 0;
}
