// SPDX-License-Identifier: MIT
#include "refhost/store/PresetModel.h"

#include <mutex>
#include <string>
#include <unordered_set>

#include <QSet>

#include <algorithm>
#include <cstring>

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
bool IsAscii(const char* text) {
    for (; *text; ++text)
        if (static_cast<unsigned char>(*text) >= 0x80)
            return false;
    return true;
}

} // namespace

PresetModel::~PresetModel() {
    for (const std::unique_ptr<Folder>& folder : folders)
        for (Preset* preset : folder->presets)
            delete preset;
    FreeRetired();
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
    if (!record || record == kGone || count(record))
        return false;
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
    return true;
}

void RecordSet::erase(const PresetRecord* record) {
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
    used = gone = 0;
}

void RecordSet::Grow() {
    std::vector<const PresetRecord*> old;
    old.swap(cells);
    size_t room = 16;
    while ((used + 1) * 2 > room)
        room *= 2;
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
    // No room of its own: any later change of the text takes a buffer first.
    folderName.Empty();
    folderName.data = const_cast<char*>(kept);
    folderName.length = length;
    folderName.capacity = 0;
    folderName.ownsBuffer = 0;
}

void PresetModel::Load(PresetDatabase& db) {
    std::vector<FolderRow> folderRows;
    if (!db.ReadFolders(folderRows))
        return;
    for (const FolderRow& row : folderRows)
        folders.push_back(std::make_unique<Folder>(Folder{row.id, FromUtf8(row.name), QByteArray(), 0, {}, nullptr}));
    Refold();
    // The rows are taken one at a time, so the library is never held twice.
    Folder* folder = nullptr;
    const bool read = db.ReadPresets([&](const PresetRow& row) {
        if (!folder || folder->id != row.folderId)
            folder = FolderById(row.folderId);
        if (folder)
            NewPreset(*folder, row.id, row.name, row.location)->lengthMs = row.lengthMs.value_or(0);
    });
    if (!read) {
        for (const std::unique_ptr<Folder>& each : folders) {
            for (Preset* preset : each->presets)
                delete preset;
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
            NewPreset(*folder->second, row.id, row.name, row.location)->lengthMs = row.lengthMs.value_or(0);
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
    preset.SetName(ToCodePage(name).constData());
    preset.SetLocation(ToCodePage(location).constData());
    // Most texts come back whole from the code page; only the others are kept a second time.
    if (FromCodePage(preset.name.c_str()) == name && FromCodePage(preset.location.c_str()) == location)
        preset.exact.reset();
    else
        preset.exact = std::make_unique<Preset::Texts>(Preset::Texts{name, location});
}

QString PresetModel::NameOf(const Preset& preset) {
    return preset.exact ? preset.exact->name : FromCodePage(preset.name.c_str());
}

QString PresetModel::LocationOf(const Preset& preset) {
    return preset.exact ? preset.exact->location : FromCodePage(preset.location.c_str());
}

PresetModel::Preset* PresetModel::NewPreset(Folder& folder, int64_t id, const QString& name,
                                            const QString& location) {
    auto* preset = new Preset;
    preset->id = id;
    preset->folder = &folder;
    SetTexts(*preset, name, location);
    preset->SetFolderName(folder.shown.constData());
    folder.presets.push_back(preset);
    presets.insert(preset);
    ++presetChanges;
    return preset;
}

// The library's UTF-8 rows, most of them plain ASCII, which need no conversion either way.
PresetModel::Preset* PresetModel::NewPreset(Folder& folder, int64_t id, const std::string& name,
                                            const std::string& location) {
    if (!IsAscii(name.c_str()) || !IsAscii(location.c_str()))
        return NewPreset(folder, id, FromUtf8(name), FromUtf8(location));
    auto* preset = new Preset;
    preset->id = id;
    preset->folder = &folder;
    preset->SetName(name.c_str());
    preset->SetLocation(location.c_str());
    // A name the record shows trimmed is kept whole beside it.
    if (std::strcmp(preset->name.c_str(), name.c_str()) != 0)
        preset->exact = std::make_unique<Preset::Texts>(
            Preset::Texts{QString::fromLatin1(name.c_str()), QString::fromLatin1(location.c_str())});
    preset->SetFolderName(folder.shown.constData());
    folder.presets.push_back(preset);
    presets.insert(preset);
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
    for (PresetRecord* record : retired)
        delete record;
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
