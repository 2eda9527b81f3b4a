// An INI file held in memory as its lines, edited in place.
#pragma once

#include "settings/file_io.h"
#include "settings/load_problem.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// Parses a decimal int32: an optional sign and digits, surrounding blanks
// trimmed. Anything else, or a value out of range, gives nothing.
std::optional<int32_t> ParseInt32(std::string_view Text);

// A Windows-style INI text bound to a file. "[name]" opens a section, "key=value"
// sets a key, ';' and '#' start comments. Section and key names match without
// regard to ASCII case; only the first section of a name counts, and in it the
// first key of a name (later duplicates are kept but ignored). Writing a key
// changes only its own line, or adds one line, so comments, unknown keys and
// sections, the order of the lines, their endings (LF or CRLF) and a UTF-8 byte
// order mark survive. A lone CR closing the text ends its last line; a text
// with CRs and no LF has CR line ends, and keeps them.
class TIniFile {
public:
    // While no file is at Path, reads come from SeedPath, when given: a user's
    // file starts as a copy of the shipped one. Writes always go to Path.
    explicit TIniFile(std::string Path, std::string SeedPath = {});

    const std::string& Path() const { return FilePath; }

    // Replaces the text by the file's contents (the seed's, while the file is
    // missing). A missing file reads as empty and succeeds; one that cannot be
    // read whole (unreadable, not a regular file, larger than
    // MaxSettingsFileSize) reads as empty and fails. Never throws.
    bool Read();
    // Why the last Read failed, naming the file; nothing after one that worked.
    std::optional<TLoadProblem> ReadProblem() const;
    // Writes the text to the file in one step, creating its folder when
    // missing; on failure the file stays as it was.
    bool UpdateFile() const;

    void SetText(std::string_view Text);
    std::string Text() const;

    // The key's value with surrounding blanks trimmed, or nothing when absent.
    std::optional<std::string> ReadString(std::string_view Section, std::string_view Key) const;
    // The key's value when ParseInt32 accepts it, Default otherwise.
    int32_t ReadInteger(std::string_view Section, std::string_view Key, int32_t Default) const;

    // Sets the key's value in place; a new key goes after the last key line of
    // its section, a new section at the end of the text.
    void WriteString(std::string_view Section, std::string_view Key, std::string_view Value);
    void WriteInteger(std::string_view Section, std::string_view Key, int32_t Value);

private:
    struct TLine {
        std::string Text;
        // "\n" or "\r\n"; for the last line also "\r" (a lone CR closing the
        // text) or "" (none).
        std::string Ending;
    };

    // Index of the header of the first section named Section, or nothing.
    std::optional<std::size_t> FindSection(std::string_view Section) const;
    // Index of the first line of that section setting Key, or nothing.
    std::optional<std::size_t> FindKey(std::size_t Header, std::string_view Key) const;
    std::size_t SectionEnd(std::size_t Header) const;
    // The line ending most of the text uses; LF when there is no majority of CRLF.
    std::string PrevailingEnding() const;
    void InsertLine(std::size_t At, std::string Text);

    std::string FilePath;
    std::string SeedFilePath;
    bool Bom = false;
    bool CrOnly = false; // every line ends in a lone CR
    TReadStatus Status = TReadStatus::Missing;
    std::string ReadFrom; // the file the last Read read
    std::vector<TLine> Lines;
};
