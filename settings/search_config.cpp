/*
 * Builds a search's settings from the options object.
 */
#include "settings/search_config.h"

#include "settings/options.h"

TSearchConfig MakeSearchConfig(const TzbxOptions& Options) {
    TSearchConfig config;
    config.Combos = Options.Combos;
    // Tests bit 4 of Display: 0x13 gives true, 0x03 false.
    config.RedMajority = HasShowItem(Options.Display, siBlood);
    config.Points = Options.Points();
    return config;
}
