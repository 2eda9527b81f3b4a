#include "cli/data_folder.h"

#include <cstdio>

TDataFolder::TDataFolder(const std::optional<std::string>& Data)
    : Paths(DataPaths(Data.value_or(""))),
      Graphics(Paths,
               [](const std::string& Message) { std::fprintf(stderr, "%s\n", Message.c_str()); }),
      Options(Paths) {
    Options.Load();
}
