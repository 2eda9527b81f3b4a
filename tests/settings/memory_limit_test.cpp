// The default memory limit: the smallest share of what the machine, the
// address-space limit and the control group leave, and the control group's
// limit read from a mounted hierarchy like the kernel's.
#include "settings/memory_limit.h"
#include "tests/support/temp_folder.h"

#include <gtest/gtest.h>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

namespace {

constexpr size_t MiB = size_t(1) << 20;

TEST(MemoryLimit, TheSmallestShareOfWhatIsKnown) {
    const struct Case {
        TMemoryFacts Facts;
        size_t Limit;
    } cases[] = {
        {{}, SIZE_MAX},
        {{16384 * MiB, {}, 0, {}}, 4096 * MiB},
        // Of an address space of 400 MiB with 100 mapped, half the rest.
        {{16384 * MiB, 400 * MiB, 100 * MiB, {}}, 150 * MiB},
        {{16384 * MiB, 400 * MiB, 500 * MiB, {}}, 0},
        {{16384 * MiB, {}, 0, 2048 * MiB}, 512 * MiB},
        {{1024 * MiB, 8192 * MiB, 100 * MiB, 2048 * MiB}, 256 * MiB},
        {{{}, {}, 0, 1024 * MiB}, 256 * MiB},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(MemoryLimitFrom(c.Facts), c.Limit)
            << "physical " << c.Facts.Physical.value_or(0) << ", address space "
            << c.Facts.AddressSpace.value_or(0) << ", cgroup " << c.Facts.ControlGroup.value_or(0);
    }
}

// A control-group mount in a temporary folder.
class CgroupTree : public ::testing::Test {
protected:
    void Write(const std::string& File, const std::string& Text) {
        const std::filesystem::path path = FRoot / File;
        std::filesystem::create_directories(path.parent_path());
        std::ofstream(path) << Text;
    }
    const TTempFolder FTemp{"zarbix_cgroup"};
    const std::filesystem::path& FRoot = FTemp.Path();
};

TEST_F(CgroupTree, V2TakesTheSmallestLimitOnThePath) {
    Write("user.slice/memory.max", "4294967296\n");
    Write("user.slice/app.scope/memory.max", "max\n");
    EXPECT_EQ(ControlGroupLimit("0::/user.slice/app.scope\n", FRoot), size_t(4294967296));
    Write("user.slice/app.scope/memory.max", "1073741824\n");
    EXPECT_EQ(ControlGroupLimit("0::/user.slice/app.scope\n", FRoot), size_t(1073741824));
    // A group of its own namespace is the mount itself.
    Write("memory.max", "536870912\n");
    EXPECT_EQ(ControlGroupLimit("0::/\n", FRoot), size_t(536870912));
}

TEST_F(CgroupTree, V1ReadsTheMemoryControllerAndTakesNoLimitForNone) {
    const std::string procCgroup = "12:cpu,cpuacct:/box\n4:memory:/box/job\n0::/\n";
    Write("memory/memory.limit_in_bytes", "9223372036854771712\n"); // v1's "no limit"
    EXPECT_EQ(ControlGroupLimit(procCgroup, FRoot), std::nullopt);
    Write("memory/box/job/memory.limit_in_bytes", "209715200\n");
    EXPECT_EQ(ControlGroupLimit(procCgroup, FRoot), size_t(209715200));
    // Nothing readable: no limit.
    EXPECT_EQ(ControlGroupLimit("", FRoot), std::nullopt);
    EXPECT_EQ(ControlGroupLimit("garbage\n4:memory\n", FRoot), std::nullopt);
    EXPECT_EQ(ControlGroupLimit(procCgroup, FRoot / "missing"), std::nullopt);
}

TEST(MemoryLimit, TheDefaultKeepsHalfOfTheAddressSpaceLeft) {
    // In a child whose address space may grow by 400 MiB more.
    const TMemoryFacts facts = ReadMemoryFacts();
    ASSERT_TRUE(facts.Physical.has_value());
    ASSERT_FALSE(facts.AddressSpace.has_value()) << "the tests run without an address-space limit";
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        const size_t mapped = ReadMemoryFacts().Mapped;
        const rlimit limit{mapped + 400 * MiB, RLIM_INFINITY};
        if (mapped == 0 || setrlimit(RLIMIT_AS, &limit) != 0) _exit(2);
        const size_t bytes = DefaultMemoryLimit();
        _exit(bytes <= 200 * MiB && bytes > 150 * MiB ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
    EXPECT_EQ(MemoryLimitBytes(0), DefaultMemoryLimit());
    EXPECT_EQ(MemoryLimitBytes(3), 3 * MiB);
}

} // namespace
