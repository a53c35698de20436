// SPDX-License-Identifier: MIT
#include "refhost/store/PresetModel.h"

#include <mutex>
#include <new>
#include <string>
#include <unordered_set>

#include <QSet>

#include <algorithm>
#include <cstring>

#include "foundation/Multibyte.h"
#include "refhost/HostText.h"
#include "refhost/store/StoreTexts.h"

namespace refhost {

using hosttext::CutBytes;
using hosttext::FoldCase;
using hosttext::FromCodePage;
using hosttext::FromUtf8;
using hosttext::ToCodePage;
using storetext::NumberSuffix;

namespace {

// Every code page keeps the 7-bit range as it is, so such UTF-8 is its own code-page form.
bool IsAscii(const char* text, size_t n) {
    for (size_t i = 0; i < n; ++i)
        if (static_cast<unsigned char>(text[i]) >= 0x80)
            return false;
    return true;
}

// The record takes a text up to its first zero byte, as from a C string.
size_t TextBytes(const char* text, size_t bytes) {
    const void* zero = std::memchr(text, 0, bytes);
    return zero ? static_cast<size_t>(static_cast<const char*>(zero) - text) : bytes;
}

// Whether SetName would trim the text: in the 7-bit range every character is one byte, and
// only a run at either end is trimmed.
bool TrimsAscii(const char* text, size_t n) {
    return n == 0 || IsWhiteSpaceChar(text) || IsWhiteSpaceChar(text + n - 1);
}

// A text kept in the model's slabs: the record points at it and does not own it.
bool InSlab(const ByteString& text) { return !text.ownsBuffer && text.data != emptyBuffer; }

// Points the text at bytes kept elsewhere. No room of its own: any later change of the text
// takes a buffer first, and the bytes are never freed through it.
void PointAt(ByteString& text, const char* bytes, int32_t length) {
    text.data = const_cast<char*>(bytes);
    text.length = length;
    text.capacity = 0;
    text.ownsBuffer = 0;
}

} // namespace

PresetModel::PresetModel() { presets.UseCells(&recordCells); }

PresetModel::~PresetModel() {
    for (const std::unique_ptr<Folder>& folder : folders)
        for (Preset* preset : folder->presets)
            Free(preset);
    FreeRetired();
}

void PresetModel::Free(Preset* preset) {
    // The cell may be the next record's: nothing of this one may stay keyed to it.
    exactTexts.erase(preset);
    delete preset;
}

namespace {
const PresetRecord* const kGone = reinterpret_cast<const PresetRecord*>(uintptr_t{1});
} // namespace

size_t RecordSet::Slot(const PresetRecord* record) const {
    // Records are at least 8 bytes apart; the multiply spreads the bits that differ.
    const uint64_t bits = static_cast<uint64_t>(reinterpret_cast<uintptr_t>(record) >> 3);
    return static_cast<size_t>((bits * 0x9E3779B97F4A7C15ull) >> 17) & (cells.size() - 1);
}

size_t RecordSet::count(const PresetRecord* record) const {
    size_t number = 0;
    if (CellOf(record, &number))
        return number / 64 < marks.size() && (marks[number / 64] >> (number % 64) & 1) ? 1 : 0;
    if (cells.empty() || !record || record == kGone)
        return 0;
    for (size_t i = Slot(record);; i = (i + 1) & (cells.size() - 1)) {
        if (cells[i] == record)
            return 1;
        if (!cells[i])
            return 0;
    }
}

bool RecordSet::insert(const PresetRecord* record) {
    size_t number = 0;
    if (CellOf(record, &number)) {
        if (number / 64 >= marks.size())
            marks.resize(std::max(number / 64 + 1, (pool->CellCount() + 63) / 64), 0);
        uint64_t& word = marks[number / 64];
        const uint64_t bit = uint64_t(1) << (number % 64);
        if (word & bit)
            return false;
        word |= bit;
        ++marked;
        return true;
    }
    if (!record || record == kGone || count(record))
        return false;
    Place(record);
    return true;
}

void RecordSet::Place(const PresetRecord* record) {
    // At most three quarters taken, removed cells included, so every probe meets a free one.
    if ((used + gone + 1) * 4 > cells.size() * 3)
        Grow();
    size_t i = Slot(record);
    while (cells[i] && cells[i] != kGone)
        i = (i + 1) & (cells.size() - 1);
    if (cells[i] == kGone)
        --gone;
    cells[i] = record;
    ++used;
}

void RecordSet::erase(const PresetRecord* record) {
    size_t number = 0;
    if (CellOf(record, &number)) {
        const uint64_t bit = uint64_t(1) << (number % 64);
        if (number / 64 < marks.size() && (marks[number / 64] & bit)) {
            marks[number / 64] &= ~bit;
            --marked;
        }
        return;
    }
    if (cells.empty() || !record || record == kGone)
        return;
    for (size_t i = Slot(record);; i = (i + 1) & (cells.size() - 1)) {
        if (cells[i] == record) {
            cells[i] = kGone;
            --used;
            ++gone;
            return;
        }
        if (!cells[i])
            return;
    }
}

void RecordSet::clear() {
    std::vector<const PresetRecord*>().swap(cells);
    std::vector<uint64_t>().swap(marks);
    used = gone = marked = 0;
}

void RecordSet::Reserve(size_t count) {
    if (pool) {
        marks.reserve((pool->CellCount() + 63) / 64);
        return;
    }
    if ((count + gone) * 4 <= cells.size() * 3)
        return;
    size_t room = 16;
    while (count * 4 > room * 3)
        room *= 2;
    Rehash(std::max(room, cells.size()));
}

void RecordSet::Prefetch(const PresetRecord* record) const {
    if (!pool && !cells.empty())
        __builtin_prefetch(&cells[Slot(record)]);
}

void RecordSet::InsertNew(const PresetRecord* record) {
    size_t number = 0;
    if (CellOf(record, &number)) {
        insert(record);
        return;
    }
    Place(record);
}

void RecordSet::Grow() {
    size_t room = 16;
    while ((used + 1) * 2 > room)
        room *= 2;
    Rehash(room);
}

void RecordSet::Rehash(size_t room) {
    std::vector<const PresetRecord*> old;
    old.swap(cells);
    cells.assign(room, nullptr);
    gone = 0;
    for (const PresetRecord* record : old) {
        if (!record || record == kGone)
            continue;
        size_t i = Slot(record);
        while (cells[i])
            i = (i + 1) & (cells.size() - 1);
        cells[i] = record;
    }
}

namespace {
// Never let go: records of every model in the process may point into it until they go.
const char* KeptName(const char* text, size_t length) {
    static std::mutex lock;
    static auto* names = new std::unordered_set<std::string>;
    std::lock_guard<std::mutex> hold(lock);
    return names->emplace(text, length).first->c_str();
}
} // namespace

void PresetModel::Preset::SetFolderName(const char* text) {
    PresetRecord::SetFolderName(text);
    if (folderName.GetLength() == 0 || !folderName.ownsBuffer)
        return;
    const int32_t length = folderName.GetLength();
    const char* kept = KeptName(folderName.c_str(), static_cast<size_t>(length));
    folderName.Empty();
    PointAt(folderName, kept, length);
}

void* PresetModel::Preset::operator new(std::size_t size, RecordPool& pool) {
    void* cell = size == sizeof(Preset) ? pool.Take() : nullptr;
    if (!cell)
        throw std::bad_alloc();
    return cell;
}

PresetModel::Preset::~Preset() {
    if (InSlab(name))
        TextSlabs::Drop(name.data);
    if (InSlab(location))
        TextSlabs::Drop(location.data);
}

void PresetModel::Load(PresetDatabase& db) {
    std::vector<FolderRow> folderRows;
    if (!db.ReadFolders(folderRows))
        return;
    for (const FolderRow& row : folderRows)
        folders.push_back(std::make_unique<Folder>(Folder{row.id, FromUtf8(row.name), QByteArray(), 0, {}, nullptr}));
    Refold();
    // The rows are taken one at a time, straight from the library's own bytes, so the library
    // is never held twice.
    struct Reader final : PresetReceiver {
        explicit Reader(PresetModel& into) : model(into) {}
        void Take(const PresetColumns& row) override {
            if (!folder || folder->id != row.folderId) {
                folder = model.FolderById(row.folderId);
                named = nullptr;
            }
            if (folder)
                named = model.MakePreset(*folder, row, named);
        }
        PresetModel& model;
        Folder* folder = nullptr;
        const Preset* named = nullptr;
    } reader(*this);
    const bool read = db.ReadPresets(reader);
    if (read) {
        // Indexed once all are read, in a table made once for all of them.
        size_t count = 0;
        for (const std::unique_ptr<Folder>& each : folders)
            count += each->presets.size();
        presets.Reserve(count);
        constexpr size_t kAhead = 16;
        for (const std::unique_ptr<Folder>& each : folders) {
            const std::vector<Preset*>& list = each->presets;
            for (size_t i = 0; i < list.size(); ++i) {
                if (i + kAhead < list.size())
                    presets.Prefetch(list[i + kAhead]);
                presets.InsertNew(list[i]);
            }
        }
    }
    if (!read) {
        for (const std::unique_ptr<Folder>& each : folders) {
            for (Preset* preset : each->presets)
                Free(preset);
            each->presets.clear();
        }
        presets.clear();
        folders.clear();
        Refold();
    }
}

// Every folder's shown name. A name the code page holds whole and the bar can give back whole
// is its own shown name; the first of those wins when the bar's comparison cannot tell two
// apart. Any other folder is shown its code-page form, cut to the limit, or with a number
// when that form is taken, so that a name from another language setting, whose characters
// this code page lacks, is not mistaken for another folder.
std::vector<QByteArray> PresetModel::ShownNames(const std::vector<const QString*>& names) {
    std::vector<QByteArray> shown(names.size());
    std::vector<QByteArray> forms;
    forms.reserve(names.size());
    QSet<QByteArray> taken;
    for (size_t i = 0; i < names.size(); ++i) {
        const QString& name = *names[i];
        const QByteArray bytes = ToCodePage(name);
        if (!bytes.isEmpty() && bytes.size() <= kFolderNameLimit &&
            FromCodePage(bytes.constData()) == name && !taken.contains(FoldCase(bytes))) {
            taken.insert(FoldCase(bytes));
            shown[i] = bytes;
        }
        forms.push_back(bytes);
    }
    for (size_t i = 0; i < names.size(); ++i) {
        if (!shown[i].isEmpty())
            continue;
        QByteArray candidate = CutBytes(forms[i], kFolderNameLimit);
        for (int n = 2; candidate.isEmpty() || taken.contains(FoldCase(candidate)); ++n) {
            const QByteArray suffix = NumberSuffix(n).toLatin1();
            candidate = CutBytes(forms[i], kFolderNameLimit - static_cast<int>(suffix.size())) + suffix;
        }
        taken.insert(FoldCase(candidate));
        shown[i] = candidate;
    }
    return shown;
}

bool PresetModel::Reread(PresetDatabase& db, QStringList* changed) {
    std::vector<FolderRow> folderRows;
    std::vector<PresetRow> presetRows;
    if (!db.ReadFolders(folderRows) || !db.ReadPresets(presetRows))
        return false;
    // Presets may come back in other folders and orders: whatever was derived from them is
    // out of date.
    ++presetChanges;
    struct Before {
        QString name;
        size_t place;
        std::vector<Preset*> presets;
        std::unique_ptr<Folder> folder;
    };
    std::unordered_map<int64_t, Before> before;
    // The presets not read again so far. An id may be held twice: by a preset another program
    // deleted, and by the one this store has just added under the id the library gave again.
    std::unordered_multimap<int64_t, Preset*> left;
    // So may a folder's: the second one's presets are matched to the rows like any others,
    // and it lasts until they have a folder again.
    std::vector<std::unique_ptr<Folder>> twins;
    for (size_t i = 0; i < folders.size(); ++i) {
        Folder& folder = *folders[i];
        for (Preset* preset : folder.presets)
            left.emplace(preset->id, preset);
        std::vector<Preset*> presetsBefore = std::move(folder.presets);
        folder.presets.clear();
        if (before.count(folder.id))
            twins.push_back(std::move(folders[i]));
        else
            before.emplace(folder.id, Before{folder.name, i, std::move(presetsBefore), std::move(folders[i])});
    }
    folders.clear();
    std::unordered_map<int64_t, Folder*> byId;
    for (const FolderRow& row : folderRows) {
        auto known = before.find(row.id);
        std::unique_ptr<Folder> folder = known != before.end()
                                             ? std::move(known->second.folder)
                                             : std::make_unique<Folder>(Folder{row.id, QString(), QByteArray(), 0, {}, nullptr});
        folder->name = FromUtf8(row.name);
        byId.emplace(row.id, folder.get());
        folders.push_back(std::move(folder));
    }
    std::unordered_set<const Folder*> retexted;  // a preset of it was renamed or pointed elsewhere
    std::vector<Preset*> moved;  // into another folder: their records name it after the refold
    for (const PresetRow& row : presetRows) {
        auto folder = byId.find(row.folderId);
        if (folder == byId.end())
            continue;
        const auto [first, last] = left.equal_range(row.id);
        if (first == last) {
            PresetColumns columns;
            columns.id = row.id;
            columns.folderId = row.folderId;
            columns.name = row.name.c_str();
            columns.nameBytes = row.name.size();
            columns.location = row.location.c_str();
            columns.locationBytes = row.location.size();
            columns.lengthMs = row.lengthMs;
            NewPreset(*folder->second, columns);
            continue;
        }
        const QString name = FromUtf8(row.name);
        const QString location = FromUtf8(row.location);
        // Of two under one id, the one the row describes stays; the other is retired.
        auto known = first;
        for (auto each = first; each != last; ++each)
            if (each->second->folder && each->second->folder->id == row.folderId &&
                NameOf(*each->second) == name && LocationOf(*each->second) == location)
                known = each;
        Preset* preset = known->second;
        left.erase(known);
        preset->lengthMs = row.lengthMs.value_or(0);
        if (NameOf(*preset) != name || LocationOf(*preset) != location) {
            SetTexts(*preset, name, location);
            retexted.insert(folder->second);
        }
        if (preset->folder != folder->second)
            moved.push_back(preset);
        preset->folder = folder->second;
        folder->second->presets.push_back(preset);
    }
    for (const auto& [id, preset] : left)
        Retire(preset);
    Refold();
    for (Preset* preset : moved)
        preset->SetFolderName(preset->folder->shown.constData());

    if (changed) {
        for (size_t i = 0; i < folders.size(); ++i) {
            const Folder& folder = *folders[i];
            const auto known = before.find(folder.id);
            if (known == before.end() || known->second.name != folder.name || known->second.place != i ||
                known->second.presets != folder.presets || retexted.count(&folder))
                *changed << folder.name;
        }
        for (const auto& [id, gone] : before)
            if (gone.folder)
                *changed << gone.name;
    }
    return true;
}

void PresetModel::Refold() {
    std::vector<const QString*> names;
    names.reserve(folders.size());
    for (const std::unique_ptr<Folder>& folder : folders)
        names.push_back(&folder->name);
    const std::vector<QByteArray> shown = ShownNames(names);
    foldersById.clear();
    foldersByName.clear();
    foldersByShown.clear();
    lastShownFolder = nullptr;
    lastShownAsked.clear();
    for (size_t i = 0; i < folders.size(); ++i) {
        Folder& folder = *folders[i];
        folder.ordinal = i;
        if (folder.shown != shown[i]) {
            folder.shown = shown[i];
            for (Preset* preset : folder.presets)
                preset->SetFolderName(folder.shown.constData());
        }
        foldersById.emplace(folder.id, &folder);
        foldersByName.insert(FoldCase(folder.name), &folder);
        foldersByShown.insert(FoldCase(folder.shown), &folder);
    }
    Refolded();
}

PresetModel::Folder* PresetModel::TakeFolder(int64_t id, const QString& name, bool* added) {
    *added = false;
    if (Folder* known = FolderById(id))
        return known;
    folders.push_back(std::make_unique<Folder>(Folder{id, name, QByteArray(), 0, {}, nullptr}));
    *added = true;
    Refold();
    return folders.back().get();
}

void PresetModel::SetTexts(Preset& preset, const QString& name, const QString& location) {
    ++presetChanges;
    if (textFollowers > 0)
        retextedRecords.push_back(&preset);
    // The texts read with the library are let go of once the record has its new ones.
    const char* keptName = InSlab(preset.name) ? preset.name.data : nullptr;
    const char* keptLocation = InSlab(preset.location) ? preset.location.data : nullptr;
    preset.SetName(ToCodePage(name).constData());
    preset.SetLocation(ToCodePage(location).constData());
    if (keptName)
        TextSlabs::Drop(keptName);
    if (keptLocation)
        TextSlabs::Drop(keptLocation);
    // Most texts come back whole from the code page; only the others are kept a second time.
    if (FromCodePage(preset.name.c_str()) == name && FromCodePage(preset.location.c_str()) == location)
        exactTexts.erase(&preset);
    else
        exactTexts.insert_or_assign(&preset, Preset::Texts{name, location});
}

const PresetModel::Preset::Texts* PresetModel::ExactTextsOf(const Preset& preset) const {
    if (exactTexts.empty())
        return nullptr;
    const auto found = exactTexts.find(&preset);
    return found != exactTexts.end() ? &found->second : nullptr;
}

QString PresetModel::NameOf(const Preset& preset) const {
    const Preset::Texts* exact = ExactTextsOf(preset);
    return exact ? exact->name : FromCodePage(preset.name.c_str());
}

QString PresetModel::LocationOf(const Preset& preset) const {
    const Preset::Texts* exact = ExactTextsOf(preset);
    return exact ? exact->location : FromCodePage(preset.location.c_str());
}

PresetModel::Preset* PresetModel::NewPreset(Folder& folder, int64_t id, const QString& name,
                                            const QString& location) {
    auto* preset = new (recordCells) Preset;
    preset->id = id;
    preset->folder = &folder;
    SetTexts(*preset, name, location);
    preset->SetFolderName(folder.shown.constData());
    folder.presets.push_back(preset);
    presets.insert(preset);
    ++presetChanges;
    return preset;
}

PresetModel::Preset* PresetModel::NewPreset(Folder& folder, const PresetColumns& row) {
    Preset* preset = MakePreset(folder, row, nullptr);
    presets.insert(preset);
    return preset;
}

bool PresetModel::KeepText(ByteString& text, const char* bytes, size_t n) {
    if (n == 0)
        return false;
    char* kept = texts.Keep(bytes, n);
    if (!kept)
        return false;
    PointAt(text, kept, static_cast<int32_t>(n));
    return true;
}

// The library's UTF-8 rows, most of them plain ASCII, which need no conversion either way.
PresetModel::Preset* PresetModel::MakePreset(Folder& folder, const PresetColumns& row,
                                             const Preset* named) {
    const size_t nameBytes = TextBytes(row.name, row.nameBytes);
    const size_t locationBytes = TextBytes(row.location, row.locationBytes);
    auto* preset = new (recordCells) Preset;
    preset->id = row.id;
    preset->folder = &folder;
    if (!IsAscii(row.name, nameBytes) || !IsAscii(row.location, locationBytes)) {
        SetTexts(*preset, QString::fromUtf8(row.name, static_cast<qsizetype>(nameBytes)),
                 QString::fromUtf8(row.location, static_cast<qsizetype>(locationBytes)));
    } else {
        // A name with nothing to trim is the record's as it is.
        if (TrimsAscii(row.name, nameBytes) || !KeepText(preset->name, row.name, nameBytes))
            preset->SetName(std::string(row.name, nameBytes).c_str());
        if (!KeepText(preset->location, row.location, locationBytes))
            preset->SetLocation(std::string(row.location, locationBytes).c_str());
        // A name the record shows trimmed is kept whole beside it.
        if (static_cast<size_t>(preset->name.GetLength()) != nameBytes ||
            std::memcmp(preset->name.c_str(), row.name, nameBytes) != 0)
            exactTexts.insert_or_assign(
                preset, Preset::Texts{QString::fromLatin1(row.name, static_cast<qsizetype>(nameBytes)),
                                      QString::fromLatin1(row.location, static_cast<qsizetype>(locationBytes))});
    }
    preset->lengthMs = row.lengthMs.value_or(0);
    // Every preset of the folder points at the same kept text of its name.
    if (named && !named->folderName.ownsBuffer)
        PointAt(preset->folderName, named->folderName.data, named->folderName.length);
    else
        preset->SetFolderName(folder.shown.constData());
    folder.presets.push_back(preset);
    ++presetChanges;
    return preset;
}

// The record stays readable until the sinks have heard that its preset went.
void PresetModel::Retire(Preset* preset) {
    Retiring(preset);
    ++presetChanges;
    presets.erase(preset);
    preset->folder = nullptr;
    retired.push_back(preset);
}

void PresetModel::FreeRetired() {
    for (Preset* preset : retired)
        Free(preset);
    retired.clear();
}

PresetModel::Preset* PresetModel::EntryOf(const PresetRecord* record) const {
    if (!record || !presets.count(record))
        return nullptr;
    return static_cast<Preset*>(const_cast<PresetRecord*>(record));
}

PresetModel::Folder* PresetModel::FolderById(int64_t id) const {
    auto found = foldersById.find(id);
    return found != foldersById.end() ? found->second : nullptr;
}

PresetModel::Folder* PresetModel::FolderNamed(const QString& name) const {
    return foldersByName.value(FoldCase(name), nullptr);
}

PresetModel::Folder* PresetModel::FolderOfShown(const char* shownName) const {
    if (!shownName)
        return nullptr;
    if (lastShownFolder && std::strcmp(lastShownAsked.constData(), shownName) == 0)
        return lastShownFolder;
    const QByteArray asked(shownName);
    Folder* folder = foldersByShown.value(FoldCase(asked), nullptr);
    if (folder) {
        lastShownAsked = asked;
        lastShownFolder = folder;
    }
    return folder;
}

QStringList PresetModel::FolderNames() const {
    QStringList names;
    for (const std::unique_ptr<Folder>& folder : folders)
        names << folder->name;
    return names;
}

std::vector<PresetRecord*> PresetModel::Records() const {
    std::vector<PresetRecord*> records;
    records.reserve(presets.size());
    for (const std::unique_ptr<Folder>& folder : folders)
        records.insert(records.end(), folder->presets.begin(), folder->presets.end());
    return records;
}

std::vector<PresetRecord*> PresetModel::RecordsIn(const Folder& folder) const {
    return std::vector<PresetRecord*>(folder.presets.begin(), folder.presets.end());
}

std::vector<PresetRecord*> PresetModel::RecordsOf(const QString& folder) const {
    const Folder* found = FolderNamed(folder);
    return found ? RecordsIn(*found) : std::vector<PresetRecord*>();
}

QString PresetModel::FolderOf(const PresetRecord* record) const {
    const Preset* preset = EntryOf(record);
    return preset && preset->folder ? preset->folder->name : QString();
}

QString PresetModel::FolderOfShownName(const char* shownName) const {
    const Folder* folder = FolderOfShown(shownName);
    return folder ? folder->name : QString();
}

QByteArray PresetModel::ShownNameOf(const QString& folder) const {
    const Folder* found = FolderNamed(folder);
    return found ? found->shown : QByteArray();
}

int PresetModel::PlaceOfFolder(const QString& folder) const {
    const Folder* found = FolderNamed(folder);
    return found ? static_cast<int>(found->ordinal) : -1;
}

int PresetModel::PlaceOfPreset(const PresetRecord* record) const {
    const Preset* preset = EntryOf(record);
    if (!preset)
        return -1;
    const std::vector<Preset*>& list = preset->folder->presets;
    return static_cast<int>(std::find(list.begin(), list.end(), preset) - list.begin());
}

} // namespace refhost
