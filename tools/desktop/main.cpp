// zarbix-desktop OUT.png WIDTH HEIGHT KIND SEED [BOARD.png SCALE X Y]: writes a
// desktop-like picture of KIND (office, photos, grids, mixed) or a picture
// filled with a pattern at its usual pitch (stripes, checks, table, text, slots,
// lines, squares), and BOARD.png scaled by SCALE at X,Y on it, to try the board
// finder by hand:
//   zarbix-cli render board.txt -o board.png
//   zarbix-desktop shot.png 2560 1440 mixed 7 board.png 1.17 900 400
//   zarbix-cli locate shot.png
#include "settings/ini_file.h"
#include "tools/desktop/desktop_art.h"

#include <QPainter>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>

int main(int argc, char** argv) {
    // A side that is missing or not a number reads 0, which is refused below.
    const int width = argc > 3 ? ParseInt32(argv[2]).value_or(0) : 0;
    const int height = argc > 3 ? ParseInt32(argv[3]).value_or(0) : 0;
    const auto seed = argc > 5 ? ParseInt32(argv[5]) : std::nullopt;
    std::optional<TDesktopKind> kind;
    std::optional<TPatternKind> pattern;
    for (int k = 0; k < DesktopKindCount && argc > 4; ++k)
        if (!std::strcmp(argv[4], DesktopKindName(TDesktopKind(k)))) kind = TDesktopKind(k);
    for (int k = 0; k < PatternKindCount && argc > 4; ++k)
        if (!std::strcmp(argv[4], PatternKinds[k].Name)) pattern = TPatternKind(k);
    const auto x = argc == 10 ? ParseInt32(argv[8]) : std::optional<int32_t>(0);
    const auto y = argc == 10 ? ParseInt32(argv[9]) : std::optional<int32_t>(0);
    const double scale = argc == 10 ? std::atof(argv[7]) : 1.0;
    if ((argc != 6 && argc != 10) || width < 16 || height < 16 || width > 16384 || height > 16384 ||
        (!kind && !pattern) || !seed || !x || !y || scale <= 0) {
        std::fprintf(stderr, "Usage: zarbix-desktop OUT.png WIDTH HEIGHT KIND SEED "
                             "[BOARD.png SCALE X Y]\n");
        return 2;
    }
    QImage board;
    if (argc == 10 && !board.load(argv[6])) {
        std::fprintf(stderr, "zarbix-desktop: cannot read %s\n", argv[6]);
        return 2;
    }
    const QImage scaled = board.isNull() ? QImage() : ScaledPicture(board, scale);
    // (Checked above; value_or keeps g++'s flow analysis from a false alarm.)
    const auto seedValue = unsigned(seed.value_or(0));
    QImage desktop;
    if (pattern)
        desktop = PatternPicture(width, height, *pattern, PatternKinds[*pattern].Pitch, seedValue);
    else
        desktop = DesktopPicture(width, height, *kind, seedValue, {},
                                 QRect(*x, *y, scaled.width(), scaled.height()));
    if (!scaled.isNull()) QPainter(&desktop).drawImage(*x, *y, scaled);
    if (!desktop.save(argv[1])) {
        std::fprintf(stderr, "zarbix-desktop: cannot write %s\n", argv[1]);
        return 1;
    }
    return 0;
}
