/*
 * Wraps FindBoard so that a missing board is also reported to the user.
 */
#include "cli/found_board.h"

#include <cstdio>

std::optional<TBoardArea> FindBoardOrSay(const QImage& Picture) {
    const std::optional<TBoardArea> board = FindBoard(Picture);
    if (!board) std::fprintf(stderr, "no board\n");
    return board;
}
