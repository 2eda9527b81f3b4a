#include "settings/memory_limit.h"

#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <charconv>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

// The tree may take a quarter of the physical memory: the game, the desktop
// and the system's caches share the machine with it.
constexpr size_t PhysicalShare = 4;
// A control group's limit holds all its processes as the physical memory holds
// the machine's, so the tree takes the same share of it.
constexpr size_t ControlGroupShare = 4;
// Of the address space the process has not mapped yet, the tree may take half:
// the rest holds the frontier of the level being searched, the threads' stacks
// and heaps, and the report written from the tree.
constexpr size_t AddressSpaceShare = 2;

std::string ReadText(const std::filesystem::path& Path) {
    std::ifstream in(Path);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// A limit file's number; nothing for "max", a missing file or a value so
// large that it stands for no limit.
std::optional<size_t> ReadLimitFile(const std::filesystem::path& Path) {
    const std::string text = ReadText(Path);
    uint64_t value = 0;
    const char* end = text.data() + text.size();
    const auto [ptr, ec] = std::from_chars(text.data(), end, value);
    if (ec != std::errc() || ptr == text.data()) return std::nullopt;
    // cgroup v1 writes "no limit" as the largest page-aligned 63-bit number.
    if (value >= (uint64_t(1) << 62)) return std::nullopt;
    return size_t(value);
}

// The limit of the group at Path below Base and of the groups above it.
std::optional<size_t> SmallestOnPath(const std::filesystem::path& Base, std::string Path,
                                     const char* File) {
    std::optional<size_t> smallest;
    auto take = [&](const std::filesystem::path& Dir) {
        const auto limit = ReadLimitFile(Dir / File);
        if (limit && (!smallest || *limit < *smallest)) smallest = limit;
    };
    // Within a namespace of its own the group is the mount itself.
    take(Base);
    while (!Path.empty() && Path != "/") {
        take(Base / std::filesystem::path(Path).relative_path());
        const size_t slash = Path.rfind('/');
        Path.resize(slash == std::string::npos ? 0 : slash);
    }
    return smallest;
}

} // namespace

size_t MemoryLimitFrom(const TMemoryFacts& Facts) {
    size_t limit = SIZE_MAX;
    if (Facts.Physical) limit = std::min(limit, *Facts.Physical / PhysicalShare);
    if (Facts.ControlGroup) limit = std::min(limit, *Facts.ControlGroup / ControlGroupShare);
    if (Facts.AddressSpace) {
        const size_t room =
            *Facts.AddressSpace > Facts.Mapped ? *Facts.AddressSpace - Facts.Mapped : 0;
        limit = std::min(limit, room / AddressSpaceShare);
    }
    return limit;
}

std::optional<size_t> ControlGroupLimit(std::string_view ProcCgroup,
                                        const std::filesystem::path& Root) {
    std::optional<size_t> smallest;
    auto take = [&](std::optional<size_t> Limit) {
        if (Limit && (!smallest || *Limit < *smallest)) smallest = Limit;
    };
    // Lines of "id:controllers:path"; v2's unified group has id 0 and no controllers.
    std::istringstream lines{std::string(ProcCgroup)};
    for (std::string line; std::getline(lines, line);) {
        const size_t first = line.find(':'), second = line.find(':', first + 1);
        if (first == std::string::npos || second == std::string::npos) continue;
        const std::string controllers = line.substr(first + 1, second - first - 1);
        const std::string path = line.substr(second + 1);
        if (line.compare(0, first, "0") == 0 && controllers.empty()) {
            take(SmallestOnPath(Root, path, "memory.max"));
            take(SmallestOnPath(Root / "unified", path, "memory.max"));
            continue;
        }
        std::istringstream names(controllers);
        for (std::string name; std::getline(names, name, ',');)
            if (name == "memory")
                take(SmallestOnPath(Root / "memory", path, "memory.limit_in_bytes"));
    }
    return smallest;
}

TMemoryFacts ReadMemoryFacts() {
    TMemoryFacts facts;
    const long pages = sysconf(_SC_PHYS_PAGES), pageSize = sysconf(_SC_PAGESIZE);
    if (pages > 0 && pageSize > 0) facts.Physical = size_t(pages) * size_t(pageSize);
    rlimit as{};
    if (getrlimit(RLIMIT_AS, &as) == 0 && as.rlim_cur != RLIM_INFINITY)
        facts.AddressSpace = size_t(as.rlim_cur);
    // The first number of statm: the pages the process has mapped.
    std::istringstream statm(ReadText("/proc/self/statm"));
    size_t mapped = 0;
    if (statm >> mapped && pageSize > 0) facts.Mapped = mapped * size_t(pageSize);
    facts.ControlGroup = ControlGroupLimit(ReadText("/proc/self/cgroup"), "/sys/fs/cgroup");
    return facts;
}

size_t DefaultMemoryLimit() {
    return MemoryLimitFrom(ReadMemoryFacts());
}

size_t MemoryLimitBytes(int64_t Megabytes) {
    if (Megabytes <= 0) return DefaultMemoryLimit();
    constexpr size_t MiB = size_t(1) << 20;
    if (uint64_t(Megabytes) > SIZE_MAX / MiB) return SIZE_MAX;
    return size_t(Megabytes) * MiB;
}
