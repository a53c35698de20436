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
        return static_cast<int>(next.Count());
    return list->count() + static_cast<int>(pending.size());
}

int32_t KqListLines::Add(int32_t index, const char* text) {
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
        return;
    }
    // Lines that were waiting were never shown; what the model has is what a refill meets.
    store.Truncate(static_cast<size_t>(list->count()));
    if (list->count() > 0 && !list->isSortingEnabled()) {
        refilling = true;
        next.Clear();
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
    const int shown = list->count();
    const int wanted = static_cast<int>(next.Count());
    auto line = [this](int row) {
        KqLineStore::Line found{};
        next.Find(static_cast<size_t>(row), next.CodePage(), &found);
        return found;
    };
    int front = 0;
    while (front < shown && front < wanted && SameLine(front, line(front)))
        ++front;
    int back = 0;
    while (back < shown - front && back < wanted - front &&
           SameLine(shown - 1 - back, line(wanted - 1 - back)))
        ++back;
    const int oldRows = shown - front - back;
    const int newRows = wanted - front - back;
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
            insert(0, 0, wanted);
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
