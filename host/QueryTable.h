// SPDX-License-Identifier: MIT
// Table-driven QueryInterface. An object lists, in the order in which it compares them, the
// ids it answers and where in the object the interface for each lives:
//
//     static const QueryTableEntry<PresetsPanel> kEntries[] = {
//         KQ_QUERY_ENTRY(PresetsPanel, ICommandHandler),
//         KQ_QUERY_ENTRY_AS(PresetsPanel, IUnknown, IPanelElement),
//         KQ_QUERY_TABLE_END,
//     };
//     return QueryTableAnswer(this, kEntries, id, out);
//
// The order of the table is the order of comparison; the first matching entry answers.
#pragma once

#include <cstddef>
#include <cstdint>

#include "host/Unknown.h"

// Entries carry the object type, so that a table made for one class cannot be handed an
// object of another, in which the bases sit elsewhere.
template <class Object>
struct QueryTableEntry {
    const KQIID* iid;  // null ends the table
    ptrdiff_t offset;  // of the answering base from the start of the object
};

// Where the Base subobject of an Object sits. The probe address is arbitrary and never read;
// it only has to be far enough from null that the conversion is not taken for a null pointer.
template <class Object, class Base>
inline ptrdiff_t QueryBaseOffset() {
    constexpr uintptr_t probe = 0x10000;
    Object* object = reinterpret_cast<Object*>(probe);
    Base* base = static_cast<Base*>(object);
    return static_cast<ptrdiff_t>(reinterpret_cast<uintptr_t>(base) - probe);
}

// The id of Interface answered by the Interface base of Object.
#define KQ_QUERY_ENTRY(Object, Interface) \
    QueryTableEntry<Object> { &Interface::iid, QueryBaseOffset<Object, Interface>() }
// The id of Interface answered by another base, e.g. IUnknown by the object's identity base.
#define KQ_QUERY_ENTRY_AS(Object, Interface, Base) \
    QueryTableEntry<Object> { &Interface::iid, QueryBaseOffset<Object, Base>() }
#define KQ_QUERY_TABLE_END \
    { nullptr, 0 }

// Compares id with the entries in order. On a match: AddRef through the answering interface,
// store it in *out, return true. Without a match: false, and *out is left alone, so that an
// object may go on with further steps of its own before giving up.
template <class Object>
inline bool QueryTableMatch(Object* object, const QueryTableEntry<Object>* table, const KQIID& id,
                            void** out) {
    for (const QueryTableEntry<Object>* entry = table; entry->iid; ++entry) {
        if (IsEqualKQIID(*entry->iid, id)) {
            char* base = reinterpret_cast<char*>(object) + entry->offset;
            IUnknown* answer = reinterpret_cast<IUnknown*>(base);
            answer->AddRef();
            *out = answer;
            return true;
        }
    }
    return false;
}

// The tail of every query: no interface, and a null out pointer.
inline HRESULT32 QueryTableRefuse(void** out) {
    *out = nullptr;
    return KQ_E_NOINTERFACE;
}

// A whole QueryInterface: the table, then the tail.
template <class Object>
inline HRESULT32 QueryTableAnswer(Object* object, const QueryTableEntry<Object>* table, const KQIID& id,
                                  void** out) {
    if (QueryTableMatch(object, table, id, out))
        return KQ_OK;
    return QueryTableRefuse(out);
}
