// SPDX-License-Identifier: MIT
// The store's model: every folder and preset of the library as the bar reads them, with
// the indexes that find them, and the rules of a record's life. The store keeps one
// PresetRecord per preset, in the process code page, and keeps each record at its address
// for as long as the preset exists, so the module may hold on to the records it listed. A
// record whose preset went away is retired, still readable, and freed only once the sinks
// have heard of the change (FreeRetired).
//
// The bar gives folder names back as code-page texts of at most 127 bytes, so the model gives
// every folder one such text that names that folder alone (its "shown name") and takes back
// nothing else. The library's own names stay whole in UTF-8.
#pragma once

#include <QByteArray>
#include <QHash>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "host/PresetRecord.h"
#include "refhost/library/PresetDatabase.h"
#include "refhost/store/StoreSlabs.h"

namespace refhost {

// The longest texts the store takes, in bytes of the process code page. The bar reads a
// folder name back into 128 bytes with its terminator; a preset's name is a line of its list,
// whose tooltips hold 513 bytes, so 255 always shows whole; a location is a path or an address,
// and 4095 bytes is the longest path the system opens.
constexpr int kFolderNameLimit = 127;
constexpr int kPresetNameLimit = 255;
constexpr int kLocationLimit = 4095;

// The records of the presets that are there, asked of every record the bar hands back: one
// open table of the pointers themselves, so that a million records cost a few bytes each
// rather than a node apiece, and a bit apiece for the records in the cells of a pool it is
// given. The table never reads through a pointer it is asked about.
class RecordSet {
public:
    // Records in the pool's cells are kept as one bit per cell; the pool outlives the set.
    void UseCells(const RecordPool* from) { pool = from; }
    bool insert(const PresetRecord* record);
    // Room for `count` records in all, so that as many inserts never grow the table.
    void Reserve(size_t count);
    // For a record known not to be in the set yet: inserted without the look whether it is.
    // Many in a row go faster when each asks for the table's cell of one a few places ahead
    // first (Prefetch).
    void InsertNew(const PresetRecord* record);
    void Prefetch(const PresetRecord* record) const;
    void erase(const PresetRecord* record);
    size_t count(const PresetRecord* record) const;
    size_t size() const { return used + marked; }
    bool empty() const { return size() == 0; }
    void clear();

private:
    size_t Slot(const PresetRecord* record) const;
    // Into the open table, which must not hold it yet.
    void Place(const PresetRecord* record);
    void Grow();
    void Rehash(size_t room);
    // Whether the record is in one of the pool's cells, and which.
    bool CellOf(const PresetRecord* record, size_t* number) const {
        return pool && pool->CellNumber(record, number);
    }
    std::vector<const PresetRecord*> cells;  // null: free; kGone: a record left it
    size_t used = 0;
    size_t gone = 0;
    const RecordPool* pool = nullptr;
    std::vector<uint64_t> marks;  // by the pool's cell numbers
    size_t marked = 0;
};

class PresetModel {
public:
    PresetModel();
    virtual ~PresetModel();
    PresetModel(const PresetModel&) = delete;
    PresetModel& operator=(const PresetModel&) = delete;

    // The library's folder names, whole.
    QStringList FolderNames() const;
    // Every record, in enumeration order.
    std::vector<PresetRecord*> Records() const;
    std::vector<PresetRecord*> RecordsOf(const QString& folder) const;
    QString FolderOf(const PresetRecord* record) const;
    // The library's name of the folder the bar knows by `shownName` (compared as the bar
    // compares names), or empty when there is none.
    QString FolderOfShownName(const char* shownName) const;
    // What the bar is given for the folder of that library name, or empty when there is none.
    QByteArray ShownNameOf(const QString& folder) const;
    // Where the folder or the preset stands now (-1: not in the library).
    int PlaceOfFolder(const QString& folder) const;
    int PlaceOfPreset(const PresetRecord* record) const;

    // For a view that follows the library in place: the folders by place, each with a key
    // that stays through its renames and moves, and each folder's presets in order.
    size_t FolderCount() const { return folders.size(); }
    int64_t FolderKeyAt(size_t place) const { return folders[place]->id; }
    const QString& FolderNameAt(size_t place) const { return folders[place]->name; }
    size_t PresetCountAt(size_t place) const { return folders[place]->presets.size(); }
    PresetRecord* PresetAt(size_t place, size_t row) const { return folders[place]->presets[row]; }
    // While someone follows them (a count of followers), the records whose texts changed
    // since the sinks last heard of a change; a view's rows for them show other texts now.
    void FollowTexts(bool follow) { textFollowers += follow ? 1 : -1; }
    const std::vector<PresetRecord*>& Retexted() const { return retextedRecords; }
    // The blocks that hold the texts read from the library, for tests.
    size_t TextBlocks() const { return texts.SlabCount(); }

protected:
    struct Folder;
    // One preset, held once: the record the bar reads, in the code page, and only what the
    // code page cannot hold. The library's own UTF-8 texts are kept (`exactTexts`) only when
    // the record's texts do not give them back whole, so that what the code page cannot show
    // is not lost when a preset is written back.
    struct Preset final : PresetRecord {
        struct Texts {
            QString name;
            QString location;
        };
        // Every preset of a folder holds the same few bytes of its name: the record points at
        // one copy kept for the process instead of owning its own.
        void SetFolderName(const char* text) override;
        // Lets go of the texts it keeps in the model's slabs.
        ~Preset() override;
        // Records live in the model's pool; only the store makes and deletes them.
        static void* operator new(std::size_t size, RecordPool& pool);
        static void operator delete(void* cell, RecordPool&) noexcept { RecordPool::Give(cell); }
        static void operator delete(void* cell) noexcept { RecordPool::Give(cell); }

        int64_t id = 0;
        int64_t lengthMs = 0;  // how long its clip plays, as the library keeps it; 0: unknown
        Folder* folder = nullptr;  // null once the preset went
    };
    struct Folder {
        int64_t id;
        QString name;     // the library's, whole
        QByteArray shown; // what the bar is given: unique under the bar's comparison
        size_t ordinal = 0;  // its place in the display order
        std::vector<Preset*> presets;  // in the folder's order
        // The location keys of its presets and how many hold each, good while `stamp` is the
        // model's presetChanges; built when a duplicate check first asks, kept up by adds.
        struct Keys {
            uint64_t stamp = 0;
            QHash<QString, int> counts;
        };
        mutable std::unique_ptr<Keys> keys;
    };

    // Reads the whole library; a read that fails leaves the model empty. Every change after
    // that is applied to what the model holds once the library has taken it.
    void Load(PresetDatabase& db);
    // Reads the library again after another program changed it. A preset that is still there
    // keeps its record, with its texts, folder and place as read now; the others are retired.
    // The names of the folders that came, went, were renamed or moved, or whose presets
    // changed go to `changed`, in the library's order (those that went last). False when the
    // library could not be read: the model is as it was.
    bool Reread(PresetDatabase& db, QStringList* changed);
    // Gives every folder its shown name, its records the new one where it changed, and
    // indexes the folders again; after a folder came, went or was renamed.
    void Refold();
    static std::vector<QByteArray> ShownNames(const std::vector<const QString*>& names);
    Preset* EntryOf(const PresetRecord* record) const;
    Folder* FolderById(int64_t id) const;
    Folder* FolderNamed(const QString& name) const;
    Folder* FolderOfShown(const char* shownName) const;
    // The folder of that id, added at the end of the order when the model has none (made
    // with a change just written).
    Folder* TakeFolder(int64_t id, const QString& name, bool* added);
    Preset* NewPreset(Folder& folder, int64_t id, const QString& name, const QString& location);
    Preset* NewPreset(Folder& folder, const PresetColumns& row);
    // The preset of a row read from the library, put at the end of its folder but not yet
    // among the model's records. `named`: a preset of the same folder whose record has the
    // folder's name already, so that this one takes the same text without asking for it.
    Preset* MakePreset(Folder& folder, const PresetColumns& row, const Preset* named);
    // Keeps the n bytes in the model's slabs as the text's own, when they fit one.
    bool KeepText(ByteString& text, const char* bytes, size_t n);
    void SetTexts(Preset& preset, const QString& name, const QString& location);
    QString NameOf(const Preset& preset) const;
    QString LocationOf(const Preset& preset) const;
    const Preset::Texts* ExactTextsOf(const Preset& preset) const;
    // Deletes the record with what is kept beside it.
    void Free(Preset* preset);
    static std::optional<int64_t> LengthOf(const Preset& preset) {
        return preset.lengthMs > 0 ? std::optional<int64_t>(preset.lengthMs) : std::nullopt;
    }
    // The preset went: its record is no longer the model's, and stays readable until
    // FreeRetired.
    void Retire(Preset* preset);
    void FreeRetired();
    std::vector<PresetRecord*> RecordsIn(const Folder& folder) const;

    // After every Refold, and before a record is retired.
    virtual void Refolded() {}
    virtual void Retiring(Preset*) {}

    std::vector<std::unique_ptr<Folder>> folders;  // display order
    std::unordered_map<int64_t, Folder*> foldersById;
    QHash<QString, Folder*> foldersByName;    // by the library's name, folded
    QHash<QByteArray, Folder*> foldersByShown; // by the shown name, folded
    // The last folder a listing asked for, as the bar names it: one listing asks once per step.
    mutable QByteArray lastShownAsked;
    mutable Folder* lastShownFolder = nullptr;
    RecordSet presets;  // every record of a preset that is there
    // The whole texts of the few presets whose records do not give them back, beside the
    // records rather than a pointer in each; until the record is freed.
    std::unordered_map<const Preset*, Preset::Texts> exactTexts;
    // The records themselves, and the bytes of their names and locations as read from the
    // library. Every record goes in the destructor's body, before these do.
    RecordPool recordCells{sizeof(Preset), alignof(Preset)};
    TextSlabs texts;
    std::vector<Preset*> retired;
    // Moves on with every preset that comes, goes, changes its texts or its folder, so that
    // what is derived from a folder's presets (its location keys) can tell it is out of date.
    uint64_t presetChanges = 0;
    int textFollowers = 0;
    std::vector<PresetRecord*> retextedRecords;
};

} // namespace refhost
