// Storage that grows in blocks: elements are addressed by a 32-bit index, never
// move, and released slots are reused before the pool grows again.
//
// Between BeginShared and EndShared several threads may allocate at once, each
// through its own cursor: a thread claims whole blocks and fills them alone, so
// no element is written by two threads and nothing is locked. Meanwhile only
// the elements a thread allocated itself, and those allocated before
// BeginShared, may be touched; Allocate, Release and Clear wait for EndShared.
#pragma once

#include <algorithm>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <utility>
#include <vector>

template <class T, uint32_t BlockSize> class TBlockPool {
public:
    // A thread's share of a shared pool: the slots of its current block not yet used.
    struct TCursor {
        uint32_t Next = 0, End = 0;
    };

    uint32_t Allocate() {
        if (!FFree.empty()) {
            const uint32_t i = FFree.back();
            FFree.pop_back();
            (*this)[i] = T{};
            return i;
        }
        if (FSize % BlockSize == 0) FBlocks.push_back(std::make_unique<T[]>(BlockSize));
        return FSize++;
    }
    void Release(uint32_t Index) { FFree.push_back(Index); }
    void Clear() {
        FBlocks.clear();
        FFree.clear();
        FSize = 0;
    }
    void Swap(TBlockPool& Other) {
        FBlocks.swap(Other.FBlocks);
        FFree.swap(Other.FFree);
        std::swap(FSize, Other.FSize);
    }

    // Opens the pool to several threads, with room for MaxBlocks blocks in all
    // (at least the blocks it holds). The free slots wait until EndShared.
    void BeginShared(uint32_t MaxBlocks) {
        for (; FSize % BlockSize != 0; ++FSize) FFree.push_back(FSize);
        FClaimed.store(uint32_t(FBlocks.size()), std::memory_order_relaxed);
        FBlocks.resize(std::max<size_t>(MaxBlocks, FBlocks.size()));
    }
    // Allocates for the thread that owns Cursor, claiming a fresh block when
    // its own is used up; nothing once the room is used up.
    std::optional<uint32_t> AllocateShared(TCursor& Cursor) {
        if (Cursor.Next == Cursor.End) {
            auto block = std::make_unique<T[]>(BlockSize);
            const uint32_t b = FClaimed.fetch_add(1, std::memory_order_relaxed);
            if (b >= FBlocks.size()) return std::nullopt;
            FBlocks[b] = std::move(block);
            Cursor.Next = b * BlockSize;
            Cursor.End = Cursor.Next + BlockSize;
        }
        return Cursor.Next++;
    }
    // Bytes of the blocks claimed so far; may be read from any thread.
    size_t SharedBytes() const {
        return size_t(std::min<size_t>(FClaimed.load(std::memory_order_relaxed), FBlocks.size())) *
               BlockSize * sizeof(T);
    }
    // Closes the pool to other threads; the cursors' unused slots become free.
    void EndShared(std::span<TCursor> Cursors) {
        FBlocks.resize(std::min<size_t>(FClaimed.load(std::memory_order_relaxed), FBlocks.size()));
        FSize = uint32_t(FBlocks.size()) * BlockSize;
        for (TCursor& cursor : Cursors) {
            for (; cursor.Next < cursor.End; ++cursor.Next) FFree.push_back(cursor.Next);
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
    std::vector<std::unique_ptr<T[]>> FBlocks;
    std::vector<uint32_t> FFree;
    uint32_t FSize = 0;
    std::atomic<uint32_t> FClaimed{0};
};
