// SPDX-License-Identifier: MIT
#include "foundation/SharedHeap.h"

#include "platform/crt/kqcrt.h"

// Sends class-level new and delete to kq_malloc and kq_free, the plain form of new throwing when
// memory runs out.
void* SharedHeapObject::operator new(std::size_t size) {
    void* block = kq_malloc(size);
    if (!block)
        throw std::bad_alloc();
    return block;
}

void* SharedHeapObject::operator new(std::size_t size, const std::nothrow_t&) noexcept {
    return kq_malloc(size);
}

void SharedHeapObject::operator delete(void* block) noexcept { kq_free(block); }

// Called when a constructor throws during a nothrow new.
void SharedHeapObject::operator delete(void* block, const std::nothrow_t&) noexcept {
    kq_free(block);
}
