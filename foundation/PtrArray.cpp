// SPDX-License-Identifier: MIT
#include "foundation/PtrArray.h"

#include "platform/crt/kqcrt.h"

#include <cstring>

// Keeps pointer-sized values in one heap block, with size counting the values in use and capacity
// the slots allocated. SetSize does all the allocating and zeroes the slots it adds, and SetAtGrow
// goes through it when an index lies past the end. GetAt therefore reads 0 both for an added slot
// not yet written and for an index out of range.
PtrArray::~PtrArray() { kq_free(elements); }

namespace {
uintptr_t* AllocateValues(int64_t n) {
    if (n <= 0 || static_cast<uint64_t>(n) > SIZE_MAX / sizeof(uintptr_t))
        return nullptr;
    return static_cast<uintptr_t*>(kq_malloc(static_cast<std::size_t>(n) * sizeof(uintptr_t)));
}
} // namespace

int PtrArray::SetSize(int32_t n, int32_t newGrowBy) {
    if (newGrowBy != -1)
        growBy = newGrowBy;
    if (n < 0)
        return 0;
    if (n == 0) {
        kq_free(elements);
        elements = nullptr;
        size = capacity = 0;
        return 1;
    }
    if (!elements) {
        uintptr_t* fresh = AllocateValues(n);
        if (!fresh)
            return 0;
        std::memset(fresh, 0, static_cast<std::size_t>(n) * sizeof(uintptr_t));
        elements = fresh;
        size = capacity = n;
        return 1;
    }
    if (n <= capacity) {
        // Shrinking leaves old values in place, so going from 5 to 2 and back to 4 must clear
        // slots 2 and 3.
        if (n > size)
            std::memset(elements + size, 0, static_cast<std::size_t>(n - size) * sizeof(uintptr_t));
        size = n;
        return 1;
    }
    // Any step but 0 is taken as it stands; a negative one cannot shrink below n, so the
    // array then grows to exactly the size asked for.
    int32_t step = growBy;
    if (step == 0) {
        // An eighth of the size, held to 4..1024: size 10 gives 1, raised to 4; 100 gives 12;
        // 10000 gives 1250, cut to 1024.
        step = size / 8;
        step = step < 4 ? 4 : (step > 1024 ? 1024 : step);
    }
    // Summed in 64 bits, so that a capacity near INT32_MAX cannot overflow before the cap below.
    int64_t newCapacity = static_cast<int64_t>(capacity) + step;
    if (newCapacity < n)
        newCapacity = n;
    if (newCapacity > INT32_MAX)
        newCapacity = INT32_MAX;
    uintptr_t* fresh = AllocateValues(newCapacity);
    if (!fresh)
        return 0;
    std::memcpy(fresh, elements, static_cast<std::size_t>(size) * sizeof(uintptr_t));
    std::memset(fresh + size, 0, static_cast<std::size_t>(n - size) * sizeof(uintptr_t));
    kq_free(elements);
    elements = fresh;
    size = n;
    capacity = static_cast<int32_t>(newCapacity);
    return 1;
}

int PtrArray::SetAtGrow(int32_t index, uintptr_t value) {
    // INT32_MAX is refused because index + 1 would overflow.
    if (index < 0 || index == INT32_MAX)
        return 0;
    if (index >= size && !SetSize(index + 1, -1))
        return 0;
    elements[index] = value;
    return 1;
}

uintptr_t PtrArray::GetAt(int32_t index) const {
    return (index >= 0 && index < size) ? elements[index] : 0;
}
