// SPDX-License-Identifier: MIT
#include "platform/toolkit/GrowingBlock.h"

#include <cstdint>
#include <cstdlib>

#if defined(__linux__)
#include <sys/mman.h>
#include <unistd.h>
// Grows and frees a byte block that starts on the heap and, where this macro is set, moves to an
// anonymous mapping once a request reaches kMapped. Grow picks the new room and Reserve obtains
// it; the mapped flag tells Reserve and Release which system calls fit the pointer.
#define KQ_GROWING_BLOCK_REMAPS 1
#endif

namespace {

#if KQ_GROWING_BLOCK_REMAPS
size_t PageRounded(size_t bytes) {
    static const size_t page = [] {
        const long size = sysconf(_SC_PAGESIZE);
        return size > 0 ? static_cast<size_t>(size) : size_t(4096);
    }();
    if (bytes > SIZE_MAX - page)
        throw std::bad_alloc();
    // Rounds up: with 4096-byte pages, 5000 becomes 8192.
    return (bytes + page - 1) / page * page;
}
#endif

} // namespace

void KqGrowingBlock::Grow(size_t more) {
    // Tested before the addition, so size + more cannot wrap.
    if (more > SIZE_MAX / 2 - size)
        throw std::bad_alloc();
    const size_t wanted = size + more;
    // Half again: a mapped block's room costs only addresses until it is written.
    size_t room = capacity + capacity / 2;
    if (room < wanted)
        room = wanted;
    // An empty block asked for 10 bytes gets 64, sparing tiny reallocations.
    if (room < 64)
        room = 64;
    Reserve(room);
}

void KqGrowingBlock::Reserve(size_t bytes) {
    if (bytes <= capacity)
        return;
#if KQ_GROWING_BLOCK_REMAPS
    if (bytes >= kMapped) {
        const size_t room = PageRounded(bytes);
        void* moved = nullptr;
        if (mapped) {
            moved = mremap(data, capacity, room, MREMAP_MAYMOVE);
        } else {
            moved = mmap(nullptr, room, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
            // The heap block is freed only after the mapping succeeded and the bytes were copied,
            // so a failure leaves it intact.
            if (moved != MAP_FAILED && size)
                std::memcpy(moved, data, size);
            if (moved != MAP_FAILED)
                std::free(data);
        }
        if (moved == MAP_FAILED)
            throw std::bad_alloc();
        data = static_cast<char*>(moved);
        capacity = room;
        mapped = true;
        return;
    }
#endif
    void* moved = std::realloc(data, bytes);
    if (!moved)
        throw std::bad_alloc();
    data = static_cast<char*>(moved);
    capacity = bytes;
}

void KqGrowingBlock::Release() {
#if KQ_GROWING_BLOCK_REMAPS
    if (mapped) {
        // Capacity is the page-rounded length that was mapped, so the whole mapping goes.
        munmap(data, capacity);
    } else
#endif
    {
        std::free(data);
    }
    data = nullptr;
    size = capacity = 0;
    mapped = false;
}
