// SPDX-License-Identifier: MIT
// The ordered record of every call a recording host object received, with its arguments
// as text, so that a test can check order ("AddSink, AddStateSink, AddHandler") and absence
// ("no Commit").
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

struct KQIID;

namespace testhost {

struct CallRecord {
    std::string name;  // "IPresetStore::AddSink"
    std::vector<std::string> args;
    // "IPresetStore::AddSink(0x1234)"
    std::string Text() const;
};

// Argument texts. Pointers print as hex or "null", so a test compares them with Arg(p).
std::string Arg(const void* pointer);
std::string Arg(const char* text);  // quoted, or null
std::string Arg(int64_t number);
inline std::string Arg(int32_t number) { return Arg(static_cast<int64_t>(number)); }
inline std::string Arg(uint32_t number) { return Arg(static_cast<int64_t>(number)); }

// The host's name for an interface id, or "unknown id".
const char* InterfaceName(const KQIID& id);

class CallLog {
public:
    void Record(std::string name, std::vector<std::string> args = {});
    void Clear() { entries.clear(); }

    const std::vector<CallRecord>& Entries() const { return entries; }
    // Names of the operations called, in order, QueryInterface left out; with a prefix only
    // the matching ones ("IPresetStore::").
    std::vector<std::string> Calls(std::string_view prefix = {}) const;
    // "IPanelSite::QueryInterface(IPresetStore)=answered" and so on, in order.
    std::vector<std::string> Queries() const;
    size_t Count(std::string_view name) const;
    std::vector<CallRecord> All(std::string_view name) const;
    // The last call of that name, or null.
    const CallRecord* Last(std::string_view name) const;
    // Every entry as Text(), one per line, for failure messages.
    std::string Dump() const;

private:
    std::vector<CallRecord> entries;
};

}  // namespace testhost
