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

// A replacement for a file, written and flushed beside it under a temporary
// name and put in place by Commit with one rename. Several staged files let a
// caller write all of them before any changes. Dropped without a successful
// Commit, the temporary file is removed and the target never changes. On a
// failure errno tells why.
class TStagedFile {
public:
    TStagedFile() = default;
    ~TStagedFile();
    TStagedFile(TStagedFile&& Other) noexcept;
    TStagedFile& operator=(TStagedFile&&) = delete;
    TStagedFile(const TStagedFile&) = delete;
    TStagedFile& operator=(const TStagedFile&) = delete;

    // Writes Content into a new temporary file beside Path (beside the target
    // of a symbolic link), with the permission bits of the file it will replace.
    // Missing folders on the way are created, private to the user (0700), as
    // a user's settings folder is on its first write.
    bool Stage(const std::string& Path, const std::string& Content);
    // Renames the temporary file over its target.
    bool Commit();
    // The file the content lands in.
    const std::string& Target() const { return TargetPath; }

private:
    std::string TargetPath, TempPath;
};

// Replaces Path by a file holding Content in one step: the text goes into a
// temporary file of the same folder, is flushed to the disk, and is renamed over
// Path. When any step fails, Path is left exactly as it was and no temporary
// file remains. A symbolic link is written through to its target.
bool ReplaceFile(const std::string& Path, const std::string& Content);
