// SPDX-License-Identifier: MIT
// Objects that cross into the host and back live on the shared C runtime's heap, so the
// side that deletes one need not be the side that made it.
#pragma once

#include <cstddef>
#include <new>

struct SharedHeapObject {
    static void* operator new(std::size_t size);
    static void* operator new(std::size_t size, const std::nothrow_t&) noexcept;
    static void operator delete(void* block) noexcept;
    static void operator delete(void* block, const std::nothrow_t&) noexcept;
};
