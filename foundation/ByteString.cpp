// SPDX-License-Identifier: MIT
#include "foundation/ByteString.h"

#include "foundation/Multibyte.h"
#include "platform/crt/kqcrt.h"

#include <cstring>

// Implements a counted, zero-terminated byte string that either owns a heap buffer or points at
// one shared zero byte. Constructors, Left, Right and Concat fill a fresh object through Allocate,
// while Assign, Append and GetBuffer reuse a large enough buffer or else fill a new one before
// releasing the old. Capacity leaves out the terminator, so a heap block is one byte larger than
// it says. The shared byte has capacity 0 and must stay zero, because strings without a buffer use
// it as their terminator.
char emptyBuffer[1] = {0};
// The constexpr constructor sets this up before dynamic initializers run, so a map filled by
// another static object can already copy it.
ByteString emptyStringTemplate;

namespace {
// Texts too long for a 32-bit length count as -1, which every caller treats as nothing.
int32_t TextLength(const char* text) {
    if (!text)
        return 0;
    std::size_t n = std::strlen(text);
    // A length of exactly INT32_MAX also gives -1, so a valid length plus one still fits 32 bits.
    return n < static_cast<std::size_t>(INT32_MAX) ? static_cast<int32_t>(n) : -1;
}

int32_t ClampCount(int32_t n, int32_t length) { return n < 0 ? 0 : (n > length ? length : n); }
} // namespace

ByteString::ByteString(const ByteString& other) : ByteString() {
    CopyFrom(other.data, other.length);
}

ByteString::ByteString(const char* text) : ByteString() { CopyFrom(text, TextLength(text)); }

ByteString::~ByteString() { Release(); }

// Leaves the fields alone, so `data` dangles afterwards: a caller that keeps the object must point
// it at another buffer at once.
void ByteString::Release() {
    if (data != emptyBuffer && ownsBuffer)
        kq_free(data);
}

// Does not free a buffer already held. Zero or negative n succeeds with the shared byte; failed
// memory leaves the same valid empty state but returns false.
bool ByteString::Allocate(int32_t n) {
    if (n <= 0) {
        data = emptyBuffer;
        length = capacity = 0;
        ownsBuffer = 0;
        return true;
    }
    char* block = static_cast<char*>(kq_malloc(static_cast<std::size_t>(n) + 1));
    if (!block) {
        data = emptyBuffer;
        length = capacity = 0;
        ownsBuffer = 0;
        return false;
    }
    block[n] = 0;
    data = block;
    length = capacity = n;
    ownsBuffer = 1;
    return true;
}

// Only for a string that holds no buffer yet: gives it exactly n bytes.
void ByteString::CopyFrom(const char* bytes, int32_t n) {
    if (Allocate(n) && n > 0)
        std::memcpy(data, bytes, static_cast<std::size_t>(n));
}

// Gives the buffer back, whereas assigning "" to a string with a heap buffer of nonzero capacity
// keeps it for reuse.
void ByteString::Empty() {
    Release();
    data = emptyBuffer;
    length = capacity = 0;
    ownsBuffer = 0;
}

void ByteString::Assign(const ByteString& other) {
    if (&other != this)
        AssignBytes(other.data, other.length);
}

void ByteString::Assign(const char* text) {
    int32_t n = TextLength(text);
    // Null measures as 0 and empties the string; a text that is too long leaves the old one in
    // place.
    if (n >= 0)
        AssignBytes(text, n);
}

void ByteString::AssignBytes(const char* bytes, int32_t n) {
    if (n < 0 || n > INT32_MAX - 2)
        return;
    // Asks for one byte of capacity beyond the text. "abc" gets a block of 5 bytes and capacity 4,
    // so another 3-byte text fits later, while 4 bytes reallocate.
    if (capacity < n + 1) {
        // The new buffer is filled before the old one goes: the bytes may lie in it.
        char* block = static_cast<char*>(kq_malloc(static_cast<std::size_t>(n) + 2));
        if (!block)
            return;
        if (n > 0)
            std::memcpy(block, bytes, static_cast<std::size_t>(n));
        Release();
        data = block;
        capacity = n + 1;
        ownsBuffer = 1;
    } else if (n > 0) {
        // The source may overlap the destination when it is part of this string, hence memmove.
        std::memmove(data, bytes, static_cast<std::size_t>(n));
    }
    length = n;
    if (data != emptyBuffer)
        data[n] = 0;
}

void ByteString::Append(const char* text) { Append(TextLength(text), text); }

void ByteString::Append(int32_t count, const char* bytes) {
    if (count < 0 || (count > 0 && !bytes))
        count = 0;
    // Keeps the new length plus terminator within 32 bits; a larger addition leaves the string
    // unchanged.
    if (count > INT32_MAX - 1 - length)
        return;
    // With length 7 and capacity 10, 3 more bytes fit in place; 4 need a new block of 12 bytes
    // with capacity 11.
    if (count <= capacity - length) {
        if (count > 0)
            std::memmove(data + length, bytes, static_cast<std::size_t>(count));
        length += count;
        if (data != emptyBuffer)
            data[length] = 0;
        return;
    }
    int32_t total = length + count;
    char* block = static_cast<char*>(kq_malloc(static_cast<std::size_t>(total) + 1));
    if (!block)
        return;
    std::memcpy(block, data, static_cast<std::size_t>(length));
    std::memcpy(block + length, bytes, static_cast<std::size_t>(count));
    block[total] = 0;
    // Only now may the old buffer go, since `bytes` can point into it.
    Release();
    data = block;
    length = capacity = total;
    ownsBuffer = 1;
}

ByteString ByteString::Concat(const ByteString& a, const ByteString& b) {
    ByteString result;
    // When both parts are empty the result holds the shared byte, and there is nothing to copy.
    if (result.Allocate(a.length + b.length) && result.length > 0) {
        std::memcpy(result.data, a.data, static_cast<std::size_t>(a.length));
        std::memcpy(result.data + a.length, b.data, static_cast<std::size_t>(b.length));
    }
    return result;
}

ByteString ByteString::Concat(const ByteString& a, const char* b) {
    int32_t bLength = TextLength(b);
    // A second text that is too long is dropped whole, and the result is a copy of `a`.
    if (bLength < 0 || bLength > INT32_MAX - 1 - a.length)
        bLength = 0;
    ByteString result;
    if (result.Allocate(a.length + bLength) && result.length > 0) {
        std::memcpy(result.data, a.data, static_cast<std::size_t>(a.length));
        // `b` may be null here, with length 0, and must not reach memcpy.
        if (bLength > 0)
            std::memcpy(result.data + a.length, b, static_cast<std::size_t>(bLength));
    }
    return result;
}

ByteString ByteString::Left(int32_t n) const {
    // Counts are bytes, not characters. A negative count gives an empty string, one past the
    // length the whole text.
    n = ClampCount(n, length);
    ByteString result;
    result.CopyFrom(data, n);
    return result;
}

ByteString ByteString::Right(int32_t n) const {
    n = ClampCount(n, length);
    ByteString result;
    // For "abcde" and n = 2 the copy starts at offset 5 - 2 = 3 and gives "de".
    result.CopyFrom(data + length - n, n);
    return result;
}

// The result is a byte offset, so it can serve directly as the count for Left.
int32_t ByteString::Find(int c) const {
    const char* p = FindChar(data, c);
    return p ? static_cast<int32_t>(p - data) : -1;
}

int32_t ByteString::ReverseFind(int c) const {
    const char* p = FindLastChar(data, c);
    return p ? static_cast<int32_t>(p - data) : -1;
}

char* ByteString::GetBuffer(int32_t n) {
    // A request for 0 bytes on a string without a buffer returns the shared byte, which must not
    // be written to.
    if (capacity < n) {
        char* block = static_cast<char*>(kq_malloc(static_cast<std::size_t>(n) + 1));
        if (!block)
            return data;
        // The extra byte carries the terminator along; the length stays as it was until
        // ReleaseBuffer.
        std::memcpy(block, data, static_cast<std::size_t>(length) + 1);
        Release();
        data = block;
        capacity = n;
        ownsBuffer = 1;
    }
    return data;
}

void ByteString::ReleaseBuffer(int32_t n) {
    if (n < 0) {
        // Measure, but never past the end of the buffer.
        const void* end = std::memchr(data, 0, static_cast<std::size_t>(capacity) + 1);
        n = end ? static_cast<int32_t>(static_cast<const char*>(end) - data) : capacity;
    }
    // A count beyond the buffer is cut to the capacity, so the terminator below lands in the
    // block's last byte at the furthest.
    if (n > capacity)
        n = capacity;
    length = n;
    if (data != emptyBuffer)
        data[n] = 0;
}

// Both trims work on the string's `length` bytes, which may hold zero bytes (a zero byte is
// no white space), so they never drop anything but white space at the ends.
void ByteString::TrimRight() {
    char* end = data + length;
    char* runStart = nullptr;
    // Walks forward by whole characters, remembering where the latest run of white space began. In
    // "a b  " the run at 1 is forgotten at "b", the one at 3 survives, and the length becomes 3.
    for (char* p = data; p < end; p = NextChar(p)) {
        if (IsWhiteSpaceChar(p)) {
            if (!runStart)
                runStart = p;
        } else {
            runStart = nullptr;
        }
    }
    if (runStart) {
        *runStart = 0;
        length = static_cast<int32_t>(runStart - data);
    }
}

void ByteString::TrimLeft() {
    const char* p = data;
    while (*p && IsWhiteSpaceChar(p))
        p = NextChar(p);
    int32_t skipped = static_cast<int32_t>(p - data);
    if (skipped == 0)
        return;
    if (skipped <= length) {
        int32_t rest = length - skipped;
        // The text moves down and `data` stays put, because the block must be freed by its
        // original address. "  ab" skips 2, moves 2 bytes and ends at index 2.
        std::memmove(data, p, static_cast<std::size_t>(rest));
        length = rest;
        data[rest] = 0;
        return;
    }
    // White space past `length`: a caller wrote into the buffer without ReleaseBuffer, so
    // the terminated text is all there is to go by.
    std::size_t rest = std::strlen(p);
    std::memmove(data, p, rest + 1);
    length = static_cast<int32_t>(rest);
}
