/*
 * Checks which folders are chosen for the program's data, first from a given program folder and
 * data option, then for the default-constructed paths, and last for the user's folder taken from
 * the environment. The first test builds a temporary folder tree, so the choice depends on folders
 * that really exist. Both tests change state shared by the whole process, the current folder or
 * the environment, and put it back at their end; EXPECT checks let them run on to that point after
 * a mismatch.
 */
#include "settings/paths.h"
#include "tests/support/temp_folder.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

namespace fs = std::filesystem;

TEST(DataPaths, ChosenByWhereTheProgramLies) {
    const TTempFolder temp("zarbix_paths");
    const fs::path& root = temp.Path();
    // A build folder, an installation, one with both, one with neither.
    for (const char* folder : {"build/bin/data", "usr/share/zarbix", "usr/bin", "both/bin/data",
                               "both/share/zarbix", "bare/bin"})
        fs::create_directories(root / folder);
    const std::string user = "/home/u/.config/zarbix/";
    struct TCase {
        std::string Program, DataDir, Shipped, User;
    };
    const std::string r = root.string();
    // An empty DataDir leaves the choice to the folders: data/ beside the program wins over
    // ../share/zarbix, and is also the answer when neither exists. Only the installed layout uses
    // the separate user folder. A given DataDir serves for both and ends in exactly one slash, so
    // "x///" gives "x/" while "/" stays "/".
    const TCase cases[] = {
        {r + "/build/bin", "", r + "/build/bin/data/", r + "/build/bin/data/"},
        {r + "/usr/bin", "", r + "/usr/share/zarbix/", user},
        {r + "/both/bin", "", r + "/both/bin/data/", r + "/both/bin/data/"},
        {r + "/bare/bin", "", r + "/bare/bin/data/", r + "/bare/bin/data/"},
        {r + "/usr/bin", "x", "x/", "x/"},
        {r + "/usr/bin", "x///", "x/", "x/"},
        {r + "/usr/bin", "/a/b", "/a/b/", "/a/b/"},
        {r + "/usr/bin", "/", "/", "/"},
        {r + "/usr/bin", "./d", "./d/", "./d/"},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Program + " --data " + c.DataDir);
        const TDataPaths paths = DataPathsOf(c.DataDir, c.Program, user);
        EXPECT_EQ(paths.Shipped, c.Shipped);
        EXPECT_EQ(paths.User, c.User);
    }

    // A file is read from the user's folder only when it is there.
    const TDataPaths installed{r + "/usr/share/zarbix/", r + "/user/"};
    fs::create_directories(root / "user");
    WriteText(root / "user" / "mask_x3.bmp", "taught");
    EXPECT_EQ(installed.ReadPath("mask_x3.bmp"), r + "/user/mask_x3.bmp");
    // This mask is in neither folder, so the shipped path comes back without proof that the file
    // exists.
    EXPECT_EQ(installed.ReadPath("mask_x5.bmp"), r + "/usr/share/zarbix/mask_x5.bmp");

    // This test program lies in <build>/tests, with no data/ beside it and no
    // installation around it: data/ beside it, whatever the current folder.
    const std::string beside =
        (fs::path(ZARBIX_BIN_DIR).parent_path() / "tests" / "data").string() + "/";
    const auto cwd = fs::current_path();
    fs::current_path("/");
    EXPECT_EQ(DataPaths().Shipped, beside);
    EXPECT_EQ(DataPaths().User, beside);
    fs::current_path(cwd);
}

// $XDG_CONFIG_HOME/zarbix, or ~/.config/zarbix when it is unset, empty or not
// an absolute path.
TEST(DataPaths, UserFolderFollowsXdgConfigHome) {
    const char* const savedXdg = std::getenv("XDG_CONFIG_HOME");
    const char* const savedHome = std::getenv("HOME");
    // Copied before the first setenv, which may invalidate what getenv returned. Afterwards the
    // pointers only tell unset from empty.
    const std::string xdg = savedXdg ? savedXdg : "", home = savedHome ? savedHome : "";
    setenv("HOME", "/home/player", 1);
    struct TCase {
        const char* Xdg; // nullptr: unset
        const char* Folder;
    };
    const TCase cases[] = {{"/cfg", "/cfg/zarbix/"},
                           {"/cfg/", "/cfg/zarbix/"},
                           {nullptr, "/home/player/.config/zarbix/"},
                           {"", "/home/player/.config/zarbix/"},
                           {"relative/cfg", "/home/player/.config/zarbix/"}};
    for (const TCase& c : cases) {
        if (c.Xdg)
            setenv("XDG_CONFIG_HOME", c.Xdg, 1);
        else
            unsetenv("XDG_CONFIG_HOME");
        EXPECT_EQ(UserFolder(), c.Folder) << (c.Xdg ? c.Xdg : "unset");
    }
    if (savedXdg)
        setenv("XDG_CONFIG_HOME", xdg.c_str(), 1);
    else
        unsetenv("XDG_CONFIG_HOME");
    if (savedHome)
        setenv("HOME", home.c_str(), 1);
    else
        unsetenv("HOME");
}
