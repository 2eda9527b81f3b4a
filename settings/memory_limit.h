// How much tree a search may file: megabytes from the settings or the command
// line, or by default what the machine and the limits the process runs under
// leave for it, with room to spare for everything else.
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string_view>

// What the default limit is made from, in bytes; nothing where there is no
// such limit or it cannot be read.
struct TMemoryFacts {
    std::optional<size_t> Physical;     // the machine's physical memory
    std::optional<size_t> AddressSpace; // the soft address-space limit (RLIMIT_AS)
    size_t Mapped = 0;                  // address space the process has mapped already
    std::optional<size_t> ControlGroup; // the control group's memory limit
};

// The default limit the facts allow; SIZE_MAX when none is known.
size_t MemoryLimitFrom(const TMemoryFacts& Facts);

// The smallest memory limit of the process's control group and the groups
// above it: ProcCgroup is the text of /proc/self/cgroup, Root where the
// control groups are mounted (/sys/fs/cgroup). Reads cgroup v2's memory.max
// and v1's memory.limit_in_bytes.
std::optional<size_t> ControlGroupLimit(std::string_view ProcCgroup,
                                        const std::filesystem::path& Root);

// The facts of this process and machine.
TMemoryFacts ReadMemoryFacts();

// MemoryLimitFrom(ReadMemoryFacts()).
size_t DefaultMemoryLimit();

// Megabytes as bytes (saturating); 0 or less stands for the default.
size_t MemoryLimitBytes(int64_t Megabytes);
