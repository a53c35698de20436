// SPDX-License-Identifier: MIT
// One block of memory that grows without holding two copies of itself. A long list keeps its
// lines and the widths measured for them in a few such blocks, each tens of megabytes; grown
// by allocating a larger block and copying, each growth would hold the old block and the new
// one at once, and the heap would keep the pages of the old one after it is freed.
//
// A small block lives on the heap. From kMapped bytes on, the block is mapped from the system
// and grown by remapping its pages, which moves no byte and touches no new page: only the
// bytes written are resident, and letting the block go gives its pages back at once. Where
// remapping is not available the block is grown by reallocation.
#pragma once

#include <cstddef>
#include <cstring>
#include <new>
#include <type_traits>
#include <utility>

class KqGrowingBlock {
public:
    KqGrowingBlock() = default;
    KqGrowingBlock(const KqGrowingBlock&) = delete;
    KqGrowingBlock& operator=(const KqGrowingBlock&) = delete;
    KqGrowingBlock(KqGrowingBlock&& other) noexcept { Swap(other); }
    KqGrowingBlock& operator=(KqGrowingBlock&& other) noexcept {
        if (this != &other) {
            Release();
            Swap(other);
        }
        return *this;
    }
    ~KqGrowingBlock() { Release(); }

    // Blocks this large or larger are mapped.
    static constexpr size_t kMapped = size_t(1) << 20;

    char* Data() { return data; }
    const char* Data() const { return data; }
    size_t Size() const { return size; }
    size_t Capacity() const { return capacity; }

    // Room for at least `bytes` in all; throws std::bad_alloc without memory, leaving the
    // block as it was.
    void Reserve(size_t bytes);
    // Appends the bytes, growing the room by half again or more when it is short.
    void Append(const void* bytes, size_t count) {
        if (count > capacity - size)
            Grow(count);
        if (count)
            std::memcpy(data + size, bytes, count);
        size += count;
    }
    // The block holds its first `count` bytes, the room grown as by Append when it is more than
    // it holds; bytes it gains are unspecified.
    void Resize(size_t count) {
        if (count > capacity)
            Grow(count - size);
        size = count;
    }
    // Holds nothing; the room stays.
    void Clear() { size = 0; }
    // Holds nothing and gives its room back.
    void Release();
    void Swap(KqGrowingBlock& other) noexcept {
        std::swap(data, other.data);
        std::swap(size, other.size);
        std::swap(capacity, other.capacity);
        std::swap(mapped, other.mapped);
    }

private:
    void Grow(size_t more);

    char* data = nullptr;
    size_t size = 0;
    size_t capacity = 0;
    bool mapped = false;
};

// Items that may be moved as bytes, kept end to end in a growing block.
template <class T> class KqGrowingArray {
    static_assert(std::is_trivially_copyable_v<T>, "items are moved as bytes");

public:
    size_t size() const { return block.Size() / sizeof(T); }
    bool empty() const { return block.Size() == 0; }
    T* data() { return reinterpret_cast<T*>(block.Data()); }
    const T* data() const { return reinterpret_cast<const T*>(block.Data()); }
    T& operator[](size_t i) { return data()[i]; }
    const T& operator[](size_t i) const { return data()[i]; }
    T* begin() { return data(); }
    T* end() { return data() + size(); }
    const T* begin() const { return data(); }
    const T* end() const { return data() + size(); }
    T& back() { return data()[size() - 1]; }

    // These throw std::bad_alloc without memory, leaving the array as it was.
    void reserve(size_t count) { block.Reserve(count * sizeof(T)); }
    void push_back(const T& item) { block.Append(&item, sizeof(T)); }
    // Inserts the items before position `at`.
    void insert(size_t at, const T* items, size_t count) {
        const size_t tail = size() - at;
        block.Resize(block.Size() + count * sizeof(T));
        std::memmove(data() + at + count, data() + at, tail * sizeof(T));
        std::memcpy(data() + at, items, count * sizeof(T));
    }
    void insert(size_t at, const T& item) { insert(at, &item, 1); }
    // Shrinking never throws; items gained are unspecified.
    void resize(size_t count) { block.Resize(count * sizeof(T)); }

    void erase(size_t from, size_t to) {
        std::memmove(data() + from, data() + to, (size() - to) * sizeof(T));
        block.Resize(block.Size() - (to - from) * sizeof(T));
    }
    void clear() { block.Clear(); }
    void release() { block.Release(); }
    void swap(KqGrowingArray& other) noexcept { block.Swap(other.block); }
    size_t capacity() const { return block.Capacity() / sizeof(T); }

private:
    KqGrowingBlock block;
};
