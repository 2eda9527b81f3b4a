// zarbix-cli recognize: reads the board from a 321 x 321 area of a picture file
// with the data folder's masks and recog settings, as a capture would.
#include "cli/commands.h"
#include "cli/data_folder.h"
#include "cli/found_board.h"
#include "cli/picture_file.h"
#include "engine/board_text.h"
#include "recognition/board_resample.h"
#include "recognition/recognition_settings.h"

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

namespace {

const char* const Usage =
    "Usage: zarbix-cli recognize IMAGE [--at X,Y | --auto] [--probe] [--data DIR]\n"
    "\n"
    "Recognises the board in the 321 x 321 area of IMAGE (PNG, JPEG or BMP) whose\n"
    "top-left corner is at X,Y (default 0,0) and prints it as six rows of six\n"
    "cells, the board format of analyze and render. Pixels of the area outside\n"
    "the picture count as black. A cell that matches a mask but shows nothing\n"
    "like that gem's picture (a window or a pop-up over it) is not read: it is\n"
    "printed as empty, and standard error names it as COLUMN,ROW (from 1, column\n"
    "1 left, row 1 top); the exit code stays 0.\n"
    "\n"
    "  --at X,Y     corner of the area in the picture\n"
    "  --auto       find the board anywhere on the picture, at any size from 0.6\n"
    "               to 2.5 of ours (see locate), and read it brought to our size\n"
    "               with the masks for found boards (found_mask_*.bmp);\n"
    "               exit 1 and \"no board\" on standard error when there is none\n"
    "  --probe      only tell whether the area holds a gem or a skull: exit 0\n"
    "               when it does, 1 when it does not; prints nothing\n"
    "  --data DIR   data folder with the masks and config.ini (default: data/\n"
    "               beside the program; installed: the shipped files and the\n"
    "               user's own in $XDG_CONFIG_HOME/zarbix)\n"
    "\n"
    "Exit codes: 0 ok (probe: found), 1 probe found nothing or --auto found no\n"
    "board, 2 bad input or a mask of the data folder that cannot be loaded.\n";

struct TRecognizeArgs {
    std::optional<std::string> Image, Data;
    int32_t X = 0, Y = 0;
    bool Auto = false, Probe = false, Help = false;
};

// Parses the arguments; returns an error message, empty on success.
std::string ParseArgs(const TArgs& Args, TRecognizeArgs& A) {
    std::optional<std::string> at;
    const std::string error = ParseOptions(Args,
                                           {{"--at", &at},
                                            {"--auto", nullptr, &A.Auto},
                                            {"--data", &A.Data},
                                            {"--probe", nullptr, &A.Probe}},
                                           "IMAGE", A.Image, A.Help);
    if (!error.empty()) return error;
    if (at && A.Auto) return "--at and --auto exclude each other";
    if (at) {
        const std::string pointError = ParsePoint("--at", *at, A.X, A.Y);
        if (!pointError.empty()) return pointError;
    }
    if (!A.Image && !A.Help) return "no IMAGE given";
    return {};
}

} // namespace

int RunRecognize(const TArgs& Args) {
    TRecognizeArgs a;
    const std::string parseError = ParseArgs(Args, a); // sets a.Help
    if (const auto done = StartCommand("recognize", parseError, a.Help, Usage, a.Data))
        return *done;
    const std::string image = *a.Image;

    // The picture is checked before the data folder is read, so that a bad file
    // is reported alone.
    QImage picture;
    std::string error;
    if (!ReadPicture(image, picture, error)) return BadInput("recognize", error);

    // The masks of the set the reading uses and the art must all load.
    const TDataFolder data(a.Data, ReadingPictures(a.Auto ? muFound : muStrict));
    if (!data.Error.empty()) return BadInput("recognize", "cannot load " + data.Error);
    TzbxRecognition recog;
    ConfigureRecognition(recog, data.Options, data.Graphics);
    // A board the finder placed is read with the masks for found boards.
    bool found = false;
    if (a.Auto) {
        const std::optional<TBoardArea> board = FindBoardOrSay(picture);
        if (!board) return ExitFailure;
        recog.SetScreenImage(ResampleBoardArea(picture, *board));
        found = true;
    } else {
        // QImage::copy fills the part of the area outside the picture with zeros:
        // black once read as RGB32. The corner is clamped only to keep int
        // arithmetic in range; an area that far out is all black either way.
        const int x = std::clamp<int32_t>(a.X, -RecogAreaSize, picture.width());
        const int y = std::clamp<int32_t>(a.Y, -RecogAreaSize, picture.height());
        recog.SetScreenImage(picture.copy(x, y, RecogAreaSize, RecogAreaSize));
    }

    if (a.Probe) return recog.Recognize(true) ? ExitOk : ExitFailure;
    if (found)
        recog.RecognizeFound();
    else
        recog.Recognize(false);
    const std::string text = FormatBoardText(recog.RecognizedCells);
    if (std::fwrite(text.data(), 1, text.size(), stdout) != text.size() || std::fflush(stdout)) {
        std::fprintf(stderr, "zarbix-cli recognize: cannot write the board to standard output\n");
        return ExitFailure;
    }
    if (recog.UnreadCells.any()) {
        std::string cells;
        for (int c = 1; c <= BoardSize; ++c)
            for (int r = 1; r <= BoardSize; ++r)
                if (recog.UnreadCells.test(size_t(CellIndex(c, r))))
                    cells += " " + std::to_string(c) + "," + std::to_string(r);
        std::fprintf(stderr, "zarbix-cli recognize: %zu cells not read, printed as empty:%s\n",
                     recog.UnreadCells.count(), cells.c_str());
    }
    return ExitOk;
}
