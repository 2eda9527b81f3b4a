// What a search running on other threads shares with whoever started it: the
// request to stop, the limits it keeps to, and its progress so far.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>

// Any thread may set Cancel and read the counters while the search runs.
struct TSearchControl {
    std::atomic<bool> Cancel{false};    // the search returns soon after it is set
    std::atomic<uint64_t> Filed{0};     // results filed so far
    std::atomic<uint32_t> RootDone{0};  // root moves whose subtrees are complete
    std::atomic<uint32_t> RootTotal{0}; // root moves to search, once they are known
    unsigned Threads = 0;               // worker threads; 0: as many as the machine runs at once
    size_t ByteLimit = SIZE_MAX;        // bytes of tree storage at which filing stops
};

enum class TSearchEnd { Complete, Cancelled, Cut };

struct TSearchOutcome {
    TSearchEnd End = TSearchEnd::Complete;
    int32_t CutDepth = 0; // for Cut: the level (1 = the root moves) at which filing stopped
    unsigned Threads = 1; // threads actually used
};
