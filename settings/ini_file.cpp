/*
 * Splits an INI text into lines that each keep their own text and ending, so that joining them
 * gives back the same bytes, and reads or changes keys by scanning those lines. SetText builds the
 * lines and Text joins them; Read and UpdateFile put the file access around these two. Lookups and
 * writes share one path: FindSection gives a header's index, FindKey searches from there up to
 * SectionEnd, and KeyLine tells where in the line the value starts. No index is kept between
 * calls, so an inserted line leaves nothing stale. Changes stay in memory until UpdateFile.
 */
#include "settings/ini_file.h"

#include "settings/file_io.h"

#include <charconv>
#include <exception>
#include <limits>

namespace {

constexpr std::string_view Utf8Bom = "\xEF\xBB\xBF";
// A CR is no blank: one left inside a line stays part of its key or value.
constexpr std::string_view Blanks = " \t";

// The result points into Text and must not outlive it.
std::string_view Trim(std::string_view Text) {
    auto first = Text.find_first_not_of(Blanks);
    if (first == std::string_view::npos) return {};
    auto last = Text.find_last_not_of(Blanks);
    return Text.substr(first, last - first + 1);
}

// Folds only A to Z, whatever the locale; the bytes of other letters must match exactly.
bool SameName(std::string_view A, std::string_view B) {
    if (A.size() != B.size()) return false;
    for (std::size_t i = 0; i < A.size(); ++i) {
        auto lower = [](char C) { return C >= 'A' && C <= 'Z' ? char(C - 'A' + 'a') : C; };
        if (lower(A[i]) != lower(B[i])) return false;
    }
    return true;
}

// The name of the section a "[name]" line opens.
std::optional<std::string_view> SectionName(std::string_view Line) {
    auto text = Trim(Line);
    if (text.empty() || text.front() != '[') return std::nullopt;
    // The first ']' closes the name and what follows it is ignored, so "[Game] x" opens Game.
    // Without a ']' the line opens no section, and KeyLine refuses it as well.
    auto close = text.find(']');
    if (close == std::string_view::npos) return std::nullopt;
    return Trim(text.substr(1, close - 1));
}

// A "key=value" line: the key, and where its value starts.
struct TKeyLine {
    std::string_view Key;
    std::size_t ValueStart = 0;
};

// ValueStart counts from the start of the untrimmed Line, because WriteString cuts the stored line
// there. In "  Key = 5" the '=' is at 6 and ValueStart is 8.
std::optional<TKeyLine> KeyLine(std::string_view Line) {
    auto text = Trim(Line);
    if (text.empty() || text.front() == ';' || text.front() == '#' || text.front() == '[')
        return std::nullopt;
    auto equals = Line.find('=');
    if (equals == std::string_view::npos) return std::nullopt;
    auto key = Trim(Line.substr(0, equals));
    if (key.empty()) return std::nullopt;
    auto value = Line.find_first_not_of(Blanks, equals + 1);
    // With only blanks after '=', the value starts at the line's end, so a value written later
    // keeps those blanks before it.
    return TKeyLine{key, value == std::string_view::npos ? Line.size() : value};
}

} // namespace

std::optional<int32_t> ParseInt32(std::string_view Text) {
    auto text = Trim(Text);
    bool negative = false;
    if (!text.empty() && (text.front() == '+' || text.front() == '-')) {
        negative = text.front() == '-';
        text.remove_prefix(1);
    }
    // One sign at most has been taken off, so "+-5", "- 5" and a lone "-" give nothing.
    if (text.empty() || text.find_first_not_of("0123456789") != std::string_view::npos)
        return std::nullopt;
    uint64_t magnitude = 0;
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), magnitude);
    if (error != std::errc() || end != text.data() + text.size()) return std::nullopt;
    // The negative side reaches one further: "-2147483648" is accepted, "2147483648" is not.
    // Digits too many even for 64 bits have already failed in from_chars.
    const uint64_t limit = negative ? uint64_t(std::numeric_limits<int32_t>::max()) + 1
                                    : uint64_t(std::numeric_limits<int32_t>::max());
    if (magnitude > limit) return std::nullopt;
    // Negated in 64 bits: -2147483648 has no positive int32 counterpart.
    return int32_t(negative ? -int64_t(magnitude) : int64_t(magnitude));
}

TIniFile::TIniFile(std::string Path, std::string SeedPath)
    : FilePath(std::move(Path)), SeedFilePath(std::move(SeedPath)) {}

bool TIniFile::Read() {
    try {
        std::string content;
        Status = ReadWholeFile(FilePath, MaxSettingsFileSize, content);
        ReadFrom = FilePath;
        // Only a missing file falls back to the seed; one that exists but is unreadable or too
        // large keeps its own status and path for ReadProblem.
        if (Status == TReadStatus::Missing && !SeedFilePath.empty()) {
            Status = ReadWholeFile(SeedFilePath, MaxSettingsFileSize, content);
            ReadFrom = SeedFilePath;
        }
        // Runs after a failure too: content is empty then, so the lines of an earlier Read do not
        // linger.
        SetText(content);
        return Status == TReadStatus::Ok || Status == TReadStatus::Missing;
    } catch (const std::exception&) {
        SetText({});
        Status = TReadStatus::Unreadable;
        return false;
    }
}

std::optional<TLoadProblem> TIniFile::ReadProblem() const {
    switch (Status) {
    case TReadStatus::Ok:
    case TReadStatus::Missing:
        return std::nullopt;
    case TReadStatus::Unreadable:
        return TLoadProblem{.Kind = TLoadProblemKind::SettingsUnreadable, .Path = ReadFrom};
    case TReadStatus::TooLarge:
        // Max is in units of 1024 bytes: 1048576 / 1024 = 1024.
        return TLoadProblem{.Kind = TLoadProblemKind::SettingsTooLarge,
                            .Path = ReadFrom,
                            .Max = MaxSettingsFileSize / 1024};
    }
    return std::nullopt;
}

bool TIniFile::UpdateFile() const {
    return ReplaceFile(FilePath, Text());
}

void TIniFile::SetText(std::string_view Text) {
    Lines.clear();
    // Left in place, the mark would stand before a '[' on the first line and hide that header from
    // SectionName; Text puts it back.
    Bom = Text.starts_with(Utf8Bom);
    if (Bom) Text.remove_prefix(Utf8Bom.size());
    // A text with CRs and no LF at all is one with CR line ends (the old Mac
    // convention), not one long line.
    CrOnly = Text.find('\n') == std::string_view::npos && Text.find('\r') != std::string_view::npos;
    const char end = CrOnly ? '\r' : '\n';
    while (!Text.empty()) {
        auto newline = Text.find(end);
        if (newline == std::string_view::npos) {
            // A CR closing the text ends its last line, as it does once a
            // line is added after it and completes it to CRLF.
            const bool cr = Text.ends_with('\r');
            Lines.push_back({std::string(Text.substr(0, Text.size() - cr)), cr ? "\r" : ""});
            break;
        }
        // Positions are relative to what remains of Text. For "a=1\r\nb=2" the newline is at 4,
        // the body is "a=1", and "b=2" then becomes a last line without an ending.
        bool crlf = !CrOnly && newline > 0 && Text[newline - 1] == '\r';
        auto body = Text.substr(0, crlf ? newline - 1 : newline);
        Lines.push_back({std::string(body), CrOnly ? "\r" : crlf ? "\r\n" : "\n"});
        Text.remove_prefix(newline + 1);
    }
}

std::string TIniFile::Text() const {
    std::string text = Bom ? std::string(Utf8Bom) : std::string();
    for (const auto& line : Lines) text += line.Text + line.Ending;
    return text;
}

std::optional<std::size_t> TIniFile::FindSection(std::string_view Section) const {
    for (std::size_t i = 0; i < Lines.size(); ++i) {
        auto name = SectionName(Lines[i].Text);
        if (name && SameName(*name, Section)) return i;
    }
    return std::nullopt;
}

// The index is exclusive: that of the next header, whatever its name, or Lines.size() for the last
// section.
std::size_t TIniFile::SectionEnd(std::size_t Header) const {
    std::size_t i = Header + 1;
    while (i < Lines.size() && !SectionName(Lines[i].Text)) ++i;
    return i;
}

std::optional<std::size_t> TIniFile::FindKey(std::size_t Header, std::string_view Key) const {
    for (std::size_t i = Header + 1, end = SectionEnd(Header); i < end; ++i) {
        auto line = KeyLine(Lines[i].Text);
        if (line && SameName(line->Key, Key)) return i;
    }
    return std::nullopt;
}

std::optional<std::string> TIniFile::ReadString(std::string_view Section,
                                                std::string_view Key) const {
    auto header = FindSection(Section);
    if (!header) return std::nullopt;
    auto index = FindKey(*header, Key);
    if (!index) return std::nullopt;
    std::string_view text = Lines[*index].Text;
    // FindKey returned this line because KeyLine accepted it, so the result can be dereferenced
    // unchecked. "Key=" gives an empty string, not nothing, and ReadInteger then falls back to
    // Default.
    return std::string(Trim(text.substr(KeyLine(text)->ValueStart)));
}

int32_t TIniFile::ReadInteger(std::string_view Section, std::string_view Key,
                              int32_t Default) const {
    auto text = ReadString(Section, Key);
    auto value = text ? ParseInt32(*text) : std::nullopt;
    return value ? *value : Default;
}

// A tie or a text without line ends gives LF.
std::string TIniFile::PrevailingEnding() const {
    if (CrOnly) return "\r";
    std::size_t crlf = 0, lf = 0;
    for (const auto& line : Lines) {
        if (line.Ending == "\r\n") ++crlf;
        if (line.Ending == "\n") ++lf;
    }
    return crlf > lf ? "\r\n" : "\n";
}

void TIniFile::InsertLine(std::size_t At, std::string Text) {
    auto ending = PrevailingEnding();
    // The line before may be the file's last one, without an ending of its own
    // or ended by a lone CR, which becomes CRLF so that no byte of it changes.
    if (At > 0 && Lines[At - 1].Ending.empty()) Lines[At - 1].Ending = ending;
    // For "a=1\nb=2\r" a line added at the end turns the CR after "b=2" into CRLF, while the new
    // line itself gets LF, the prevailing ending.
    if (At > 0 && Lines[At - 1].Ending == "\r" && !CrOnly) Lines[At - 1].Ending = "\r\n";
    Lines.insert(Lines.begin() + std::ptrdiff_t(At), TLine{std::move(Text), ending});
}

void TIniFile::WriteString(std::string_view Section, std::string_view Key, std::string_view Value) {
    std::string keyText = std::string(Key) + "=" + std::string(Value);
    auto header = FindSection(Section);
    if (!header) {
        std::string headerText = "[";
        headerText.append(Section).append("]");
        InsertLine(Lines.size(), std::move(headerText));
        // Lines.size() is taken anew here, which puts the key below the header just added.
        InsertLine(Lines.size(), std::move(keyText));
        return;
    }
    if (auto index = FindKey(*header, Key)) {
        // Keep the line's own spelling of the key and its spacing around '='.
        auto& text = Lines[*index].Text;
        // All from ValueStart on is replaced, trailing blanks included: "Key = 5 " set to 7
        // becomes "Key = 7".
        text = text.substr(0, KeyLine(text)->ValueStart) + std::string(Value);
        return;
    }
    // After the section's last key line, ahead of any comment or blank that
    // closes it; right after the header when it has no keys.
    std::size_t at = *header + 1;
    // With the header at 3, keys at 4 and 5, a blank at 6 and the next header at 7, the new line
    // goes in at 6 and the blank moves down.
    for (std::size_t i = *header + 1, end = SectionEnd(*header); i < end; ++i)
        if (KeyLine(Lines[i].Text)) at = i + 1;
    InsertLine(at, std::move(keyText));
}

void TIniFile::WriteInteger(std::string_view Section, std::string_view Key, int32_t Value) {
    WriteString(Section, Key, std::to_string(Value));
}
