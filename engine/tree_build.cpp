// The level-at-a-time search of BuildTree. The root moves are filed on the
// calling thread; each deeper level is filed below the nodes of the level
// above, the frontier, which a pool of threads takes in short runs from a
// shared counter, meeting at a barrier between levels. A node's results depend
// on its own board alone, and siblings are only ever filed by the thread that
// searches their parent, so neither the order in which nodes are taken nor the
// number of threads changes the tree.
#include "engine/result_tree.h"

#include <algorithm>
#include <barrier>
#include <new>
#include <optional>
#include <system_error>
#include <thread>

namespace {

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

// The nodes of a frontier handed out in short runs from a shared counter, so
// that the threads finish a level together even when one of them is held up:
// at most 32 nodes, about 256 runs per thread on a large level.
class TLevelRuns {
public:
    TLevelRuns(const TFrontier& Frontier, unsigned Threads) : FFrontier(Frontier) {
        FStarts.push_back(0);
        for (const auto& list : Frontier) FStarts.push_back(FStarts.back() + list.size());
        FLength = std::clamp<size_t>(Total() / (size_t(Threads) * 256), 1, 32);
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

TSearchOutcome TResultTree::BuildTree(const TBoardCells& Cells, int32_t Level,
                                      const TSearchConfig& Config, TSearchControl& Control) {
    Clear();
    FConfig = Config;
    Control.Filed.store(0);
    Control.RootDone.store(0);
    Control.RootTotal.store(0);
    TSearchOutcome outcome;
    auto end = [&](TSearchEnd End, int32_t CutDepth) {
        outcome.End = End;
        outcome.CutDepth = CutDepth;
        return outcome;
    };
    if (Level <= 0) return outcome;
    if (Control.Cancel.load()) return end(TSearchEnd::Cancelled, 0);
    const unsigned threads = ThreadCount(Control.Threads);
    // The storage stays below the byte limit and within what a reference can
    // address, less one block per thread: a thread that passes the check
    // before a node may claim one more block while filing its results.
    constexpr size_t MaxBlocks =
        size_t(PlaceholderBit) * sizeof(TResultNode) / TNodePool::BlockBytes;
    const size_t limit =
        std::min(Control.ByteLimit, (MaxBlocks - threads - 1) * TNodePool::BlockBytes);
    if (FNodes.Bytes() >= limit) return end(TSearchEnd::Cut, 1);

    // Step 1. The root moves, on this thread.
    TFiler rootFiler;
    rootFiler.Notify = false;
    FileLevel(rootFiler, NoNode, Cells, true);
    Absorb(rootFiler);
    TFrontier frontier(1);
    for (TNodeRef n = FNodes[NoNode].FirstChild; n; n = FNodes[n].NextSibling)
        frontier[0].push_back({n, uint32_t(frontier[0].size())});
    const uint32_t roots = uint32_t(frontier[0].size());
    Control.Filed.store(roots);
    Control.RootTotal.store(roots);
    TRootProgress progress(roots, Control.RootDone);

    // Step 2. The deeper levels, each below the frontier the level above left.
    const unsigned pool = Level >= 2 && roots > 0 ? threads : 1;
    std::vector<TNodePool::TCursor> cursors(pool);
    std::vector<TFiler> filers(pool);
    for (TFiler& filer : filers) filer.Notify = false;
    FNodes.BeginShared(uint32_t(limit / TNodePool::BlockBytes + threads + 1));
    std::atomic<bool> halt{false}, cut{false};
    int32_t stoppedAt = 0;
    // What the threads share for one level; set on this thread between barriers.
    bool last = false, done = false;
    std::optional<TLevelRuns> runs;
    TFrontier next;
    std::atomic<size_t> frontierBytes{0};

    auto stop = [&](bool Cut) {
        if (Cut) cut.store(true);
        halt.store(true);
    };
    // Files one frontier node's level whole, adding its results to Out; false
    // when the search is to stop before it.
    auto searchNode = [&](TFiler& F, const TFrontierEntry& Entry,
                          std::vector<TFrontierEntry>& Out) {
        if (halt.load(std::memory_order_relaxed)) return false;
        if (Control.Cancel.load(std::memory_order_relaxed)) {
            stop(false);
            return false;
        }
        if (FNodes.SharedBytes() + frontierBytes.load(std::memory_order_relaxed) >= limit) {
            stop(true);
            return false;
        }
        const TPackedRecord& record = FNodes[Entry.Node].Record;
        FileLevel(F, Entry.Node, ToCells(UnpackBoard(record)), record.PlayerTurn());
        Control.Filed.fetch_add(FNodes[Entry.Node].ChildCount, std::memory_order_relaxed);
        if (F.Full) {
            stop(true);
            return false;
        }
        if (last) {
            progress.LastNodeDone(Entry.Root);
            return true;
        }
        const size_t before = Out.capacity();
        for (TNodeRef c = FNodes[Entry.Node].FirstChild; c; c = FNodes[c].NextSibling)
            Out.push_back({c, Entry.Root});
        frontierBytes.fetch_add((Out.capacity() - before) * sizeof(TFrontierEntry),
                                std::memory_order_relaxed);
        return true;
    };
    // Takes runs until none is left or the search stops. The thread's filer,
    // cursor and list of results live on its own stack meanwhile: side by side
    // in the shared arrays, the threads would keep taking one cache line from
    // each other.
    auto work = [&](unsigned Thread) {
        TNodePool::TCursor cursor = cursors[Thread];
        TFiler filer = filers[Thread];
        filer.Cursor = &cursor;
        std::vector<TFrontierEntry> out;
        try {
            auto visit = [&](const TFrontierEntry& Entry) { return searchNode(filer, Entry, out); };
            while (runs->TakeRun(visit)) {
            }
        } catch (const std::bad_alloc&) {
            stop(true);
        }
        filer.Cursor = nullptr;
        filers[Thread] = filer;
        cursors[Thread] = cursor;
        next[Thread] = std::move(out);
    };

    std::barrier<> meet(std::ptrdiff_t{pool});
    std::vector<std::thread> helpers;
    helpers.reserve(pool - 1);
    for (unsigned t = 1; t < pool; ++t) {
        try {
            helpers.emplace_back([&, t] {
                for (;;) {
                    meet.arrive_and_wait(); // a level is ready, or the search is over
                    if (done) return;
                    work(t);
                    meet.arrive_and_wait(); // the level is filed
                }
            });
        } catch (const std::system_error&) {
            // Fewer threads than asked for: the ones started share the levels.
            meet.arrive_and_drop();
        }
    }
    outcome.Threads = unsigned(helpers.size()) + 1;
    for (int32_t level = 2; level <= Level; ++level) {
        try {
            progress.BeginLevel(frontier);
            runs.emplace(frontier, pool);
            if (runs->Total() == 0) break;
            last = level == Level;
            next.assign(pool, std::vector<TFrontierEntry>{});
            frontierBytes.store(FrontierBytes(frontier));
        } catch (const std::bad_alloc&) {
            stop(true);
            stoppedAt = level;
            break;
        }
        meet.arrive_and_wait(); // the level is ready
        work(0);
        meet.arrive_and_wait(); // and filed
        if (halt.load()) {
            stoppedAt = level;
            break;
        }
        frontier = std::move(next);
    }
    done = true;
    meet.arrive_and_wait(); // the helpers see that the search is over
    for (std::thread& helper : helpers) helper.join();
    FNodes.EndShared(cursors);
    for (const TFiler& filer : filers) Absorb(filer);

    if (cut.load()) return end(TSearchEnd::Cut, stoppedAt);
    if (stoppedAt != 0) return end(TSearchEnd::Cancelled, 0);
    Control.RootDone.store(roots);
    return outcome;
}
