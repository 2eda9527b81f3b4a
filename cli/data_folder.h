// The data folder as the recognising commands read it.
#pragma once

#include "graphics/graphics.h"
#include "settings/options.h"

#include <optional>
#include <string>

// The folder's pictures, a load failure reported on standard error (the
// pictures before it still work), and its loaded config.ini.
struct TDataFolder {
    // Data is the --data value; none means data/ beside the program.
    explicit TDataFolder(const std::optional<std::string>& Data);

    std::string Dir; // ends in a separator
    TzbxGraphics Graphics;
    TzbxOptions Options;
};
