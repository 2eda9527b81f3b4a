// zarbix-icon DATA_DIR OUT.png: the program's icon, drawn by the program's own
// board drawing from the pictures of DATA_DIR: the top-left two by two cells of
// a board holding a red, a blue and a green gem and a skull, scaled to the
// icon's size.
#include "engine/board_text.h"
#include "graphics/board_geometry.h"
#include "graphics/graphics.h"

#include <QCoreApplication>
#include <QImage>
#include <QPainter>

#include <cstdio>
#include <sstream>

namespace {

constexpr int IconSize = 64;
// The margin and two cells with the gaps after them.
constexpr int CornerSize = BoardMargin + 2 * CellPitch;

const char* const IconBoard = "r b . . . .\n"
                              "g s . . . .\n"
                              ". . . . . .\n"
                              ". . . . . .\n"
                              ". . . . . .\n"
                              ". . . . . .\n";

} // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: zarbix-icon DATA_DIR OUT.png\n");
        return 2;
    }
    QCoreApplication app(argc, argv); // the JPEG reader is a plug-in
    std::string error;
    TzbxGraphics graphics;
    if (!graphics.LoadImages(argv[1], error)) {
        std::fprintf(stderr, "zarbix-icon: %s\n", error.c_str());
        return 1;
    }
    TBoardCells cells{};
    std::istringstream text(IconBoard);
    if (!ParseBoardText(text, cells, error)) {
        std::fprintf(stderr, "zarbix-icon: %s\n", error.c_str());
        return 1;
    }
    QImage board(BoardPictureSize, BoardPictureSize, QImage::Format_ARGB32_Premultiplied);
    board.fill(Qt::transparent);
    QPainter painter(&board);
    graphics.DrawBoard(painter, cells);
    painter.end();
    const QImage icon =
        board.copy(0, 0, CornerSize, CornerSize)
            .scaled(IconSize, IconSize, Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
            .convertToFormat(QImage::Format_ARGB32);
    if (!icon.save(QString::fromLocal8Bit(argv[2]), "PNG")) {
        std::fprintf(stderr, "zarbix-icon: cannot write %s\n", argv[2]);
        return 1;
    }
    return 0;
}
