// SPDX-License-Identifier: MIT
#include "ResourceManager.h"

#include "TextConversion.h"
#include "platform/crt/kqcrt.h"
#include "platform/kernel/kqkernel.h"

#include <cstdlib>
#include <cstring>
#include <dlfcn.h>
#include <new>

namespace {

// Plain words only: the manager may still be called while the process tears its modules
// down, after destructors of objects with static storage would have run.
ResourceManager* processManager = nullptr;
// Sixteen tag bytes and a terminator. Each strcpy into it follows IsValidTag, which refuses a
// longer tag, so the copy fits.
char chosenLanguage[LanguagePack::maxTagBytes + 1] = {};
// Tells "no language wanted" from "nobody has decided yet": chosenLanguage is empty in both cases.
bool languageChosen = false;
// Counts only when above zero; otherwise ScreenPixelFactor asks the toolkit.
int32_t pixelFactorOverride = 0;

extern "C" typedef const KQModuleResourceTable* (*ModuleResourcesProc)();

// Built byte by byte, so neither the alignment of the bytes nor the host's byte order matters.
uint32_t ReadLe32(const uint8_t* p) {
    return static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 |
           static_cast<uint32_t>(p[2]) << 16 | static_cast<uint32_t>(p[3]) << 24;
}

// Reads the header of a bitmap file; false when it is not one.
bool ReadBitmapHeader(const KQBitmapResource& resource, KQxBitmap& bitmap) {
    const uint8_t* bytes = resource.bytes;
    // 54 bytes are the 14-byte file header and the 40-byte info header, so the offsets up to 29
    // read below lie inside the resource.
    if (!bytes || resource.size < 54 || bytes[0] != 'B' || bytes[1] != 'M')
        return false;
    bitmap.width = static_cast<int32_t>(ReadLe32(bytes + 18));
    bitmap.height = static_cast<int32_t>(ReadLe32(bytes + 22));
    bitmap.bitsPerPixel = bytes[28] | bytes[29] << 8;
    bitmap.fileSize = resource.size;
    // Not a copy: the bitmap points into the resource's own bytes and is good only as long as they
    // are.
    bitmap.fileBytes = bytes;
    return true;
}

// Where the packs lie: beside the manager's own file.
bool ManagerDirectory(char* directory, std::size_t size) {
    Dl_info info;
    // The address of a function in this library leads to the file it was loaded from.
    if (!dladdr(reinterpret_cast<void*>(&ManagerDirectory), &info) || !info.dli_fname)
        return false;
    const char* slash = std::strrchr(info.dli_fname, '/');
    // The slash is kept, because LanguagePack::Read puts the file name straight after it:
    // "/a/kqrs3260.so" gives length 3 and "/a/". A name without a slash gives an empty directory.
    const std::size_t length = slash ? static_cast<std::size_t>(slash - info.dli_fname + 1) : 0;
    if (length + 1 > size)
        return false;
    std::memcpy(directory, info.dli_fname, length);
    directory[length] = 0;
    return true;
}

} // namespace

// A new manager starts with refCount 1, which is the first caller's reference; only later callers
// need AddRef.
ResourceManager* ResourceManager::Acquire() {
    if (processManager) {
        processManager->AddRef();
        return processManager;
    }
    processManager = new (std::nothrow) ResourceManager;
    return processManager;
}

// Only the bitmap arrays are owned here; the resource tables belong to the modules.
ResourceManager::~ResourceManager() {
    for (int i = 0; i < registrationCount; ++i)
        delete[] registrations[i].bitmaps;
}

HRESULT32 ResourceManager::QueryInterface(const KQIID& id, void** out) {
    if (!out)
        return KQ_E_NOINTERFACE;
    if (IsEqualKQIID(id, IUnknown::iid) || IsEqualKQIID(id, IResourceManager::iid)) {
        AddRef();
        *out = static_cast<IResourceManager*>(this);
        return KQ_OK;
    }
    *out = nullptr;
    return KQ_E_NOINTERFACE;
}

uint32_t ResourceManager::AddRef() {
    return static_cast<uint32_t>(InterlockedIncrement(&refCount));
}

uint32_t ResourceManager::Release() {
    const int32_t remaining = InterlockedDecrement(&refCount);
    if (remaining == 0) {
        // Forgotten before it is deleted, so the next Acquire builds a new manager instead of
        // returning a dead one.
        if (processManager == this)
            processManager = nullptr;
        delete this;
    }
    // A local copy of the count, since the object may be gone by now.
    return static_cast<uint32_t>(remaining);
}

// Keeps the module's table by pointer, so the table must stay in place until UnregisterModule.
// Nothing is recorded on failure.
HRESULT32 ResourceManager::RegisterModule(HINSTANCE instance, uint32_t moduleNumber) {
    auto tableOf = reinterpret_cast<ModuleResourcesProc>(
        KqGetInstanceProc(instance, KQ_MODULE_RESOURCES_ENTRY));
    const KQModuleResourceTable* table = tableOf ? tableOf() : nullptr;
    if (!table)
        return KQ_E_FAIL;
    if (registrationCount == maxRegistrations)
        return KQ_E_OUTOFMEMORY;
    KQxBitmap* bitmaps = nullptr;
    if (table->bitmapCount) {
        bitmaps = new (std::nothrow) KQxBitmap[table->bitmapCount]();
        if (!bitmaps)
            return KQ_E_OUTOFMEMORY;
        // A bitmap that cannot be read keeps its slot with null fileBytes: LoadBitmap relies on
        // bitmaps[i] describing table->bitmaps[i].
        for (uint32_t i = 0; i < table->bitmapCount; ++i)
            if (!ReadBitmapHeader(table->bitmaps[i], bitmaps[i]))
                bitmaps[i].fileBytes = nullptr;
    }
    // The number is cut to 16 bits because a full id has only its upper 16 bits for the module.
    registrations[registrationCount++] = {instance, static_cast<uint16_t>(moduleNumber & 0xFFFFu),
                                          table, bitmaps};
    return KQ_OK;
}

// Drops each registration of the instance and closes the gaps in place. The order of the rest is
// kept, since FindModule lets the latest win. Bitmaps that LoadBitmap gave out for this instance
// point into the deleted arrays and must not be used afterwards.
HRESULT32 ResourceManager::UnregisterModule(HINSTANCE instance) {
    bool found = false;
    int kept = 0;
    for (int i = 0; i < registrationCount; ++i) {
        if (registrations[i].instance == instance) {
            delete[] registrations[i].bitmaps;
            found = true;
        } else {
            registrations[kept++] = registrations[i];
        }
    }
    registrationCount = kept;
    return found ? KQ_OK : KQ_E_FAIL;
}

const ResourceManager::Registration* ResourceManager::FindModule(uint32_t moduleNumber) const {
    // The latest registration of a number answers for it.
    for (int i = registrationCount; i > 0; --i)
        if (registrations[i - 1].moduleNumber == moduleNumber)
            return &registrations[i - 1];
    return nullptr;
}

int32_t ResourceManager::ScreenPixelFactor() {
    if (pixelFactorOverride > 0)
        return pixelFactorOverride;
    // The toolkit is the process's window system; a process without one has no screen to
    // match, and gets the design size.
    using FactorProc = int32_t (*)();
    // Looked up at run time, so the manager needs no link to the toolkit.
    auto factor = reinterpret_cast<FactorProc>(dlsym(RTLD_DEFAULT, "KqScreenPixelFactor"));
    return factor ? factor() : 100;
}

void ResourceManager::OverrideScreenPixelFactor(int32_t factor) { pixelFactorOverride = factor; }

// A full id is the module number above a 16-bit id: 0x00020065 is bitmap 101 of module 2. The
// result points into the registration, so the caller does not own it.
HKQBITMAP ResourceManager::LoadBitmap(uint32_t fullId) {
    const Registration* module = FindModule(fullId >> 16);
    if (!module)
        return nullptr;
    // A module may give one id several sizes: the first entry is the design size, and a
    // screen of 150 % or more gets the widest.
    const KQxBitmap* chosen = nullptr;
    bool first = true;
    bool large = false;
    for (uint32_t i = 0; i < module->table->bitmapCount; ++i) {
        if (module->table->bitmaps[i].id != (fullId & 0xFFFFu))
            continue;
        // An unreadable entry still counts as the first one, but offers no bitmap.
        const KQxBitmap* candidate = module->bitmaps[i].fileBytes ? &module->bitmaps[i] : nullptr;
        if (first) {
            first = false;
            chosen = candidate;
            // Asked only once a match exists. With widths 16, 32 and 24 under one id, a factor of
            // 100 stops at 16, while 200 goes on and ends with 32.
            large = ScreenPixelFactor() >= 150;
            if (!large)
                break;
        } else if (large && candidate && (!chosen || candidate->width > chosen->width)) {
            chosen = candidate;
        }
    }
    return chosen;
}

// Brings the pack in line with the chosen language just before a lookup, so SetLanguage needs no
// manager to notify.
void ResourceManager::RefreshPack() {
    const char* wanted = GetLanguage();
    if (packRead && std::strcmp(wanted, packLanguage) == 0)
        return;
    // Noted before reading and whatever the outcome, so a missing pack is not looked for again on
    // every string until the language changes.
    packRead = true;
    std::strcpy(packLanguage, wanted);
    // Needed for the empty language, where pack.Read, which clears too, is not called.
    pack.Clear();
    char directory[4096];
    if (*wanted && ManagerDirectory(directory, sizeof directory))
        pack.Read(directory, wanted);
}

// Null means that the built-in text stands; otherwise the caller frees the result with kq_free.
char* ResourceManager::AcceptedPackText(uint32_t fullId, const char* builtIn,
                                        unsigned int codePage) {
    RefreshPack();
    const char* utf8 = pack.Find(fullId);
    if (!utf8)
        return nullptr;
    char* text = ConvertUtf8ToCodePage(utf8, std::strlen(utf8), codePage, true);
    if (!text)
        return nullptr;
    // Callers format some texts with their own arguments: a pack may not change what a
    // text asks of its arguments, only the words around the conversions.
    char wanted[64], offered[64];
    // "%d of %s" yields "%d%s", so a pack text "%s: %d" is refused for its order. A built-in text
    // whose own conversions cannot be listed, such as one ending in a lone '%', is never replaced.
    if (!FormatConversions(builtIn, wanted, sizeof wanted) ||
        !FormatConversions(text, offered, sizeof offered) || std::strcmp(wanted, offered) != 0) {
        kq_free(text);
        return nullptr;
    }
    return text;
}

// Goes from UTF-16 through UTF-8 to the process code page, then lets the pack offer a replacement.
// A pack text is considered only for an id the module itself has. Returns the bytes copied without
// the terminator.
int32_t ResourceManager::LoadString(uint32_t fullId, char* buffer, int32_t size) {
    if (!buffer || size <= 0)
        return 0;
    // Each failure below then leaves the caller an empty string.
    buffer[0] = 0;
    const Registration* module = FindModule(fullId >> 16);
    if (!module)
        return 0;
    const KQStringResource* resource = nullptr;
    // Runs to the end on purpose: the last entry with the id wins.
    for (uint32_t i = 0; i < module->table->stringCount; ++i)
        if (module->table->strings[i].id == (fullId & 0xFFFFu))
            resource = &module->table->strings[i];
    if (!resource || !resource->text)
        return 0;

    const unsigned int codePage = GetACP();
    char* utf8 = Utf16ToUtf8(resource->text);
    if (!utf8)
        return 0;
    // Not strict, unlike the pack's text: a character the code page lacks becomes '?' rather than
    // losing the whole string.
    char* builtIn = ConvertUtf8ToCodePage(utf8, std::strlen(utf8), codePage, false);
    kq_free(utf8);
    if (!builtIn)
        return 0;
    char* localized = AcceptedPackText(fullId, builtIn, codePage);
    const int32_t written = CopyCut(localized ? localized : builtIn, buffer, size, codePage);
    kq_free(localized);
    kq_free(builtIn);
    return written;
}

// Takes effect at the next LoadString. An empty tag is a choice too and shuts out KQ_LANGUAGE; a
// refused tag leaves the former choice alone.
bool ResourceManager::SetLanguage(const char* tag) {
    if (!tag || !*tag) {
        chosenLanguage[0] = 0;
        languageChosen = true;
        return true;
    }
    if (!LanguagePack::IsValidTag(tag))
        return false;
    std::strcpy(chosenLanguage, tag);
    languageChosen = true;
    return true;
}

const char* ResourceManager::GetLanguage() {
    if (!languageChosen) {
        // Until the host chooses, the environment may; an unusable value means none.
        const char* fromEnvironment = std::getenv("KQ_LANGUAGE");
        // An unset variable comes as null, which IsValidTag refuses.
        if (LanguagePack::IsValidTag(fromEnvironment))
            std::strcpy(chosenLanguage, fromEnvironment);
        languageChosen = true;
    }
    return chosenLanguage;
}
