#include "settings/file_io.h"
#include "tests/support/temp_folder.h"

#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <sys/resource.h>

namespace fs = std::filesystem;

namespace {

// A fresh, empty folder per test.
class FileIo : public ::testing::Test {
protected:
    const TTempFolder Temp{"zarbix_file_io"};
    const fs::path Folder = Temp.Path();
    std::vector<std::string> Names() const { return Temp.Names(); }
};

} // namespace

// A read holds what the file holds, not its limit; a file that is longer than
// it said (as /proc files, which say 0) is followed up to the limit.
TEST_F(FileIo, ReadWholeFileTakesTheFileSizeUpToTheLimit) {
    constexpr std::size_t limit = 64;
    for (std::size_t size : {std::size_t(0), std::size_t(1), limit - 1, limit, limit + 1}) {
        const std::string text(size, 'x');
        WriteText(Folder / "f.ini", text);
        std::string content = "old";
        const auto status = ReadWholeFile((Folder / "f.ini").string(), limit, content);
        EXPECT_EQ(status, size > limit ? TReadStatus::TooLarge : TReadStatus::Ok) << size;
        EXPECT_EQ(content, size > limit ? "" : text) << size;
    }

    WriteText(Folder / "small.ini", "[p]\nred=3\n");
    std::string content;
    ASSERT_EQ(ReadWholeFile((Folder / "small.ini").string(), MaxSettingsFileSize, content),
              TReadStatus::Ok);
    EXPECT_EQ(content, "[p]\nred=3\n");
    EXPECT_LT(content.capacity(), 4096u) << "the read reserved room for the limit";

    ASSERT_EQ(ReadWholeFile("/proc/self/status", MaxSettingsFileSize, content), TReadStatus::Ok);
    EXPECT_TRUE(content.starts_with("Name:")) << content.substr(0, 40);
    EXPECT_EQ(ReadWholeFile("/proc/self/status", 16, content), TReadStatus::TooLarge);
    EXPECT_EQ(content, "");
}

TEST_F(FileIo, ReplaceFileReplacesTheWholeFile) {
    auto path = Folder / "config.ini";
    WriteText(path, "[p]\nred=1\n; a long comment that the new text no longer needs to hold\n");
    fs::permissions(path, fs::perms(0640));
    ASSERT_TRUE(ReplaceFile(path.string(), "[p]\nred=2\n"));
    EXPECT_EQ(ReadText(path), "[p]\nred=2\n");
    EXPECT_EQ(fs::status(path).permissions(), fs::perms(0640));
    EXPECT_EQ(Names(), std::vector<std::string>{"config.ini"});
}

TEST_F(FileIo, ReplaceFileWritesThroughASymbolicLink) {
    fs::create_directory(Folder / "real");
    WriteText(Folder / "real" / "config.ini", "[p]\nred=1\n");
    fs::create_symlink("real/config.ini", Folder / "config.ini");
    ASSERT_TRUE(ReplaceFile((Folder / "config.ini").string(), "[p]\nred=2\n"));
    EXPECT_TRUE(fs::is_symlink(Folder / "config.ini"));
    EXPECT_EQ(ReadText(Folder / "real" / "config.ini"), "[p]\nred=2\n");
}

// Root ignores permission bits, so each failure here is one that stops root too.
TEST_F(FileIo, FailedReplaceLeavesNothingBehind) {
    // The name is taken by a folder.
    fs::create_directory(Folder / "config.ini");
    WriteText(Folder / "config.ini" / "inside", "kept");
    EXPECT_FALSE(ReplaceFile((Folder / "config.ini").string(), "[p]\nred=2\n"));
    EXPECT_EQ(ReadText(Folder / "config.ini" / "inside"), "kept");

    // The parent is a file, not a folder.
    WriteText(Folder / "plain", "kept");
    EXPECT_FALSE(ReplaceFile((Folder / "plain" / "config.ini").string(), "[p]\nred=2\n"));
    EXPECT_EQ(ReadText(Folder / "plain"), "kept");

    EXPECT_EQ(Names(), (std::vector<std::string>{"config.ini", "plain"}));
}

// A write that fails half-way (the file size limit binds root as well) must not
// reach the old file.
TEST_F(FileIo, WriteFailingHalfWayKeepsTheOldFile) {
    auto path = Folder / "config.ini";
    const std::string old = "[p]\nred=1\n";
    WriteText(path, old);
    const std::string text = "[p]\nred=2\n" + std::string(4096, ';') + "\n";

    auto previousSignal = std::signal(SIGXFSZ, SIG_IGN);
    rlimit saved{};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &saved), 0);
    rlimit small = saved;
    small.rlim_cur = 1024;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    bool updated = ReplaceFile(path.string(), text);
    setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, previousSignal);

    EXPECT_FALSE(updated);
    EXPECT_EQ(ReadText(path), old);
    EXPECT_EQ(Names(), std::vector<std::string>{"config.ini"});
}
