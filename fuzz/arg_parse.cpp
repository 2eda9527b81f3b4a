// The command-line readers both programs use, on any arguments: the input is
// split at NUL bytes into arguments. The options are those of zarbix-cli
// analyze, whose values the command then reads as integers, lists and points.
// Whatever the arguments, a read succeeds or names what it refused; what a
// successful read gives, written back as arguments, reads the same again.
#include "cmdline/arg_parse.h"
#include "fuzz/fuzz_check.h"
#include "settings/ini_file.h"

#include <algorithm>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace {

struct TRead {
    std::optional<std::string> Depth, Kinds, Points, Board, Extra;
    bool Blood = false, Stats = false, Help = false;
    std::string Error;

    bool operator==(const TRead&) const = default;
};

TRead Read(const TArgs& Args) {
    TRead r;
    r.Error = ParseOptions(Args,
                           {{"--depth", &r.Depth},
                            {"--kinds", &r.Kinds},
                            {"--points", &r.Points},
                            {"--blood", nullptr, &r.Blood},
                            {"--stats", nullptr, &r.Stats}},
                           {{"BOARD", &r.Board}, {"EXTRA", &r.Extra}}, r.Help);
    return r;
}

// The arguments that say what Read gave.
TArgs Written(const TRead& R) {
    TArgs args;
    if (R.Help) args.push_back("--help");
    if (R.Blood) args.push_back("--blood");
    if (R.Stats) args.push_back("--stats");
    for (const auto& [name, value] :
         {std::pair{"--depth", &R.Depth}, {"--kinds", &R.Kinds}, {"--points", &R.Points}})
        if (*value) args.insert(args.end(), {name, **value});
    for (const auto* value : {&R.Board, &R.Extra})
        if (*value) args.push_back(**value);
    return args;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size) {
    TArgs args;
    const std::string text(reinterpret_cast<const char*>(Data), Size);
    for (size_t start = 0; start <= text.size();) {
        const size_t end = std::min(text.find('\0', start), text.size());
        args.push_back(text.substr(start, end - start));
        start = end + 1;
    }

    const TRead read = Read(args);
    if (!read.Error.empty()) return 0;
    // A positional that starts with '-' could not have been read as one, except "-".
    for (const auto* value : {&read.Board, &read.Extra})
        if (*value) FUZZ_CHECK(**value == "-" || (*value)->empty() || (**value)[0] != '-');
    TRead again = Read(Written(read));
    FUZZ_CHECK(again == read);

    // The values the commands read further.
    for (const auto* value : {&read.Depth, &read.Kinds, &read.Points}) {
        if (!*value) continue;
        const std::vector<std::string> parts = SplitCommas(**value);
        FUZZ_CHECK(!parts.empty());
        std::string joined = parts.front();
        for (size_t i = 1; i < parts.size(); ++i) joined += "," + parts[i];
        FUZZ_CHECK(joined == **value);
        int32_t x = 0, y = 0;
        if (ParsePoint("--at", **value, x, y).empty()) {
            int32_t x2 = 0, y2 = 0;
            FUZZ_CHECK(
                ParsePoint("--at", std::to_string(x) + "," + std::to_string(y), x2, y2).empty());
            FUZZ_CHECK(x2 == x && y2 == y);
        }
        if (auto number = ParseInt32(**value))
            FUZZ_CHECK(ParseInt32(std::to_string(*number)) == number);
    }
    return 0;
}
