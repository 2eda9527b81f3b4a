// zarbix-cli render: draws a board as the window's board picture, 334 x 334.
#include "cli/arg_parse.h"
#include "cli/commands.h"
#include "settings/options.h"
#include "ui/graphics.h"

#include <QFileInfo>
#include <QImageWriter>
#include <QPainter>

#include <cstdio>
#include <filesystem>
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
    "  --data DIR   data folder with the pictures (default: data/ beside the program)\n"
    "\n"
    "Exit codes: 0 ok, 1 the picture could not be written, 2 bad input.\n";

int BadInput(const std::string& Message) {
    std::fprintf(stderr, "zarbix-cli render: %s\n", Message.c_str());
    return ExitBadInput;
}

struct TRenderArgs {
    std::string Board = "-", Out, Data;
};

// Parses the arguments; returns an error message, empty on success.
std::string ParseArgs(const TArgs& Args, TRenderArgs& A, bool& Help) {
    bool haveBoard = false;
    for (size_t i = 0; i < Args.size(); ++i) {
        const std::string& arg = Args[i];
        if (arg == "--help" || arg == "-h") {
            Help = true;
        } else if (arg == "-o" || arg == "--data") {
            if (i + 1 >= Args.size()) return arg + " needs a value";
            (arg == "-o" ? A.Out : A.Data) = Args[++i];
        } else if (arg.size() > 1 && arg[0] == '-') {
            return "unknown option \"" + arg + "\"";
        } else if (haveBoard) {
            return "unexpected argument \"" + arg + "\": only one BOARD";
        } else {
            A.Board = arg;
            haveBoard = true;
        }
    }
    if (A.Out.empty() && !Help) return "no output file given (-o OUT.png)";
    return {};
}

// The writer's format name for Path's extension; empty when Qt cannot write it.
QByteArray OutputFormat(const std::string& Path) {
    const QByteArray suffix = QFileInfo(QString::fromStdString(Path)).suffix().toLower().toLatin1();
    if (suffix.isEmpty()) return "png";
    return QImageWriter::supportedImageFormats().contains(suffix) ? suffix : QByteArray();
}

} // namespace

int RunRender(const TArgs& Args) {
    TRenderArgs a;
    bool help = false;
    if (const std::string error = ParseArgs(Args, a, help); !error.empty()) return BadInput(error);
    if (help) {
        std::fputs(Usage, stdout);
        return ExitOk;
    }
    const QByteArray format = OutputFormat(a.Out);
    if (format.isEmpty()) return BadInput("cannot write pictures of the kind of \"" + a.Out + "\"");
    std::error_code ec;
    if (!a.Data.empty() && !std::filesystem::is_directory(a.Data, ec))
        return BadInput("data folder \"" + a.Data + "\" does not exist");
    TBoardCells cells{};
    std::string error;
    if (!ReadBoardFile(a.Board, cells, error)) return BadInput(error);

    // A picture that fails to load is reported; the board is drawn without it.
    const TzbxGraphics graphics(DataDirectory(a.Data), [](const std::string& Message) {
        std::fprintf(stderr, "%s\n", Message.c_str());
    });
    QImage picture(BoardPictureSize, BoardPictureSize, QImage::Format_RGB32);
    picture.fill(Qt::black);
    QPainter painter(&picture);
    graphics.DrawBoard(painter, cells);
    painter.end();

    QImageWriter writer(QString::fromStdString(a.Out), format);
    if (!writer.write(picture)) {
        std::fprintf(stderr, "zarbix-cli render: cannot write \"%s\": %s\n", a.Out.c_str(),
                     qPrintable(writer.errorString()));
        return ExitFailure;
    }
    return ExitOk;
}
