// The window program's command line: every bad start is reported in one line
// naming the value, with exit code 2, before any window opens (these runs have
// no display at all).
#include "tests/support/program_runner.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace {

std::string WriteTemp(const std::string& Name, const std::string& Text) {
    const std::string path = testing::TempDir() + Name;
    std::ofstream(path) << Text;
    return path;
}

struct TStartCase {
    const char* Name;
    std::vector<std::string> Args;
    int Code;
    std::string Names; // text the message must contain
};

class ZarbixStart : public testing::Test {
protected:
    void SetUp() override {
        // No display: a program that got as far as opening a window would fail
        // differently, so a clean exit 2 shows the check came first.
        unsetenv("DISPLAY");
        unsetenv("WAYLAND_DISPLAY");
        setenv("QT_QPA_PLATFORM", "xcb", 1);
    }
};

TEST_F(ZarbixStart, BadInputIsReportedBeforeAnyWindow) {
    const std::string bad = WriteTemp("zarbix_bad_board.txt", "r b g s r b\nr b q s r b\n");
    const std::string shortBoard = WriteTemp("zarbix_short_board.txt", "r b g s r b\n");
    const std::vector<TStartCase> cases = {
        {"unknown option", {"--bogus"}, 2, "--bogus"},
        {"stray argument", {"board.txt"}, 2, "board.txt"},
        {"option without value", {"--board"}, 2, "--board"},
        {"missing board file", {"--board", "/nonexistent/b.txt"}, 2, "/nonexistent/b.txt"},
        {"bad token", {"--board", bad}, 2, "line 2"},
        {"short board", {"--board", shortBoard}, 2, shortBoard},
        {"missing data folder", {"--data", "/nonexistent/data"}, 2, "/nonexistent/data"},
    };
    for (const TStartCase& c : cases) {
        SCOPED_TRACE(c.Name);
        const TCliRun run = RunProgram("zarbix", c.Args);
        EXPECT_EQ(run.Code, c.Code);
        EXPECT_NE(run.Err.find(c.Names), std::string::npos) << run.Err;
        EXPECT_EQ(run.Err.find('\n'), run.Err.size() - 1) << "one line: " << run.Err;
    }
}

TEST_F(ZarbixStart, HelpAndVersion) {
    const TCliRun help = RunProgram("zarbix", {"--help"});
    EXPECT_EQ(help.Code, 0);
    EXPECT_NE(help.Out.find("--board FILE"), std::string::npos);
    const TCliRun version = RunProgram("zarbix", {"--version"});
    EXPECT_EQ(version.Code, 0);
    EXPECT_EQ(version.Out, "zarbix " ZARBIX_VERSION "\n");
}

} // namespace
