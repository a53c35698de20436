// SPDX-License-Identifier: MIT
// The bytes of a list box's lines as they were added, kept beside the widget's model so that
// reading a line back walks one array instead of the model's items and converting their
// texts. The store knows nothing of widgets: the list tells it each change it makes to its
// model, and drops it (Forget) when anyone else changes the model.
//
// Bytes are only good for the code page they were added in; a line asked for in another one
// is not known, and the caller reads the model instead.
//
// The generation names the lines held: it moves on with every change, so that whatever
// is derived from them (a reconciled refill, a line's width) can tell it is out of date.
#pragma once

#include <cstddef>
#include <cstdint>

#include "platform/toolkit/GrowingBlock.h"

class KqLineStore {
public:
    KqLineStore() = default;
    KqLineStore(const KqLineStore&) = delete;
    KqLineStore& operator=(const KqLineStore&) = delete;
    ~KqLineStore();

    struct Line {
        const char* bytes;  // terminated; good until the next change
        int32_t length;
    };

    // Keeps the bytes of the line the model has (or will have) at the row, added in the code
    // page. A row past the end, a code page other than the lines' own, or running out of
    // memory or room drops the store.
    void Insert(size_t row, const char* text, unsigned int codePage);
    // The same, but a line it cannot keep (another code page, no memory or room, a row past
    // the end) leaves the store as it was and returns false.
    bool Put(size_t row, const char* text, unsigned int codePage);
    void Remove(size_t row);
    // Replaces `removed` lines from the row with `count` lines of another store from its row
    // `from`, in one pass over the rows after it. The other store's lines must be in this
    // one's code page; when they are not, or memory or room runs out, the store is dropped.
    void Replace(size_t row, size_t removed, const KqLineStore& other, size_t from, size_t count);
    // Keeps the first `count` lines only.
    void Truncate(size_t count);
    // Holds the other store's lines, which holds none afterwards.
    void TakeLines(KqLineStore& from);
    // Holds no lines and keeps them again from the next insert on.
    void Clear();
    // The lines are no longer known: nothing is kept until the next Clear.
    void Forget();

    // The line at the row as it was added, or false when it is not known in that code page.
    bool Find(size_t row, unsigned int codePage, Line* line) const;

    bool Keeping() const { return keeping; }
    // The code page of the lines held; any while there are none.
    unsigned int CodePage() const { return codePage; }
    size_t Count() const { return lines.size(); }
    uint64_t Generation() const { return generation; }
    // Bytes held, removed lines' included until they are compacted away.
    size_t Bytes() const { return bytes.Size(); }

    // The lines every store in the process holds, and their bytes: what is shown, which the
    // width caches grow with. Stores live on the toolkit's thread, and so do their readers.
    static void Alive(size_t* lines, size_t* bytes);

    // Lines are never more bytes than their offsets can name.
    static constexpr size_t kMostBytes = size_t(1) << 31;

private:
    struct Entry {
        uint32_t offset;
        int32_t length;
    };

    // Every change passes here, and it is the one place the generation moves.
    void Changed() { ++generation; }
    // Brings the process-wide tally up to what this store holds.
    void Tally();
    bool Append(size_t row, const char* text, size_t length);
    void Compact();
    void Drop();

    bool keeping = true;
    unsigned int codePage = 0;
    // Both grow without a second copy of themselves: a list of a million lines keeps tens of
    // megabytes here.
    KqGrowingArray<Entry> lines;
    KqGrowingBlock bytes;
    size_t garbage = 0;  // bytes of removed lines
    size_t countedLines = 0;
    size_t countedBytes = 0;
    uint64_t generation = 1;
};
