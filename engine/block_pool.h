// Storage that grows in blocks: elements are addressed by a 32-bit index, never
// move, and released slots are reused before the pool grows again.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

template <class T, uint32_t BlockSize> class TBlockPool {
public:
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

private:
    std::vector<std::unique_ptr<T[]>> FBlocks;
    std::vector<uint32_t> FFree;
    uint32_t FSize = 0;
};
