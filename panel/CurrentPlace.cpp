// SPDX-License-Identifier: MIT
#include "panel/CurrentPlace.h"

#include <cstring>
#include <new>

// Each text setter first puts the record's category into the store's list, then lets PresetRecord
// take the text; an empty category or a null list skips the first step.
CurrentPlace::~CurrentPlace() = default;

void CurrentPlace::EnsureCategoryListed() {
    if (category.IsEmpty() || !categoryList)
        return;
    for (ListPosition pos = categoryList->GetHeadPosition(); pos;) {
        auto* known = reinterpret_cast<ByteString*>(categoryList->GetNext(pos));
        if (known && std::strcmp(known->c_str(), category.c_str()) == 0)
            return;
    }
    // The list holds pointers, so it gets a heap copy that does not depend on this record; a copy
    // it fails to take is freed here.
    if (auto* copy = new (std::nothrow) ByteString(category)) {
        if (!categoryList->AddTail(copy))
            delete copy;
    }
}

void CurrentPlace::SetName(const char* text) {
    EnsureCategoryListed();
    PresetRecord::SetName(text);
}

void CurrentPlace::SetLocation(const char* text) {
    EnsureCategoryListed();
    PresetRecord::SetLocation(text);
}

void CurrentPlace::SetFolderName(const char* text) {
    EnsureCategoryListed();
    PresetRecord::SetFolderName(text);
}
