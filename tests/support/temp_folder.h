// A test's own folder for the files it writes, and reading and writing them
// whole. Standard library only, so that every test may use it.
#pragma once

#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include <gtest/gtest.h>

// A new empty folder under the test program's temporary folder, named after
// Prefix and unique among all programs running; removed with all it holds when
// the object goes.
class TTempFolder {
public:
    explicit TTempFolder(const std::string& Prefix = "zarbix") {
        std::string name = testing::TempDir() + Prefix + "_XXXXXX";
        if (!mkdtemp(name.data())) throw std::runtime_error("cannot make a folder " + name);
        FPath = name;
    }
    ~TTempFolder() {
        std::error_code error;
        std::filesystem::remove_all(FPath, error);
    }
    TTempFolder(const TTempFolder&) = delete;
    TTempFolder& operator=(const TTempFolder&) = delete;

    const std::filesystem::path& Path() const { return FPath; }
    std::filesystem::path operator/(const std::filesystem::path& Name) const {
        return FPath / Name;
    }
    // The names of the entries directly inside, sorted.
    std::vector<std::string> Names() const {
        std::vector<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator(FPath))
            names.push_back(entry.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    }

private:
    std::filesystem::path FPath;
};

// The bytes of the file Path; empty when it cannot be read.
inline std::string ReadText(const std::filesystem::path& Path) {
    std::ifstream in(Path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

// Makes Path a file holding Text.
inline void WriteText(const std::filesystem::path& Path, std::string_view Text) {
    std::ofstream(Path, std::ios::binary) << Text;
}
