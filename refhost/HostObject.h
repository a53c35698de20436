// SPDX-License-Identifier: MIT
// Reference counting and query answering for the host's service objects. The host owns its
// objects and destroys them itself, after the module is gone; the counts only tell whether
// every reference the module took came back.
#pragma once

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <initializer_list>
#include <vector>

#include "host/Unknown.h"

namespace refhost {

struct QueryOffer {
    const KQIID* iid;
    IUnknown* answer;
};

// Answers the first offer whose id matches, with one reference; otherwise null and
// KQ_E_NOINTERFACE.
HRESULT32 AnswerQuery(const KQIID& id, void** out, std::initializer_list<QueryOffer> offers);

class RefCount {
public:
    uint32_t Add() { return ++count; }
    uint32_t Drop() { return --count; }
    // The host's own reference is 1; more means the module still holds some.
    uint32_t Value() const { return count; }

private:
    std::atomic<uint32_t> count{1};
};

// A service's registrations (sinks, handlers): each taken once, in order, and given back
// once; a null one is refused. The results are the interfaces' own.
template <typename T>
HRESULT32 RegisterOnce(std::vector<T*>& registered, T* added) {
    if (!added)
        return KQ_E_FAIL;
    if (std::find(registered.begin(), registered.end(), added) == registered.end())
        registered.push_back(added);
    return KQ_OK;
}

template <typename T>
HRESULT32 UnregisterOnce(std::vector<T*>& registered, T* removed) {
    auto it = std::find(registered.begin(), registered.end(), removed);
    if (it == registered.end())
        return KQ_E_FAIL;
    registered.erase(it);
    return KQ_OK;
}

#define REFHOST_COUNTED                                          \
    uint32_t AddRef() override { return refs.Add(); }            \
    uint32_t Release() override { return refs.Drop(); }          \
    uint32_t References() const { return refs.Value(); }         \
                                                                 \
private:                                                         \
    RefCount refs;                                               \
                                                                 \
public:

} // namespace refhost
