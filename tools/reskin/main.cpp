// zarbix-reskin BOARD OUT.png [NOISE [SEED]]: draws BOARD in the re-skinned art
// as the 321 x 321 area a capture grabs, to try teaching by hand:
//   zarbix-reskin board.txt shot.png && zarbix-cli teach shot.png --at 0,0 board.txt
#include "engine/board_text.h"
#include "settings/ini_file.h"
#include "tools/reskin/reskin_art.h"

#include <cstdio>
#include <string>

int main(int argc, char** argv) {
    const auto noise = argc > 3 ? ParseInt32(argv[3]) : std::optional<int32_t>(3);
    const auto seed = argc > 4 ? ParseInt32(argv[4]) : std::optional<int32_t>(1);
    if (argc < 3 || argc > 5 || !noise || *noise < 0 || *noise > 255 || !seed) {
        std::fprintf(stderr, "Usage: zarbix-reskin BOARD OUT.png [NOISE [SEED]]\n");
        return 2;
    }
    TBoardCells cells{};
    std::string error;
    if (!ReadBoardFile(argv[1], cells, error)) {
        std::fprintf(stderr, "zarbix-reskin: %s\n", error.c_str());
        return 2;
    }
    if (!ReskinnedCapture(cells, *noise, unsigned(*seed)).save(argv[2])) {
        std::fprintf(stderr, "zarbix-reskin: cannot write %s\n", argv[2]);
        return 1;
    }
    return 0;
}
