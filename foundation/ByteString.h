// SPDX-License-Identifier: MIT
// An owned 8-bit text in the process code page. The layout is shared with the host: both
// sides allocate through the shared C runtime, so either may free what the other made.
#pragma once

#include <cstddef>
#include <cstdint>
#include <new>

#include "foundation/SharedHeap.h"

extern char emptyBuffer[1];

class ByteString : public SharedHeapObject {
public:
    constexpr ByteString()
        : data(emptyBuffer), length(0), capacity(0), ownsBuffer(0), reserved1(0), reserved2(0) {}
    ByteString(const ByteString& other);
    ByteString(const char* text);
    ~ByteString();

    ByteString& operator=(const ByteString& other) {
        Assign(other);
        return *this;
    }
    ByteString& operator=(const char* text) {
        Assign(text);
        return *this;
    }

    void Empty();
    void Assign(const ByteString& other);
    void Assign(const char* text);
    void Append(const char* text);
    void Append(int32_t count, const char* bytes);

    static ByteString Concat(const ByteString& a, const ByteString& b);
    static ByteString Concat(const ByteString& a, const char* b);

    ByteString Left(int32_t n) const;
    ByteString Right(int32_t n) const;
    int32_t Find(int c) const;
    int32_t ReverseFind(int c) const;

    // The buffer, holding at least n bytes before the terminator; valid until the next
    // operation that can reallocate.
    char* GetBuffer(int32_t n);
    // Sets the length after writing into the buffer; -1 measures up to the first zero byte.
    void ReleaseBuffer(int32_t n = -1);

    void TrimLeft();
    void TrimRight();

    const char* c_str() const { return data; }
    int32_t GetLength() const { return length; }
    bool IsEmpty() const { return length == 0; }

    char* data;
    int32_t length;
    int32_t capacity;
    uint32_t ownsBuffer;
    uint32_t reserved1;
    uint32_t reserved2;

private:
    void Release();
    bool Allocate(int32_t n);
    // Replaces the text with n bytes (possibly from the own buffer); unchanged without memory.
    void AssignBytes(const char* bytes, int32_t n);
    void CopyFrom(const char* bytes, int32_t n);
};

// The empty string every new map node takes its key from; constructed at load.
extern ByteString emptyStringTemplate;

#if UINTPTR_MAX == 0xFFFFFFFFu
static_assert(sizeof(ByteString) == 24, "ByteString is six 32-bit words");
static_assert(offsetof(ByteString, data) == 0 && offsetof(ByteString, length) == 4 &&
                  offsetof(ByteString, capacity) == 8 && offsetof(ByteString, ownsBuffer) == 12 &&
                  offsetof(ByteString, reserved1) == 16 && offsetof(ByteString, reserved2) == 20,
              "ByteString field offsets");
#else
static_assert(offsetof(ByteString, length) == sizeof(void*) &&
                  offsetof(ByteString, capacity) == sizeof(void*) + 4 &&
                  offsetof(ByteString, ownsBuffer) == sizeof(void*) + 8 &&
                  offsetof(ByteString, reserved1) == sizeof(void*) + 12 &&
                  offsetof(ByteString, reserved2) == sizeof(void*) + 16,
              "ByteString field order");
#endif
