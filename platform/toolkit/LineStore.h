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
#include <memory>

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
    bool Find(size_t row, unsigned int page, Line* line) const {
        if (!keeping || page != codePage || row >= lines.size())
            return false;
        const Entry& entry = lines[row];
        *line = Line{bytes.Data() + entry.offset, entry.length};
        return true;
    }

    bool Keeping() const { return keeping; }
    // The code page of the lines held; any while there are none.
    unsigned int CodePage() const { return codePage; }
    size_t Count() const { return lines.size(); }
    uint64_t Generation() const { return generation; }
    // Bytes held, removed lines' included until they are compacted away.
    size_t Bytes() const { return bytes.Size(); }

    // A line's width as a measurer found it, kept with the line until the line changes. A
    // measurer stands for one font in one code page, and is named by the object that measures
    // for it, held weakly so that another one made where it was is never taken for it. A
    // store keeps the widths of one measurer; a width from another lets the others go.
    // -1: not known.
    int32_t KnownWidth(size_t row, const void* measurer) const;
    template <class Measurer>
    void KeepWidth(size_t row, const std::shared_ptr<Measurer>& measurer, int32_t width) const {
        if (!measurer || row >= lines.size())
            return;
        if (static_cast<const void*>(measurer.get()) != widthsBy || widthsOwner.expired())
            MeasuredBy(measurer);
        lines[row].width = width;
    }

    // Owners rebuilding their tooltips copy each line out and measure the copy at once. The
    // store whose line was copied last into a buffer is noted, so that the measure can find
    // the line again and its kept width, after checking that the buffer still holds the line.
    static void NoteCopied(const char* buffer, const KqLineStore* store, size_t row);
    // The store and row of the line the text is a copy of, as noted, when the store is
    // unchanged since and the text holds that line's bytes (its length of them when `length`
    // is not negative, else up to its terminator).
    static bool CopiedLine(const char* text, int32_t length, const KqLineStore** store,
                           size_t* row, int32_t* lineLength);

    // Asks the processor for the lines a reader going from the row in the direction will
    // come to next: a list read line after line, from either end, otherwise waits for memory
    // at each of them. The bytes are asked for a few lines ahead, their entries twice as far.
    void Ahead(size_t row, bool forward) const {
        const size_t size = lines.size();
        if (forward ? row + 2 * kAhead < size : row >= 2 * kAhead && row < size)
            __builtin_prefetch(&lines[forward ? row + 2 * kAhead : row - 2 * kAhead]);
        if (forward ? row + kAhead < size : row >= kAhead && row < size)
            __builtin_prefetch(bytes.Data() + lines[forward ? row + kAhead : row - kAhead].offset);
    }
    static constexpr size_t kAhead = 8;

    // The lines every store in the process holds, and their bytes: what is shown, which the
    // width caches grow with. Stores live on the toolkit's thread, and so do their readers.
    static void Alive(size_t* lines, size_t* bytes);

    // Lines are never more bytes than their offsets can name.
    static constexpr size_t kMostBytes = size_t(1) << 31;

private:
    struct Entry {
        uint32_t offset;
        int32_t length;
        // Kept for `widthsBy` only; -1: not known. It goes wherever the line goes.
        mutable int32_t width = -1;
    };

    // The widths kept are another measurer's from now on: the others go.
    void MeasuredBy(const std::shared_ptr<const void>& measurer) const;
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
    // The measurer whose widths the entries keep.
    mutable const void* widthsBy = nullptr;
    mutable std::weak_ptr<const void> widthsOwner;
};
