// SPDX-License-Identifier: MIT
#include "platform/toolkit/ListLines.h"

#include <QAbstractItemModel>
#include <QCoreApplication>
#include <QListWidget>

#include <QScrollBar>

#include <algorithm>
#include <cstring>
#include <new>

#include "platform/kernel/kqkernel.h"
#include "platform/toolkit/CodePageText.h"

KqListLines::KqListLines(QListWidget* owner) : list(owner) {
    QAbstractItemModel* model = list->model();
    auto changed = [this]() {
        if (!changing)
            store.Forget();
    };
    QObject::connect(model, &QAbstractItemModel::dataChanged, list, changed);
    QObject::connect(model, &QAbstractItemModel::rowsInserted, list, changed);
    QObject::connect(model, &QAbstractItemModel::rowsRemoved, list, changed);
    QObject::connect(model, &QAbstractItemModel::rowsMoved, list, changed);
    QObject::connect(model, &QAbstractItemModel::layoutChanged, list, changed);
    QObject::connect(model, &QAbstractItemModel::modelReset, list, changed);
}

void KqListLines::Unwatch() { QObject::disconnect(list->model(), nullptr, list, nullptr); }

QEvent::Type KqListLines::FlushEvent() {
    static const QEvent::Type type = static_cast<QEvent::Type>(QEvent::registerEventType());
    return type;
}

int KqListLines::Total() const {
    if (refilling)
        return static_cast<int>(byRuns ? wanted : next.Count());
    return list->count() + static_cast<int>(pending.size());
}

int32_t KqListLines::Add(int32_t index, const char* text) {
    if (refilling && byRuns) {
        const size_t row = index == -1 ? wanted : static_cast<size_t>(index);
        if (row == wanted && Follow(text))
            return static_cast<int32_t>(row);
        if (!Materialize())
            Resolve();
    }
    if (refilling) {
        const size_t row = index == -1 ? next.Count() : static_cast<size_t>(index);
        if (next.Put(row, text, GetACP()))
            return static_cast<int32_t>(row);
        // Another code page, or no memory: the lines so far go in, and this one as usual.
        Resolve();
    }
    // A line at the end of an unsorted list waits with the others; any other goes in at once,
    // behind those.
    if (!list->isSortingEnabled() && (index == -1 || index == Total())) {
        const int row = Total();
        return Append(text) ? row : -1;
    }
    return InsertNow(index, text);
}

bool KqListLines::Append(const char* text) {
    try {
        if (pending.isEmpty())
            QCoreApplication::postEvent(list, new QEvent(FlushEvent()));
        pending.append(kqtext::ToUnicode(text));
    } catch (const std::bad_alloc&) {
        return false;
    }
    store.Insert(static_cast<size_t>(Total() - 1), text, GetACP());
    if (pending.size() >= kMostPending)
        Flush();
    return true;
}

int32_t KqListLines::InsertNow(int32_t index, const char* text) {
    Flush();
    auto* item = new (std::nothrow) QListWidgetItem(kqtext::ToUnicode(text));
    if (!item)
        return -1;
    int row = index == -1 ? list->count() : index;
    {
        Changing scope(*this);
        list->insertItem(row, item);
    }
    // Only a sorting list can have put it elsewhere; asking costs a search.
    if (list->isSortingEnabled())
        row = list->row(item);
    store.Insert(static_cast<size_t>(row), text, GetACP());
    return row;
}

void KqListLines::Remove(int row) {
    {
        Changing scope(*this);
        delete list->takeItem(row);
    }
    store.Remove(static_cast<size_t>(row));
}

void KqListLines::Empty() {
    pending.clear();
    if (refilling) {
        next.Clear();
        runs.clear();
        byRuns = store.Keeping();
        wanted = 0;
        expected = 0;
        return;
    }
    // Lines that were waiting were never shown; what the model has is what a refill meets.
    store.Truncate(static_cast<size_t>(list->count()));
    if (list->count() > 0 && !list->isSortingEnabled()) {
        refilling = true;
        next.Clear();
        runs.clear();
        byRuns = store.Keeping();
        wanted = 0;
        expected = 0;
        QCoreApplication::postEvent(list, new QEvent(FlushEvent()));
        return;
    }
    {
        Changing scope(*this);
        list->clear();
    }
    store.Clear();
}

void KqListLines::Flush() {
    if (refilling)
        Resolve();
    if (pending.isEmpty())
        return;
    QStringList lines;
    lines.swap(pending);
    Changing scope(*this);
    list->insertItems(list->count(), lines);
}

bool KqListLines::Follow(const char* text) {
    if (store.Count() > 0 && GetACP() != store.CodePage())
        return false;
    const size_t length = text ? std::strlen(text) : 0;
    auto same = [&](size_t row) {
        KqLineStore::Line shown{};
        return row < store.Count() && store.Find(row, store.CodePage(), &shown) &&
               static_cast<size_t>(shown.length) == length &&
               std::memcmp(shown.bytes, text, length) == 0;
    };
    size_t row = expected;
    if (!same(row))
        row = same(expected + 1) ? expected + 1 : store.Count();
    if (row < store.Count()) {
        if (!runs.empty() && runs.back().shown && runs.back().from + runs.back().count == row) {
            ++runs.back().count;
        } else {
            if (runs.size() >= kMostRuns)
                return false;
            runs.push_back(Run{true, static_cast<uint32_t>(row), 1});
        }
        expected = row + 1;
        ++wanted;
        return true;
    }
    const bool extends = !runs.empty() && !runs.back().shown;
    if (!extends && runs.size() >= kMostRuns)
        return false;
    if (!next.Put(next.Count(), text, GetACP()))
        return false;
    if (extends)
        ++runs.back().count;
    else
        runs.push_back(Run{false, static_cast<uint32_t>(next.Count() - 1), 1});
    ++wanted;
    return true;
}

bool KqListLines::Materialize() {
    if (!byRuns)
        return true;
    KqLineStore all;
    for (const Run& run : runs) {
        const KqLineStore& from = run.shown ? store : next;
        all.Replace(all.Count(), 0, from, run.from, run.count);
        if (!all.Keeping())
            return false;
    }
    next.TakeLines(all);
    runs.clear();
    byRuns = false;
    return true;
}

bool KqListLines::SameLine(int row, const KqLineStore::Line& line) const {
    KqLineStore::Line shown{};
    if (store.Find(static_cast<size_t>(row), next.CodePage(), &shown))
        return shown.length == line.length &&
               std::memcmp(shown.bytes, line.bytes, static_cast<size_t>(line.length)) == 0;
    return list->item(row)->text() == kqtext::ToUnicode(line.bytes, line.length);
}

void KqListLines::SetLine(int row, const KqLineStore::Line& line) {
    if (!SameLine(row, line))
        list->item(row)->setText(kqtext::ToUnicode(line.bytes, line.length));
}

// The model takes the refill's lines, changing only the rows between the lines both begin
// and end with. One line moved within them (a rename that sorts elsewhere) is one removal
// and one insertion rather than every row between its two places; a few lines changed in
// place are told row by row, more as one removal and one insertion.
void KqListLines::Resolve() {
    refilling = false;
    if (byRuns) {
        byRuns = false;
        ResolveRuns();
        return;
    }
    ResolveLines();
}

// The runs give the rows that stay; the rows between them went, and the new lines among them
// came. As many new lines as rows gone between the same two runs are told as changed rows.
void KqListLines::ResolveRuns() {
    const size_t shown = static_cast<size_t>(list->count());
    size_t kept = 0;
    for (const Run& run : runs)
        kept += run.shown ? run.count : 0;
    if (kept < std::max(shown - kept, wanted - kept)) {
        // Mostly other lines: as every line were new.
        byRuns = true;
        const bool all = Materialize();
        byRuns = false;
        if (all) {
            ResolveLines();
            return;
        }
    }
    {
        Changing scope(*this);
        size_t row = 0;       // in the model as it becomes
        size_t consumed = 0;  // shown rows passed
        size_t newFrom = 0, newCount = 0;
        auto apply = [&](size_t gone) {
            if (gone == 0 && newCount == 0)
                return;
            if (gone == newCount) {
                for (size_t i = 0; i < newCount; ++i) {
                    KqLineStore::Line line{};
                    next.Find(newFrom + i, next.CodePage(), &line);
                    SetLine(static_cast<int>(row + i), line);
                }
            } else {
                if (gone > 0)
                    list->model()->removeRows(static_cast<int>(row), static_cast<int>(gone));
                if (newCount > 0) {
                    QStringList texts;
                    texts.reserve(static_cast<qsizetype>(newCount));
                    for (size_t i = 0; i < newCount; ++i) {
                        KqLineStore::Line line{};
                        next.Find(newFrom + i, next.CodePage(), &line);
                        texts.append(kqtext::ToUnicode(line.bytes, line.length));
                    }
                    list->insertItems(static_cast<int>(row), texts);
                }
            }
            store.Replace(row, gone, next, newFrom, newCount);
            row += newCount;
            newCount = 0;
        };
        for (const Run& run : runs) {
            if (!run.shown) {
                if (newCount == 0)
                    newFrom = run.from;
                newCount += run.count;
                continue;
            }
            apply(run.from - consumed);
            row += run.count;
            consumed = run.from + run.count;
        }
        apply(shown - consumed);
    }
    runs.clear();
    KqLineStore none;
    next.TakeLines(none);
    // As an emptied list is: nothing selected or current, scrolled to its start.
    list->selectionModel()->clear();
    list->scrollToTop();
    list->horizontalScrollBar()->setValue(0);
}

void KqListLines::ResolveLines() {
    const int shown = list->count();
    const int lines = static_cast<int>(next.Count());
    auto line = [this](int row) {
        KqLineStore::Line found{};
        next.Find(static_cast<size_t>(row), next.CodePage(), &found);
        return found;
    };
    int front = 0;
    while (front < shown && front < lines && SameLine(front, line(front)))
        ++front;
    int back = 0;
    while (back < shown - front && back < lines - front &&
           SameLine(shown - 1 - back, line(lines - 1 - back)))
        ++back;
    const int oldRows = shown - front - back;
    const int newRows = lines - front - back;
    {
        Changing scope(*this);
        auto sameFrom = [&](int oldRow, int newRow, int count) {
            for (int i = 0; i < count; ++i)
                if (!SameLine(oldRow + i, line(newRow + i)))
                    return false;
            return true;
        };
        auto insert = [&](int row, int from, int count) {
            QStringList texts;
            texts.reserve(count);
            for (int i = 0; i < count; ++i) {
                const KqLineStore::Line added = line(from + i);
                texts.append(kqtext::ToUnicode(added.bytes, added.length));
            }
            list->insertItems(row, texts);
        };
        auto differing = [&](int limit) {
            int count = 0;
            for (int i = 0; i < oldRows && count <= limit; ++i)
                count += !SameLine(front + i, line(front + i));
            return count;
        };
        if (oldRows == newRows && oldRows >= 2 && sameFrom(front + 1, front, oldRows - 1)) {
            // The first of them went down to the last place.
            list->model()->removeRows(front, 1);
            insert(front + oldRows - 1, front + oldRows - 1, 1);
        } else if (oldRows == newRows && oldRows >= 2 &&
                   sameFrom(front, front + 1, oldRows - 1)) {
            // The last of them came up to the first place.
            list->model()->removeRows(front + oldRows - 1, 1);
            insert(front, front, 1);
        } else if (oldRows == newRows && differing(kMostChanged) <= kMostChanged) {
            for (int i = 0; i < oldRows; ++i)
                SetLine(front + i, line(front + i));
        } else if (front + back < std::max(oldRows, newRows)) {
            // Mostly other lines (another folder): the model starts again, as Qt's own
            // clear and fill would, which costs less than telling every row's change.
            list->clear();
            insert(0, 0, lines);
        } else {
            if (oldRows > 0)
                list->model()->removeRows(front, oldRows);
            if (newRows > 0)
                insert(front, front, newRows);
        }
    }
    store.TakeLines(next);
    // As an emptied list is: nothing selected or current, scrolled to its start.
    list->selectionModel()->clear();
    list->scrollToTop();
    list->horizontalScrollBar()->setValue(0);
}

bool KqListLines::Find(int row, KqLineStore::Line* line) const {
    return row >= 0 && store.Find(static_cast<size_t>(row), GetACP(), line);
}
