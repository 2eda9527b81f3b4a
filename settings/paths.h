// Where the program finds its data folder and settings file.
#pragma once

#include <string>

// "<folder of the running program>/data/config.ini".
std::string DefaultConfigPath();
// "<folder of the running program>/data/", or DataDir with a trailing separator.
std::string DataDirectory(const std::string& DataDir = {});
// DataDirectory(DataDir) + "config.ini".
std::string ConfigPath(const std::string& DataDir = {});
