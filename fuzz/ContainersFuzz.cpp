// SPDX-License-Identifier: MIT
// Runs a script of list, array and integer-map operations decoded from the input against
// plain models: a std::vector for the list's order, the array's values and the capacity its
// growth rule gives, a std::map with the insertion order for the map. Every operation is one
// byte of opcode followed by its arguments; any difference aborts.
#include "fuzz/FuzzCheck.h"
#include "foundation/ByteString.h"
#include "foundation/HashMaps.h"
#include "foundation/PtrArray.h"
#include "foundation/PtrList.h"
#include "platform/crt/kqcrt.h"

#include <algorithm>
#include <cstdint>
#include <map>
#include <memory>
#include <vector>

namespace {

// Run applies the decoded operations to each container and its model side by side, first with a
// plain list and then, over the same bytes, with a pooled one. Results are checked as the
// operations go, and after every operation the list and the array are compared with their models
// in full. The map gets its full comparison only on the opcode left to the default case and once
// more after the loop. The count of live allocations is taken before the containers exist and must
// be reached again once they are emptied.
class Script {
public:
    Script(const uint8_t* data, std::size_t size) : p(data), end(data + size) {}
    bool More() const { return p < end; }
    // Past the end this gives 0 instead of failing, so an operation cut off by the end of the
    // input still runs, with zero arguments.
    uint8_t Byte() { return p < end ? *p++ : 0; }
    uint16_t Word() { return static_cast<uint16_t>(Byte() | Byte() << 8); }

private:
    const uint8_t* p;
    const uint8_t* end;
};

// Links, ends and count agree, and the items run in the model's order both ways.
void CheckList(const PtrList& list, const std::vector<uintptr_t>& model) {
    CHECK(list.IsConsistent() == 1);
    CHECK(list.GetCount() == static_cast<int32_t>(model.size()));
    const PtrListNode* node = list.head;
    const PtrListNode* prev = nullptr;
    for (uintptr_t item : model) {
        // Requiring prev to be the node just visited proves the backward links during the forward
        // walk.
        CHECK(node && node->prev == prev && node->item == item);
        prev = node;
        node = node->next;
    }
    CHECK(node == nullptr && list.tail == prev);
    // GetNext has to move pos on as it returns the item, so pos must be null after exactly as many
    // calls as the model has items.
    ListPosition pos = list.GetHeadPosition();
    for (uintptr_t item : model)
        CHECK(pos && list.GetNext(pos) == item);
    CHECK(pos == nullptr);
    // Run relies on the null for an index equal to the count: that is how it inserts with no node.
    CHECK(list.FindIndex(-1) == nullptr && list.FindIndex(list.GetCount()) == nullptr);
}

// Gives -1 for a null node or one that isn't in the list, which can never equal the non-negative
// index a caller expects.
int32_t IndexOf(const PtrList& list, const PtrListNode* node) {
    int32_t i = 0;
    for (const PtrListNode* n = list.head; n; n = n->next, ++i)
        if (n == node)
            return i;
    return -1;
}

struct ArrayModel {
    std::vector<uintptr_t> values;
    int32_t capacity = 0;
    int32_t growBy = 0;

    // Must be called with the old values still in place, since the automatic step is worked out
    // from the size before the change. A growBy other than -1 is kept even when nothing grows, and
    // it survives a size of 0.
    void SetSize(int32_t n, int32_t newGrowBy) {
        if (newGrowBy != -1)
            growBy = newGrowBy;
        const int32_t size = static_cast<int32_t>(values.size());
        if (n == 0) {
            capacity = 0;
        } else if (capacity == 0) {
            capacity = n;
        } else if (n > capacity) {
            // With 100 values, capacity 100 and growBy 0, the step is 100 / 8 = 12, so a size of
            // 101 gives capacity 112, while a size of 500 gives 500. Ten values would take the
            // minimum step of 4. Shrinking to a size above 0 never gets here and keeps the
            // capacity.
            const int32_t step = growBy != 0 ? growBy : std::min(std::max(size / 8, 4), 1024);
            capacity = std::max(capacity + step, n);
        }
        // Values cut off by shrinking are forgotten, so elements regained within the old capacity
        // must read as 0 again.
        values.resize(static_cast<std::size_t>(n), 0);
    }
};

void CheckArray(const PtrArray& array, const ArrayModel& model) {
    CHECK(array.GetSize() == static_cast<int32_t>(model.values.size()));
    CHECK(array.capacity == model.capacity && array.growBy == model.growBy);
    CHECK((array.elements == nullptr) == (model.capacity == 0));
    for (std::size_t i = 0; i < model.values.size(); ++i)
        CHECK(array.elements[i] == model.values[i] && array.GetAt(static_cast<int32_t>(i)) == model.values[i]);
    CHECK(array.GetAt(-1) == 0 && array.GetAt(array.GetSize()) == 0);
}

// Entries come bucket by bucket (key modulo 17), newest first within a bucket.
void CheckMap(const IntPtrMap& map, const std::map<uint32_t, uintptr_t>& model,
              const std::vector<uint32_t>& order) {
    CHECK(map.GetCount() == static_cast<int32_t>(model.size()));
    // Keys 1, 18 and 35 added in that order all fall in bucket 1 and must come back as 35, 18, 1.
    std::vector<uint32_t> expected;
    for (uint32_t bucket = 0; bucket < 17; ++bucket)
        for (auto it = order.rbegin(); it != order.rend(); ++it)
            if (*it % 17 == bucket)
                expected.push_back(*it);
    std::size_t i = 0;
    map.ForEachEntry([&](uint32_t key, uintptr_t value) {
        CHECK(i < expected.size() && key == expected[i] && model.at(key) == value);
        ++i;
    });
    // Without this, entries missing from the end of the walk would go unnoticed.
    CHECK(i == expected.size());
}

void Run(Script& in, bool pooled) {
    const long liveBefore = kq_live_allocations();
    std::unique_ptr<PtrList> owner(pooled ? new PooledPtrList : new PtrList);
    PtrList& list = *owner;
    std::vector<uintptr_t> items;
    PtrArray array;
    ArrayModel arrayModel;
    IntPtrMap map;
    std::map<uint32_t, uintptr_t> mapModel;
    std::vector<uint32_t> order;

    while (in.More()) {
        const uint8_t op = in.Byte() % 14;
        switch (op) {
        case 0:
        case 1: { // at either end
            // Only eight different items, so duplicates are common and Find has to pick the right
            // one.
            const uintptr_t item = in.Byte() % 8;
            PtrListNode* node = op == 0 ? list.AddHead(item) : list.AddTail(item);
            CHECK(node && node->item == item);
            if (op == 0)
                items.insert(items.begin(), item);
            else
                items.push_back(item);
            break;
        }
        case 2:
        case 3: { // before or after a node, or with none at the ends
            // The range includes the count itself, for which FindIndex gives null; an empty list
            // always takes that path.
            const int32_t index = static_cast<int32_t>(in.Byte() % (items.size() + 1));
            const uintptr_t item = in.Byte() % 8;
            PtrListNode* at = list.FindIndex(index);
            CHECK((at == nullptr) == (index == static_cast<int32_t>(items.size())));
            PtrListNode* node = op == 2 ? list.InsertBefore(at, item) : list.InsertAfter(at, item);
            CHECK(node && node->item == item);
            // For index 2 of five items, before gives 2 and after gives 3. With no node, before
            // means the head (0) and after means the tail (5).
            std::size_t where = at ? static_cast<std::size_t>(index) + (op == 3 ? 1 : 0)
                                   : (op == 2 ? 0 : items.size());
            items.insert(items.begin() + static_cast<std::ptrdiff_t>(where), item);
            CHECK(IndexOf(list, node) == static_cast<int32_t>(where));
            break;
        }
        case 4: { // remove a node: the next one comes back, or the one before at the tail
            // Handled first because the modulo below can't divide by zero.
            if (items.empty()) {
                CHECK(list.RemoveAt(nullptr) == nullptr);
                break;
            }
            const int32_t index = static_cast<int32_t>(in.Byte() % items.size());
            PtrListNode* result = list.RemoveAt(list.FindIndex(index));
            items.erase(items.begin() + index);
            // The size here is already reduced. Of three items, removing index 1 expects 1, where
            // the old third item now stands; removing index 2 expects 1, the new tail. Removing
            // the only item gives -1, meaning null.
            const int32_t expected =
                index < static_cast<int32_t>(items.size()) ? index : index - 1;
            CHECK(expected < 0 ? result == nullptr : IndexOf(list, result) == expected);
            break;
        }
        case 5: { // find an item from the head or after a node
            const uintptr_t item = in.Byte() % 8;
            // Runs from -1, a search from the head, to the last index. The node itself is not
            // searched, so the model starts one past it.
            const int32_t after = static_cast<int32_t>(in.Byte() % (items.size() + 1)) - 1;
            PtrListNode* found = list.Find(item, after < 0 ? nullptr : list.FindIndex(after));
            auto it = std::find(items.begin() + (after + 1), items.end(), item);
            CHECK(it == items.end() ? found == nullptr
                                    : IndexOf(list, found) == static_cast<int32_t>(it - items.begin()));
            break;
        }
        case 6:
            list.RemoveAll();
            items.clear();
            break;
        case 7: { // SetSize with a step: kept (-1), automatic (0) or fixed
            const int32_t n = in.Word() % 2100;
            const int32_t step = static_cast<int32_t>(in.Byte() % 22) - 1;
            CHECK(array.SetSize(n, step) == 1);
            arrayModel.SetSize(n, step);
            break;
        }
        case 8: { // SetAtGrow
            const int32_t index = in.Word() % 2100;
            const uintptr_t value = in.Word();
            CHECK(array.SetAtGrow(index, value) == 1);
            // Writing past the end grows the array to index + 1 with the step unchanged, and the
            // gap must read as 0. Writing inside it leaves size and capacity alone.
            if (index >= static_cast<int32_t>(arrayModel.values.size()))
                arrayModel.SetSize(index + 1, -1);
            arrayModel.values[static_cast<std::size_t>(index)] = value;
            break;
        }
        case 9: { // map: add or change, then look up
            // So few keys are possible that existing ones get changed as well as new ones added.
            // The largest, 63 * 0x1000193 = 1056989997, fits in 32 bits.
            const uint32_t key = in.Byte() % 64 * (in.Byte() % 3 == 0 ? 0x1000193u : 1u);
            const uintptr_t value = in.Word();
            uintptr_t* slot = map.FindOrAdd(key);
            CHECK(slot != nullptr);
            // A new slot must start at 0. The key joins the order only now, because changing a
            // value later doesn't move its entry.
            if (!mapModel.count(key)) {
                CHECK(*slot == 0);
                order.push_back(key);
            }
            *slot = value;
            mapModel[key] = value;
            uintptr_t found = 0;
            CHECK(map.Lookup(key, found) == 1 && found == value);
            break;
        }
        case 10: { // map: a key that may be absent
            const uint32_t key = in.Byte();
            uintptr_t found = 12345;
            const int hit = map.Lookup(key, found);
            CHECK(hit == (mapModel.count(key) ? 1 : 0));
            if (hit)
                CHECK(found == mapModel[key]);
            break;
        }
        case 11:
            map.RemoveAll();
            mapModel.clear();
            order.clear();
            // Emptying must also release the table and the blocks, and later additions have to
            // work from that bare state.
            CHECK(map.buckets == nullptr && map.blocks == nullptr && map.freeList == nullptr);
            break;
        case 12: { // a list that owns its strings gives every one back
            const long live = kq_live_allocations();
            {
                ByteStringList owned;
                const int n = in.Byte() % 12;
                for (int i = 0; i < n; ++i)
                    CHECK(owned.AddTail(new (std::nothrow) ByteString(i % 3 ? "some text" : "")));
                // Odd bytes empty the list by hand, the others leave it to the destructor; the
                // inner braces end the list's life before the count is compared.
                if (in.Byte() & 1)
                    owned.RemoveAll();
            }
            CHECK(kq_live_allocations() == live);
            break;
        }
        default:
            CheckMap(map, mapModel, order);
            break;
        }
        CheckList(list, items);
        CheckArray(array, arrayModel);
    }
    CheckMap(map, mapModel, order);
    list.RemoveAll();
    CheckList(list, {});
    // The kept nodes go with the list.
    owner.reset();
    // The map and the array outlive the last check, so their storage has to be released here
    // rather than by their destructors.
    map.RemoveAll();
    array.SetSize(0);
    CHECK(kq_live_allocations() == liveBefore);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    Script plain(data, size);
    Run(plain, false);
    // The first run used up its reader, so the second needs a new one at the start of the data.
    Script pooled(data, size);
    Run(pooled, true);
    return 0;
}
