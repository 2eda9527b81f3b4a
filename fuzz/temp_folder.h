// A private folder for the files a fuzz target must write: made once under
// the system's temporary folder, removed with everything in it when the
// process ends. A target writes nowhere else.
#pragma once

#include <filesystem>

// The folder; made on the first call. Aborts when it cannot be made.
const std::filesystem::path& FuzzTempFolder();
