// Reading a program's arguments: options, flags and positional arguments, and
// the values they carry. Both programs read their command lines with these.
#pragma once

#include "cmdline/exit_codes.h"

#include <cstdint>
#include <initializer_list>
#include <optional>
#include <string>
#include <vector>

// The arguments after a program's or a command's name.
using TArgs = std::vector<std::string>;

// One option of a subcommand: one that takes a value (Value) or a flag (Flag).
struct TOption {
    const char* Name;
    std::optional<std::string>* Value = nullptr;
    bool* Flag = nullptr;
};

// A positional argument: its name in messages and where its value goes.
struct TPositional {
    const char* Name;
    std::optional<std::string>* Value;
};

// Reads --help/-h, the given options and the positional arguments in their
// order ("-" counts as positional). Returns an error message, empty on success.
std::string ParseOptions(const TArgs& Args, std::initializer_list<TOption> Options,
                         std::initializer_list<TPositional> Positionals, bool& Help);
// Reads --help/-h, the given options and at most one positional argument,
// called PositionalName in messages ("-" counts as positional). Returns an
// error message, empty on success.
std::string ParseOptions(const TArgs& Args, std::initializer_list<TOption> Options,
                         const char* PositionalName, std::optional<std::string>& Positional,
                         bool& Help);

// Reads "X,Y", two int32 values, the value of Option; returns an error message
// naming the text, empty on success.
std::string ParsePoint(const char* Option, const std::string& Text, int32_t& X, int32_t& Y);
// Splits "a,b,c" at commas, keeping empty parts.
std::vector<std::string> SplitCommas(const std::string& Text);
