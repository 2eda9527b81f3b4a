#include "cli/data_folder.h"

#include <cstdio>

TDataFolder::TDataFolder(const std::optional<std::string>& Data)
    : Dir(DataDirectory(Data.value_or(""))),
      Graphics(Dir,
               [](const std::string& Message) { std::fprintf(stderr, "%s\n", Message.c_str()); }),
      Options(Dir + "config.ini") {
    Options.Load();
}
