// How much tree a search may file: megabytes from the settings or the command
// line, or by default a quarter of the machine's physical memory.
#pragma once

#include <cstddef>
#include <cstdint>

// A quarter of the physical memory, in bytes; SIZE_MAX where it cannot be read.
size_t DefaultMemoryLimit();

// Megabytes as bytes (saturating); 0 or less stands for the default.
size_t MemoryLimitBytes(int64_t Megabytes);
