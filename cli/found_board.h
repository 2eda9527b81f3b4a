// The board a command finds on a whole picture, for locate and the --auto
// option of recognize and teach.
#pragma once

#include "recognition/board_finder.h"

#include <QImage>

#include <optional>

// The board on Picture; with none, prints "no board" on standard error.
std::optional<TBoardArea> FindBoardOrSay(const QImage& Picture);
