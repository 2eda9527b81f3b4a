// zarbix-cli render: draws a board as the window's board picture, 334 x 334.
#include "cli/commands.h"
#include "cmdline/arg_parse.h"
#include "engine/board_text.h"
#include "graphics/graphics.h"

#include <QFileInfo>
#include <QImageWriter>
#include <QPainter>

#include <cstdio>
#include <string>

namespace {

const char* const Usage =
    "Usage: zarbix-cli render [BOARD|-] -o OUT.png [--data DIR]\n"
    "\n"
    "Draws BOARD (a board text file; standard input for - or when left out) as\n"
    "the 334 x 334 board picture and writes it to OUT. The picture format\n"
    "follows OUT's extension (png, jpg, bmp; PNG when there is none).\n"
    "\n"
    "  -o OUT       picture file to write\n"
    "  --data DIR   data folder with the pictures (default: data/ beside the\n"
    "               program; installed: the shipped pictures)\n"
    "\n"
    "Exit codes: 0 ok, 1 the picture could not be written, 2 bad input or a\n"
    "picture of the data folder that cannot be loaded.\n";

// Out must be given unless --help is; Board left unset means standard input, and Data left unset
// is passed on to DataPaths as an empty path.
struct TRenderArgs {
    std::optional<std::string> Board, Out, Data;
    bool Help = false;
};

// Parses the arguments; returns an error message, empty on success.
std::string ParseArgs(const TArgs& Args, TRenderArgs& A) {
    const std::string error =
        ParseOptions(Args, {{"-o", &A.Out}, {"--data", &A.Data}}, "BOARD", A.Board, A.Help);
    if (!error.empty()) return error;
    if (!A.Out && !A.Help) return "no output file given (-o OUT.png)";
    return {};
}

// The writer's format name for Path's extension; empty when Qt cannot write it.
QByteArray OutputFormat(const std::string& Path) {
    // suffix() takes what follows the last dot, so "my.board.PNG" gives "png"; it is lowered
    // because the names Qt lists are in lower case.
    const QByteArray suffix = QFileInfo(QString::fromStdString(Path)).suffix().toLower().toLatin1();
    if (suffix.isEmpty()) return "png";
    return QImageWriter::supportedImageFormats().contains(suffix) ? suffix : QByteArray();
}

} // namespace

// Arguments, output format, board and pictures are checked in that order, and each failure returns
// before the writer opens OUT, so bad input leaves an existing OUT as it was.
int RunRender(const TArgs& Args) {
    TRenderArgs a;
    const std::string parseError = ParseArgs(Args, a); // sets a.Help
    if (const auto done = StartCommand("render", parseError, a.Help, Usage, a.Data)) return *done;
    // ParseArgs leaves Out unset only along with an error or Help, and StartCommand has been given
    // both.
    const std::string out = *a.Out;
    const QByteArray format = OutputFormat(out);
    if (format.isEmpty())
        return BadInput("render", "cannot write pictures of the kind of \"" + out + "\"");
    TBoardCells cells{};
    std::string error;
    if (!ReadBoardFile(a.Board.value_or("-"), cells, error)) return BadInput("render", error);

    // Every picture the board is drawn with must load; the others are not read.
    TzbxGraphics graphics;
    if (!graphics.LoadPictures(DataPaths(a.Data.value_or("")), DrawnOnBoard, TzbxGraphics::bfStop,
                               error))
        return BadInput("render", "cannot load " + error);
    QImage picture(BoardPictureSize, BoardPictureSize, QImage::Format_RGB32);
    // A new QImage has undefined pixels; the fill settles those that DrawBoard may not cover.
    picture.fill(Qt::black);
    QPainter painter(&picture);
    graphics.DrawBoard(painter, cells);
    // Ends painting on the picture before the writer reads it.
    painter.end();

    // The format is passed explicitly, so a name without an extension is still written as PNG.
    QImageWriter writer(QString::fromStdString(out), format);
    if (!writer.write(picture)) {
        std::fprintf(stderr, "zarbix-cli render: cannot write \"%s\": %s\n", out.c_str(),
                     qPrintable(writer.errorString()));
        return ExitFailure;
    }
    return ExitOk;
}
