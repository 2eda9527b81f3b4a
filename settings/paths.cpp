#include "settings/paths.h"

#include <filesystem>
#include <system_error>

namespace {

// The folder of the running program, read from /proc so that neither the
// current folder nor the way the program was started matters. Empty only where
// /proc is not mounted.
std::string ProgramFolder() {
    std::error_code error;
    auto exe = std::filesystem::read_symlink("/proc/self/exe", error);
    return error ? std::string() : exe.parent_path().string();
}

// Folder with exactly one trailing separator; "" stays "" (a relative path).
std::string WithTrailingSeparator(std::string Folder) {
    if (Folder.empty()) return Folder;
    while (Folder.size() > 1 && Folder.back() == '/') Folder.pop_back();
    if (Folder.back() != '/') Folder += '/';
    return Folder;
}

} // namespace

std::string DataDirectory(const std::string& DataDir) {
    if (!DataDir.empty()) return WithTrailingSeparator(DataDir);
    return WithTrailingSeparator(ProgramFolder()) + "data/";
}

std::string ConfigPath(const std::string& DataDir) {
    return DataDirectory(DataDir) + "config.ini";
}

std::string DefaultConfigPath() {
    return ConfigPath();
}
