/*
 * Packs 20000 random log items, drawn from one fixed seed so that a failure repeats, then compares
 * each one whole through UnpackRecord and its board alone through UnpackBoard and ToCells.
 */
#include "engine/packed_record.h"
#include "test_boards.h"

#include <gtest/gtest.h>

#include <climits>

namespace {

// A packed record reads back exactly as it was filed: every cell with its
// multiplier (stale ones of empty cells included) and every other field.
TEST(PackedRecord, ReadsBackWhatWasPacked) {
    std::mt19937 rng(31);
    auto pick = [&rng](int64_t Low, int64_t High) {
        return std::uniform_int_distribution<int64_t>(Low, High)(rng);
    };
    auto gains = [&] {
        return TGains{uint8_t(pick(0, 255)), uint8_t(pick(0, 255)), uint8_t(pick(0, 255)),
                      uint8_t(pick(0, 255)), uint8_t(pick(0, 255)), uint8_t(pick(0, 1))};
    };
    constexpr int32_t Extremes[] = {INT32_MIN, -1, 0, 1, INT32_MAX};
    for (int n = 0; n < 20000; ++n) {
        TLogItem item;
        item.MoveKind = TMoveKind(pick(0, MoveKindCount - 1));
        item.SpellGains = gains();
        item.Gains = gains();
        item.Board = RandomBoard(rng, true);
        for (TCell& cell : item.Board)
            if (pick(0, 5) == 0) cell.Count = 0;
        item.ParentNode = TNodeRef(pick(0, UINT32_MAX));
        item.Pos1 = TCellPos(pick(0, 0xFFFF));
        // Even items hold 0 in Pos2, odd ones any 16-bit pattern, whether or not it names a cell.
        item.Pos2 = n % 2 ? TCellPos(pick(0, 0xFFFF)) : 0;
        item.PlayerTurn = pick(0, 1) == 1;
        // Every tenth item takes its score from Extremes in turn: item 0 gets INT32_MIN, item 10
        // gets -1, item 40 gets INT32_MAX, and item 50 starts over.
        item.Score = n % 10 ? int32_t(pick(INT32_MIN, INT32_MAX)) : Extremes[n / 10 % 5];
        item.BestChildScore = int32_t(pick(INT32_MIN, INT32_MAX));

        TPackedRecord packed;
        PackRecord(item, packed);
        ASSERT_EQ(UnpackRecord(packed, item.ParentNode), item) << Show(item.Board);
        ASSERT_EQ(ToCells(UnpackBoard(packed)), item.Board);
    }
}

} // namespace
