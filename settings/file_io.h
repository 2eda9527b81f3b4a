// Whole-file reads with a size cap and all-or-nothing file replacement.
#pragma once

#include <cstddef>
#include <string>

// Files beyond this size are not settings files: they are never read into memory.
constexpr std::size_t MaxSettingsFileSize = 1024 * 1024;

enum class TReadStatus { Ok, Missing, Unreadable, TooLarge };

// Reads the regular file Path whole into Content when it holds at most Limit
// bytes. Content is left empty unless the status is Ok. A missing file (or a
// path through a non-folder) is Missing; a folder, a device, a pipe or a read
// error is Unreadable.
TReadStatus ReadWholeFile(const std::string& Path, std::size_t Limit, std::string& Content);

// Replaces Path by a file holding Content in one step: the text goes into a
// temporary file of the same folder, is flushed to the disk, and is renamed over
// Path. When any step fails, Path is left exactly as it was and no temporary
// file remains. A symbolic link is written through to its target.
bool ReplaceFile(const std::string& Path, const std::string& Content);
