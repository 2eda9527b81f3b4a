// The level-at-a-time search of BuildTree. The root moves are filed on the
// calling thread; each deeper level is filed below the nodes of the level
// above, the frontier, which a pool of threads takes in short runs from a
// shared counter, meeting at a barrier between levels. A node's results depend
// on its own board alone, and siblings are only ever filed by the thread that
// searches their parent, so neither the order in which nodes are taken nor the
// number of threads changes the tree.
//
// The search stops early, leaving a tree complete above the level it stopped
// on, when it is cancelled, when the storage reaches its byte limit, or when
// memory runs out: a level is reserved before it is filed, so a node either
// receives all its results or keeps its placeholder.
#include "engine/result_tree.h"

#include <algorithm>
#include <barrier>
#include <new>
#include <optional>
#include <system_error>
#include <thread>

namespace {

// A thread takes the frontier in runs of at most this many nodes: a run is
// then short beside a level, so a thread held up by other work on the machine
// keeps few nodes from the others at the end of a level.
constexpr size_t MaxRunLength = 32;
// On a large level, about this many runs per thread: enough for the threads to
// finish a level together, few enough that the shared counter is rarely
// fought over.
constexpr size_t RunsPerThread = 256;

// A node of the frontier and the root move it descends from.
struct TFrontierEntry {
    TNodeRef Node;
    uint32_t Root;
};
// The frontier in lists, one per thread that filed the level above; their
// order changes nothing in the tree.
using TFrontier = std::vector<std::vector<TFrontierEntry>>;

unsigned ThreadCount(unsigned Wanted) {
    if (Wanted == 0) Wanted = std::thread::hardware_concurrency();
    return std::max(Wanted, 1u);
}

// The nodes of a frontier handed out in runs from a shared counter.
class TLevelRuns {
public:
    TLevelRuns(const TFrontier& Frontier, unsigned Threads) : FFrontier(Frontier) {
        FStarts.push_back(0);
        for (const auto& list : Frontier) FStarts.push_back(FStarts.back() + list.size());
        FLength = std::clamp<size_t>(Total() / (size_t(Threads) * RunsPerThread), 1, MaxRunLength);
    }
    size_t Total() const { return FStarts.back(); }
    // From any thread: calls Visit on each node of the next run until it
    // returns false. False when no run was left or Visit asked to stop.
    template <class TVisit> bool TakeRun(TVisit&& Visit) {
        const size_t first = FNext.fetch_add(FLength, std::memory_order_relaxed);
        if (first >= Total()) return false;
        const size_t end = std::min(first + FLength, Total());
        size_t list =
            size_t(std::upper_bound(FStarts.begin(), FStarts.end(), first) - FStarts.begin()) - 1;
        for (size_t i = first; i < end; ++i) {
            while (i >= FStarts[list + 1]) ++list;
            if (!Visit(FFrontier[list][i - FStarts[list]])) return false;
        }
        return true;
    }

private:
    const TFrontier& FFrontier;
    std::vector<size_t> FStarts; // index of each list's first node; last: the total
    size_t FLength = 1;
    std::atomic<size_t> FNext{0};
};

size_t FrontierBytes(const TFrontier& Frontier) {
    size_t bytes = 0;
    for (const auto& list : Frontier) bytes += list.capacity() * sizeof(TFrontierEntry);
    return bytes;
}

// Counts the root moves whose subtrees are complete: those with no node left
// in the frontier before a level, and on the last level those whose last
// frontier node has been searched.
class TRootProgress {
public:
    TRootProgress(uint32_t Roots, std::atomic<uint32_t>& Done)
        : FDone(Roots, false), FLeft(Roots), FCounter(Done) {}

    // On the calling thread, before each level is searched.
    void BeginLevel(const TFrontier& Frontier) {
        std::vector<uint32_t> counts(FDone.size(), 0);
        for (const auto& list : Frontier)
            for (const TFrontierEntry& entry : list) ++counts[entry.Root];
        for (size_t r = 0; r < counts.size(); ++r) {
            FLeft[r].store(counts[r], std::memory_order_relaxed);
            if (counts[r] == 0 && !FDone[r]) {
                FDone[r] = true;
                FCounter.fetch_add(1, std::memory_order_relaxed);
            }
        }
    }
    // From any thread: a node of the last level has been searched.
    void LastNodeDone(uint32_t Root) {
        if (FLeft[Root].fetch_sub(1, std::memory_order_relaxed) == 1)
            FCounter.fetch_add(1, std::memory_order_relaxed);
    }

private:
    std::vector<bool> FDone;
    std::vector<std::atomic<uint32_t>> FLeft;
    std::atomic<uint32_t>& FCounter;
};

} // namespace

// One run of BuildTree on a cleared tree: the limits it keeps to, the frontier
// of the level being searched, and the threads that search it. Members marked
// "per level" are set on the calling thread while the helpers wait at the
// barrier, and only read by the threads while they search.
class TResultTree::TTreeBuild {
public:
    TTreeBuild(TResultTree& Tree, int32_t Level, TSearchControl& Control)
        : FTree(Tree), FNodes(Tree.FNodes), FControl(Control), FLevel(Level),
          FThreads(ThreadCount(Control.Threads)), FLimit(ByteLimit(Control, FThreads)) {}

    TSearchOutcome Run(const TBoardCells& Cells);

private:
    // The storage stays below the control's byte limit and within what a
    // reference can address, less one block per thread: a thread that passes
    // the check before a node may claim one more block while filing it.
    static size_t ByteLimit(const TSearchControl& Control, unsigned Threads) {
        constexpr size_t MaxBlocks =
            size_t(PlaceholderBit) * sizeof(TResultNode) / TNodePool::BlockBytes;
        return std::min(Control.ByteLimit, (MaxBlocks - Threads - 1) * TNodePool::BlockBytes);
    }

    TSearchOutcome Ended(TSearchEnd End, int32_t CutDepth) {
        FOutcome.End = End;
        FOutcome.CutDepth = CutDepth;
        return FOutcome;
    }
    void FileRoots(const TBoardCells& Cells);
    void Prepare();
    void StartHelpers();
    void SearchLevels();
    void Finish();
    void Stop(bool Cut) {
        if (Cut) FCut.store(true);
        FHalt.store(true);
    }
    bool SearchNode(TFiler& F, const TFrontierEntry& Entry, std::vector<TFrontierEntry>& Out);
    void Work(unsigned Thread);

    TResultTree& FTree;
    TNodePool& FNodes;
    TSearchControl& FControl;
    const int32_t FLevel;
    const unsigned FThreads;
    const size_t FLimit;
    TSearchOutcome FOutcome;
    uint32_t FRoots = 0;

    TFrontier FFrontier; // below which the level is searched
    std::optional<TRootProgress> FProgress;
    std::vector<TNodePool::TCursor> FCursors; // one per thread, kept between levels
    std::vector<TFiler> FFilers;              // likewise
    std::optional<std::barrier<>> FMeet;
    std::vector<std::thread> FHelpers;
    std::atomic<bool> FHalt{false}, FCut{false};
    int32_t FStoppedAt = 0; // the level at which the search stopped; 0 while it goes on

    // Per level.
    bool FLast = false;                    // the deepest level: no frontier is collected below it
    bool FDone = false;                    // the search is over: the helpers return
    std::optional<TLevelRuns> FRuns;       // the frontier's nodes, handed out
    TFrontier FNext;                       // the next frontier, one list per thread
    std::atomic<size_t> FFrontierBytes{0}; // counted against the limit with the storage
};

TSearchOutcome TResultTree::TTreeBuild::Run(const TBoardCells& Cells) {
    // Step 1. The root moves on this thread, all of them or none.
    if (FNodes.Bytes() >= FLimit) return Ended(TSearchEnd::Cut, 1);
    try {
        FileRoots(Cells);
    } catch (const std::bad_alloc&) {
        return Ended(TSearchEnd::Cut, 1);
    }
    FControl.Filed.store(FRoots);
    FControl.RootTotal.store(FRoots);
    if (FLevel >= 2 && FRoots > 0) {
        // Step 2. What the threads share, and the threads; each root keeps
        // its placeholder when there is no room for them.
        try {
            Prepare();
        } catch (const std::bad_alloc&) {
            return Ended(TSearchEnd::Cut, 2);
        }
        StartHelpers();
        // Step 3. The deeper levels, each below the frontier the level above left.
        SearchLevels();
        Finish();
    }
    if (FCut.load()) return Ended(TSearchEnd::Cut, FStoppedAt);
    if (FStoppedAt != 0) return Ended(TSearchEnd::Cancelled, 0);
    FControl.RootDone.store(FRoots);
    return FOutcome;
}

void TResultTree::TTreeBuild::FileRoots(const TBoardCells& Cells) {
    TFiler filer;
    filer.Notify = false;
    FTree.FileLevel(filer, NoNode, Cells, true);
    FTree.Absorb(filer);
    FRoots = FNodes[NoNode].ChildCount;
}

void TResultTree::TTreeBuild::Prepare() {
    FFrontier.assign(1, {});
    FFrontier[0].reserve(FRoots);
    for (TNodeRef n = FNodes[NoNode].FirstChild; n; n = FNodes[n].NextSibling)
        FFrontier[0].push_back({n, uint32_t(FFrontier[0].size())});
    FProgress.emplace(FRoots, FControl.RootDone);
    FCursors.resize(FThreads);
    FFilers.resize(FThreads);
    for (TFiler& filer : FFilers) filer.Notify = false;
    FHelpers.reserve(FThreads - 1);
    FMeet.emplace(std::ptrdiff_t{FThreads});
    FNodes.BeginShared(uint32_t(FLimit / TNodePool::BlockBytes + FThreads + 1), FThreads);
}

void TResultTree::TTreeBuild::StartHelpers() {
    for (unsigned t = 1; t < FThreads; ++t) {
        try {
            FHelpers.emplace_back([this, t] {
                for (;;) {
                    FMeet->arrive_and_wait(); // a level is ready, or the search is over
                    if (FDone) return;
                    Work(t);
                    FMeet->arrive_and_wait(); // the level is filed
                }
            });
        } catch (const std::system_error&) {
            // Fewer threads than asked for: the ones started share the levels.
            FMeet->arrive_and_drop();
        } catch (const std::bad_alloc&) {
            FMeet->arrive_and_drop();
        }
    }
    FOutcome.Threads = unsigned(FHelpers.size()) + 1;
}

void TResultTree::TTreeBuild::SearchLevels() {
    for (int32_t level = 2; level <= FLevel; ++level) {
        try {
            FProgress->BeginLevel(FFrontier);
            FRuns.emplace(FFrontier, FThreads);
            if (FRuns->Total() == 0) break;
            FLast = level == FLevel;
            FNext.assign(FThreads, std::vector<TFrontierEntry>{});
            FFrontierBytes.store(FrontierBytes(FFrontier));
        } catch (const std::bad_alloc&) {
            Stop(true);
            FStoppedAt = level;
            break;
        }
        FMeet->arrive_and_wait(); // the level is ready
        Work(0);
        FMeet->arrive_and_wait(); // and filed
        if (FHalt.load()) {
            FStoppedAt = level;
            break;
        }
        FFrontier = std::move(FNext);
    }
}

void TResultTree::TTreeBuild::Finish() {
    FDone = true;
    FMeet->arrive_and_wait(); // the helpers see that the search is over
    for (std::thread& helper : FHelpers) helper.join();
    FNodes.EndShared(FCursors);
    for (const TFiler& filer : FFilers) FTree.Absorb(filer);
}

// Files one frontier node's level whole, adding its results to Out; false when
// the search is to stop before it.
bool TResultTree::TTreeBuild::SearchNode(TFiler& F, const TFrontierEntry& Entry,
                                         std::vector<TFrontierEntry>& Out) {
    if (FHalt.load(std::memory_order_relaxed)) return false;
    if (FControl.Cancel.load(std::memory_order_relaxed)) {
        Stop(false);
        return false;
    }
    if (FNodes.SharedBytes() + FFrontierBytes.load(std::memory_order_relaxed) >= FLimit) {
        Stop(true);
        return false;
    }
    const TPackedRecord& record = FNodes[Entry.Node].Record;
    FTree.FileLevel(F, Entry.Node, ToCells(UnpackBoard(record)), record.PlayerTurn());
    if (F.Full) {
        Stop(true);
        return false;
    }
    FControl.Filed.fetch_add(FNodes[Entry.Node].ChildCount, std::memory_order_relaxed);
    if (FLast) {
        FProgress->LastNodeDone(Entry.Root);
        return true;
    }
    const size_t before = Out.capacity();
    for (TNodeRef c = FNodes[Entry.Node].FirstChild; c; c = FNodes[c].NextSibling)
        Out.push_back({c, Entry.Root});
    FFrontierBytes.fetch_add((Out.capacity() - before) * sizeof(TFrontierEntry),
                             std::memory_order_relaxed);
    return true;
}

// Takes runs until none is left or the search stops; a failed allocation stops
// it like the byte limit. The thread's filer, cursor and list of results live
// on its own stack meanwhile: side by side in the shared arrays, the threads
// would keep taking one cache line from each other.
void TResultTree::TTreeBuild::Work(unsigned Thread) {
    TNodePool::TCursor cursor = FCursors[Thread];
    TFiler filer = FFilers[Thread];
    filer.Cursor = &cursor;
    std::vector<TFrontierEntry> out;
    try {
        auto visit = [&](const TFrontierEntry& Entry) { return SearchNode(filer, Entry, out); };
        while (FRuns->TakeRun(visit)) {
        }
    } catch (const std::bad_alloc&) {
        Stop(true);
    }
    filer.Cursor = nullptr;
    FFilers[Thread] = filer;
    FCursors[Thread] = cursor;
    FNext[Thread] = std::move(out);
}

TSearchOutcome TResultTree::BuildTree(const TBoardCells& Cells, int32_t Level,
                                      const TSearchConfig& Config, TSearchControl& Control) {
    Clear();
    FConfig = Config;
    Control.Filed.store(0);
    Control.RootDone.store(0);
    Control.RootTotal.store(0);
    if (Level <= 0) return {};
    if (Control.Cancel.load()) return {TSearchEnd::Cancelled, 0};
    return TTreeBuild(*this, Level, Control).Run(Cells);
}
