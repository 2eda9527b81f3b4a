// The INI text of the settings file. Any text survives a read and a write
// byte for byte outside the line written; a write changes the value of its
// own key only, and the written text, read again, gives every value the text
// in memory gives.
#include "settings/ini_file.h"
#include "fuzz/fuzz_check.h"

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace {

// The names probed: lower and upper case of the same name, a name that is a
// prefix of another, and the names of the real file.
constexpr std::array<std::string_view, 4> Sections = {"s", "S", "main", "points"};
constexpr std::array<std::string_view, 4> Keys = {"k", "K", "kk", "red"};

using TValues = std::vector<std::optional<std::string>>;

TValues ReadAll(const TIniFile& Ini) {
    TValues values;
    for (auto section : Sections)
        for (auto key : Keys) values.push_back(Ini.ReadString(section, key));
    return values;
}

TIniFile Parsed(std::string_view Text) {
    TIniFile ini("unused.ini");
    ini.SetText(Text);
    return ini;
}

bool SameName(std::string_view A, std::string_view B) {
    if (A.size() != B.size()) return false;
    for (size_t i = 0; i < A.size(); ++i)
        if ((A[i] | 0x20) != (B[i] | 0x20)) return false;
    return true;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size) {
    const std::string_view text(reinterpret_cast<const char*>(Data), Size);
    const TIniFile original = Parsed(text);
    FUZZ_CHECK(original.Text() == text);
    const TValues before = ReadAll(original);

    // Every value an integer reads as is written back the same.
    for (const auto& value : before)
        if (auto number = value ? ParseInt32(*value) : std::nullopt)
            FUZZ_CHECK(ParseInt32(std::to_string(*number)) == number);

    // One write of each probed key, and one of a section the text lacks.
    constexpr int32_t Written = -2147483647 - 1;
    for (auto section : {Sections[0], Sections[2], std::string_view("new")})
        for (auto key : {Keys[0], Keys[3]}) {
            TIniFile ini = Parsed(text);
            ini.WriteInteger(section, key, Written);
            FUZZ_CHECK(ini.ReadInteger(section, key, 0) == Written);
            const TValues after = ReadAll(ini);
            size_t i = 0;
            for (auto s : Sections)
                for (auto k : Keys) {
                    if (!(SameName(s, section) && SameName(k, key)))
                        FUZZ_CHECK(after[i] == before[i]);
                    ++i;
                }
            // What lands in the file reads the same and is written back as it is.
            const std::string written = ini.Text();
            const TIniFile reread = Parsed(written);
            FUZZ_CHECK(ReadAll(reread) == after);
            FUZZ_CHECK(reread.Text() == written);
        }
    return 0;
}
