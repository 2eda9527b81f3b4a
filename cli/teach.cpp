// zarbix-cli teach: learns the six masks and the two recognition limits from a
// screenshot and the board it really shows, and writes them into the data folder.
#include "cli/commands.h"
#include "cli/data_folder.h"
#include "cli/found_board.h"
#include "cli/picture_file.h"
#include "cmdline/arg_parse.h"
#include "engine/board_text.h"
#include "recognition/board_resample.h"
#include "recognition/mask_files.h"
#include "recognition/mask_maker.h"
#include "recognition/recognition_settings.h"
#include "recognition/teach_report.h"

#include <cstdio>
#include <string>

namespace {

const char* const Usage =
    "Usage: zarbix-cli teach IMAGE (--at X,Y | --auto) BOARD [--data DIR] [--dry-run]\n"
    "\n"
    "Teaches the recogniser a game's own pictures. IMAGE (PNG, JPEG or BMP) is a\n"
    "screenshot; the 321 x 321 area at X,Y is what a capture grabs (the capture\n"
    "point). BOARD is the board that area really shows, in the board format of\n"
    "recognize (a file, or - for standard input): correct what recognize printed.\n"
    "\n"
    "Teaches two sets of masks from the one board: mask_*.bmp, which tell whether\n"
    "a grab at the capture point is the board, to the pixel, and found_mask_*.bmp,\n"
    "which read a board found at any size (recognize --auto, and the window's\n"
    "captures of a board it found), taught also half a pixel off and blurred.\n"
    "A board found at another size than ours teaches found_mask_*.bmp only.\n"
    "\n"
    "Prints, for each mask, its margin before and after (the distance from the\n"
    "farthest right cell to the nearest wrong answer; above 0 reads right), and the\n"
    "old and new limits of each set, placed in the middle of the gaps. Then\n"
    "replaces the masks of the kinds and badges the board shows (a kind the board\n"
    "lacks keeps its mask), keeps the previous masks as *.bak, and sets the four\n"
    "limits in config.ini: all of it or nothing.\n"
    "\n"
    "  --at X,Y     corner of the area in IMAGE; the area must lie inside it\n"
    "  --auto       find the board anywhere on IMAGE, at any size from 0.5 to 3\n"
    "               of ours (see locate), and teach from it brought to our size\n"

    "  --data DIR   data folder with the masks and config.ini (default: data/\n"
    "               beside the program; installed: written to the user's own\n"
    "               folder $XDG_CONFIG_HOME/zarbix, default ~/.config/zarbix)\n"
    "  --dry-run    print the report only; write nothing\n"
    "\n"
    "Exit codes: 0 ok, 2 bad input (a mask of the data folder that cannot be\n"
    "loaded too), 1 the data folder could not be written or\n"
    "--auto found no board.\n";

// At stays text here; RunTeach parses it only once it knows that --at stands alone, without
// --auto.
struct TTeachArgs {
    std::optional<std::string> Image, Board, At, Data;
    // --any-size is still taken, and changes nothing: both sets are always taught.
    bool Auto = false, AnySize = false, DryRun = false, Help = false;
};

} // namespace

// Goes from the picture to a sample, from the sample to taught masks, and only then to the data
// folder. Installing the masks is the last step, after the checks, the learning and the report, so
// bad input returns before any mask is replaced.
int RunTeach(const TArgs& Args) {
    TTeachArgs a;
    std::string error = ParseOptions(Args,
                                     {{"--any-size", nullptr, &a.AnySize},
                                      {"--at", &a.At},
                                      {"--auto", nullptr, &a.Auto},
                                      {"--data", &a.Data},
                                      {"--dry-run", nullptr, &a.DryRun}},
                                     {{"IMAGE", &a.Image}, {"BOARD", &a.Board}}, a.Help);
    int32_t x = 0, y = 0;
    // The first fault found is the one reported. Positionals fill in order, so with a single one
    // given it counts as IMAGE, and the message then names BOARD as missing. With --auto, x and y
    // stay 0 and are not used.
    if (error.empty() && !a.Help) {
        if (!a.Image)
            error = "no IMAGE given";
        else if (!a.At && !a.Auto)
            error = "no --at X,Y given, nor --auto: where the board lies in IMAGE";
        else if (a.At && a.Auto)
            error = "--at and --auto exclude each other";
        else if (!a.Board)
            error = "no BOARD given";
        else if (a.At)
            error = ParsePoint("--at", *a.At, x, y);
    }
    // Past this point Image and Board are set, and so is exactly one of At and Auto; the
    // dereferences below rely on it.
    if (const auto done = StartCommand("teach", error, a.Help, Usage, a.Data)) return *done;

    // 1. The captured area, which must lie wholly inside the picture, and the board.
    QImage picture;
    if (!ReadPicture(*a.Image, picture, error)) return BadInput("teach", error);
    TTeachSample sample;
    // An area given by --at is copied pixel for pixel and so counts as our size; only a board that
    // the finder placed can turn this false.
    bool atOurScale = true;
    if (a.Auto) {
        const std::optional<TBoardArea> board = FindBoardOrSay(picture);
        if (!board) return ExitFailure;
        sample.Picture = ResampleBoardArea(picture, *board);
        atOurScale = board->AtOurScale();
    } else {
        // The sum is made in 64 bits because x may be as large as an int32 goes. In a picture 1920
        // wide, x = 1599 still fits (1599 + 321 = 1920) and 1600 does not. An area reaching
        // outside is refused because QImage::copy would fill the rest with zeros, and the masks
        // would be taught from pixels the screenshot never had.
        if (x < 0 || y < 0 || int64_t(x) + RecogAreaSize > picture.width() ||
            int64_t(y) + RecogAreaSize > picture.height())
            return BadInput("teach", "the 321 x 321 area at " + *a.At + " does not fit in \"" +
                                         *a.Image + "\" (" + std::to_string(picture.width()) +
                                         " x " + std::to_string(picture.height()) + " pixels)");
        sample.Picture = picture.copy(x, y, RecogAreaSize, RecogAreaSize);
    }
    // Read after the picture has been accepted, so that a bad picture is reported before a board
    // is awaited on standard input.
    if (!ReadBoardFile(*a.Board, sample.Board, error)) return BadInput("teach", error);

    // 2. The present masks and settings of the data folder.
    const TDataFolder data(a.Data, TeachingPicture);
    // Must be checked before the options and graphics are used: the learning below takes both as
    // its starting point.
    if (!data.Error.empty())
        return BadInput("teach", "cannot load " + data.Error + "; nothing written");
    const TzbxOptions& options = data.Options;

    // 3. Learn, report, write.
    // The report shows the margins even when no limit fits, to show which masks fail.
    TTaughtMasks taught;
    // One call teaches both sets from the same sample; the two inputs differ only in the mask set
    // they are made for.
    const bool learnt =
        TeachMaskSets({sample}, TeachInputFor(options, data.Graphics, muStrict),
                      TeachInputFor(options, data.Graphics, muFound), atOurScale, taught, error);
    if (taught.Strict.Measured || taught.Found.Measured)
        std::fputs(TeachReport(taught).c_str(), stdout);
    // Flushed before anything goes to standard error, so that the report comes ahead of the
    // message when both streams end in the same place.
    std::fflush(stdout);
    if (!learnt) return BadInput("teach", error + "; nothing written");
    // A dry run leaves only here, after the full learning and report, so it fails on the same
    // input as a real run would up to this step.
    if (a.DryRun) {
        std::printf("dry run: nothing written\n");
        return ExitOk;
    }
    if (!InstallTaughtMasks(data.Paths, taught, error)) {
        std::fprintf(stderr, "zarbix-cli teach: %s\n", error.c_str());
        return ExitFailure;
    }
    std::printf("written to %s (previous masks kept as *.bak)\n", data.Paths.User.c_str());
    // The masks are already installed here; a failed flush still gives exit code 1, so that a
    // script learns that the output was lost.
    return std::fflush(stdout) == 0 ? ExitOk : ExitFailure;
}
