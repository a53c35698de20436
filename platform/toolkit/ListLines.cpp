// SPDX-License-Identifier: MIT
#include "platform/toolkit/ListLines.h"

#include <QCoreApplication>
#include <QItemSelectionModel>
#include <QListView>
#include <QScrollBar>

#include <algorithm>
#include <cstring>
#include <new>

#include "platform/kernel/kqkernel.h"
#include "platform/toolkit/CodePageText.h"

// Keeps a list's lines apart from the rows its view has been told of, so that many additions
// become one insertion and a list emptied and filled again reports only what differs. Lines are
// held as bytes in `store`, or all as QStrings in `texts` once one cannot be kept as bytes;
// `model.rows` counts those the view knows, and lines beyond it wait for a posted flush event.
// Emptying a filled, unsorted list held as bytes only starts a refill: Follow matches the incoming
// lines with the old ones, and Resolve later brings the model up to them. Operations on single
// rows flush first, so that held lines and model rows agree.
KqLineModel::KqLineModel(KqListLines& owner, QObject* parent)
    : QAbstractListModel(parent), lines(owner) {}

int KqLineModel::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : rows; }

QVariant KqLineModel::data(const QModelIndex& index, int role) const {
    // Checked against the rows told, not the lines held, which may be more. During a refill this
    // still answers with the old lines, as the store is left alone until Resolve.
    if (!index.isValid() || index.row() >= rows || index.column() != 0)
        return QVariant();
    if (role != Qt::DisplayRole && role != Qt::EditRole)
        return QVariant();
    return lines.Text(index.row());
}

bool KqLineModel::setData(const QModelIndex& index, const QVariant& value, int role) {
    if (!index.isValid() || index.row() >= rows || (role != Qt::DisplayRole && role != Qt::EditRole))
        return false;
    if (!lines.SetText(index.row(), value.toString()))
        return false;
    emit dataChanged(index, index, {Qt::DisplayRole, Qt::EditRole});
    return true;
}

Qt::ItemFlags KqLineModel::flags(const QModelIndex& index) const {
    if (!index.isValid())
        return Qt::NoItemFlags;
    // Without ItemIsEditable the view opens no editor, though setData still takes a text from
    // code.
    return Qt::ItemIsSelectable | Qt::ItemIsEnabled | Qt::ItemNeverHasChildren;
}

bool KqLineModel::insertRows(int row, int count, const QModelIndex& parent) {
    return !parent.isValid() && lines.InsertEmpty(row, count);
}

bool KqLineModel::removeRows(int row, int count, const QModelIndex& parent) {
    return !parent.isValid() && lines.RemoveSpan(row, count);
}

KqListLines::KqListLines(QListView* owner) : list(owner), model(*this, nullptr) {}

QEvent::Type KqListLines::FlushEvent() {
    // registerEventType hands out a new number at each call, so it is asked once and kept; the
    // event posted and the one compared with it must have the same type.
    static const QEvent::Type type = static_cast<QEvent::Type>(QEvent::registerEventType());
    return type;
}

namespace {

size_t Held(const KqLineStore& store, const std::vector<QString>& texts, bool asTexts) {
    return asTexts ? texts.size() : store.Count();
}

} // namespace

int KqListLines::Total() const {
    // While the refill is kept as runs, `next` holds only the lines not found among the old ones:
    // 100 lines matched and 2 new make `wanted` 102 but next.Count() 2.
    if (refilling)
        return static_cast<int>(byRuns ? wanted : next.Count());
    return static_cast<int>(Held(store, texts, asTexts));
}

QString KqListLines::Text(int row) const {
    if (asTexts)
        return row >= 0 && static_cast<size_t>(row) < texts.size() ? texts[static_cast<size_t>(row)]
                                                                   : QString();
    KqLineStore::Line line{};
    if (row < 0 || !store.Find(static_cast<size_t>(row), store.CodePage(), &line))
        return QString();
    return kqtext::ToUnicodeIn(store.CodePage(), line.bytes, line.length);
}


// Tries the cheapest way first: following the old lines, then collecting whole lines in `next`,
// then the ordinary paths once the refill is resolved. The row returned holds through each step
// down, because materializing or resolving keeps the refill's lines in the same order and number.
int32_t KqListLines::Add(int32_t index, const char* text) {
    if (refilling && byRuns) {
        const size_t row = index == -1 ? wanted : static_cast<size_t>(index);
        // Runs can only grow at their end. A line for any other row, or one Follow refuses, needs
        // the refill written out in full; if that fails, it is resolved from the runs as they are.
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
    if (!sorted && (index == -1 || index == Total())) {
        // Read before Append, after which Total would count the new line too.
        const int row = Total();
        return Append(text) ? row : -1;
    }
    return InsertNow(index, text);
}

bool KqListLines::BecomeTexts() {
    if (asTexts)
        return true;
    try {
        // The copy is built aside and swapped in whole, so running out of memory leaves the store
        // in use. `asTexts` turns true only after the loop, since Text must read from the store
        // until then, and the store is forgotten last.
        std::vector<QString> all;
        all.reserve(store.Count());
        for (size_t row = 0; row < store.Count(); ++row)
            all.push_back(Text(static_cast<int>(row)));
        texts.swap(all);
    } catch (const std::bad_alloc&) {
        return false;
    }
    asTexts = true;
    store.Forget();
    return true;
}

bool KqListLines::Append(const char* text) {
    if (!asTexts && !store.Put(store.Count(), text, GetACP()) && !BecomeTexts())
        return false;
    if (asTexts) {
        try {
            texts.push_back(kqtext::ToUnicode(text));
        } catch (const std::bad_alloc&) {
            return false;
        }
    }
    // Only the first waiting line posts an event: with 10 rows told, the 11th line posts it and
    // the 12th to the 1000th find it on its way. postEvent takes over the event.
    if (Held(store, texts, asTexts) == static_cast<size_t>(model.rows) + 1)
        QCoreApplication::postEvent(list, new QEvent(FlushEvent()));
    return true;
}

// Where QString's order puts the text: before the lines equal to it.
int KqListLines::SortedRow(const QString& text) const {
    // Needs the rows already in order and none waiting, as only `model.rows` are searched. For "b"
    // among "a", "b", "b", "c" the bounds go 0-4, 0-2, 0-1, 1-1, giving row 1, before both equals.
    int low = 0, high = model.rows;
    while (low < high) {
        const int middle = low + (high - low) / 2;
        if (Text(middle) < text)
            low = middle + 1;
        else
            high = middle;
    }
    return low;
}

int32_t KqListLines::InsertNow(int32_t index, const char* text) {
    Flush();
    int row = index == -1 ? model.rows : index;
    // A sorted list ignores the index asked for; the caller learns the real row from the return
    // value.
    if (sorted)
        row = SortedRow(kqtext::ToUnicode(text));
    // The line is kept before the view hears of it, so that a line that cannot be kept is
    // never told.
    if (!asTexts && !store.Put(static_cast<size_t>(row), text, GetACP()) && !BecomeTexts())
        return -1;
    if (asTexts) {
        try {
            texts.insert(texts.begin() + row, kqtext::ToUnicode(text));
        } catch (const std::bad_alloc&) {
            return -1;
        }
    }
    model.beginInsertRows(QModelIndex(), row, row);
    ++model.rows;
    model.endInsertRows();
    return row;
}

void KqListLines::Remove(int row) {
    Flush();
    if (row < 0 || row >= model.rows)
        return;
    model.beginRemoveRows(QModelIndex(), row, row);
    if (asTexts)
        texts.erase(texts.begin() + row);
    else
        store.Remove(static_cast<size_t>(row));
    --model.rows;
    model.endRemoveRows();
    // Comes after endRemoveRows because it may reset the model, and a reset must not start inside
    // another change.
    CheckKept();
}

bool KqListLines::InsertEmpty(int row, int count) {
    Flush();
    if (row < 0 || row > model.rows || count < 1)
        return false;
    if (!asTexts) {
        // The blank lines are built in a store of their own, in the code page of the lines held,
        // because Replace drops the store on a mismatch. Failing here leaves the list untouched.
        KqLineStore blank;
        for (int i = 0; i < count; ++i)
            if (!blank.Put(blank.Count(), "", store.Count() ? store.CodePage() : GetACP()))
                return false;
        store.Replace(static_cast<size_t>(row), 0, blank, 0, static_cast<size_t>(count));
        // By now the old lines are lost as well, so the model is reset to match before the failure
        // is returned.
        if (!store.Keeping()) {
            CheckKept();
            return false;
        }
    } else {
        try {
            texts.insert(texts.begin() + row, static_cast<size_t>(count), QString());
        } catch (const std::bad_alloc&) {
            return false;
        }
    }
    model.beginInsertRows(QModelIndex(), row, row + count - 1);
    model.rows += count;
    model.endInsertRows();
    return true;
}

bool KqListLines::RemoveSpan(int row, int count) {
    Flush();
    if (row < 0 || count < 1 || row + count > model.rows)
        return false;
    if (asTexts) {
        model.beginRemoveRows(QModelIndex(), row, row + count - 1);
        texts.erase(texts.begin() + row, texts.begin() + row + count);
        model.rows -= count;
        model.endRemoveRows();
        return true;
    }
    RemoveRows(row, count);
    CheckKept();
    return true;
}

void KqListLines::Empty() {
    // Emptied again before the refill was resolved: only the refill starts over. The old lines
    // remain what it is compared with, and the event already posted still serves.
    if (refilling) {
        next.Clear();
        runs.clear();
        byRuns = true;
        wanted = 0;
        expected = 0;
        return;
    }
    // Lines that were waiting were never shown; what the model has is what a refill meets.
    if (asTexts)
        texts.resize(static_cast<size_t>(model.rows));
    else
        store.Truncate(static_cast<size_t>(model.rows));
    // A refill takes lines in the order they come and compares them as bytes, so a sorted list, or
    // one held as texts, is reset at once instead.
    if (model.rows > 0 && !sorted && !asTexts) {
        refilling = true;
        next.Clear();
        runs.clear();
        byRuns = true;
        wanted = 0;
        expected = 0;
        // Posted here rather than at the first line added, so that a list emptied and never filled
        // is cleared as well.
        QCoreApplication::postEvent(list, new QEvent(FlushEvent()));
        return;
    }
    model.beginResetModel();
    store.Clear();
    // Swapping with an empty vector gives its memory back, which clear() would keep. The list then
    // starts again with bytes.
    std::vector<QString>().swap(texts);
    asTexts = false;
    model.rows = 0;
    model.endResetModel();
}

// A refill ends first, which already tells the model of its lines. What is left are lines appended
// beyond the rows told: with 10 rows and 13 lines held, rows 10 to 12 are inserted in one step.
// With none waiting it must return, since the last row would come before the first.
void KqListLines::FlushWaiting() {
    if (refilling)
        Resolve();
    const int held = static_cast<int>(Held(store, texts, asTexts));
    if (held <= model.rows)
        return;
    model.beginInsertRows(QModelIndex(), model.rows, held - 1);
    model.rows = held;
    model.endInsertRows();
}

bool KqListLines::SetText(int row, const QString& text) {
    if (!asTexts && store.CodePage() == GetACP()) {
        // Kept as bytes when the code page carries the text there and back.
        const QByteArray bytes = kqtext::FromUnicode(text);
        KqLineStore one;
        // A zero inside the text would end the stored line early, as stored lines are terminated.
        // Such a text, or one the code page changes on the way, turns the whole list into texts
        // instead.
        if (kqtext::ToUnicode(bytes.constData(), static_cast<int32_t>(bytes.size())) == text &&
            !bytes.contains('\0') && one.Put(0, bytes.constData(), GetACP())) {
            store.Replace(static_cast<size_t>(row), 1, one, 0, 1);
            if (store.Keeping())
                return true;
            CheckKept();
            return false;
        }
    }
    if (!BecomeTexts())
        return false;
    texts[static_cast<size_t>(row)] = text;
    return true;
}

// A store that ran out of memory or room has dropped its lines, leaving the model with rows
// nothing can answer for. The list becomes empty and can be filled again. Call it outside any
// begin/end pair.
void KqListLines::CheckKept() {
    if (asTexts || store.Keeping())
        return;
    model.beginResetModel();
    store.Clear();
    model.rows = 0;
    model.endResetModel();
}

// Takes the line as the refill's next one, as a match with an old row or as a new line. When it
// returns false, the runs, `next` and `wanted` are as before, so the caller can take the same line
// another way. Lines of another code page are refused, which keeps `next` and the store in one
// code page for Materialize.
bool KqListLines::Follow(const char* text) {
    if (store.Count() > 0 && GetACP() != store.CodePage())
        return false;
    if (!text)
        text = "";
    // A line held is terminated, so one pass over both compares them; the text's length is
    // needed only when it is new.
    auto same = [&](size_t row) {
        KqLineStore::Line shown{};
        return row < store.Count() && store.Find(row, store.CodePage(), &shown) &&
               std::strcmp(shown.bytes, text) == 0;
    };
    size_t row = expected;
    store.Ahead(row, true);
    // Only the expected row and the one after it are tried, which sees past a single removed line.
    // With A B C D shown and A C D coming, C is not at row 1 but is at row 2, so a run starts
    // there and D extends it. The count of old lines stands for "not found".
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
        // This only moves forward, so the runs name old rows in rising order; ResolveRuns
        // subtracts one position from the next and relies on that.
        expected = row + 1;
        ++wanted;
        return true;
    }
    // A new line leaves `expected` where it is, so an insertion between two old lines still meets
    // the second. New lines lie in `next` in the order they came, and extending the last run by
    // one always covers the line just put.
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
    // Built aside because the runs still read from `next`. On failure the runs and `next` stay
    // valid and can be resolved as they are.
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
    // The store answers only for its own code page. When it cannot, both lines are compared as
    // Unicode.
    if (store.Find(static_cast<size_t>(row), next.CodePage(), &shown))
        return shown.length == line.length &&
               std::memcmp(shown.bytes, line.bytes, static_cast<size_t>(line.length)) == 0;
    return Text(row) == kqtext::ToUnicodeIn(next.CodePage(), line.bytes, line.length);
}

void KqListLines::InsertRows(int row, int count, const KqLineStore& from, size_t fromRow) {
    model.beginInsertRows(QModelIndex(), row, row + count - 1);
    store.Replace(static_cast<size_t>(row), 0, from, fromRow, static_cast<size_t>(count));
    model.rows += count;
    model.endInsertRows();
}

void KqListLines::RemoveRows(int row, int count) {
    // Replacing rows with no lines removes them in one pass, however many there are.
    static const KqLineStore none;
    model.beginRemoveRows(QModelIndex(), row, row + count - 1);
    store.Replace(static_cast<size_t>(row), static_cast<size_t>(count), none, 0, 0);
    model.rows -= count;
    model.endRemoveRows();
}

void KqListLines::ReplaceAll(KqLineStore& from) {
    model.beginResetModel();
    // Leaves `from` empty, so nothing may be read from it afterwards.
    store.TakeLines(from);
    std::vector<QString>().swap(texts);
    asTexts = false;
    model.rows = static_cast<int>(store.Count());
    model.endResetModel();
}

// As an emptied list is: nothing selected or current, scrolled to its start.
void KqListLines::Settled() {
    KqLineStore none;
    next.TakeLines(none);
    runs.clear();
    // The one check for the Replace calls made while resolving, where a dropped store goes
    // unnoticed until here.
    CheckKept();
    list->selectionModel()->clear();
    list->scrollToTop();
    list->horizontalScrollBar()->setValue(0);
}

// The model takes the refill's lines, changing only the rows between the lines both begin
// and end with. One line moved within them (a rename that sorts elsewhere) is one removal
// and one insertion rather than every row between its two places; a few lines changed in
// place are told row by row, more as one removal and one insertion.
void KqListLines::Resolve() {
    // Cleared before the model tells of any change, so that Total and FlushWaiting, if called back
    // meanwhile, no longer take the refill's branch.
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
    const size_t shown = static_cast<size_t>(model.rows);
    size_t kept = 0;
    for (const Run& run : runs)
        kept += run.shown ? run.count : 0;
    // Going row by row pays only when the kept lines are at least as many as those gone and those
    // new. With 100 shown, 30 kept and 60 wanted, 70 are gone, so whole lines are compared; with
    // 98 kept of 100 and 99 wanted, the runs are used.
    if (kept < std::max(shown - kept, wanted - kept)) {
        // Mostly other lines: as every line were new.
        byRuns = true;
        // Materialize does nothing unless `byRuns` is set, hence the switch around it. If it
        // fails, the runs are applied after all.
        const bool all = Materialize();
        byRuns = false;
        if (all) {
            ResolveLines();
            return;
        }
    }
    size_t row = 0;       // in the model as it becomes
    size_t consumed = 0;  // shown rows passed
    size_t newFrom = 0, newCount = 0;
    // Settles the gap before a kept run. With A B C D shown and A C D X wanted, the gap before C
    // has one row gone and removes row 1; after D nothing is gone and one line is new, so X goes
    // in at row 3. `row` counts in the already changed model, `consumed` in the old one.
    auto apply = [&](size_t gone) {
        if (gone == 0 && newCount == 0)
            return;
        if (gone == newCount) {
            // Rows are compared before Replace overwrites the old lines, and told after it, so
            // that the view reads the new ones.
            std::vector<int> differ;
            for (size_t i = 0; i < newCount; ++i) {
                KqLineStore::Line line{};
                next.Find(newFrom + i, next.CodePage(), &line);
                if (!SameLine(static_cast<int>(row + i), line))
                    differ.push_back(static_cast<int>(row + i));
            }
            store.Replace(row, gone, next, newFrom, newCount);
            for (int changed : differ)
                emit model.dataChanged(model.index(changed), model.index(changed));
        } else {
            if (gone > 0)
                RemoveRows(static_cast<int>(row), static_cast<int>(gone));
            if (newCount > 0)
                InsertRows(static_cast<int>(row), static_cast<int>(newCount), next, newFrom);
        }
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
    // The rows after the last kept run, and new lines that came at the end, have no run behind
    // them to settle them.
    apply(shown - consumed);
    Settled();
}

void KqListLines::ResolveLines() {
    const int shown = model.rows;
    const int lines = static_cast<int>(next.Count());
    if (shown > 0 && lines > 0 && next.CodePage() != store.CodePage()) {
        // Lines of another code page than those shown: they all start again.
        ReplaceAll(next);
        Settled();
        return;
    }
    auto line = [this](int row) {
        KqLineStore::Line found{};
        next.Find(static_cast<size_t>(row), next.CodePage(), &found);
        return found;
    };
    int front = 0;
    while (front < shown && front < lines && SameLine(front, line(front)))
        ++front;
    int back = 0;
    // The end may not reach into the lines the front already counted. For "a a" becoming "a a a"
    // the front takes 2 and the end none, leaving one row to insert; unbounded, the old rows would
    // come out negative.
    while (back < shown - front && back < lines - front &&
           SameLine(shown - 1 - back, line(lines - 1 - back)))
        ++back;
    const int oldRows = shown - front - back;
    const int newRows = lines - front - back;
    auto sameFrom = [&](int oldRow, int newRow, int count) {
        for (int i = 0; i < count; ++i)
            if (!SameLine(oldRow + i, line(newRow + i)))
                return false;
        return true;
    };
    auto differing = [&](int limit) {
        std::vector<int> rows;
        // Stops at one row over the limit, which is enough to know there are too many.
        for (int i = 0; i < oldRows && static_cast<int>(rows.size()) <= limit; ++i)
            if (!SameLine(front + i, line(front + i)))
                rows.push_back(front + i);
        return rows;
    };
    std::vector<int> changed;
    if (oldRows == newRows && oldRows >= 2 && sameFrom(front + 1, front, oldRows - 1)) {
        // The first of them went down to the last place.
        RemoveRows(front, 1);
        InsertRows(front + oldRows - 1, 1, next, static_cast<size_t>(front + oldRows - 1));
    } else if (oldRows == newRows && oldRows >= 2 && sameFrom(front, front + 1, oldRows - 1)) {
        // The last of them came up to the first place.
        RemoveRows(front + oldRows - 1, 1);
        InsertRows(front, 1, next, static_cast<size_t>(front));
    } else if (oldRows == newRows &&
               static_cast<int>((changed = differing(kMostChanged)).size()) <= kMostChanged) {
        // The number of rows is the same here, so the store can be exchanged whole without a
        // reset. A refill equal to the old lines also ends up here, with no row to tell.
        store.TakeLines(next);
        for (int row : changed)
            emit model.dataChanged(model.index(row), model.index(row));
    } else if (front + back < std::max(oldRows, newRows)) {
        // Mostly other lines (another folder): the model starts again, which costs the view
        // less than being told every row's change.
        ReplaceAll(next);
    } else {
        // Removal comes first, so that the new lines go in at the same row, right after the common
        // beginning.
        if (oldRows > 0)
            RemoveRows(front, oldRows);
        if (newRows > 0)
            InsertRows(front, newRows, next, static_cast<size_t>(front));
    }
    Settled();
}
