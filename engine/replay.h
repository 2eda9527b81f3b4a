// A filed move played again, step by step, for the user to watch.
#pragma once

#include "engine/log_item.h"
#include "engine/table.h"

#include <functional>

// Makes Item's move again on a board holding Start (the position in which the
// move was found) and calls OnStep with that board: once right after the move
// itself (a swap made, or a spell's holes with nothing fallen yet), then after
// every step of the resolution that follows, as TTable::OnStep reports them.
// The last board OnStep sees equals Item.Board. A swap resolves as it is, a
// spell with a fall first; the alternative attack and the ritual take no cell.
void ReplayMove(const TBoardCells& Start, const TLogItem& Item,
                const std::function<void(TTable& Table)>& OnStep);
