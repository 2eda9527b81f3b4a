// zarbix-cli locate: where the board lies on a picture and how large it is.
#include "cli/commands.h"
#include "cli/found_board.h"
#include "cli/picture_file.h"

#include <cstdio>
#include <string>

namespace {

const char* const Usage =
    "Usage: zarbix-cli locate IMAGE\n"
    "\n"
    "Finds the game's board on IMAGE (PNG, JPEG or BMP; a whole screenshot) from\n"
    "its grid of 6 x 6 cells alone, in any art, from 0.5 to 3 times our size,\n"
    "and prints its recognition area as X,Y,SIZE: the top-left corner of the\n"
    "cells in the picture's pixels and the side (321 at our size; then X,Y is\n"
    "what recognize --at reads).\n"
    "\n"
    "Exit codes: 0 found, 1 no board (\"no board\" on standard error), 2 bad input.\n";

} // namespace

int RunLocate(const TArgs& Args) {
    std::optional<std::string> image;
    bool help = false;
    std::string error = ParseOptions(Args, {}, "IMAGE", image, help);
    // --help excuses a missing IMAGE. Past StartCommand image always holds a value: without one
    // there is either an error or help, and both return.
    if (error.empty() && !image && !help) error = "no IMAGE given";
    // nullopt skips the folder check, as locate takes no --data.
    if (const auto done = StartCommand("locate", error, help, Usage, std::nullopt)) return *done;
    QImage picture;
    if (!ReadPicture(*image, picture, error)) return BadInput("locate", error);
    const std::optional<TBoardArea> board = FindBoardOrSay(picture);
    // The message is already printed; this exit code keeps "no board" apart from an unreadable
    // picture, which is bad input.
    if (!board) return ExitFailure;
    const QRect area = board->Rect();
    std::printf("%d,%d,%d\n", area.x(), area.y(), area.width());
    // Flushing here turns output that cannot be written into a failure instead of a silent
    // success.
    return std::fflush(stdout) == 0 ? ExitOk : ExitFailure;
}
