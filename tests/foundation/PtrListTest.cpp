// SPDX-License-Identifier: MIT
#include "CodePageScope.h"

#include "foundation/ByteString.h"
#include "foundation/PtrList.h"
#include "platform/crt/kqcrt.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <vector>

namespace {

// An item that counts its instances: the list must never construct or destroy one.
struct Counted {
    static int live;
    Counted() { ++live; }
    ~Counted() { --live; }
};
int Counted::live = 0;

// Walks forward through the public iteration: GetNext answers the current item and moves the
// position on, to null after the last node.
std::vector<uintptr_t> Items(const PtrList& list) {
    std::vector<uintptr_t> out;
    for (ListPosition pos = list.GetHeadPosition(); pos;)
        out.push_back(list.GetNext(pos));
    return out;
}

// Follows the prev links from the tail, so a broken back link shows up even when the forward chain
// is right.
std::vector<uintptr_t> ItemsBackwards(const PtrList& list) {
    std::vector<uintptr_t> out;
    for (PtrListNode* node = list.tail; node; node = node->prev)
        out.push_back(node->item);
    return out;
}

using V = std::vector<uintptr_t>;

} // namespace

TEST(PtrList, InsertAtBothEndsAndAroundNodes) {
    PtrList list;
    // A null node stands for the whole list: InsertBefore then adds at the head and InsertAfter at
    // the tail, which gives 2, then 2 3, then 1 2 3.
    list.InsertBefore(nullptr, 2);
    list.InsertAfter(nullptr, 3);
    list.InsertBefore(nullptr, 1);
    EXPECT_EQ(Items(list), (V{1, 2, 3}));
    PtrListNode* two = list.Find(2);
    list.InsertBefore(two, 10);
    list.InsertAfter(two, 20);
    // Inserting next to an end node must also move tail or head, unlike the two insertions in the
    // middle above.
    list.InsertAfter(list.tail, 30);
    list.InsertBefore(list.head, 0);
    EXPECT_EQ(Items(list), (V{0, 1, 10, 2, 20, 3, 30}));
    EXPECT_EQ(ItemsBackwards(list), (V{30, 3, 20, 2, 10, 1, 0}));
    EXPECT_EQ(list.count, 7);
    EXPECT_EQ(list.IsConsistent(), 1);
}

TEST(PtrList, RemoveAtAnswersTheNeighbour) {
    PtrList list;
    PtrListNode* only = list.AddTail(7);
    // The last remaining node has no neighbour, so the answer is null and both ends must be
    // cleared.
    EXPECT_EQ(list.RemoveAt(only), nullptr);
    EXPECT_EQ(list.head, nullptr);
    EXPECT_EQ(list.tail, nullptr);
    EXPECT_EQ(list.count, 0);

    PtrListNode* a = list.AddTail(1);
    PtrListNode* b = list.AddTail(2);
    PtrListNode* c = list.AddTail(3);
    // The answer is the following node, so a caller can remove while walking forward. Only at the
    // tail does it fall back to the previous one.
    EXPECT_EQ(list.RemoveAt(b), c);
    EXPECT_EQ(list.RemoveAt(c), a) << "the last node answers the one before it";
    EXPECT_EQ(list.head, a);
    EXPECT_EQ(list.tail, a);
    EXPECT_EQ(list.RemoveAt(nullptr), nullptr);
    EXPECT_EQ(Items(list), (V{1}));
}

TEST(PtrList, FindAndFindIndex) {
    PtrList list;
    for (uintptr_t v : {5, 6, 5, 7})
        list.AddTail(v);
    PtrListNode* first = list.Find(5);
    EXPECT_EQ(first, list.head);
    // The second argument is the node after which the search begins, so the match at index 0 is
    // skipped and the one at index 2 is found.
    EXPECT_EQ(list.Find(5, first), list.FindIndex(2));
    EXPECT_EQ(list.Find(5, list.FindIndex(2)), nullptr);
    EXPECT_EQ(list.Find(99), nullptr);
    EXPECT_EQ(list.FindIndex(3), list.tail);
    EXPECT_EQ(list.FindIndex(4), nullptr) << "index equal to the count";
    EXPECT_EQ(list.FindIndex(-1), nullptr);
    ListPosition end = nullptr;
    // At the end of a walk GetNext answers 0, which an item of value 0 would answer too; the
    // position, not the item, tells the end.
    EXPECT_EQ(list.GetNext(end), 0u);
}

TEST(PtrList, ConsistencyChecks) {
    // The nodes have no links to each other, yet two different ends with a count of 2 pass as
    // consistent: the check compares only head, tail and count. None needs both ends null, one
    // needs the same node at both ends, two or more need different ends.
    PtrListNode a{}, b{};
    struct Case {
        PtrListNode* head;
        PtrListNode* tail;
        int32_t count;
        int consistent;
    } cases[] = {
        {nullptr, nullptr, 0, 1}, {&a, nullptr, 0, 0}, {nullptr, &a, 0, 0}, {&a, &a, 1, 1},
        {&a, &b, 1, 0},           {&a, &a, 2, 0},      {&a, &b, 2, 1},      {&a, nullptr, 1, 0},
        {nullptr, nullptr, -1, 0}, {&a, &b, -3, 0},
    };
    for (const Case& c : cases) {
        PtrList list;
        list.head = c.head;
        list.tail = c.tail;
        list.count = c.count;
        EXPECT_EQ(list.IsConsistent(), c.consistent) << c.count;
        // An inconsistent list is reset without its (here bogus) nodes being visited.
        if (!c.consistent) {
            // The nodes live on the stack, so handing them to the heap would be fatal.
            list.RemoveAll();
            EXPECT_EQ(list.head, nullptr);
            EXPECT_EQ(list.tail, nullptr);
            EXPECT_EQ(list.count, 0);
        } else {
            // A consistent list would free its nodes when destroyed, so these stack nodes are
            // detached by hand first.
            list.head = list.tail = nullptr;
            list.count = 0;
        }
    }
}

TEST(PtrList, OwnsItsNodesButNeverItsItems) {
    long live = kq_live_allocations();
    Counted items[3];
    {
        PtrList list;
        for (Counted& c : items)
            list.AddTail(&c);
        EXPECT_EQ(kq_live_allocations(), live + 3);
        // One node is released here and the other two by the destructor, so both ways count
        // towards the check below.
        list.RemoveAt(list.head);
    }
    EXPECT_EQ(Counted::live, 3);
    EXPECT_EQ(kq_live_allocations(), live);
}

TEST(PtrList, OutOfMemoryLeavesTheListUnchanged) {
    PtrList list;
    list.AddTail(1);
    // All four ways to insert need a new node, so each must fail and answer null without having
    // touched a link or the count.
    kq_fail_allocations_after(0);
    EXPECT_EQ(list.AddHead(2), nullptr);
    EXPECT_EQ(list.AddTail(2), nullptr);
    EXPECT_EQ(list.InsertBefore(list.head, 2), nullptr);
    EXPECT_EQ(list.InsertAfter(list.head, 2), nullptr);
    kq_fail_allocations_after(-1);
    EXPECT_EQ(Items(list), (V{1}));
    EXPECT_EQ(list.count, 1);
    EXPECT_EQ(list.IsConsistent(), 1);
}

TEST(ByteStringList, DeletesItsStringsWhenEmptiedOrDestroyed) {
    CodePageScope cp(932);
    long live = kq_live_allocations();
    {
        ByteStringList list;
        list.AddTail(new ByteString(SJIS_HYOU "\\" SJIS_SO));
        // A null item is allowed, and emptying the list has to cope with it.
        list.AddTail(static_cast<ByteString*>(nullptr));
        list.AddTail(new ByteString("b"));
        auto* first = reinterpret_cast<ByteString*>(list.head->item);
        // The double-byte character fills offsets 0-1 and its trail byte 0x5C is no match, so the
        // real backslash at 2 is found.
        EXPECT_EQ(first->Find('\\'), 2);
        list.RemoveAll();
        EXPECT_EQ(list.count, 0);
        EXPECT_EQ(kq_live_allocations(), live);

        list.AddTail(new ByteString("kept until the list goes"));
    }
    EXPECT_EQ(kq_live_allocations(), live);

    // Through the base pointer, as the host deletes a list the module handed it.
    PtrList* base = new ByteStringList;
    // The base pointer is cast back because AddTail for a ByteString pointer belongs to the owning
    // list.
    static_cast<ByteStringList*>(base)->AddTail(new ByteString("x"));
    // The virtual destructor leads to the owning list's version, which releases the strings as
    // well as the nodes.
    delete base;
    EXPECT_EQ(kq_live_allocations(), live);
}

TEST(ByteStringList, InconsistentListIsResetWithoutTouchingItems) {
    ByteStringList list;
    PtrListNode bogus{};
    list.head = &bogus;
    list.count = 1; // no tail
    // A head without a tail is inconsistent, so the stack node must be neither freed nor read for
    // its item.
    list.RemoveAll();
    EXPECT_EQ(list.head, nullptr);
    EXPECT_EQ(list.count, 0);
}

namespace {
// The table slot of a virtual member under the platform's C++ ABI, where the destructor
// takes the first two entries (complete and deleting).
template <class F> std::size_t SlotOf(F member) {
    // In this layout the first word of a pointer to a virtual member is 1 plus the byte offset of
    // its table entry. With 8-byte pointers a value of 17 means offset 16, which is slot 2.
    struct {
        uintptr_t ptr;
        ptrdiff_t adjust;
    } rep;
    static_assert(sizeof rep == sizeof member, "a member pointer is two words");
    std::memcpy(&rep, &member, sizeof rep);
    return (rep.ptr - 1) / sizeof(void*);
}

// Copies the first word of the object, its table pointer. The argument is a reference, so a
// derived list passed in keeps its own table.
void* const* TableOf(const PtrList& list) {
    void* const* table;
    std::memcpy(&table, &list, sizeof table);
    return table;
}
} // namespace

TEST(PtrList, VirtualOperationsKeepTheSharedTableOrder) {
    // Callers built against this table pick an operation by its index. Adding, removing or moving
    // a virtual member before the last one shifts the later slots and fails here.
    EXPECT_EQ(SlotOf(&PtrList::IsConsistent), 2u);
    EXPECT_EQ(SlotOf(&PtrList::RemoveAll), 3u);
    EXPECT_EQ(SlotOf(&PtrList::RemoveAt), 4u);
    EXPECT_EQ(SlotOf(&PtrList::InsertBefore), 5u);
    EXPECT_EQ(SlotOf(&PtrList::InsertAfter), 6u);
    EXPECT_EQ(SlotOf(&PtrList::Find), 7u);
    EXPECT_EQ(SlotOf(&PtrList::NewNode), 8u);
    EXPECT_EQ(SlotOf(&PtrList::FreeNode), 9u);

    // The owning variant replaces the destructor and RemoveAll, nothing else.
    PtrList plain;
    ByteStringList owning;
    void* const* a = TableOf(plain);
    void* const* b = TableOf(owning);
    // An inherited function has the same address in both tables, so a differing entry marks an
    // override. Slot 9 is the last virtual member listed above.
    for (std::size_t slot = 0; slot <= 9; ++slot) {
        bool replaced = slot <= 1 || slot == 3;
        EXPECT_EQ(a[slot] != b[slot], replaced) << "slot " << slot;
    }
}

namespace {
// The upper end is left out: Range(0, 3) gives 0, 1, 2.
V Range(uintptr_t from, uintptr_t to) {
    V out;
    for (uintptr_t i = from; i < to; ++i)
        out.push_back(i);
    return out;
}
} // namespace

TEST(PooledPtrList, BehavesAsThePlainListInEveryOperation) {
    PooledPtrList list;
    list.AddTail(2);
    list.AddHead(1);
    list.InsertAfter(list.tail, 4);
    list.InsertBefore(list.tail, 3);
    EXPECT_EQ(Items(list), (V{1, 2, 3, 4}));
    EXPECT_EQ(ItemsBackwards(list), (V{4, 3, 2, 1}));
    // Index 1 holds 2, and its removal answers the next node, 3. The removal of the tail, 4, then
    // answers the previous node, which is 3 again.
    EXPECT_EQ(list.RemoveAt(list.FindIndex(1))->item, 3u);
    EXPECT_EQ(list.RemoveAt(list.tail)->item, 3u);
    list.AddTail(5);
    EXPECT_EQ(Items(list), (V{1, 3, 5}));
    EXPECT_EQ(ItemsBackwards(list), (V{5, 3, 1}));
    EXPECT_EQ(list.Find(5), list.tail);
    EXPECT_EQ(list.count, 3);
    EXPECT_EQ(list.IsConsistent(), 1);
}

// Emptied and filled again with as many items or fewer, the list allocates nothing: the fill
// succeeds even with every allocation failing.
TEST(PooledPtrList, RefillAfterRemoveAllReusesTheKeptNodes) {
    // More items than three of the largest blocks can hold, so the nodes come from at least four
    // blocks and the reuse below has to work across them.
    constexpr uintptr_t kItems = 3 * PooledPtrList::kLargestBlock + 17;
    PooledPtrList list;
    for (uintptr_t i = 0; i < kItems; ++i)
        ASSERT_NE(list.AddTail(i), nullptr);
    // Taken with the list full, so it includes the blocks. The equal count at the end shows that
    // the refill neither took nor gave back any.
    const long live = kq_live_allocations();
    const int32_t capacity = list.Capacity();
    list.RemoveAll();
    EXPECT_EQ(list.count, 0);
    EXPECT_EQ(list.head, nullptr);
    EXPECT_EQ(list.tail, nullptr);
    // The spare nodes include those that were never handed out, so after emptying they make up the
    // whole capacity.
    EXPECT_EQ(list.Spare(), capacity);

    kq_fail_allocations_after(0);
    // The values start at 100 so that leftovers of the first fill would stand out.
    for (uintptr_t i = 100; i < 100 + kItems; ++i)
        EXPECT_NE(list.AddTail(i), nullptr) << i;
    // A node freed alone is handed out again too.
    list.RemoveAt(list.FindIndex(5));
    EXPECT_NE(list.InsertBefore(list.head, 7), nullptr);
    kq_fail_allocations_after(-1);

    V expected = Range(100, 100 + kItems);
    // Index 5 of the second fill, the value 105, was removed and 7 was put in front, so the number
    // of items is still kItems.
    expected.erase(expected.begin() + 5);
    expected.insert(expected.begin(), 7);
    EXPECT_EQ(Items(list), expected);
    EXPECT_EQ(list.count, static_cast<int32_t>(kItems));
    EXPECT_EQ(list.IsConsistent(), 1);
    EXPECT_EQ(kq_live_allocations(), live);
    EXPECT_EQ(list.Capacity(), capacity);
}

// When the pool must grow and the allocation fails, the list reports it as the plain list
// does and stays as it was; once memory is back it grows again.
TEST(PooledPtrList, GrowthThatFailsLeavesTheListUnchanged) {
    PooledPtrList list;
    // A new pool has no nodes yet, so the very first item already needs a block.
    kq_fail_allocations_after(0);
    EXPECT_EQ(list.AddTail(1), nullptr);
    kq_fail_allocations_after(-1);
    EXPECT_EQ(list.count, 0);
    EXPECT_EQ(list.IsConsistent(), 1);

    for (uintptr_t i = 0; i < PooledPtrList::kFirstBlock; ++i)
        ASSERT_NE(list.AddTail(i), nullptr);
    // The failures below depend on this: with even one spare node left, the first insertion would
    // succeed without allocating.
    ASSERT_EQ(list.Spare(), 0);
    kq_fail_allocations_after(0);
    EXPECT_EQ(list.AddHead(99), nullptr);
    EXPECT_EQ(list.AddTail(99), nullptr);
    EXPECT_EQ(list.InsertBefore(list.tail, 99), nullptr);
    EXPECT_EQ(list.InsertAfter(list.head, 99), nullptr);
    kq_fail_allocations_after(-1);
    // The links, the count and the ends must all be as before, so a node has to be obtained before
    // any link is changed.
    EXPECT_EQ(Items(list), Range(0, PooledPtrList::kFirstBlock));
    EXPECT_EQ(list.count, PooledPtrList::kFirstBlock);
    EXPECT_EQ(list.IsConsistent(), 1);

    EXPECT_NE(list.AddTail(99), nullptr);
    EXPECT_EQ(list.tail->item, 99u);
    EXPECT_EQ(list.count, PooledPtrList::kFirstBlock + 1);
}

TEST(PooledPtrList, ItsBlocksGoWithTheList) {
    const long live = kq_live_allocations();
    Counted items[3];
    {
        PooledPtrList list;
        // The list is never emptied, so its 15000 nodes are still in use when it is destroyed and
        // the blocks must go all the same.
        for (int round = 0; round < 3; ++round)
            for (int i = 0; i < 5000; ++i)
                list.AddTail(&items[i % 3]);
        EXPECT_GT(kq_live_allocations(), live);
    }
    EXPECT_EQ(Counted::live, 3);
    EXPECT_EQ(kq_live_allocations(), live);
}

// A list emptied while it holds far fewer nodes than its blocks do lets the blocks go; one
// emptied full keeps them for the next fill.
TEST(PooledPtrList, RoomFarBeyondWhatTheListHoldsIsLetGo) {
    const long live = kq_live_allocations();
    PooledPtrList list;
    for (uintptr_t i = 0; i < 20000; ++i)
        list.AddTail(i);
    const int32_t capacity = list.Capacity();
    // The list is emptied while it holds 20000 nodes, close enough to its capacity for the blocks
    // to be kept.
    list.RemoveAll();
    EXPECT_EQ(list.Capacity(), capacity);
    for (uintptr_t i = 0; i < 10; ++i)
        list.AddTail(i);
    // Now only 10 nodes are in use against room for at least 20000, so this time the blocks are
    // released and the capacity drops to 0.
    list.RemoveAll();
    EXPECT_EQ(list.Capacity(), 0);
    EXPECT_EQ(kq_live_allocations(), live);
    // With its blocks gone, the list must be able to start again from nothing.
    list.AddTail(1);
    EXPECT_EQ(Items(list), (V{1}));
}

// An inconsistent list is reset without its chain being followed, as the plain list is.
TEST(PooledPtrList, InconsistentListIsResetWithoutWalkingIt) {
    PooledPtrList list;
    list.AddTail(1);
    list.AddTail(2);
    // Head and count still describe two nodes, but without a tail the list no longer counts as
    // consistent.
    list.tail = nullptr;
    ASSERT_EQ(list.IsConsistent(), 0);
    list.RemoveAll();
    EXPECT_EQ(list.head, nullptr);
    EXPECT_EQ(list.count, 0);
    // The two nodes in the chain are not returned to the spare ones, because finding them would
    // mean following it. They stay part of their block and go when the block goes.
    EXPECT_EQ(list.Spare(), PooledPtrList::kFirstBlock - 2);
    list.AddTail(3);
    EXPECT_EQ(Items(list), (V{3}));
}

// A chain shorter than its count hands out what it has, then new nodes, never a stray one.
TEST(PooledPtrList, AKeptChainShorterThanCountedEndsCleanly) {
    PooledPtrList list;
    list.AddTail(1);
    list.AddTail(2);
    // The ends are set and differ, so the count of 5 raises no alarm although only two nodes are
    // linked.
    list.count = 5;
    list.RemoveAll();
    // Four items are more than the two nodes really in the kept chain, so the third has to come
    // from elsewhere and not from a null or stray link.
    for (uintptr_t i = 10; i < 14; ++i)
        ASSERT_NE(list.AddTail(i), nullptr);
    EXPECT_EQ(Items(list), (V{10, 11, 12, 13}));
    EXPECT_EQ(ItemsBackwards(list), (V{13, 12, 11, 10}));
    std::vector<PtrListNode*> nodes;
    for (PtrListNode* node = list.head; node; node = node->next)
        nodes.push_back(node);
    // Sorting brings equal addresses together, so std::unique finds any node that was handed out
    // twice.
    std::sort(nodes.begin(), nodes.end());
    EXPECT_EQ(std::unique(nodes.begin(), nodes.end()), nodes.end());
}

TEST(PooledPtrList, ReplacesOnlyTheDestructorAndTheNodeOperations) {
    PtrList plain;
    PooledPtrList pooled;
    void* const* a = TableOf(plain);
    void* const* b = TableOf(pooled);
    for (std::size_t slot = 0; slot <= 9; ++slot) {
        // Slots 0 and 1 are the destructor, 3 is RemoveAll, 8 NewNode and 9 FreeNode. Inserting
        // and removing stay the plain list's code and reach the pool only through the last two, so
        // they must keep calling them virtually.
        bool replaced = slot <= 1 || slot == 3 || slot == 8 || slot == 9;
        EXPECT_EQ(a[slot] != b[slot], replaced) << "slot " << slot;
    }
    // The host reads the list where the module hands it over.
    EXPECT_EQ(static_cast<void*>(static_cast<PtrList*>(&pooled)), static_cast<void*>(&pooled));
}
