// What loading the settings or the data folder refused or replaced, as facts
// rather than a sentence, so that the command line and standard error word it
// in English and the window in its own language.
#pragma once

#include <cstdint>
#include <string>

enum class TLoadProblemKind : uint8_t {
    SettingsUnreadable, // Path cannot be read; every setting at its default
    SettingsTooLarge,   // Path is larger than Max KiB; every setting at its default
    NotAnInteger,       // Section, Key, Value; Used instead
    OutOfRange,         // Section, Key, Value outside Min..Max; Used instead
    NotASwitch,         // Section, Key, Value neither 0 nor 1; Used instead
    FileReplaced,       // Path broken (Detail); Replacement used instead
};

struct TLoadProblem {
    TLoadProblemKind Kind = TLoadProblemKind::SettingsUnreadable;
    // The file the problem is in.
    std::string Path{};
    // The key and its value as the file holds it, quoted and made printable.
    std::string Section{}, Key{}, Value{};
    int64_t Min = 0, Max = 0, Used = 0;
    // What is wrong with a replaced file, in English, and the file used instead.
    std::string Detail{}, Replacement{};

    bool operator==(const TLoadProblem&) const = default;
};

// The English line, naming the file and the key: "config.ini: [main]
// level="-5" lies outside 1..20; 1 used".
std::string DescribeLoadProblem(const TLoadProblem& Problem);
