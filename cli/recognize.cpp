// zarbix-cli recognize: reads the board from a 321 x 321 area of a picture file
// with the data folder's masks and recog settings, as a capture would.
#include "capture/recognition.h"
#include "cli/arg_parse.h"
#include "cli/board_text.h"
#include "cli/commands.h"
#include "settings/options.h"
#include "ui/graphics.h"

#include <QImageReader>
#include <QString>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

namespace {

const char* const Usage =
    "Usage: zarbix-cli recognize IMAGE [--at X,Y] [--probe] [--data DIR]\n"
    "\n"
    "Recognises the board in the 321 x 321 area of IMAGE (PNG, JPEG or BMP) whose\n"
    "top-left corner is at X,Y (default 0,0) and prints it as six rows of six\n"
    "cells, the board format of analyze and render. Pixels of the area outside\n"
    "the picture count as black.\n"
    "\n"
    "  --at X,Y     corner of the area in the picture\n"
    "  --probe      only tell whether the area holds a gem or a skull: exit 0\n"
    "               when it does, 1 when it does not; prints nothing\n"
    "  --data DIR   data folder with the masks and config.ini\n"
    "               (default: data/ beside the program)\n"
    "\n"
    "Exit codes: 0 ok (probe: found), 1 probe found nothing, 2 bad input.\n";

int BadInput(const std::string& Message) {
    std::fprintf(stderr, "zarbix-cli recognize: %s\n", Message.c_str());
    return ExitBadInput;
}

struct TRecognizeArgs {
    std::string Image, Data;
    int32_t X = 0, Y = 0;
    bool Probe = false;
};

// Parses the arguments; returns an error message, empty on success.
std::string ParseArgs(const TArgs& Args, TRecognizeArgs& A, bool& Help) {
    bool haveImage = false;
    for (size_t i = 0; i < Args.size(); ++i) {
        const std::string& arg = Args[i];
        if (arg == "--help" || arg == "-h") {
            Help = true;
        } else if (arg == "--probe") {
            A.Probe = true;
        } else if (arg == "--at") {
            if (i + 1 >= Args.size()) return "--at needs X,Y";
            const std::string& v = Args[++i];
            const std::vector<std::string> parts = SplitCommas(v);
            const auto x = parts.size() == 2 ? ParseInt32(parts[0]) : std::nullopt;
            const auto y = parts.size() == 2 ? ParseInt32(parts[1]) : std::nullopt;
            if (!x || !y) return "bad --at \"" + v + "\": expected two integers X,Y";
            A.X = *x;
            A.Y = *y;
        } else if (arg == "--data") {
            if (i + 1 >= Args.size()) return "--data needs a folder";
            A.Data = Args[++i];
        } else if (arg.size() > 1 && arg[0] == '-') {
            return "unknown option \"" + arg + "\"";
        } else if (haveImage) {
            return "unexpected argument \"" + arg + "\": only one IMAGE";
        } else {
            A.Image = arg;
            haveImage = true;
        }
    }
    if (!haveImage && !Help) return "no IMAGE given";
    return {};
}

} // namespace

int RunRecognize(const TArgs& Args) {
    TRecognizeArgs a;
    bool help = false;
    if (const std::string error = ParseArgs(Args, a, help); !error.empty()) return BadInput(error);
    if (help) {
        std::fputs(Usage, stdout);
        return ExitOk;
    }
    std::error_code ec;
    if (!a.Data.empty() && !std::filesystem::is_directory(a.Data, ec))
        return BadInput("data folder \"" + a.Data + "\" does not exist");

    // The picture is checked before the data folder is read, so that a bad file
    // is reported alone.
    QImageReader reader(QString::fromStdString(a.Image));
    const QImage picture = reader.read();
    if (picture.isNull())
        return BadInput("cannot read image \"" + a.Image +
                        "\": " + reader.errorString().toStdString());

    // A picture that fails to load is reported, and the masks before it still work.
    const std::string dataDir = DataDirectory(a.Data);
    const TzbxGraphics graphics(
        dataDir, [](const std::string& Message) { std::fprintf(stderr, "%s\n", Message.c_str()); });
    TzbxOptions options(dataDir + "config.ini");
    options.Load();

    TzbxRecognition recog;
    recog.Graphics = &graphics;
    recog.MaskBackground = 0;
    recog.CountLimit = options.CountLimit;
    recog.CountRect = options.CountRect;
    recog.GemLimit = options.GemLimit;
    recog.GemRect = options.GemRect;
    // QImage::copy fills the part of the area outside the picture with zeros:
    // black once read as RGB32. The corner is clamped only to keep int arithmetic
    // in range; an area that far out is all black either way.
    const int x = std::clamp<int32_t>(a.X, -RecogAreaSize, picture.width());
    const int y = std::clamp<int32_t>(a.Y, -RecogAreaSize, picture.height());
    recog.SetScreenImage(
        picture.convertToFormat(QImage::Format_RGB32).copy(x, y, RecogAreaSize, RecogAreaSize));

    if (a.Probe) return recog.Recognize(true) ? ExitOk : ExitFailure;
    recog.Recognize(false);
    const std::string text = FormatBoardText(recog.RecognizedCells);
    if (std::fwrite(text.data(), 1, text.size(), stdout) != text.size() || std::fflush(stdout)) {
        std::fprintf(stderr, "zarbix-cli recognize: cannot write the board to standard output\n");
        return ExitFailure;
    }
    return ExitOk;
}
