/*
 * Sorts a command line into options, flags and positionals, storing each value through the
 * pointers in the caller's tables. Failures come back as message text, and an empty string means
 * success.
 */
#include "cmdline/arg_parse.h"

#include "settings/ini_file.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>

// Parsing stops at the first error, but what was stored before it stays set. An option given twice
// keeps its last value.
std::string ParseOptions(const TArgs& Args, std::initializer_list<TOption> Options,
                         std::initializer_list<TPositional> Positionals, bool& Help) {
    const TPositional* next = Positionals.begin();
    for (size_t i = 0; i < Args.size(); ++i) {
        const std::string& arg = Args[i];
        if (arg == "--help" || arg == "-h") {
            Help = true;
            continue;
        }
        // A lone "-" has size 1 and so falls through to the positionals.
        if (arg.size() > 1 && arg[0] == '-') {
            const TOption* option = nullptr;
            for (const TOption& o : Options)
                if (arg == o.Name) option = &o;
            if (!option) return "unknown option \"" + arg + "\"";
            if (option->Flag) {
                *option->Flag = true;
            } else {
                // The next argument is taken whatever it looks like, so "--at -5,3" works.
                if (i + 1 >= Args.size()) return arg + " needs a value";
                *option->Value = Args[++i];
            }
            continue;
        }
        if (next == Positionals.end()) {
            // Joins the names for the message: two give "IMAGE and BOARD", three "A, B and C".
            std::string names;
            for (const TPositional& p : Positionals)
                names += (names.empty()                 ? ""
                          : &p == Positionals.end() - 1 ? " and "
                                                        : ", ") +
                         std::string(p.Name);
            return "unexpected argument \"" + arg + "\": only " +
                   (Positionals.size() == 1 ? "one " : "") + names;
        }
        *(next++)->Value = arg;
    }
    return {};
}

std::string ParseOptions(const TArgs& Args, std::initializer_list<TOption> Options,
                         const char* PositionalName, std::optional<std::string>& Positional,
                         bool& Help) {
    return ParseOptions(Args, Options, {{PositionalName, &Positional}}, Help);
}

std::string ParsePoint(const char* Option, const std::string& Text, int32_t& X, int32_t& Y) {
    const std::vector<std::string> parts = SplitCommas(Text);
    // "5" and "1,2,3" fail here because they do not split into exactly two parts.
    const auto x = parts.size() == 2 ? ParseInt32(parts[0]) : std::nullopt;
    const auto y = parts.size() == 2 ? ParseInt32(parts[1]) : std::nullopt;
    if (!x || !y)
        return "bad " + std::string(Option) + " \"" + Text + "\": expected two integers X,Y";
    // Written only when both numbers are good, so a failure leaves the caller's values alone.
    X = *x;
    Y = *y;
    return {};
}

std::vector<std::string> SplitCommas(const std::string& Text) {
    std::vector<std::string> parts;
    size_t start = 0;
    for (;;) {
        const size_t comma = Text.find(',', start);
        // After the last comma the count is huge, and substr cuts it at the end of the text; "a,"
        // gives "a" and "".
        parts.push_back(Text.substr(start, comma - start));
        if (comma == std::string::npos) return parts;
        start = comma + 1;
    }
}
