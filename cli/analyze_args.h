// The command line of zarbix-cli analyze: its options, how they are read, and
// the usage text that lists them.
#pragma once

#include "cmdline/arg_parse.h"
#include "engine/log_item.h"
#include "engine/score.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

// What the command line asks for; a choice left out comes from the settings.
struct TAnalyzeArgs {
    std::optional<int32_t> Depth;
    std::optional<TMoveKinds> Kinds;
    std::optional<TPoints> Points;
    unsigned Threads = 0; // all cores
    std::optional<size_t> MemoryLimitMiB;
    bool Blood = false, Stats = false, Json = true, Help = false;
    std::optional<std::string> Config, Data, Board;
};

// Reads Args into A (A.Help too, even when it fails); returns an error
// message, empty on success.
std::string ParseAnalyzeArgs(const TArgs& Args, TAnalyzeArgs& A);
// The usage text, naming every move kind.
std::string AnalyzeUsage();
