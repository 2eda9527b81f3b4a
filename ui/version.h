// The program file's version record. The build writes the project version into
// the program as a marked string; GetFileVersionText finds that string in a
// program file, so the caption reads the version of the file actually running.
#pragma once

#include <string>

// The "FileVersion" text of FileName's version record, or the empty string when
// the name is empty, the file does not exist or cannot be read, or it holds no
// record.
std::string GetFileVersionText(const std::string& FileName);

// The record as compiled into this program (for tests and --version).
std::string OwnVersionText();
