#include "settings/search_config.h"

#include "settings/options.h"

#include <gtest/gtest.h>

// The search takes the kinds, the weights and the red-majority option from the
// settings as they are at the call, the option from the siBlood counter alone.
TEST(SearchConfig, FollowsTheSettings) {
    TzbxOptions options("/nonexistent/config.ini");
    options.SetCombos(TMoveKinds(MoveKindBit(mkShift) | MoveKindBit(mkRitual)));
    options.SetRedPoints(1);
    options.SetBluePoints(2);
    options.SetGreenPoints(3);
    options.SetSkullPoints(4);
    options.SetTurnPoints(5);

    struct Case {
        TShowItems Display;
        bool RedMajority;
    } cases[] = {
        {0, false},
        {TShowItems(ShowItemBit(siGems) | ShowItemBit(siSkulls) | ShowItemBit(siForm) |
                    ShowItemBit(siEmpty)),
         false},
        {ShowItemBit(siBlood), true},
        {TShowItems(ShowItemBit(siGems) | ShowItemBit(siBlood)), true},
    };
    for (const Case& c : cases) {
        options.SetDisplay(c.Display);
        const TSearchConfig config = MakeSearchConfig(options);
        EXPECT_EQ(config.RedMajority, c.RedMajority) << int(c.Display);
        EXPECT_EQ(config.Combos, options.Combos);
        EXPECT_EQ(config.Points.Red, 1);
        EXPECT_EQ(config.Points.Blue, 2);
        EXPECT_EQ(config.Points.Green, 3);
        EXPECT_EQ(config.Points.Skull, 4);
        EXPECT_EQ(config.Points.Turn, 5);
    }
}
