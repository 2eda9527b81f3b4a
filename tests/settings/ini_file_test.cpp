/*
 * Checks how settings text is parsed, changed and given back. The in-memory cases pass text
 * through Parsed, read or write by section and key, and compare values and the resulting text byte
 * for byte, so spelling, spacing and line ends count as much as values. One case compares the
 * values before and after a write over many pseudo-random texts, and the last uses real files to
 * tell a missing file from an unusable one.
 */
#include "settings/file_io.h"
#include "settings/ini_file.h"
#include "tests/support/temp_folder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <random>
#include <sys/resource.h>

namespace fs = std::filesystem;

namespace {

TIniFile Parsed(std::string_view Text) {
    TIniFile ini("unused.ini");
    ini.SetText(Text);
    return ini;
}

} // namespace

TEST(ParseInt32, AcceptsDecimalIntegersOnly) {
    struct TCase {
        const char* Text;
        std::optional<int32_t> Value;
    };
    // The whole text must be one number: blanks may surround it and one sign may touch the digits,
    // but nothing else may follow. A value just past either end, such as 2147483648, gives no
    // value instead of wrapping or being held at the limit.
    const TCase cases[] = {
        {"12", 12},
        {" \t12 \t", 12},
        {"+5", 5},
        {"-7", -7},
        {"007", 7},
        {"2147483647", INT32_MAX},
        {"-2147483648", INT32_MIN},
        {"2147483648", std::nullopt},
        {"-2147483649", std::nullopt},
        {"99999999999999999999999", std::nullopt},
        {"", std::nullopt},
        {"  ", std::nullopt},
        {"abc", std::nullopt},
        {"12abc", std::nullopt},
        {"1.5", std::nullopt},
        {"0x10", std::nullopt},
        {"- 5", std::nullopt},
        {"+-5", std::nullopt},
        {"1 2", std::nullopt},
        {"-", std::nullopt},
    };
    for (const auto& c : cases) EXPECT_EQ(ParseInt32(c.Text), c.Value) << '"' << c.Text << '"';
}

TEST(IniFile, FindsSectionsAndKeysWithoutRegardToCase) {
    auto ini = Parsed("; comment = 3\n"
                      "orphan=1\n"
                      "[Points]\n"
                      "  RED = 7  \n"
                      "#blue=4\n"
                      "red=8\n"
                      "[other]\n"
                      "blue=5\n"
                      "[POINTS]\n"
                      "green=6\n");
    EXPECT_EQ(ini.ReadString("points", "red"), "7");
    EXPECT_EQ(ini.ReadInteger("points", "red", 0), 7);     // the first of two wins
    EXPECT_EQ(ini.ReadInteger("points", "blue", -1), -1);  // commented out; other section
    EXPECT_EQ(ini.ReadInteger("points", "green", -1), -1); // only the first [points] counts
    EXPECT_EQ(ini.ReadInteger("other", "BLUE", 0), 5);
    // A line before the first header belongs to no section, and an empty section name does not
    // reach it either.
    EXPECT_FALSE(ini.ReadString("", "orphan"));
    EXPECT_FALSE(ini.ReadString("comment", "x"));
}

TEST(IniFile, BadValueGivesDefault) {
    // A semicolon after a value does not start a comment: d holds "12 ; note", which is no
    // integer, so the default 10 comes back just as for the empty b and for c, which has no equals
    // sign.
    auto ini = Parsed("[s]\na=abc\nb=\nc\nd=12 ; note\ne=-3\n");
    EXPECT_EQ(ini.ReadInteger("s", "a", 10), 10);
    EXPECT_EQ(ini.ReadInteger("s", "b", 10), 10);
    EXPECT_EQ(ini.ReadInteger("s", "c", 10), 10);
    EXPECT_EQ(ini.ReadInteger("s", "d", 10), 10);
    EXPECT_EQ(ini.ReadInteger("s", "e", 10), -3);
}

TEST(IniFile, WritesInPlaceAndAddsLinesWhereTheyBelong) {
    struct TCase {
        const char* Name;
        const char* Before;
        const char* After;
    };
    // Line ends are counted over the whole text: with three CRLF and one LF the added line takes
    // CRLF, and one of each gives LF. A CR alone ends lines only where the text has no LF;
    // otherwise it is part of its line, and at the very end of the text it joins the LF that a
    // write adds.
    const TCase cases[] = {
        {"replace keeps spelling and spacing", "[P]\n  RED = 7 \n", "[P]\n  RED = 42\n"},
        {"only the first duplicate changes", "[p]\nred=1\nred=2\n", "[p]\nred=42\nred=2\n"},
        {"empty value", "[p]\nred\nred=\n", "[p]\nred\nred=42\n"},
        {"new key after the last key line", "[p]\nblue=1\n; tail\n\n[q]\nx=1\n",
         "[p]\nblue=1\nred=42\n; tail\n\n[q]\nx=1\n"},
        {"new key in a section without keys", "[p]\n; only a comment\n",
         "[p]\nred=42\n; only a comment\n"},
        {"new section at the end", "; head\n[q]\nx=1\n", "; head\n[q]\nx=1\n[p]\nred=42\n"},
        {"last line without ending", "[q]\nx=1", "[q]\nx=1\n[p]\nred=42\n"},
        {"empty text", "", "[p]\nred=42\n"},
        {"CRLF kept, new lines follow the majority", "[p]\r\nblue=1\r\nx=2\n;c\r\n",
         "[p]\r\nblue=1\r\nx=2\nred=42\r\n;c\r\n"},
        {"LF wins a tie", "[q]\r\nx=1\n", "[q]\r\nx=1\n[p]\nred=42\n"},
        {"byte order mark kept", "\xEF\xBB\xBF[p]\nred=1\n", "\xEF\xBB\xBF[p]\nred=42\n"},
        {"lone CR stays inside its line", "[q]\rx=1\n", "[q]\rx=1\n[p]\nred=42\n"},
        {"lone CR closing the text becomes CRLF", "[q]\nx=1\r", "[q]\nx=1\r\n[p]\nred=42\n"},
        {"CR line ends kept", "[q]\rx=1\r[p]\r;c", "[q]\rx=1\r[p]\rred=42\r;c"},
        {"CR line ends, none closing", "[p]\rx=1", "[p]\rx=1\rred=42\r"},
    };
    for (const auto& c : cases) {
        auto ini = Parsed(c.Before);
        ini.WriteInteger("p", "red", 42);
        EXPECT_EQ(ini.Text(), c.After) << c.Name;
        EXPECT_EQ(ini.ReadInteger("p", "red", 0), 42) << c.Name;
    }
}

TEST(IniFile, UntouchedTextSurvivesByteForByte) {
    const std::string text = "\xEF\xBB\xBF; settings\r\n[Recog]\r\n gem_limit = 9\r\n"
                             "\r\n[x]\r\ny==z\r\n\tweird line\nno ending";
    EXPECT_EQ(Parsed(text).Text(), text);
}

// A write adds or changes one line and may give the last line an ending; no
// other value may read differently afterwards, in memory or parsed again from
// the written text.
TEST(IniFile, ValuesReadTheSameAfterAnyWrite) {
    const std::string_view sections[] = {"s", "t"};
    const std::string_view keys[] = {"k", "j"};
    // ReadString gives an optional, so a key that vanishes differs here from one whose value
    // becomes empty.
    auto readAll = [&](const TIniFile& Ini) {
        std::vector<std::optional<std::string>> values;
        for (auto section : sections)
            for (auto key : keys) values.push_back(Ini.ReadString(section, key));
        return values;
    };
    auto check = [&](const std::string& Text) {
        const auto before = readAll(Parsed(Text));
        // ASSERT_EQ returns from the lambda alone, so the caller goes on with its next text.
        ASSERT_EQ(Parsed(Text).Text(), Text);
        // A new key in a section that may hold the last line, and a new section.
        for (auto section : {"s", "t", "new"}) {
            auto ini = Parsed(Text);
            ini.WriteString(section, "added", "1");
            EXPECT_EQ(readAll(ini), before) << testing::PrintToString(Text) << " + " << section;
            // The written text is parsed afresh, as it would be from a file: for "[s]\nk=7\r" the
            // write turns the closing CR into CRLF, and k must still read the same.
            EXPECT_EQ(readAll(Parsed(ini.Text())), before)
                << testing::PrintToString(Text) << " + " << section << " parsed again";
            EXPECT_EQ(ini.ReadString(section, "added"), "1");
        }
    };
    for (const char* text :
         {"[s]\nk=7\r", "[s]\r\nk=7\r", "[s]\nk=7\r\r", "[s]\nk=\r", "[s]\nk=7 \r", "[s]\r",
          "[s]\rk=7\r", "[t]\nj=1\n[s]\nk=7\r", "[s]\nk=7\r\n\r", "\r"})
        check(text);

    // Short texts of the pieces that matter, drawn with a fixed seed.
    const std::string_view pieces[] = {"[s]", "[t]", "k", "j", "=", "7", " ", "\r", "\n", ";"};
    // The fixed seed repeats the same texts in each run with one standard library; another may map
    // the numbers to other pieces. Neither "added" nor "[new]" can be formed from the pieces, so
    // each write in check adds a new line.
    std::mt19937 random(17);
    std::uniform_int_distribution<std::size_t> piece(0, std::size(pieces) - 1), length(1, 12);
    for (int i = 0; i < 3000; ++i) {
        std::string text;
        for (std::size_t n = length(random); n > 0; --n) text += pieces[piece(random)];
        check(text);
    }
}

TEST(IniFile, ReadTreatsMissingAndBadFilesAsEmpty) {
    const TTempFolder temp("zarbix_ini");
    const fs::path& Folder = temp.Path();
    TIniFile missing((Folder / "none.ini").string());
    EXPECT_TRUE(missing.Read());
    EXPECT_EQ(missing.Text(), "");

    TIniFile missingFolder((Folder / "none" / "x.ini").string());
    EXPECT_TRUE(missingFolder.Read());

    fs::create_directory(Folder / "dir.ini");
    TIniFile folder((Folder / "dir.ini").string());
    EXPECT_FALSE(folder.Read());
    EXPECT_EQ(folder.Text(), "");

    // Ten bytes past the limit. The valid red=3 at its start must not be used either: the read
    // below gives the default 10.
    std::string huge = "[p]\nred=3\n" + std::string(MaxSettingsFileSize, ';');
    WriteText(Folder / "huge.ini", huge);
    TIniFile big((Folder / "huge.ini").string());
    EXPECT_FALSE(big.Read());
    EXPECT_EQ(big.ReadInteger("p", "red", 10), 10);

    const char binary[] = "\x00\xFF[p\x00]\nred\x00=3\n\r\r[\x01\n=\n\xEF\xBB";
    // The first byte is zero, so the length has to come from sizeof, less the closing zero; a
    // length found by scanning would be 0.
    WriteText(Folder / "bin.ini", std::string_view(binary, sizeof binary - 1));
    TIniFile bin((Folder / "bin.ini").string());
    EXPECT_TRUE(bin.Read());
    EXPECT_EQ(bin.ReadInteger("p", "red", 10), 10);
    EXPECT_EQ(bin.Text(), std::string(binary, sizeof binary - 1));
}
