// SPDX-License-Identifier: MIT
#include "refhost/ui/OrganizeModel.h"

#include <algorithm>
#include <unordered_map>
#include <unordered_set>

#include "refhost/HostText.h"

namespace refhost {

namespace {

// Where two sequences begin to differ and where they end to: the rows both keep at their
// start (`first`) and at their end (`last`), so that what changed lies between.
struct Span {
    // Both ranges are half-open and share their start: the rows [first, oldEnd) of the old
    // sequence gave way to the rows [first, newEnd) of the new one. An empty old range is a pure
    // insertion, an empty new one a pure removal.
    size_t first = 0;
    size_t oldEnd = 0;
    size_t newEnd = 0;
    size_t OldCount() const { return oldEnd - first; }
    size_t NewCount() const { return newEnd - first; }
};

// The sequences are read through the two accessors, so folder keys and preset pointers go through
// the same code. Old A B C D against new A C D keeps one row at the start and two at the end:
// first is 1, oldEnd 2 and newEnd 1, which is B removed.
template <typename Old, typename New>
Span Differing(size_t oldCount, size_t newCount, const Old& oldAt, const New& newAt) {
    Span span;
    const size_t common = std::min(oldCount, newCount);
    while (span.first < common && oldAt(span.first) == newAt(span.first))
        ++span.first;
    size_t kept = 0;
    // The rows already kept at the start are not counted again at the end. For old A A and new A,
    // first is 1 and nothing is left to compare; without this limit the same A would match twice,
    // newEnd would become 0 and NewCount would wrap round to a huge number.
    while (kept < common - span.first && oldAt(oldCount - 1 - kept) == newAt(newCount - 1 - kept))
        ++kept;
    span.oldEnd = oldCount - kept;
    span.newEnd = newCount - kept;
    return span;
}

// Whether what changed between is one row moved: the first to the end (+1), the last to the
// start (-1), or neither (0).
template <typename Old, typename New>
int OneMoved(const Span& span, const Old& oldAt, const New& newAt) {
    // A move leaves the number of rows alone and needs at least two of them; a single differing
    // row is a replacement.
    if (span.OldCount() != span.NewCount() || span.OldCount() < 2)
        return 0;
    const size_t n = span.OldCount();
    // For B C D become C D B, the old first equals the new last, and each other old row is found
    // one place earlier. Two rows swapped fit both directions and are told as forward.
    bool forward = oldAt(span.first) == newAt(span.first + n - 1);
    for (size_t i = 1; forward && i < n; ++i)
        forward = oldAt(span.first + i) == newAt(span.first + i - 1);
    if (forward)
        return 1;
    bool backward = oldAt(span.first + n - 1) == newAt(span.first);
    for (size_t i = 1; backward && i < n; ++i)
        backward = oldAt(span.first + i - 1) == newAt(span.first + i);
    return backward ? -1 : 0;
}

// Past this many changed texts in one folder, the folder's rows are told changed at once
// rather than each found.
constexpr size_t kRowsFoundEach = 32;

} // namespace

HRESULT32 OrganizeModel::Sink::QueryInterface(const KQIID& id, void** out) {
    *out = IsEqualKQIID(id, IPresetStoreSink::iid) || IsEqualKQIID(id, IUnknown::iid) ? this : nullptr;
    return *out ? KQ_OK : KQ_E_NOINTERFACE;
}

// The event only says that something changed. The record it names is not used, since Follow works
// out the difference by comparing the rows with the store.
HRESULT32 OrganizeModel::Sink::OnStoreEvent(int32_t code, PresetRecord*) {
    if (code == kStoreFoldersChanged)
        model.Follow();
    return KQ_OK;
}

// The rows are copied before the sink is added, so the first event already has a full state to be
// compared with. FollowTexts is switched on here and off again in the destructor.
OrganizeModel::OrganizeModel(PresetStore& presetStore, QObject* parent)
    : QAbstractItemModel(parent), store(presetStore) {
    const size_t count = store.FolderCount();
    folders.reserve(count);
    for (size_t place = 0; place < count; ++place)
        folders.push_back(NodeAt(place));
    store.FollowTexts(true);
    store.AddSink(&sink);
}

// The sink is a part of this object, so the store must let go of it before the model is gone.
OrganizeModel::~OrganizeModel() {
    store.RemoveSink(&sink);
    store.FollowTexts(false);
}

// Copies one folder as the store has it now; the records are only pointed to, not owned. Each node
// has its own allocation because the indexes of its presets carry its address, which must stay the
// same when the vector of folders shifts or grows.
std::unique_ptr<OrganizeModel::FolderNode> OrganizeModel::NodeAt(size_t place) const {
    auto node = std::make_unique<FolderNode>(
        FolderNode{store.FolderKeyAt(place), store.FolderNameAt(place), {}, static_cast<int>(place)});
    const size_t count = store.PresetCountAt(place);
    node->presets.reserve(count);
    for (size_t row = 0; row < count; ++row)
        node->presets.push_back(store.PresetAt(place, row));
    return node;
}

// The row kept in a node must equal its place in `folders`. It is put right from the first shifted
// folder on, before the matching end call, because views may ask for indexes again as soon as that
// call is made.
void OrganizeModel::Renumber(size_t from) {
    for (size_t i = from; i < folders.size(); ++i)
        folders[i]->row = static_cast<int>(i);
}

// The order matters: texts are followed by the store's places, which fit the rows here only after
// the folders and presets have been followed, and they skip what was just added. The listener is
// called last, once, when the rows match the store; a mere move leaves the three lists empty and
// does not call it.
void OrganizeModel::Follow() {
    Changes changes;
    FollowFolders(changes);
    FollowTexts(changes);
    if (changeListener && (!changes.added.empty() || !changes.removed.empty() || !changes.retexted.empty()))
        changeListener(changes);
}

// Folders are compared by key, not by name, so a renamed folder stays the same row and only its
// text is told changed. On return `folders` has the store's order, which makes a place in the
// store usable as a row here.
void OrganizeModel::FollowFolders(Changes& changes) {
    const auto oldAt = [this](size_t i) { return folders[i]->key; };
    const auto newAt = [this](size_t i) { return store.FolderKeyAt(i); };
    const Span span = Differing(folders.size(), store.FolderCount(), oldAt, newAt);
    // The places (in the store's order) of the folders shown before and still shown, whose
    // presets are compared next.
    std::vector<size_t> kept;
    const int moved = OneMoved(span, oldAt, newAt);
    if (moved != 0) {
        // Qt wants the destination as the row to land before, counted while the moved row is still
        // in place. A B C D become A C D B gives from 1 and to 4; A B C D become A D B C gives
        // from 3 and to 1.
        const int from = static_cast<int>(moved > 0 ? span.first : span.oldEnd - 1);
        const int to = static_cast<int>(moved > 0 ? span.oldEnd : span.first);
        beginMoveRows(QModelIndex(), from, from, QModelIndex(), to);
        // The node is taken out before its slot is erased, or the folder would be destroyed with
        // it. The same node goes back in, so indexes of its presets keep a valid pointer.
        std::unique_ptr<FolderNode> node = std::move(folders[static_cast<size_t>(from)]);
        folders.erase(folders.begin() + from);
        // Erasing moved the later rows up by one, so a forward move lands at `to - 1`: in the
        // first example, at 3 rather than 4.
        folders.insert(folders.begin() + (moved > 0 ? to - 1 : to), std::move(node));
        Renumber(span.first);
        endMoveRows();
        for (size_t i = 0; i < folders.size(); ++i)
            kept.push_back(i);
    } else {
        // Rows go out before others come in, so the old range still has its old numbers and the
        // new one opens at the same `first`. Several folders reordered at once also take this way,
        // and their presets then stand in both `removed` and `added`.
        if (span.OldCount() > 0) {
            beginRemoveRows(QModelIndex(), static_cast<int>(span.first), static_cast<int>(span.oldEnd - 1));
            // The presets are noted down before the erase, which destroys the nodes that list
            // them.
            for (size_t i = span.first; i < span.oldEnd; ++i)
                changes.removed.insert(changes.removed.end(), folders[i]->presets.begin(),
                                       folders[i]->presets.end());
            folders.erase(folders.begin() + static_cast<std::ptrdiff_t>(span.first),
                          folders.begin() + static_cast<std::ptrdiff_t>(span.oldEnd));
            Renumber(span.first);
            endRemoveRows();
        }
        if (span.NewCount() > 0) {
            beginInsertRows(QModelIndex(), static_cast<int>(span.first), static_cast<int>(span.newEnd - 1));
            std::vector<std::unique_ptr<FolderNode>> made;
            for (size_t place = span.first; place < span.newEnd; ++place) {
                // A new node is read straight from the store with its presets, so it needs no
                // comparing afterwards and is left out of `kept`.
                made.push_back(NodeAt(place));
                changes.added.insert(changes.added.end(), made.back()->presets.begin(),
                                     made.back()->presets.end());
            }
            folders.insert(folders.begin() + static_cast<std::ptrdiff_t>(span.first),
                           std::make_move_iterator(made.begin()), std::make_move_iterator(made.end()));
            Renumber(span.first);
            endInsertRows();
        }
        // The numbers here are the new ones: what lies before `first` or from `newEnd` on was
        // shown before and is still shown.
        for (size_t i = 0; i < folders.size(); ++i)
            if (i < span.first || i >= span.newEnd)
                kept.push_back(i);
    }
    for (size_t place : kept) {
        FolderNode& node = *folders[place];
        const QString& name = store.FolderNameAt(place);
        if (node.name != name) {
            node.name = name;
            const QModelIndex at = FolderIndex(node);
            emit dataChanged(at, at);
        }
    }
    FollowPresets(kept, changes);
}

// The first loop only compares and the second changes the rows. Each difference belongs to a
// folder of its own, so applying one does not shift the row numbers worked out for the next.
void OrganizeModel::FollowPresets(const std::vector<size_t>& kept, Changes& changes) {
    struct Diff {
        size_t place;
        Span span;
    };
    std::vector<Diff> diffs;
    for (size_t place : kept) {
        const FolderNode& node = *folders[place];
        const size_t count = store.PresetCountAt(place);
        const auto oldAt = [&node](size_t i) { return node.presets[i]; };
        const auto newAt = [this, place](size_t i) { return store.PresetAt(place, i); };
        // Most folders are as they were: one pass tells, with no rows to work out.
        if (count == node.presets.size()) {
            size_t i = 0;
            while (i < count && oldAt(i) == newAt(i))
                ++i;
            if (i == count)
                continue;
        }
        const Span span = Differing(node.presets.size(), count, oldAt, newAt);
        if (span.OldCount() || span.NewCount())
            diffs.push_back({place, span});
    }
    // One preset gone from one folder and come into another is a move across folders.
    if (diffs.size() == 2) {
        // The differences come in the order of the folders, so the folder that lost the preset may
        // be the first or the second.
        const Diff* from = nullptr;
        const Diff* into = nullptr;
        for (const Diff& diff : diffs) {
            if (diff.span.OldCount() == 1 && diff.span.NewCount() == 0)
                from = &diff;
            else if (diff.span.OldCount() == 0 && diff.span.NewCount() == 1)
                into = &diff;
        }
        if (from && into) {
            FolderNode& source = *folders[from->place];
            FolderNode& target = *folders[into->place];
            PresetRecord* record = source.presets[from->span.first];
            // The counts alone do not prove a move: one preset deleted here while a different one
            // arrives there looks the same. Then the two are told as a removal and an insertion
            // below.
            if (store.PresetAt(into->place, into->span.first) == record) {
                const int row = static_cast<int>(from->span.first);
                const int to = static_cast<int>(into->span.first);
                // With two different parents the destination needs no correction, since taking the
                // row out of the source does not shift the target's rows. As a move, a view can
                // keep the row selected, which a removal would lose.
                beginMoveRows(FolderIndex(source), row, row, FolderIndex(target), to);
                source.presets.erase(source.presets.begin() + row);
                target.presets.insert(target.presets.begin() + to, record);
                endMoveRows();
                // These were the only two differences. The preset is still in the library, so
                // neither `added` nor `removed` names it.
                return;
            }
        }
    }
    for (const Diff& diff : diffs) {
        FolderNode& node = *folders[diff.place];
        const Span& span = diff.span;
        const QModelIndex parent = FolderIndex(node);
        const auto oldAt = [&node](size_t i) { return node.presets[i]; };
        const auto newAt = [this, &diff](size_t i) { return store.PresetAt(diff.place, i); };
        const int moved = OneMoved(span, oldAt, newAt);
        if (moved != 0) {
            // The same reckoning as for folders. P Q R become R P Q gives from 2 and to 0, and the
            // record is put in at 0.
            const int from = static_cast<int>(moved > 0 ? span.first : span.oldEnd - 1);
            const int to = static_cast<int>(moved > 0 ? span.oldEnd : span.first);
            beginMoveRows(parent, from, from, parent, to);
            PresetRecord* record = node.presets[static_cast<size_t>(from)];
            node.presets.erase(node.presets.begin() + from);
            node.presets.insert(node.presets.begin() + (moved > 0 ? to - 1 : to), record);
            endMoveRows();
            continue;
        }
        // What is in both the rows that went and those that came stays in the search.
        std::unordered_set<PresetRecord*> came;
        // The new rows are read from the store, so they can be gathered before the old ones are
        // touched. The sets cover this folder alone: a preset that changes folder within a larger
        // change stands in both `removed` and `added`.
        for (size_t i = span.first; i < span.newEnd; ++i)
            came.insert(newAt(i));
        std::unordered_set<PresetRecord*> went;
        if (span.OldCount() > 0) {
            // The erase has to lie between the begin and end calls, since Qt adjusts persistent
            // indexes by the range given here.
            beginRemoveRows(parent, static_cast<int>(span.first), static_cast<int>(span.oldEnd - 1));
            for (size_t i = span.first; i < span.oldEnd; ++i) {
                went.insert(node.presets[i]);
                if (!came.count(node.presets[i]))
                    changes.removed.push_back(node.presets[i]);
            }
            node.presets.erase(node.presets.begin() + static_cast<std::ptrdiff_t>(span.first),
                               node.presets.begin() + static_cast<std::ptrdiff_t>(span.oldEnd));
            endRemoveRows();
        }
        if (span.NewCount() > 0) {
            beginInsertRows(parent, static_cast<int>(span.first), static_cast<int>(span.newEnd - 1));
            std::vector<PresetRecord*> made;
            made.reserve(span.NewCount());
            for (size_t i = span.first; i < span.newEnd; ++i) {
                // For P Q R S become S R Q P the four rows go and come again, but each is in
                // `went`, so the listener hears of no change.
                made.push_back(newAt(i));
                if (!went.count(made.back()))
                    changes.added.push_back(made.back());
            }
            node.presets.insert(node.presets.begin() + static_cast<std::ptrdiff_t>(span.first),
                                made.begin(), made.end());
            endInsertRows();
        }
    }
}

// Tells views of new texts in rows that stay where they are. The texts are not copied here, as
// `data` reads them from the record each time, so a signal is enough.
void OrganizeModel::FollowTexts(Changes& changes) {
    const std::vector<PresetRecord*>& retexted = store.Retexted();
    if (retexted.empty())
        return;
    // A preset that came with this change is shown as it is already.
    const std::unordered_set<PresetRecord*> added(changes.added.begin(), changes.added.end());
    std::unordered_set<PresetRecord*> seen;
    std::unordered_map<FolderNode*, std::vector<PresetRecord*>> byFolder;
    for (PresetRecord* record : retexted) {
        // A record listed more than once is taken the first time only.
        if (added.count(record) || !seen.insert(record).second)
            continue;
        // The store's place serves as the row, which is right because FollowFolders ran before; a
        // place out of range is passed over.
        const int place = store.PlaceOfFolder(store.FolderOf(record));
        if (place < 0 || static_cast<size_t>(place) >= folders.size())
            continue;
        byFolder[folders[static_cast<size_t>(place)].get()].push_back(record);
        changes.retexted.push_back(record);
    }
    for (auto& [node, records] : byFolder) {
        // Without rows the last one would be -1, and there is nothing to tell.
        if (node->presets.empty())
            continue;
        const QModelIndex parent = FolderIndex(*node);
        // Finding a row walks the folder from its start. With 10,000 presets, all changed, that
        // would be some 50 million comparisons, so from the 33rd record on one signal covers the
        // whole folder.
        if (records.size() > kRowsFoundEach) {
            emit dataChanged(index(0, 0, parent),
                             index(static_cast<int>(node->presets.size()) - 1, ColumnCount - 1, parent));
            continue;
        }
        for (PresetRecord* record : records) {
            const auto at = std::find(node->presets.begin(), node->presets.end(), record);
            if (at == node->presets.end())
                continue;
            const int row = static_cast<int>(at - node->presets.begin());
            emit dataChanged(index(row, 0, parent), index(row, ColumnCount - 1, parent));
        }
    }
}

// Gives null for a folder, whose index carries no pointer. A preset's index carries its folder's
// node, and the row picks the preset in it. The node is read through that pointer, so an index
// must not be used after its folder was removed.
PresetRecord* OrganizeModel::RecordOf(const QModelIndex& index) const {
    if (!index.isValid() || !index.internalPointer())
        return nullptr;
    const auto* node = static_cast<const FolderNode*>(index.internalPointer());
    return static_cast<size_t>(index.row()) < node->presets.size()
               ? node->presets[static_cast<size_t>(index.row())]
               : nullptr;
}

// A preset's index gives the name of the folder it is in, a folder's index its own name.
QString OrganizeModel::FolderNameOf(const QModelIndex& index) const {
    if (!index.isValid())
        return QString();
    if (index.internalPointer())
        return static_cast<const FolderNode*>(index.internalPointer())->name;
    return static_cast<size_t>(index.row()) < folders.size() ? folders[static_cast<size_t>(index.row())]->name
                                                             : QString();
}

// Holds once the last change was followed, as the row is the store's place. An unknown folder, or
// one past the rows shown, gives an invalid index.
QModelIndex OrganizeModel::IndexOfFolder(const QString& folder) const {
    const int place = store.PlaceOfFolder(folder);
    if (place < 0 || static_cast<size_t>(place) >= folders.size())
        return QModelIndex();
    return FolderIndex(*folders[static_cast<size_t>(place)]);
}

// The store tells the folder, but the row is searched in the presets shown here, one by one. A
// record not shown yet gives an invalid index.
QModelIndex OrganizeModel::IndexOfRecord(const PresetRecord* record) const {
    if (!record)
        return QModelIndex();
    const QModelIndex folder = IndexOfFolder(store.FolderOf(record));
    if (!folder.isValid())
        return QModelIndex();
    const FolderNode& node = *folders[static_cast<size_t>(folder.row())];
    const auto at = std::find(node.presets.begin(), node.presets.end(), record);
    if (at == node.presets.end())
        return QModelIndex();
    return createIndex(static_cast<int>(at - node.presets.begin()), 0, const_cast<FolderNode*>(&node));
}

// Runs folder by folder and row by row, as the tree shows them. The first pass only counts, so the
// vector is allocated once.
std::vector<PresetRecord*> OrganizeModel::AllRecords() const {
    std::vector<PresetRecord*> all;
    size_t count = 0;
    for (const std::unique_ptr<FolderNode>& node : folders)
        count += node->presets.size();
    all.reserve(count);
    for (const std::unique_ptr<FolderNode>& node : folders)
        all.insert(all.end(), node->presets.begin(), node->presets.end());
    return all;
}

// The tree has two levels, told apart by the internal pointer: null for a folder, the folder's
// node for a preset. A parent that carries a pointer is therefore a preset, which has no children.
QModelIndex OrganizeModel::index(int row, int column, const QModelIndex& parent) const {
    if (row < 0 || column < 0 || column >= ColumnCount)
        return QModelIndex();
    if (!parent.isValid())
        return static_cast<size_t>(row) < folders.size() ? createIndex(row, column, nullptr) : QModelIndex();
    if (parent.internalPointer() || static_cast<size_t>(parent.row()) >= folders.size())
        return QModelIndex();
    FolderNode* node = folders[static_cast<size_t>(parent.row())].get();
    return static_cast<size_t>(row) < node->presets.size() ? createIndex(row, column, node) : QModelIndex();
}

// A preset's pointer leads to its folder without a search. A folder has the invisible root as its
// parent, which is the invalid index.
QModelIndex OrganizeModel::parent(const QModelIndex& child) const {
    if (!child.isValid() || !child.internalPointer())
        return QModelIndex();
    return FolderIndex(*static_cast<const FolderNode*>(child.internalPointer()));
}

// Only column 0 of a folder has children, by Qt's convention for trees; the other cells of its row
// and the presets answer 0.
int OrganizeModel::rowCount(const QModelIndex& parent) const {
    if (!parent.isValid())
        return static_cast<int>(folders.size());
    if (parent.internalPointer() || parent.column() != 0 || static_cast<size_t>(parent.row()) >= folders.size())
        return 0;
    return static_cast<int>(folders[static_cast<size_t>(parent.row())]->presets.size());
}

int OrganizeModel::columnCount(const QModelIndex&) const { return ColumnCount; }

// An empty folder answers false, so a view offers nothing to open.
bool OrganizeModel::hasChildren(const QModelIndex& parent) const { return rowCount(parent) > 0; }

QVariant OrganizeModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || (role != Qt::DisplayRole && role != Qt::EditRole && role != Qt::ToolTipRole))
        return QVariant();
    // A folder has text in its name column only, and its tooltip is that name too.
    if (IsFolder(index))
        return index.column() == NameColumn ? QVariant(FolderNameOf(index)) : QVariant();
    const PresetRecord* record = RecordOf(index);
    if (!record)
        return QVariant();
    // The tooltip is the location in whichever column the pointer rests.
    if (role == Qt::ToolTipRole)
        return hosttext::FromCodePage(record->location.c_str());
    return hosttext::FromCodePage(index.column() == NameColumn ? record->name.c_str()
                                                               : record->location.c_str());
}

QVariant OrganizeModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return QVariant();
    // The dialog's own words, as its translations have them.
    return section == NameColumn ? QCoreApplication::translate("OrganizeDialog", "Name")
                                 : QCoreApplication::translate("OrganizeDialog", "Location");
}

// The invalid index stands for the root, where a drop is allowed but nothing can be selected. No
// flag here makes a row editable, so a view opens no editor although `data` answers the edit role.
Qt::ItemFlags OrganizeModel::flags(const QModelIndex& index) const {
    if (!index.isValid())
        return Qt::ItemIsDropEnabled;
    return Qt::ItemIsSelectable | Qt::ItemIsEnabled | Qt::ItemIsDragEnabled | Qt::ItemIsDropEnabled;
}

} // namespace refhost
