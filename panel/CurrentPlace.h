// SPDX-License-Identifier: MIT
// The panel's record of what the player is playing now, shaped like a store record so the
// store can take it as one. Before its texts change it makes sure the store's category list
// knows its category.
#pragma once

#include "foundation/ByteString.h"
#include "foundation/PtrList.h"
#include "host/PresetRecord.h"

#include <cstdint>

class CurrentPlace : public PresetRecord {
public:
    explicit CurrentPlace(PtrList* storeCategories) : categoryList(storeCategories) {}
    ~CurrentPlace() override;

    void SetName(const char* text) override;
    void SetLocation(const char* text) override;
    void SetFolderName(const char* text) override;

    // Appends `category` to the store's list unless an equal text is there already; the
    // store owns what is appended.
    void EnsureCategoryListed();

    ByteString source;
    ByteString extra;
    PtrList* categoryList; // borrowed from the store
    ByteString category;
    int32_t number1 = 0;
    int32_t number2 = 0;
    int16_t number3 = 0;
};
