#include "settings/memory_limit.h"

#include <unistd.h>

size_t DefaultMemoryLimit() {
    const long pages = sysconf(_SC_PHYS_PAGES), pageSize = sysconf(_SC_PAGESIZE);
    if (pages <= 0 || pageSize <= 0) return SIZE_MAX;
    return size_t(pages) / 4 * size_t(pageSize);
}

size_t MemoryLimitBytes(int64_t Megabytes) {
    if (Megabytes <= 0) return DefaultMemoryLimit();
    constexpr size_t MiB = size_t(1) << 20;
    if (uint64_t(Megabytes) > SIZE_MAX / MiB) return SIZE_MAX;
    return size_t(Megabytes) * MiB;
}
