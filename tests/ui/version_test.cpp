// The caption's version comes from the running program file's own record.
#include "ui/version.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>

namespace {

// Finds the running program through its /proc link and checks that its version record matches the
// build's ZARBIX_VERSION, while names and files without a record give an empty text.
std::string SelfPath() {
    char path[4096] = {};
    // readlink writes no closing zero, so the length comes from n; a failure gives -1 and an empty
    // path.
    const ssize_t n = readlink("/proc/self/exe", path, sizeof path - 1);
    return n > 0 ? std::string(path, size_t(n)) : std::string();
}

TEST(FileVersion, ReadsTheRecordOfAProgramFile) {
    const std::string plain = testing::TempDir() + "zarbix_no_record.txt";
    // The temporary stream closes at the end of this statement, so the text is written out before
    // it is read.
    std::ofstream(plain) << "FileVersion 1.2.3.4\n";
    const struct {
        const char* Name;
        std::string File;
        std::string Version;
    } cases[] = {
        {"this program", SelfPath(), ZARBIX_VERSION},
        {"empty name", "", ""},
        {"no such file", "/nonexistent/zarbix", ""},
        {"a file without a record", plain, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        EXPECT_EQ(GetFileVersionText(c.File), c.Version);
    }
    EXPECT_EQ(OwnVersionText(), ZARBIX_VERSION);
}

} // namespace
