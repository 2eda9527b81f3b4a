// Where the program reads its files and where it writes the user's own.
#pragma once

#include <string>

// The settings file's name, in every data folder.
constexpr const char* ConfigFileName = "config.ini";

// The two folders of a run, each ending in a separator. Shipped holds the
// pictures, the masks and the default config.ini; User is where "Сохранить"
// and teaching write config.ini and the masks, and may not exist yet. A run
// from the build folder or with --data has one folder for both.
struct TDataPaths {
    std::string Shipped;
    std::string User;

    // The user's file when there is one, the shipped one otherwise.
    std::string ReadPath(const std::string& Name) const;
    std::string UserPath(const std::string& Name) const { return User + Name; }
    std::string ShippedPath(const std::string& Name) const { return Shipped + Name; }
};

// The folders of this run:
// - DataDir given (--data): DataDir for both;
// - data/ beside the running program (the build folder): that for both;
// - otherwise, when the shipped folder of an installation exists beside the
//   program (bin/../share/zarbix): that, and the user folder UserFolder();
// - otherwise data/ beside the program, which fails to load as it should.
TDataPaths DataPaths(const std::string& DataDir = {});
// The same decision for a program in ProgramFolder, with UserConfigFolder as
// the installed program's user folder.
TDataPaths DataPathsOf(const std::string& DataDir, const std::string& ProgramFolder,
                       const std::string& UserConfigFolder);

// "$XDG_CONFIG_HOME/zarbix/"; "$HOME/.config/zarbix/" when XDG_CONFIG_HOME is
// unset, empty or relative.
std::string UserFolder();
