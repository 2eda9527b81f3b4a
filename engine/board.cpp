/*
 * Adds up what removals collect and answers yes-or-no and counting questions about a board by
 * scanning its cell array; each function works on its arguments alone and keeps no state between
 * calls.
 */
#include "engine/board.h"

void ClearGains(TGains& Gains) {
    Gains = TGains{};
}

void AddGain(TGains& Gains, TGemKind Kind, uint8_t Amount) {
    switch (Kind) {
    case gkRed:
        Gains.Red = uint8_t(Gains.Red + Amount);
        break;
    case gkBlue:
        Gains.Blue = uint8_t(Gains.Blue + Amount);
        break;
    case gkGreen:
        Gains.Green = uint8_t(Gains.Green + Amount);
        break;
    case gkSkull:
        Gains.Skulls = uint8_t(Gains.Skulls + Amount);
        break;
    default:
        break;
    }
}

void AddGains(TGains& Total, const TGains& Part) {
    Total.Red = uint8_t(Total.Red + Part.Red);
    Total.Blue = uint8_t(Total.Blue + Part.Blue);
    Total.Green = uint8_t(Total.Green + Part.Green);
    Total.Skulls = uint8_t(Total.Skulls + Part.Skulls);
    Total.Cascades = uint8_t(Total.Cascades + Part.Cascades);
    // Merged as a flag, not summed, so repeated extra turns stay 1 and cannot wrap round to 0.
    Total.ExtraTurn = (Total.ExtraTurn != 0 || Part.ExtraTurn != 0) ? 1 : 0;
}

bool HasGains(const TGains& Gains) {
    // Widened to int first: 128 red and 128 blue give 256, where a byte sum would give 0.
    return int(Gains.Red) + int(Gains.Blue) + int(Gains.Green) + int(Gains.Skulls) > 0;
}

bool IsBoardEmpty(const TBoardCells& Cells, bool CornerOnly) {
    const int s = CornerOnly ? 5 : 1;
    // Starts at the bottom right, where the fall and the slide gather cells, so an occupied board
    // usually answers early.
    for (int c = BoardSize; c >= s; --c)
        for (int r = BoardSize; r >= s; --r)
            if (Cells[CellIndex(c, r)].Kind != gkEmpty) return false;
    return true;
}

bool RedPrevails(const TBoardCells& Cells) {
    int red = 0, blue = 0, green = 0;
    for (const TCell& cell : Cells) {
        // Counts cells, not multipliers: a x5 gem adds one.
        red += cell.Kind == gkRed;
        blue += cell.Kind == gkBlue;
        green += cell.Kind == gkGreen;
    }
    return red > blue && red > green;
}

int EmptyCount(const TBoardCells& Cells) {
    int n = 0;
    for (const TCell& cell : Cells) n += cell.Kind == gkEmpty;
    return n;
}
