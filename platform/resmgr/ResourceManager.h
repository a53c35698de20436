// SPDX-License-Identifier: MIT
// The host's resource manager: one object per process, shared by every module that loads
// kqrs3260.so. It serves each registered module's own strings and bitmaps, and the texts of
// the chosen language pack in place of the strings where the pack's text is acceptable.
#pragma once

#include "LanguagePack.h"
#include "host/IResourceManager.h"

#include <cstdint>

class ResourceManager final : public IResourceManager {
public:
    static constexpr int maxRegistrations = 64;

    // The process's manager with one more reference, created on first use; null when memory
    // runs out.
    static ResourceManager* Acquire();

    HRESULT32 QueryInterface(const KQIID& id, void** out) override;
    uint32_t AddRef() override;
    uint32_t Release() override;
    HRESULT32 RegisterModule(HINSTANCE instance, uint32_t moduleNumber) override;
    HRESULT32 UnregisterModule(HINSTANCE instance) override;
    HKQBITMAP LoadBitmap(uint32_t fullId) override;
    int32_t LoadString(uint32_t fullId, char* buffer, int32_t size) override;

    // The language whose pack replaces the built-in texts; null or empty for none. False for
    // a tag that cannot name a pack.
    static bool SetLanguage(const char* tag);
    static const char* GetLanguage();

    // How many screen pixels a design pixel covers, times 100, as the toolkit loaded in the
    // process tells (100 without one); a bitmap with several sizes is served in the large one
    // from 150 on. A nonzero override stands in for the screen.
    static int32_t ScreenPixelFactor();
    static void OverrideScreenPixelFactor(int32_t factor);

private:
    struct Registration {
        HINSTANCE instance;
        uint16_t moduleNumber;
        const KQModuleResourceTable* table;
        KQxBitmap* bitmaps; // one per bitmap of the table, read on registration
    };

    ResourceManager() = default;
    ~ResourceManager();
    const Registration* FindModule(uint32_t moduleNumber) const;
    // The pack's text for the id when its conversions are those of the built-in text.
    char* AcceptedPackText(uint32_t fullId, const char* builtIn, unsigned int codePage);
    void RefreshPack();

    volatile int32_t refCount = 1;
    Registration registrations[maxRegistrations] = {};
    int registrationCount = 0;
    LanguagePack pack;
    char packLanguage[LanguagePack::maxTagBytes + 1] = {};
    bool packRead = false;
};
