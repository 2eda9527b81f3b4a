/*
 * Makes a uniquely named folder on the first request, keeps its path in one variable and removes
 * it at normal exit.
 */
#include "fuzz/temp_folder.h"

#include "fuzz/fuzz_check.h"

#include <cstdlib>
#include <string>
#include <system_error>

namespace {

std::filesystem::path Folder;

void RemoveFolder() {
    // The error code keeps a failed removal from throwing during exit.
    std::error_code error;
    std::filesystem::remove_all(Folder, error);
}

} // namespace

const std::filesystem::path& FuzzTempFolder() {
    if (Folder.empty()) {
        std::string name = (std::filesystem::temp_directory_path() / "zarbix_fuzz_XXXXXX").string();
        FUZZ_CHECK(mkdtemp(name.data()) != nullptr);
        Folder = name;
        std::atexit(RemoveFolder);
    }
    return Folder;
}
