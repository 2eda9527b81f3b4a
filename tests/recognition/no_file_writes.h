// Stops every file write of this process and of the programs it starts, as a
// folder nothing can be written to would, for root too: a file size limit of 0
// while the object lives (SIGXFSZ ignored, so a write fails with EFBIG).
#pragma once

#include <gtest/gtest.h>

#include <sys/resource.h>

#include <csignal>

class TNoFileWrites {
public:
    TNoFileWrites() : FPrevious(std::signal(SIGXFSZ, SIG_IGN)) {
        EXPECT_EQ(getrlimit(RLIMIT_FSIZE, &FSaved), 0);
        rlimit none = FSaved;
        none.rlim_cur = 0;
        EXPECT_EQ(setrlimit(RLIMIT_FSIZE, &none), 0);
    }
    ~TNoFileWrites() {
        setrlimit(RLIMIT_FSIZE, &FSaved);
        std::signal(SIGXFSZ, FPrevious);
    }
    TNoFileWrites(const TNoFileWrites&) = delete;
    TNoFileWrites& operator=(const TNoFileWrites&) = delete;

private:
    void (*FPrevious)(int);
    rlimit FSaved{};
};
