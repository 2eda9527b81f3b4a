// Storage that grows in blocks: elements are addressed by a 32-bit index, never
// move, and released slots are reused before the pool grows again.
//
// Between BeginShared and EndShared several threads may allocate at once, each
// through its own cursor: a thread claims whole blocks and fills them alone, so
// no element is written by two threads and nothing is locked. Meanwhile only
// the elements a thread allocated itself, and those allocated before
// BeginShared, may be touched; Allocate, Release and Clear wait for EndShared.
//
// A caller that must not be left half-way by a failed allocation reserves
// first (Reserve, ReserveShared): a reservation either fails with the pool as
// it was, or guarantees the allocations it covers.
#pragma once

#include <algorithm>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <utility>
#include <vector>

template <class T, uint32_t BlockSize> class TBlockPool {
public:
    static constexpr uint32_t NoBlock = UINT32_MAX;

    // A thread's share of a shared pool: the slots of its current block not
    // yet used, and a whole block claimed ahead for when they run out.
    struct TCursor {
        uint32_t Next = 0, End = 0;
        uint32_t Spare = NoBlock;
    };

    // Test seam: when set, called on the allocating thread before each block is
    // allocated; a std::bad_alloc thrown from it stands for a failed allocation.
    // Set it only while no thread uses a pool.
    inline static void (*BeforeNewBlock)() = nullptr;

    // Makes sure the next Count calls of Allocate allocate no block. Throws
    // std::bad_alloc when a block cannot be had; the blocks added so far stay.
    void Reserve(uint32_t Count) {
        while (FFree.size() + (Capacity() - FSize) < Count) AddBlock();
    }
    uint32_t Allocate() {
        if (!FFree.empty()) {
            const uint32_t i = FFree.back();
            FFree.pop_back();
            (*this)[i] = T{};
            return i;
        }
        if (FSize == Capacity()) AddBlock();
        (*this)[FSize] = T{}; // Clear keeps the first block with what it held
        return FSize++;
    }
    void Release(uint32_t Index) { FFree.push_back(Index); }
    // Releases every element. The first block stays, so that taking the first
    // elements again cannot fail.
    void Clear() {
        if (FBlocks.size() > 1) FBlocks.resize(1);
        FFree.clear();
        FSize = 0;
    }
    void Swap(TBlockPool& Other) {
        FBlocks.swap(Other.FBlocks);
        FFree.swap(Other.FFree);
        std::swap(FSize, Other.FSize);
    }

    // Opens the pool to Threads cursors, with room for MaxBlocks blocks in all
    // (at least the blocks it holds). The free slots wait until EndShared.
    // Throws std::bad_alloc with the pool as it was.
    void BeginShared(uint32_t MaxBlocks, uint32_t Threads) {
        const size_t blocks = std::max<size_t>(MaxBlocks, FBlocks.size());
        // Room for every slot EndShared frees: the rest of the last block now,
        // and then each cursor's current block and its spare.
        FFree.reserve(FFree.size() + (Capacity() - FSize) + size_t(Threads) * 2 * BlockSize);
        FBlocks.reserve(blocks);
        for (; FSize < Capacity(); ++FSize) FFree.push_back(FSize);
        FClaimed.store(uint32_t(FBlocks.size()), std::memory_order_relaxed);
        FBlocks.resize(blocks);
    }
    // Makes sure the thread that owns Cursor can take Count more slots (at most
    // a block's) without claiming a block, claiming one ahead when its current
    // block has fewer left. False once the room is used up; throws
    // std::bad_alloc when the block cannot be allocated. Either way the cursor
    // keeps what it had.
    bool ReserveShared(TCursor& Cursor, uint32_t Count) {
        if (Cursor.End - Cursor.Next >= Count || Cursor.Spare != NoBlock) return true;
        auto block = NewBlock();
        const uint32_t b = FClaimed.fetch_add(1, std::memory_order_relaxed);
        if (b >= FBlocks.size()) return false;
        FBlocks[b] = std::move(block);
        if (Cursor.Next == Cursor.End)
            Cursor = {b * BlockSize, (b + 1) * BlockSize, NoBlock};
        else
            Cursor.Spare = b;
        return true;
    }
    // Takes a slot that ReserveShared reserved for the thread that owns Cursor.
    uint32_t AllocateShared(TCursor& Cursor) {
        if (Cursor.Next == Cursor.End)
            Cursor = {Cursor.Spare * BlockSize, (Cursor.Spare + 1) * BlockSize, NoBlock};
        return Cursor.Next++;
    }
    // Bytes of the blocks claimed so far; may be read from any thread.
    size_t SharedBytes() const {
        return size_t(std::min<size_t>(FClaimed.load(std::memory_order_relaxed), FBlocks.size())) *
               BlockSize * sizeof(T);
    }
    // Closes the pool to other threads; the cursors' unused slots become free.
    // Allocates nothing: BeginShared made the room.
    void EndShared(std::span<TCursor> Cursors) noexcept {
        FBlocks.resize(std::min<size_t>(FClaimed.load(std::memory_order_relaxed), FBlocks.size()));
        FSize = Capacity();
        for (TCursor& cursor : Cursors) {
            for (; cursor.Next < cursor.End; ++cursor.Next) FFree.push_back(cursor.Next);
            if (cursor.Spare != NoBlock)
                for (uint32_t i = 0; i < BlockSize; ++i)
                    FFree.push_back(cursor.Spare * BlockSize + i);
            cursor = TCursor{};
        }
    }

    T& operator[](uint32_t Index) { return FBlocks[Index / BlockSize][Index % BlockSize]; }
    const T& operator[](uint32_t Index) const {
        return FBlocks[Index / BlockSize][Index % BlockSize];
    }

    // Elements in use.
    uint32_t Count() const { return FSize - uint32_t(FFree.size()); }
    // Bytes of the elements in use.
    size_t UsedBytes() const { return size_t(Count()) * sizeof(T); }
    // Bytes held by the blocks and the free list.
    size_t Bytes() const {
        return FBlocks.size() * BlockSize * sizeof(T) + FFree.capacity() * sizeof(uint32_t);
    }

    static constexpr size_t BlockBytes = size_t(BlockSize) * sizeof(T);

private:
    static std::unique_ptr<T[]> NewBlock() {
        if (BeforeNewBlock) BeforeNewBlock();
        return std::make_unique<T[]>(BlockSize);
    }
    void AddBlock() {
        auto block = NewBlock();
        FBlocks.push_back(std::move(block));
    }
    // Slots in the blocks held; those at FSize and beyond were never handed out.
    uint32_t Capacity() const { return uint32_t(FBlocks.size()) * BlockSize; }

    std::vector<std::unique_ptr<T[]>> FBlocks;
    std::vector<uint32_t> FFree;
    uint32_t FSize = 0;
    std::atomic<uint32_t> FClaimed{0};
};
