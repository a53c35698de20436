// SPDX-License-Identifier: MIT
// The round trip of the directory table: a block parsed, forwarded and parsed again by a
// second table gives the same table. Shared by the fuzz target and the unit tests.
#pragma once

#include "module/AccessPathRegistry.h"

#include <cstring>
#include <map>
#include <string>

namespace roundtrip {

inline std::string& ForwardedBlock() {
    static std::string block;
    return block;
}

extern "C" inline HRESULT32 CaptureForwardedBlock(const char* block) {
    // A forwarded block always ends in an empty entry: walk to it.
    const char* p = block;
    while (*p)
        p += std::strlen(p) + 1;
    ForwardedBlock().assign(block, static_cast<std::size_t>(p - block + 1));
    return KQ_OK;
}

// The same entries. Their order may differ: names that share a bucket come newest first, and
// the second table adds them in the order the first one iterates.
inline std::map<std::string, std::string> Contents(const AccessPathRegistry& registry) {
    std::map<std::string, std::string> table;
    MapPosition pos = registry.Entries().GetStartPosition();
    while (pos) {
        ByteString key, value;
        registry.Entries().GetNextEntry(pos, key, value);
        table[key.c_str()] = value.c_str();
    }
    return table;
}

inline bool SameTable(const AccessPathRegistry& a, const AccessPathRegistry& b) {
    return a.Entries().GetCount() == b.Entries().GetCount() && Contents(a) == Contents(b);
}

// Parses `block` (which the caller has closed with an empty entry), forwards the table and
// parses what was forwarded; true when both tables are the same.
inline bool RoundTripHolds(const char* block) {
    AccessPathRegistry first;
    first.Parse(block);
    ForwardedBlock().clear();
    if (first.Forward(&CaptureForwardedBlock) != KQ_OK)
        return false;
    if (first.Entries().GetCount() == 0)
        return ForwardedBlock().empty();
    AccessPathRegistry second;
    second.Parse(ForwardedBlock().c_str());
    return SameTable(first, second);
}

} // namespace roundtrip
