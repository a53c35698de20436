// SPDX-License-Identifier: MIT
// Interfaces and an object that count what is done to them, for the pointer and query tests.
#pragma once

#include <cstdint>

#include "host/QueryTable.h"
#include "host/Unknown.h"

class IFirst : public IUnknown {
public:
    KQ_INTERFACE_ID(0x7e, 0x57, 0x00, 0x01, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0x01);
    virtual int32_t First() = 0;
};

class ISecond : public IUnknown {
public:
    KQ_INTERFACE_ID(0x7e, 0x57, 0x00, 0x01, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0x02);
    virtual int32_t Second() = 0;
};

class IThird : public IUnknown {
public:
    KQ_INTERFACE_ID(0x7e, 0x57, 0x00, 0x01, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0x03);
    virtual int32_t Third() = 0;
};

// Three bases on one count, so that two of them sit away from the start of the object and a
// wrong offset shows. The object is never deleted by Release: the test owns it and looks at
// the counts afterwards.
class CountingObject : public IFirst, public ISecond, public IThird {
public:
    int32_t padding = 0;
    int32_t refs = 0;
    int32_t addRefs = 0;
    int32_t releases = 0;
    int32_t queries = 0;

    HRESULT32 QueryInterface(const KQIID& id, void** out) override;
    uint32_t AddRef() override {
        ++addRefs;
        return static_cast<uint32_t>(++refs);
    }
    uint32_t Release() override {
        ++releases;
        return static_cast<uint32_t>(--refs);
    }
    int32_t First() override { return 1; }
    int32_t Second() override { return 2; }
    int32_t Third() override { return 3; }
};

// The object answers IUnknown with its IThird base: identity is whatever the table says.
inline HRESULT32 CountingObject::QueryInterface(const KQIID& id, void** out) {
    ++queries;
    static const QueryTableEntry<CountingObject> entries[] = {
        KQ_QUERY_ENTRY(CountingObject, ISecond),
        KQ_QUERY_ENTRY(CountingObject, IFirst),
        KQ_QUERY_ENTRY_AS(CountingObject, IUnknown, IThird),
        KQ_QUERY_ENTRY(CountingObject, IThird),
        KQ_QUERY_TABLE_END,
    };
    return QueryTableAnswer(this, entries, id, out);
}
