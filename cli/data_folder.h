// The data folder as the recognising commands read it.
#pragma once

#include "graphics/graphics.h"
#include "settings/options.h"

#include <optional>
#include <string>

// The folders' pictures, a load failure reported on standard error (the
// pictures before it still work), and the loaded config.ini.
struct TDataFolder {
    // Data is the --data value; none means the folders of this run (DataPaths).
    explicit TDataFolder(const std::optional<std::string>& Data);

    TDataPaths Paths;
    TzbxGraphics Graphics;
    TzbxOptions Options;
};
