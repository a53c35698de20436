// SPDX-License-Identifier: MIT
// A resource manager that writes down every call it gets and answers a string lookup with
// the full id it was asked for, in hexadecimal.
#include "host/IResourceManager.h"

#include <cstdio>
#include <cstring>

// Acts as a resource manager that appends an entry ending in a semicolon to a text log for
// creation, release, registration and lookups, while QueryInterface and AddRef leave none. The
// factory hands out an object with one reference, and the last Release deletes it. The log belongs
// to the library and not to the object, so a test that keeps the library loaded can still read the
// final entries.
#define TEST_EXPORT extern "C" __attribute__((visibility("default")))

namespace {

char callLog[4096];

void Note(const char* format, unsigned long a, unsigned long b = 0) {
    // Writing starts at the terminator, and the size is what remains, so a full log cuts entries
    // short.
    const std::size_t used = std::strlen(callLog);
    std::snprintf(callLog + used, sizeof callLog - used, format, a, b);
}

class RecordingManager final : public IResourceManager {
public:
    HRESULT32 QueryInterface(const KQIID&, void** out) override {
        *out = nullptr;
        return KQ_E_NOINTERFACE;
    }
    uint32_t AddRef() override { return ++refs; }
    uint32_t Release() override {
        // The count is kept in a local because refs is gone after delete this.
        const uint32_t left = --refs;
        Note("Release %lu;", left);
        if (left == 0)
            delete this;
        return left;
    }
    HRESULT32 RegisterModule(HINSTANCE instance, uint32_t number) override {
        Note("Register %lx %lu;", reinterpret_cast<unsigned long>(instance), number);
        return KQ_OK;
    }
    HRESULT32 UnregisterModule(HINSTANCE instance) override {
        Note("Unregister %lx;", reinterpret_cast<unsigned long>(instance));
        return KQ_OK;
    }
    HKQBITMAP LoadBitmap(uint32_t id) override {
        Note("LoadBitmap %08lx;", id);
        return nullptr;
    }
    int32_t LoadString(uint32_t id, char* buffer, int32_t size) override {
        Note("LoadString %08lx %lu;", id, static_cast<unsigned long>(size));
        // Returns the text's length, 8 for 00090064.
        return std::snprintf(buffer, static_cast<std::size_t>(size), "%08lx",
                             static_cast<unsigned long>(id));
    }

private:
    uint32_t refs = 1;
};

} // namespace

TEST_EXPORT HRESULT32 KQCreateInstance(IResourceManager** out) {
    Note("Create;", 0);
    *out = new RecordingManager;
    return KQ_OK;
}

TEST_EXPORT const char* RecordingManagerLog() {
    return callLog;
}
TEST_EXPORT void RecordingManagerReset() {
    callLog[0] = 0;
}
