// SPDX-License-Identifier: MIT
#include "module/AccessPathRegistry.h"

#include "foundation/ByteString.h"
#include "foundation/Multibyte.h"
#include "platform/crt/kqcrt.h"
#include "platform/kernel/kqkernel.h"

#include <cstring>

const char* const AccessPathRegistry::kindNames[KindCount] = {
    "DT_NotDef", "DT_Plugins", "DT_Codecs", "DT_EncSDK", "DT_Common", "DT_Update"};

namespace {

// The start of the last character of a non-empty text.
const char* LastCharacter(const char* text) {
    const char* last = text;
    for (const char* p = text; *p; p = NextChar(p))
        last = p;
    return last;
}

} // namespace

HRESULT32 AccessPathRegistry::Parse(const char* block) {
    if (!block)
        return KQ_OK;
    std::size_t offset = 0;
    for (;;) {
        const char* entryStart = block + offset;
        const std::size_t length = std::strlen(entryStart);
        if (length == 0)
            break;
        ByteString entry(entryStart);
        const int32_t equals = entry.Find('=');
        if (equals >= 0) {
            ByteString name = entry.Left(equals);
            ByteString directory = entry.Right(entry.GetLength() - equals - 1);
            SetPath(name.c_str(), directory.c_str());
        }
        offset += length + 1;
    }
    return KQ_OK;
}

HRESULT32 AccessPathRegistry::SetPath(const char* name, const char* directory) {
    if (!name || !directory || !*directory)
        return KQ_OK;
    ByteString stored(directory);
    if (stored.IsEmpty())
        return KQ_OK;
    // The last character decides, not the last byte: in a double-byte code page the trail
    // byte of a character such as SJIS 0x83 0x5C is 0x5C without being a separator, and
    // taking it for one would glue the sibling's file name onto the directory's name.
    const char* last = LastCharacter(stored.c_str());
    const bool singleByteLast = last + 1 == stored.c_str() + stored.GetLength();
    if (!(singleByteLast && *last == '\\')) {
        // A lone lead byte at the end is half of a character that was cut off: followed by
        // our separator it would become a whole one, and without that byte the directory
        // would be another, real one ("C:\\New" for a cut "C:\\New?"). Neither is the
        // directory the host meant, so the entry is refused, as an empty one is, and the
        // name keeps what it held.
        if (singleByteLast && IsDbcsEnabled() && IsDBCSLeadByte(static_cast<unsigned char>(*last)))
            return KQ_OK;
        stored.Append("\\");
    }
    ByteString* slot = paths.FindOrAdd(name);
    if (slot)
        slot->Assign(stored);
    return KQ_OK;
}

const char* AccessPathRegistry::GetPath(uint32_t kind) {
    const uint32_t index = kind & 0xFFFFu;
    if (index >= KindCount)
        return nullptr;
    ByteString found;
    if (!paths.Lookup(kindNames[index], found))
        return nullptr;
    // The key is present, so this finds its slot without adding one.
    const ByteString* slot = paths.FindOrAdd(kindNames[index]);
    return slot ? slot->c_str() : nullptr;
}

HRESULT32 AccessPathRegistry::Forward(SetDLLAccessPathProc entry) const {
    // The nodes are walked in place, bucket by bucket and newest first within a bucket, which
    // is the map's iteration order, so no text is copied on the way.
    std::size_t total = 0;
    if (paths.buckets)
        for (uint32_t b = 0; b < paths.bucketCount; ++b)
            for (const StringMapNode* node = paths.buckets[b]; node; node = node->next)
                total += static_cast<std::size_t>(node->key.GetLength()) +
                         static_cast<std::size_t>(node->value.GetLength()) + 2;
    if (total == 0)
        return KQ_OK;
    char* block = static_cast<char*>(kq_malloc(total + 1));
    if (!block)
        return KQ_E_FAIL;
    char* out = block;
    for (uint32_t b = 0; b < paths.bucketCount; ++b)
        for (const StringMapNode* node = paths.buckets[b]; node; node = node->next) {
            std::memcpy(out, node->key.c_str(), static_cast<std::size_t>(node->key.GetLength()));
            out += node->key.GetLength();
            *out++ = '=';
            std::memcpy(out, node->value.c_str(),
                        static_cast<std::size_t>(node->value.GetLength()));
            out += node->value.GetLength();
            *out++ = 0;
        }
    *out = 0;
    if (entry)
        entry(block);
    kq_free(block);
    return KQ_OK;
}
