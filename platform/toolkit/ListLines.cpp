#include "platform/toolkit/ListLines.h"

#include <QAbstractItemModel>
#include <QCoreApplication>
#include <QListWidget>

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

int KqListLines::Total() const { return list->count() + static_cast<int>(pending.size()); }

int32_t KqListLines::Add(int32_t index, const char* text) {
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
    {
        Changing scope(*this);
        list->clear();
    }
    store.Clear();
}

void KqListLines::Flush() {
    if (pending.isEmpty())
        return;
    QStringList lines;
    lines.swap(pending);
    Changing scope(*this);
    list->insertItems(list->count(), lines);
}

bool KqListLines::Find(int row, KqLineStore::Line* line) const {
    return row >= 0 && store.Find(static_cast<size_t>(row), GetACP(), line);
}
