#include "settings/paths.h"

#include <cstdlib>
#include <filesystem>
#include <pwd.h>
#include <system_error>
#include <unistd.h>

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

bool IsFolder(const std::string& Path) {
    std::error_code error;
    return std::filesystem::is_directory(Path, error);
}

std::string Environment(const char* Name) {
    const char* value = std::getenv(Name);
    return value ? value : "";
}

} // namespace

std::string TDataPaths::ReadPath(const std::string& Name) const {
    std::error_code error;
    const std::string own = UserPath(Name);
    return User != Shipped && std::filesystem::exists(own, error) ? own : ShippedPath(Name);
}

TDataPaths DataPathsOf(const std::string& DataDir, const std::string& ProgramFolder,
                       const std::string& UserConfigFolder) {
    if (!DataDir.empty()) {
        const std::string folder = WithTrailingSeparator(DataDir);
        return {folder, folder};
    }
    const std::string beside = WithTrailingSeparator(ProgramFolder) + "data/";
    // Where an installation puts the shipped files, relative to its programs.
    const std::string installed = WithTrailingSeparator(
        (std::filesystem::path(ProgramFolder) / ZARBIX_SHIPPED_DATA).lexically_normal().string());
    if (!ProgramFolder.empty() && !IsFolder(beside) && IsFolder(installed))
        return {installed, WithTrailingSeparator(UserConfigFolder)};
    return {beside, beside};
}

TDataPaths DataPaths(const std::string& DataDir) {
    return DataPathsOf(DataDir, ProgramFolder(), UserFolder());
}

std::string UserFolder() {
    std::string base = Environment("XDG_CONFIG_HOME");
    if (base.empty() || base.front() != '/') {
        std::string home = Environment("HOME");
        if (home.empty())
            if (const passwd* user = getpwuid(getuid()); user && user->pw_dir) home = user->pw_dir;
        base = WithTrailingSeparator(home) + ".config";
    }
    return WithTrailingSeparator(base) + "zarbix/";
}
