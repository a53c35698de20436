// SPDX-License-Identifier: MIT
// The store's edits: each change of the library is one transaction, checked first and applied
// to the model once the library has taken it; a refused one leaves why in LastProblem.
#include "refhost/store/PresetStore.h"

#include <QCoreApplication>
#include <QDir>
#include <QSet>

#include <algorithm>
#include <cstring>

#include "refhost/HostText.h"
#include "refhost/library/LibraryTransaction.h"
#include "refhost/playlist/Location.h"
#include "refhost/PlaylistPlace.h"
#include "refhost/store/StoreDialogs.h"
#include "refhost/store/StoreTexts.h"

namespace refhost {

using hosttext::CutToCodePage;
using hosttext::FoldCase;
using hosttext::FromCodePage;
using hosttext::FromUtf8;
using hosttext::ToCodePage;
using hosttext::Utf8;
using namespace storetext;

// Carries out the edits of the presets store and keeps the model in memory in step with the
// library. An edit usually finds its folder or preset, begins a transaction and lists in an AsRead
// the rows it rests on; once StillAsRead agrees it writes, commits, changes the model, calls
// TakeOtherChanges and notifies. StillAsRead has to run inside the transaction, as it also sets
// othersWrote, which decides whether an order is built from the store or from the library.
// TakeOtherChanges comes after the model's change, since it may read the library again. AddMany
// leaves the notice to AddPreset and AddCopies.
void PresetStore::ShortenLongFolderNames() {
    std::vector<FolderRow> rows;
    if (!db.ReadFolders(rows))
        return;
    // The names that stay, as the library and as the bar compare them.
    QSet<QString> names;
    // Two names that differ as text can still come out as the same bytes in the code page, so a
    // new name has to be absent from both sets.
    QSet<QByteArray> forms;
    // These point into `rows`, which must stay unchanged until the loop over them is done.
    std::vector<const FolderRow*> longOnes;
    // The names that fit are gathered before any is shortened, so a shortened name gives way to
    // them and not the other way round.
    for (const FolderRow& row : rows) {
        const QString name = FromUtf8(row.name);
        const QByteArray bytes = ToCodePage(name);
        if (bytes.size() > kFolderNameLimit) {
            longOnes.push_back(&row);
            continue;
        }
        names.insert(FoldCase(name));
        forms.insert(FoldCase(bytes));
    }
    if (longOnes.empty())
        return;
    std::vector<std::pair<int64_t, QString>> changes;
    for (const FolderRow* row : longOnes) {
        const QString name = FromUtf8(row->name);
        // Of two long names with the same beginning, the first takes the plain cut; the second
        // finds it in the sets and is cut again to end in NumberSuffix(2), then 3 and so on. A cut
        // that leaves only blanks goes the same way.
        QString candidate = CutToCodePage(name, kFolderNameLimit).trimmed();
        for (int n = 2; candidate.isEmpty() || names.contains(FoldCase(candidate)) ||
                        forms.contains(FoldCase(ToCodePage(candidate)));
             ++n) {
            const QString suffix = NumberSuffix(n);
            // Room for the suffix comes off the limit first, counted as one byte for each of its
            // characters.
            candidate = CutToCodePage(name, kFolderNameLimit - static_cast<int>(suffix.size())).trimmed() + suffix;
        }
        names.insert(FoldCase(candidate));
        forms.insert(FoldCase(ToCodePage(candidate)));
        changes.emplace_back(row->id, candidate);
        // Filled in step with `changes`: the write below takes renames[i] for changes[i], which
        // needs `renames` to be empty when this method starts.
        renames.push_back({name, candidate, false});
    }
    // All of them or none, together with the current folder when it is one of them.
    std::optional<std::string> current = db.GetValue(kCurrentFolderKey);
    LibraryTransaction transaction(db);
    // The first failure ends the loop and skips Commit. The renames then keep `written` false, and
    // FolderRenamesMessage says that only the bar shows the short names.
    bool written = transaction.Begun();
    for (size_t i = 0; written && i < changes.size(); ++i) {
        written = db.RenameFolder(changes[i].first, Utf8(changes[i].second));
        // The current folder is stored by its name, so renaming the row alone would leave a stored
        // name that no folder has.
        if (written && current && FromUtf8(*current) == renames[i].from)
            written = db.SetValue(kCurrentFolderKey, Utf8(changes[i].second));
    }
    if (written && transaction.Commit()) {
        for (FolderRename& rename : renames)
            rename.written = true;
        return;
    }
    renameProblem = QString::fromStdString(db.LastError());
}

QString PresetStore::FolderRenamesMessage() const {
    if (renames.empty())
        return QString();
    QString message = tr("These folder names were longer than the presets bar can show "
                         "(%1 bytes in %2) and were shortened:")
                          .arg(kFolderNameLimit)
                          .arg(CodePageNote());
    bool allWritten = true;
    for (const FolderRename& rename : renames) {
        QString shownTo = rename.to;
        if (!rename.written) {
            allWritten = false;
            // The bar shows what the store made of the name when the library kept it.
            if (const Folder* folder = FolderNamed(rename.from))
                shownTo = FromCodePage(folder->shown.constData());
        }
        // Both texts go into one arg call, which fills them in a single pass, so a folder name
        // that holds "%2" is not itself filled in.
        message += QLatin1Char('\n') + tr("\"%1\" is now \"%2\"").arg(Quoted(rename.from), shownTo);
    }
    if (!allWritten)
        message += QLatin1Char('\n') +
                   tr("The library could not be changed (%1), so the names are shortened only in "
                      "the bar.")
                       .arg(renameProblem.isEmpty() ? tr("it did not take the change") : renameProblem);
    return message;
}

// Returns false so that an edit can refuse in one statement; the edits that return a pointer call
// it and then return nullptr.
bool PresetStore::Fail(const QString& message) {
    problem = message;
    return false;
}

// To be called right after the failed call, before another one on the library can change
// LastError. The sentence needs a %1 for the reason.
bool PresetStore::WriteFailed(const QString& sentence) {
    // The sentence ends with its own full stop; the library's reason often has one too.
    QString reason = QString::fromStdString(db.LastError());
    // The reason "disk full." in "The folder could not be moved: %1." ends with one full stop this
    // way, not two.
    if (reason.endsWith(QLatin1Char('.')))
        reason.chop(1);
    return Fail(sentence.arg(reason.isEmpty() ? tr("the library did not take the change") : reason));
}

// An empty result means the name can be used. `self` is the folder being renamed: it is left out
// of the comparison, so a folder may take a name that clashes only with its own.
QString PresetStore::FolderNameProblem(const QString& name, std::optional<int64_t> self) const {
    if (name.isEmpty())
        return tr("A folder needs a name.");
    const QByteArray bytes = ToCodePage(name);
    // A character the code page lacks does not survive the way there and back, so comparing the
    // round trip with the name finds it.
    if (FromCodePage(bytes.constData()) != name)
        return tr("The folder name \"%1\" has characters that the presets bar cannot show in the "
                  "current character set (%2). Choose a name without them.")
            .arg(Quoted(name), CodePageNote());
    if (bytes.size() > kFolderNameLimit)
        return tr("A folder name can be at most %1 bytes long in the current character set (%2); "
                  "this one has %3.")
            .arg(kFolderNameLimit)
            .arg(CodePageNote())
            .arg(bytes.size());
    const QString key = FoldCase(name);
    const QByteArray shownKey = FoldCase(bytes);
    for (const std::unique_ptr<Folder>& each : folders) {
        const Folder& folder = *each;
        if (self && folder.id == *self)
            continue;
        if (FoldCase(folder.name) == key)
            return tr("There is a folder named \"%1\" already.").arg(folder.name);
        // A folder's shown form can differ from its name, as after shortening. If a folder of
        // another name is shown as "Jazz", a new "Jazz" passes the comparison above but not this
        // one; with two alike, the bar's text would no longer tell which folder is meant.
        if (FoldCase(folder.shown) == shownKey)
            return tr("The presets bar already shows the folder \"%1\" as \"%2\". Choose another "
                      "name.")
                .arg(Quoted(folder.name), name);
    }
    return QString();
}

// The first problem found is the one told, and an empty result means none. Lengths are counted in
// code page bytes, so fewer characters may fit than the limit says; a text of exactly the limit
// passes.
QString PresetStore::PresetProblem(const QString& name, const QString& location) const {
    if (name.isEmpty() || location.isEmpty())
        return tr("A preset needs a name and a location.");
    const qsizetype nameBytes = ToCodePage(name).size();
    if (nameBytes > kPresetNameLimit)
        return tr("A preset name can be at most %1 bytes long in the current character set (%2); "
                  "this one has %3.")
            .arg(kPresetNameLimit)
            .arg(CodePageNote())
            .arg(nameBytes);
    const qsizetype locationBytes = ToCodePage(location).size();
    if (locationBytes > kLocationLimit)
        return tr("A location can be at most %1 bytes long in the current character set (%2); "
                  "this one has %3.")
            .arg(kLocationLimit)
            .arg(CodePageNote())
            .arg(locationBytes);
    return QString();
}

// Returns nullptr with the reason in `problem`. `problem` stays empty when the user stopped the
// write, or when the preset went in but is no longer in the store at the end.
PresetRecord* PresetStore::AddPreset(const QString& folder, const QString& name,
                                     const QString& location) {
    problem.clear();
    const QString folderName = CleanName(folder);
    const QString presetName = CleanName(name);
    if (folderName.isEmpty()) {
        Fail(tr("A preset needs a folder."));
        return nullptr;
    }
    const QString presetProblem = PresetProblem(presetName, location);
    if (!presetProblem.isEmpty()) {
        Fail(presetProblem);
        return nullptr;
    }
    // The rules for folder names apply only to a folder still to be made; an existing one is used
    // even if its name would not pass them.
    const Folder* target = FolderNamed(folderName);
    if (!target) {
        const QString folderProblem = FolderNameProblem(folderName, std::nullopt);
        if (!folderProblem.isEmpty()) {
            Fail(folderProblem);
            return nullptr;
        }
    }
    // A new folder and its first preset go in together or not at all.
    std::vector<Preset*> added;
    if (!AddMany(folderName, {{presetName, location, false}},
                 tr("The preset could not be added to the library: %1."), &added))
        return nullptr;
    PresetRecord* record = added.front();
    // The shown folder's list must be read again before the new preset can be picked in it.
    Notify(kStoreFoldersChanged, nullptr);
    // A sink may edit the store while it is being told, so the record is looked up again before
    // each use after a notice.
    if (EntryOf(record))
        Notify(kStoreShowPreset, record);
    return EntryOf(record) ? record : nullptr;
}

bool PresetStore::CreateFolder(const QString& name) {
    problem.clear();
    const QString folderName = CleanName(name);
    const QString folderProblem = FolderNameProblem(folderName, std::nullopt);
    if (!folderProblem.isEmpty())
        return Fail(folderProblem);
    const QString what = tr("The folder could not be created: %1.");
    LibraryTransaction transaction(db);
    if (!transaction.Begun())
        return WriteFailed(what);
    if (!StillAsRead(AsRead(*this).Free(folderName), what))
        return RefuseStale(transaction);
    bool created = false;
    std::optional<int64_t> id = db.EnsureFolder(Utf8(folderName), &created);
    if (!id)
        return WriteFailed(what);
    // EnsureFolder also gives the id of a folder that exists already, so without `created` a taken
    // name would pass for a new folder.
    if (!created)
        return Fail(tr("There is a folder named \"%1\" already.").arg(folderName));
    if (!transaction.Commit())
        return WriteFailed(what);
    bool added = false;
    // The folder must be in the model before RememberCurrentFolder runs, since ShowCurrentFolder
    // drops an id it cannot find.
    TakeFolder(*id, folderName, &added);
    // False, because the notice at the end covers the other program's changes too and the sinks
    // need telling only once.
    TakeOtherChanges(false);
    // The new folder is the one the user wants to fill next.
    RememberCurrentFolder(*id);
    Notify(kStoreFoldersChanged, nullptr);
    return true;
}

bool PresetStore::RenameFolder(const QString& folder, const QString& newName) {
    problem.clear();
    const Folder* found = FolderNamed(folder);
    if (!found)
        return Fail(NoFolderMessage(folder));
    const int64_t id = found->id;
    const QString cleaned = CleanName(newName);
    const QString folderProblem = FolderNameProblem(cleaned, id);
    if (!folderProblem.isEmpty())
        return Fail(folderProblem);
    const QString what = tr("The folder could not be renamed: %1.");
    LibraryTransaction transaction(db);
    if (!transaction.Begun())
        return WriteFailed(what);
    // Two conditions: the folder still has the name the store read, and the new name is free,
    // except that this folder itself may hold it.
    if (!StillAsRead(AsRead(*this).With(*found).Free(cleaned, id), what))
        return RefuseStale(transaction);
    if (!db.RenameFolder(id, Utf8(cleaned)) || !transaction.Commit())
        return WriteFailed(what);
    if (Folder* renamed = FolderById(id))
        renamed->name = cleaned;
    Refold();
    TakeOtherChanges(false);
    // The library keeps the current folder by its name.
    if (currentFolderId == id)
        RememberCurrentFolder(id);
    Notify(kStoreFoldersChanged, nullptr);
    return true;
}

bool PresetStore::RemoveFolder(const QString& folder) {
    problem.clear();
    const Folder* found = FolderNamed(folder);
    if (!found)
        return Fail(NoFolderMessage(folder));
    return RemoveFolderWithId(found->id);
}

bool PresetStore::RemoveFolderWithId(int64_t id) {
    // Noted while the folder is still in the model, so the answer does not depend on what the
    // steps below do to currentFolderId.
    const bool wasCurrent = currentFolderId == id;
    const QString what = tr("The folder could not be deleted: %1.");
    const Folder* found = FolderById(id);
    if (!found)
        return Fail(tr("The folder is no longer in the library."));
    // The presets go with it: none may be one another program put there or changed.
    LibraryTransaction transaction(db);
    if (!transaction.Begun())
        return WriteFailed(what);
    if (!StillAsRead(AsRead(*this).Whole(*found), what))
        return RefuseStale(transaction);
    if (!db.DeleteFolder(id) || !transaction.Commit())
        return WriteFailed(what);
    auto gone = std::find_if(folders.begin(), folders.end(),
                             [id](const std::unique_ptr<Folder>& folder) { return folder->id == id; });
    if (gone != folders.end()) {
        // The presets are retired while the folder still lists them; erasing the folder destroys
        // that list.
        for (Preset* preset : (*gone)->presets)
            Retire(preset);
        folders.erase(gone);
    }
    Refold();
    TakeOtherChanges(false);
    // With folders A, B and C and B current, deleting B makes A current. Deleting the last folder
    // leaves no current one.
    if (wasCurrent)
        RememberCurrentFolder(folders.empty() ? std::nullopt : std::optional<int64_t>(folders.front()->id));
    Notify(kStoreFoldersChanged, nullptr);
    return true;
}

bool PresetStore::RenamePreset(PresetRecord* record, const QString& newName) {
    problem.clear();
    Preset* preset = EntryOf(record);
    if (!preset)
        return Fail(tr("The preset is no longer in the library."));
    const QString cleaned = CleanName(newName);
    // UpdatePreset takes name and location together, so the location is passed back unchanged, and
    // PresetProblem checks it along with the new name.
    const QString location = LocationOf(*preset);
    const QString presetProblem = PresetProblem(cleaned, location);
    if (!presetProblem.isEmpty())
        return Fail(presetProblem);
    const QString what = tr("The preset could not be renamed: %1.");
    LibraryTransaction transaction(db);
    if (!transaction.Begun())
        return WriteFailed(what);
    if (!StillAsRead(AsRead(*this).With(*preset), what))
        return RefuseStale(transaction);
    if (!db.UpdatePreset(preset->id, preset->folder->id, Utf8(cleaned), Utf8(location)) ||
        !transaction.Commit())
        return WriteFailed(what);
    SetTexts(*preset, cleaned, location);
    TakeOtherChanges(false);
    Notify(kStoreFoldersChanged, nullptr);
    return true;
}

bool PresetStore::RemovePreset(PresetRecord* record) {
    problem.clear();
    Preset* preset = EntryOf(record);
    if (!preset)
        return Fail(tr("The preset is no longer in the library."));
    const QString what = tr("The preset could not be deleted: %1.");
    LibraryTransaction transaction(db);
    if (!transaction.Begun())
        return WriteFailed(what);
    if (!StillAsRead(AsRead(*this).With(*preset), what))
        return RefuseStale(transaction);
    if (!db.DeletePreset(preset->id) || !transaction.Commit())
        return WriteFailed(what);
    std::vector<Preset*>& list = preset->folder->presets;
    // A preset stands in the list of the folder it points to. The find relies on that, since
    // erasing at the end of a vector is undefined.
    list.erase(std::find(list.begin(), list.end(), preset));
    Retire(preset);
    TakeOtherChanges(false);
    Notify(kStoreFoldersChanged, nullptr);
    return true;
}

// Gives different spellings of one local file the same key: with the library directory "/music",
// the path "rock/../a.ogg" becomes "/music/a.ogg". The position stays in the key, so one file
// started at two places counts as two locations. An address is compared as it is written.
QString PresetStore::LocationKey(const QString& location) const {
    const PlaceParts place = SplitPlace(location.trimmed());
    if (IsAddress(place.location))
        return JoinPlace(place.location, place.positionMs);
    QString plain = LocalPath(place.location);
    if (QDir::isRelativePath(plain) && !libraryDirectory.isEmpty())
        plain = QDir(libraryDirectory).absoluteFilePath(plain);
    return JoinPlace(QDir::cleanPath(plain), place.positionMs);
}

// Built anew at each call. Presets with equal locations share one key, and a null folder gives an
// empty set.
QSet<QString> PresetStore::LocationKeys(const Folder* folder) const {
    QSet<QString> keys;
    if (folder)
        for (const Preset* preset : folder->presets)
            keys.insert(LocationKey(LocationOf(*preset)));
    return keys;
}

// The result belongs to the folder and is replaced when the keys are built again, so callers must
// not hold on to it across an edit.
const PresetStore::Folder::Keys* PresetStore::KeysOf(const Folder* folder) const {
    if (!folder)
        return nullptr;
    // presetChanges is one counter for the whole store: a counted change in one folder makes the
    // keys of the others stale too, and they are built again only when asked for.
    if (!folder->keys || folder->keys->stamp != presetChanges) {
        auto keys = std::make_unique<Folder::Keys>();
        keys->counts.reserve(static_cast<qsizetype>(folder->presets.size()));
        for (const Preset* preset : folder->presets)
            ++keys->counts[LocationKey(LocationOf(*preset))];
        keys->stamp = presetChanges;
        folder->keys = std::move(keys);
    }
    return folder->keys.get();
}

// Each add asks of the folder it adds to: the keys are kept, and only the new location is
// keyed, rather than every location of the folder once per add.
bool PresetStore::HoldsLocation(const QString& folder, const QString& location) const {
    const Folder::Keys* keys = KeysOf(FolderNamed(CleanName(folder)));
    return keys && keys->counts.contains(LocationKey(location));
}

// Adds presets to one folder in a single transaction, making the folder if there is none. Names
// and lengths are not checked here, `problem` is not cleared and no notice is sent for the adds;
// that is left to the callers. `added` may be null, else the new presets are appended in the order
// of `additions`.
bool PresetStore::AddMany(const QString& folderName, const std::vector<Addition>& additions,
                          const QString& what, std::vector<Preset*>* added) {
    const Folder* target = FolderNamed(folderName);
    LibraryTransaction transaction(db);
    if (!transaction.Begun())
        return WriteFailed(what);
    // Into the folder as the store knows it, or into a new one of a name nobody took.
    AsRead read(*this);
    if (target)
        read.With(*target);
    else
        read.Free(folderName);
    if (!StillAsRead(read, what))
        return RefuseStale(transaction);
    // A new folder is made inside the same transaction, so a stop or a failure below leaves no
    // empty folder behind.
    const std::optional<int64_t> folderId =
        target ? std::optional<int64_t>(target->id) : db.EnsureFolder(Utf8(folderName));
    std::vector<int64_t> ids;
    ids.reserve(additions.size());
    bool written = folderId.has_value();
    bool stopped = false;
    constexpr size_t kStepRows = 1024;
    // For 2500 additions Step is asked at 0, 1024 and 2048, and after the loop once more with
    // 2500, the last chance to stop before Commit.
    for (size_t i = 0; written && i < additions.size(); ++i) {
        // Stopped by the user: the transaction goes unwritten, and there is no problem to tell.
        if (writeProgress && i % kStepRows == 0 &&
            !writeProgress->Step(int64_t(i), int64_t(additions.size()))) {
            stopped = true;
            break;
        }
        const std::optional<int64_t> id = db.AddPreset(
            *folderId, Utf8(additions[i].name), Utf8(additions[i].location), additions[i].lengthMs);
        written = id.has_value();
        if (written)
            ids.push_back(*id);
    }
    // False without a word in `problem`: that is how a caller that cleared it can tell a stop from
    // a failure.
    if (stopped || (writeProgress && !writeProgress->Step(int64_t(ids.size()),
                                                           int64_t(additions.size()))))
        return false;
    if (!written || !transaction.Commit())
        return WriteFailed(what);
    bool made = false;
    Folder* into = TakeFolder(*folderId, folderName, &made);
    // Keys kept up to date before the adds stay so, with the new locations in them.
    Folder::Keys* keys = into->keys && into->keys->stamp == presetChanges ? into->keys.get() : nullptr;
    // Commit is reached only when every addition got an id, so ids[i] belongs to additions[i].
    for (size_t i = 0; i < additions.size(); ++i) {
        Preset* preset = NewPreset(*into, ids[i], additions[i].name, additions[i].location);
        preset->lengthMs = additions[i].lengthMs.value_or(0);
        if (added)
            added->push_back(preset);
        if (keys)
            ++keys->counts[LocationKey(LocationOf(*preset))];
    }
    // Stamped after the loop, so that the keys count as fresh whatever NewPreset did to
    // presetChanges.
    if (keys)
        keys->stamp = presetChanges;
    TakeOtherChanges(false);
    return true;
}

QString PresetStore::EditProblem(const PresetFields& fields) const {
    if (fields.name.isEmpty() || fields.folder.isEmpty() || fields.location.isEmpty())
        return tr("A preset needs a name, a folder and a location.");
    const QString presetProblem = PresetProblem(fields.name, fields.location);
    // For an existing folder presetProblem is the whole answer, empty when nothing is wrong; only
    // a folder still to be made has its name checked.
    if (!presetProblem.isEmpty() || FolderNamed(fields.folder))
        return presetProblem;
    return FolderNameProblem(fields.folder, std::nullopt);
}

// `readName` and `readLocation` go into the AsRead with the preset, as the texts the library's row
// is compared with when another program wrote.
bool PresetStore::WriteEdit(Preset& preset, const PresetFields& fields, const QString& readName,
                            const QString& readLocation) {
    const QString what = tr("The preset could not be changed: %1.");
    // Cleared before the transaction can fail to begin: StillAsRead clears it too, but is not
    // reached then, and an old answer would remain.
    refusedForOthers = false;
    // A new folder comes with the preset moved into it, or not at all.
    LibraryTransaction transaction(db);
    if (!transaction.Begun())
        return WriteFailed(what);
    const Folder* target = FolderNamed(fields.folder);
    AsRead read(*this);
    read.With(preset, readName, readLocation);
    // A new folder's name must be free, and another existing folder must still be as read. When
    // the preset stays where it is, its own check covers the folder it is in.
    if (!target)
        read.Free(fields.folder);
    else if (target != preset.folder)
        read.With(*target);
    if (!StillAsRead(read, what))
        return RefuseStale(transaction);
    std::optional<int64_t> folderId = target ? std::optional<int64_t>(target->id)
                                             : db.EnsureFolder(Utf8(fields.folder));
    if (!folderId ||
        !db.UpdatePreset(preset.id, *folderId, Utf8(fields.name), Utf8(fields.location)) ||
        !transaction.Commit())
        return WriteFailed(what);
    bool made = false;
    Folder* folder = TakeFolder(*folderId, fields.folder, &made);
    // A preset that changes folder goes to the end of its new one, as in the library.
    if (folder != preset.folder) {
        // The same preset object changes lists, so records that point to it stay valid.
        std::vector<Preset*>& from = preset.folder->presets;
        from.erase(std::find(from.begin(), from.end(), &preset));
        folder->presets.push_back(&preset);
        preset.folder = folder;
    }
    // The length was that of the old location. The comparison must come before SetTexts, which
    // replaces the location it looks at.
    if (LocationOf(preset) != fields.location)
        preset.lengthMs = 0;
    SetTexts(preset, fields.name, fields.location);
    preset.SetFolderName(folder->shown.constData());
    // Nobody after this tells the sinks of an edit made at the bar's Commit.
    TakeOtherChanges(true);
    return true;
}

bool PresetStore::MoveFolder(const QString& folder, size_t place) {
    problem.clear();
    const Folder* found = FolderNamed(folder);
    if (!found)
        return Fail(NoFolderMessage(folder));
    // The ordinal is used as the folder's index in `folders` when the model is changed below, so
    // the two must agree.
    const size_t from = found->ordinal;
    // A place past the end becomes the last one. The folder just found is in the list, so the
    // subtraction cannot go below zero.
    const size_t to = std::min(place, folders.size() - 1);
    if (from == to)
        return true;
    // A move is written as the whole order. Where another program changed the order, the
    // folder goes beside the neighbour it gets in the store's order, and every other folder
    // keeps its place as the other program left it.
    std::vector<int64_t> ids;
    ids.reserve(folders.size());
    for (const std::unique_ptr<Folder>& each : folders)
        ids.push_back(each->id);
    const int64_t moved = found->id;
    // With A, B, C, D and A going to 2, the others are B, C, D and the result is B, C, A, D: A
    // stands after C and before D. If the library now has D, C, B, A, placing A after C gives D,
    // C, A, B. An id of 0 means no neighbour.
    std::vector<int64_t> wanted = PlaceAmong(ids, moved, 0, 0, to);
    const int64_t after = to > 0 ? wanted[to - 1] : 0;
    const int64_t before = to + 1 < wanted.size() ? wanted[to + 1] : 0;
    const QString what = tr("The folder could not be moved: %1.");
    LibraryTransaction transaction(db);
    if (!transaction.Begun())
        return WriteFailed(what);
    if (!StillAsRead(AsRead(*this).With(*found), what))
        return RefuseStale(transaction);
    // Set by the StillAsRead call just above. The rows read here include folders another program
    // added and lack those it deleted, so the order written names the folders the library has now.
    if (othersWrote) {
        std::vector<FolderRow> rows;
        if (!db.ReadFolders(rows))
            return WriteFailed(what);
        ids.clear();
        for (const FolderRow& row : rows)
            ids.push_back(row.id);
        wanted = PlaceAmong(ids, moved, after, before, to);
    }
    if (!db.SetFolderOrder(wanted) || !transaction.Commit())
        return WriteFailed(what);
    // `to` is an index among the other folders, so it is right only once the moved one has been
    // taken out.
    std::unique_ptr<Folder> taken = std::move(folders[from]);
    folders.erase(folders.begin() + static_cast<std::ptrdiff_t>(from));
    folders.insert(folders.begin() + static_cast<std::ptrdiff_t>(to), std::move(taken));
    Refold();
    TakeOtherChanges(false);
    Notify(kStoreFoldersChanged, nullptr);
    return true;
}

bool PresetStore::MovePreset(PresetRecord* record, const QString& folder, size_t place) {
    problem.clear();
    Preset* preset = EntryOf(record);
    if (!preset)
        return Fail(tr("The preset is no longer in the library."));
    Folder* target = FolderNamed(folder);
    if (!target)
        return Fail(NoFolderMessage(folder));
    Folder* source = preset->folder;
    // Worked out on a copy: the folder's own list is replaced only after the commit, so a refusal
    // or a failure leaves the model as it was.
    std::vector<Preset*> into = target->presets;
    into.erase(std::remove(into.begin(), into.end(), preset), into.end());
    const size_t to = std::min(place, into.size());
    // `to` is a valid index here, because the target holds the preset and its list is one longer
    // than `into` was when `to` was cut to size.
    if (source == target && target->presets[to] == preset)
        return true;
    into.insert(into.begin() + static_cast<std::ptrdiff_t>(to), preset);
    // Moving P to place 1 among X, Y, Z gives X, P, Y, Z, so `after` is X and `before` is Y; 0
    // stands for no neighbour on that side.
    int64_t after = to > 0 ? into[to - 1]->id : 0;
    int64_t before = to + 1 < into.size() ? into[to + 1]->id : 0;
    // The folder's order as another program left it, when one wrote; else the store's, made
    // only when the library must number the folder again.
    std::vector<int64_t> ids;
    // Captures by reference, so it sees ids that are filled in later. Empty ids mean that nobody
    // else wrote, as PlaceAmong returns at least the moved preset.
    const auto order = [&ids, &into] {
        if (!ids.empty())
            return ids;
        std::vector<int64_t> all;
        all.reserve(into.size());
        for (const Preset* each : into)
            all.push_back(each->id);
        return all;
    };
    const QString what = tr("The preset could not be moved: %1.");
    LibraryTransaction transaction(db);
    if (!transaction.Begun())
        return WriteFailed(what);
    if (!StillAsRead(AsRead(*this).With(*preset).With(*target), what))
        return RefuseStale(transaction);
    // The folder as another program left it, with the preset beside the neighbour it has in
    // the store's order.
    if (othersWrote) {
        std::vector<int64_t> now;
        if (!db.ReadPresetIds(target->id, now))
            return WriteFailed(what);
        ids = PlaceAmong(std::move(now), preset->id, after, before, to);
        // PlaceAmong has put the preset in, so the find succeeds. Both neighbours are taken anew,
        // since in the library's order the one on the other side may be a different preset.
        const size_t at = static_cast<size_t>(std::find(ids.begin(), ids.end(), preset->id) - ids.begin());
        after = at > 0 ? ids[at - 1] : 0;
        before = at + 1 < ids.size() ? ids[at + 1] : 0;
    }
    // Only the preset's own row, as a rule; the folder it leaves keeps its order, since a gap
    // in its positions changes nothing.
    if (!db.PlacePreset(preset->id, target->id, after, before, order) ||
        !transaction.Commit())
        return WriteFailed(what);
    if (source != target) {
        std::vector<Preset*>& from = source->presets;
        from.erase(std::find(from.begin(), from.end(), preset));
        preset->folder = target;
        preset->SetFolderName(target->shown.constData());
    }
    // `into` is emptied here, so `order`, which reads it, must not be called after this.
    target->presets = std::move(into);
    // The location keys count a folder's presets without regard to order, so a move within one
    // folder leaves them fresh.
    if (source != target)
        ++presetChanges;
    TakeOtherChanges(false);
    Notify(kStoreFoldersChanged, nullptr);
    return true;
}

// Holds the texts and the place, not the record, so it can still be given to RestorePreset once
// the preset is deleted.
std::optional<PresetStore::PresetCopy> PresetStore::CopyOfPreset(const PresetRecord* record) const {
    const Preset* preset = EntryOf(record);
    if (!preset)
        return std::nullopt;
    return PresetCopy{NameOf(*preset), LocationOf(*preset), static_cast<size_t>(PlaceOfPreset(record)),
                      LengthOf(*preset)};
}

std::optional<QString> PresetStore::NameOfPreset(const PresetRecord* record) const {
    const Preset* preset = EntryOf(record);
    if (!preset)
        return std::nullopt;
    return NameOf(*preset);
}

std::optional<PresetStore::FolderCopy> PresetStore::CopyOfFolder(const QString& folder) const {
    const Folder* found = FolderNamed(folder);
    if (!found)
        return std::nullopt;
    // The presets are copied in the folder's order, which is the order RestoreFolder adds them in
    // again.
    FolderCopy copy{found->name, found->ordinal, {}};
    copy.presets.reserve(found->presets.size());
    for (size_t i = 0; i < found->presets.size(); ++i)
        copy.presets.push_back({NameOf(*found->presets[i]), LocationOf(*found->presets[i]), i,
                                LengthOf(*found->presets[i])});
    return copy;
}

// The presets come back as new records, the ones deleted stay gone. `records` may be null, else
// the new ones are appended in the order of the copy, so a caller can match old to new.
bool PresetStore::RestoreFolder(const FolderCopy& copy, std::vector<PresetRecord*>* records) {
    problem.clear();
    // The name was the library's: only another folder that took it since stands in the way.
    // One the bar cannot give back is shown under a name of the store's, as at opening.
    if (const Folder* taken = FolderNamed(copy.name))
        return Fail(tr("There is a folder named \"%1\" already.").arg(taken->name));
    const QString what = tr("The folder could not be put back: %1.");
    LibraryTransaction transaction(db);
    if (!transaction.Begun())
        return WriteFailed(what);
    if (!StillAsRead(AsRead(*this).Free(copy.name), what))
        return RefuseStale(transaction);
    bool created = false;
    std::optional<int64_t> id = db.EnsureFolder(Utf8(copy.name), &created);
    // An id without `created` belongs to a folder that was there already. Its presets must not be
    // mixed with these, so the loop is skipped and the refusal below names the clash.
    bool written = id && created;
    std::vector<int64_t> presetIds;
    for (size_t i = 0; written && i < copy.presets.size(); ++i) {
        std::optional<int64_t> presetId = db.AddPreset(*id, Utf8(copy.presets[i].name),
                                                       Utf8(copy.presets[i].location),
                                                       copy.presets[i].lengthMs);
        written = presetId.has_value();
        if (written)
            presetIds.push_back(*presetId);
    }
    // Back between the folders it stood between, in the order as the library has it now.
    const size_t place = std::min(copy.place, folders.size());
    // Putting B back at place 1 among A and C makes `after` A and `before` C. At either end of the
    // list the missing neighbour is 0.
    const int64_t after = place > 0 ? folders[place - 1]->id : 0;
    const int64_t before = place < folders.size() ? folders[place]->id : 0;
    std::vector<int64_t> order;
    // Read after EnsureFolder, so the rows hold the new folder already. PlaceAmong takes it out
    // before putting it in its place, and it is not listed twice.
    if (written && othersWrote) {
        std::vector<FolderRow> rows;
        written = db.ReadFolders(rows);
        for (const FolderRow& row : rows)
            order.push_back(row.id);
    } else {
        for (const std::unique_ptr<Folder>& each : folders)
            order.push_back(each->id);
    }
    // The && also keeps *id from being read when there is no id.
    written = written && db.SetFolderOrder(PlaceAmong(std::move(order), *id, after, before, place));
    if (!written || !transaction.Commit()) {
        if (id && !created)
            Fail(tr("There is a folder named \"%1\" already.").arg(copy.name));
        else
            WriteFailed(what);
        return false;
    }
    auto made = std::make_unique<Folder>(Folder{*id, copy.name, QByteArray(), 0, {}, nullptr});
    Folder* folder = made.get();
    folders.insert(folders.begin() + static_cast<std::ptrdiff_t>(place), std::move(made));
    // Comes before the presets are made: until now the new folder has an empty shown name and
    // ordinal 0, and the folders after it still have their ordinals from before the insert.
    Refold();
    for (size_t i = 0; i < presetIds.size(); ++i) {
        Preset* preset = NewPreset(*folder, presetIds[i], copy.presets[i].name, copy.presets[i].location);
        preset->lengthMs = copy.presets[i].lengthMs.value_or(0);
        if (records)
            records->push_back(preset);
    }
    TakeOtherChanges(false);
    Notify(kStoreFoldersChanged, nullptr);
    return true;
}

// Returns nullptr with the reason in `problem` when the preset was not put back, and also when it
// went in but is no longer in the store after the notice.
PresetRecord* PresetStore::RestorePreset(const QString& folder, const PresetCopy& copy) {
    problem.clear();
    Folder* target = FolderNamed(folder);
    if (!target) {
        Fail(NoFolderMessage(folder));
        return nullptr;
    }
    // The texts were the library's, whole, so they go back as they were, however long.
    const QString what = tr("The preset could not be put back: %1.");
    LibraryTransaction transaction(db);
    if (!transaction.Begun()) {
        WriteFailed(what);
        return nullptr;
    }
    if (!StillAsRead(AsRead(*this).With(*target), what)) {
        RefuseStale(transaction);
        return nullptr;
    }
    // Always a new row: an id the deleted preset had may be another program's preset now.
    std::optional<int64_t> id =
        db.AddPreset(target->id, Utf8(copy.name), Utf8(copy.location), copy.lengthMs);
    // A place beyond the present end, as after other presets were deleted, becomes the end.
    const size_t place = std::min(copy.place, target->presets.size());
    const int64_t after = place > 0 ? target->presets[place - 1]->id : 0;
    const int64_t before = place < target->presets.size() ? target->presets[place]->id : 0;
    // The folder's order is written again: over the presets it holds now, whoever put them
    // there, never over ids the store read before.
    std::vector<int64_t> ids;
    bool written = id.has_value();
    // The ids read here include the row just added; PlaceAmong removes it first, as it does for a
    // folder put back.
    if (written && othersWrote) {
        written = db.ReadPresetIds(target->id, ids);
    } else {
        for (const Preset* each : target->presets)
            ids.push_back(each->id);
    }
    if (!written ||
        !db.SetPresetOrder(target->id, PlaceAmong(std::move(ids), *id, after, before, place)) ||
        !transaction.Commit()) {
        WriteFailed(what);
        return nullptr;
    }
    Preset* preset = NewPreset(*target, *id, copy.name, copy.location);
    preset->lengthMs = copy.lengthMs.value_or(0);
    // NewPreset has put the preset last in the list. It is taken off there and inserted at its
    // place, so that the model has the order written above.
    target->presets.pop_back();
    target->presets.insert(target->presets.begin() + static_cast<std::ptrdiff_t>(place), preset);
    TakeOtherChanges(false);
    Notify(kStoreFoldersChanged, nullptr);
    return EntryOf(preset) ? preset : nullptr;
}

bool PresetStore::AddCopies(const QString& folder, const std::vector<PresetCopy>& copies,
                            const QString& what, std::vector<PresetRecord*>* records,
                            bool* made) {
    // `made` and `records` must not be null. `made` is settled before the write, since afterwards
    // the folder exists in either case, and it is set even when the add fails.
    problem.clear();
    *made = FolderNamed(folder) == nullptr;
    std::vector<Addition> additions;
    additions.reserve(copies.size());
    for (const PresetCopy& copy : copies)
        additions.push_back({copy.name, copy.location, false, copy.lengthMs});
    std::vector<Preset*> added;
    if (!AddMany(folder, additions, what, &added))
        return false;
    // Replaces what `records` held, where RestoreFolder appends.
    records->assign(added.begin(), added.end());
    Notify(kStoreFoldersChanged, nullptr);
    return true;
}

// Records no longer in the store are passed over. When none is left the call succeeds without a
// transaction or a notice.
bool PresetStore::RemoveRecords(const std::vector<PresetRecord*>& records) {
    problem.clear();
    std::vector<Preset*> gone;
    gone.reserve(records.size());
    for (PresetRecord* record : records)
        if (Preset* preset = EntryOf(record))
            gone.push_back(preset);
    if (gone.empty())
        return true;
    const QString what = tr("The presets could not be deleted: %1.");
    LibraryTransaction transaction(db);
    if (!transaction.Begun())
        return WriteFailed(what);
    // One AsRead lists all the presets, so a single one changed by another program refuses the
    // whole deletion.
    AsRead read(*this);
    for (const Preset* preset : gone)
        read.With(*preset);
    if (!StillAsRead(read, what))
        return RefuseStale(transaction);
    // A delete that fails returns before Commit, so the deletes before it are not kept, and the
    // model has not been touched yet.
    for (const Preset* preset : gone)
        if (!db.DeletePreset(preset->id))
            return WriteFailed(what);
    if (!transaction.Commit())
        return WriteFailed(what);
    for (Preset* preset : gone) {
        std::vector<Preset*>& list = preset->folder->presets;
        list.erase(std::find(list.begin(), list.end(), preset));
        Retire(preset);
    }
    TakeOtherChanges(false);
    Notify(kStoreFoldersChanged, nullptr);
    return true;
}

} // namespace refhost
