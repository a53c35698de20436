// SPDX-License-Identifier: MIT
// A growable array of pointer-sized values. Growth steps rise with the size (size / 8,
// between 4 and 1024) unless a fixed step is set; a negative step grows to the exact size.
#pragma once

#include <cstddef>
#include <cstdint>

class PtrArray {
public:
    PtrArray() : elements(nullptr), size(0), capacity(0), growBy(0) {}
    PtrArray(const PtrArray&) = delete;
    PtrArray& operator=(const PtrArray&) = delete;
    ~PtrArray();

    // New size n >= 0; growBy -1 keeps the current step. Returns 0 when memory ran out,
    // leaving the array as it was.
    int SetSize(int32_t n, int32_t newGrowBy = -1);
    int SetAtGrow(int32_t index, uintptr_t value);
    // The value at index, or 0 outside 0..size-1.
    uintptr_t GetAt(int32_t index) const;
    int32_t GetSize() const { return size; }

    uintptr_t* elements;
    int32_t size;
    int32_t capacity;
    int32_t growBy;
};

#if UINTPTR_MAX == 0xFFFFFFFFu
static_assert(sizeof(PtrArray) == 16 && offsetof(PtrArray, size) == 4 &&
                  offsetof(PtrArray, capacity) == 8 && offsetof(PtrArray, growBy) == 12,
              "PtrArray is four words");
#else
static_assert(offsetof(PtrArray, size) == sizeof(void*) &&
                  offsetof(PtrArray, capacity) == sizeof(void*) + 4 &&
                  offsetof(PtrArray, growBy) == sizeof(void*) + 8,
              "PtrArray field order");
#endif
