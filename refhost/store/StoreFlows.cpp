// SPDX-License-Identifier: MIT
// The flows that ask the user (scan, import, export, saving a place, deletes) and decide who
// is told of a problem: they show it themselves, the edits below them only name it.
#include "refhost/store/PresetStore.h"

#include <QCoreApplication>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <QWidget>

#include <algorithm>
#include <memory>
#include <optional>

#include <taglib/audioproperties.h>
#include <taglib/fileref.h>
#include <taglib/tag.h>

#include "refhost/HostText.h"
#include "refhost/PlaylistPlace.h"
#include "refhost/playlist/PlaylistFile.h"
#include "refhost/playlist/PlaylistImport.h"
#include "refhost/store/StoreCommands.h"
#include "refhost/store/StoreDialogs.h"
#include "refhost/store/StoreTexts.h"

namespace refhost {

using hosttext::CutToCodePage;
using hosttext::FromCodePage;
using hosttext::ToCodePage;
using namespace storetext;

namespace {

struct FileDetails {
    QString name;  // empty when the tags give none
    std::optional<int64_t> lengthMs;
};

// "Artist – Title" from the file's tags, the title alone without an artist, or no name when
// the file has no title (or no tags the library reads); and how long the file plays, when
// its headers say, so that an export of the folder writes it.
FileDetails DetailsOf(const QString& path) {
    FileDetails details;
    const QByteArray local = QFile::encodeName(path);
    TagLib::FileRef file(local.constData(), true, TagLib::AudioProperties::Fast);
    if (file.isNull())
        return details;
    if (const TagLib::AudioProperties* audio = file.audioProperties())
        if (audio->lengthInMilliseconds() > 0)
            details.lengthMs = audio->lengthInMilliseconds();
    if (!file.tag())
        return details;
    const QString title = QString::fromStdString(file.tag()->title().to8Bit(true)).trimmed();
    const QString artist = QString::fromStdString(file.tag()->artist().to8Bit(true)).trimmed();
    if (!title.isEmpty())
        details.name = artist.isEmpty() ? title : artist + QStringLiteral(" \u2013 ") + title;
    return details;
}

// Entries or files between two steps of a task's progress: often enough that the window
// answers, seldom enough to cost nothing. Tags are read from the disk, a file at a time.
constexpr size_t kStepEntries = 1024;
constexpr size_t kStepFiles = 64;

} // namespace

PresetStore::LongTask::LongTask(PresetStore& owner, TaskProgress* progress)
    : store(owner), before(owner.writeProgress) {
    ++store.longTasks;
    store.writeProgress = progress;
}

PresetStore::LongTask::~LongTask() {
    store.writeProgress = before;
    --store.longTasks;
}

std::vector<PresetStore::PresetCopy> PresetStore::Copies(const std::vector<Addition>& additions) {
    std::vector<PresetCopy> copies;
    copies.reserve(additions.size());
    for (const Addition& addition : additions)
        copies.push_back({addition.name, addition.location, copies.size(), addition.lengthMs});
    return copies;
}

int PresetStore::ScanDirectory(const QString& folder, const QString& directory, QWidget* parent,
                               bool subfolders) {
    static const QStringList media = {"*.mp3", "*.ogg", "*.oga", "*.opus", "*.flac", "*.wav",
                                      "*.m4a", "*.aac", "*.wma", "*.mp4", "*.m4v", "*.mkv",
                                      "*.webm", "*.avi", "*.mov", "*.mpg", "*.mpeg"};
    problem.clear();
    const QString folderName = CleanName(folder);
    QDir dir(directory);
    if (directory.isEmpty() || !dir.exists()) {
        Fail(tr("There is no directory \"%1\".").arg(directory));
        return -1;
    }
    if (!FolderNamed(folderName)) {
        const QString folderProblem = FolderNameProblem(folderName, std::nullopt);
        if (!folderProblem.isEmpty()) {
            Fail(folderProblem);
            return -1;
        }
    }
    QWidget* over = parent ? parent : defaultParent;
    std::unique_ptr<TaskProgress> task = dialogs.StartTask(over, tr("Scan Directory"));
    LongTask busy(*this, nullptr);
    task->Stage(QStringLiteral("finding"), tr("Looking for media files\u2026"));
    QFileInfoList files;
    if (subfolders) {
        QDirIterator found(directory, media, QDir::Files | QDir::Readable,
                           QDirIterator::Subdirectories | QDirIterator::FollowSymlinks);
        while (found.hasNext()) {
            files << QFileInfo(found.next());
            if (size_t(files.size()) % kStepEntries == 0 && !task->Step(files.size(), 0))
                return -1;
        }
        // By the path under the directory, so that each subfolder's files stay together.
        std::sort(files.begin(), files.end(), [&dir](const QFileInfo& a, const QFileInfo& b) {
            return dir.relativeFilePath(a.filePath()).compare(dir.relativeFilePath(b.filePath()),
                                                              Qt::CaseInsensitive) < 0;
        });
    } else {
        files = dir.entryInfoList(media, QDir::Files | QDir::Readable, QDir::Name | QDir::IgnoreCase);
    }
    if (!task->Step(files.size(), 0))
        return -1;
    task->Stage(QStringLiteral("reading"), tr("Reading the files' tags\u2026"));
    std::vector<Addition> rows;
    rows.reserve(size_t(files.size()));
    int shortened = 0;
    for (qsizetype i = 0; i < files.size(); ++i) {
        if (size_t(i) % kStepFiles == 0 && !task->Step(i, files.size()))
            return -1;
        const QFileInfo& file = files[i];
        // A file's name is not typed: one the list cannot show whole is cut, not refused.
        const FileDetails details = DetailsOf(file.absoluteFilePath());
        QString whole = CleanName(details.name);
        if (whole.isEmpty())
            whole = CleanName(file.completeBaseName());
        const QString name = CutToCodePage(whole, kPresetNameLimit);
        if (name != whole && !name.isEmpty())
            ++shortened;
        const QString location = file.absoluteFilePath();
        if (name.isEmpty() || ToCodePage(location).size() > kLocationLimit)
            continue;
        rows.push_back({name, location, false, details.lengthMs});
    }
    task->Stage(QStringLiteral("checking"), tr("Looking for files the folder holds already\u2026"));
    QStringList duplicates;
    // The library may have been read again while the files were looked for.
    const QSet<QString> held = LocationKeys(FolderNamed(folderName));
    for (size_t i = 0; i < rows.size(); ++i) {
        if (i % kStepEntries == 0 && !task->Step(int64_t(i), int64_t(rows.size())))
            return -1;
        rows[i].duplicate = held.contains(LocationKey(rows[i].location));
        if (rows[i].duplicate)
            duplicates << rows[i].name;
    }
    // A rescan finds every file it added before: asked once, for all of them.
    task->Hide();
    if (SettleDuplicates(over, folderName, duplicates, rows) == DuplicateChoice::Cancel)
        return -1;
    // Nothing new after the user skipped what the folder holds: nothing to write or tell.
    if (rows.empty() && !duplicates.isEmpty())
        return 0;
    // One write for the whole directory: each insert on its own waits for the disk, and a
    // scan that fails halfway leaves nothing behind.
    // Through the history, so that Undo takes the whole scan back.
    task->Stage(QStringLiteral("writing"), tr("Writing the presets\u2026"));
    auto* command = new AddPresetsCommand(history->Context(), folderName, Copies(rows),
                                          tr("The directory could not be added to the folder: %1."));
    command->setText(tr("Scan Directory"));
    bool pushed = false;
    {
        LongTask writing(*this, task.get());
        pushed = history->Push(command);
    }
    if (!pushed)
        return -1;
    task.reset();
    if (shortened > 0)
        dialogs.ShowNotice(over,
                           tr("%n name(s) shortened to %1 bytes in the current character set (%2).",
                              nullptr, shortened)
                               .arg(kPresetNameLimit)
                               .arg(CodePageNote()));
    return static_cast<int>(rows.size());
}

int PresetStore::ScanFolder(QWidget* parent, const char* shownName, QString* folder) {
    QWidget* over = parent ? parent : defaultParent;
    const Folder* found = FolderOfShown(shownName);
    if (!found) {
        dialogs.ShowError(over, NoFolderMessage(FromCodePage(shownName)));
        return -1;
    }
    const QString name = found->name;
    if (folder)
        *folder = name;
    QString directory;
    // An Artist/Album collection keeps its files in subfolders: looked into unless the user
    // says otherwise.
    bool subfolders = true;
    if (!dialogs.AskScanDirectory(over, name, directory, subfolders))
        return -1;
    const int added = ScanDirectory(name, directory, over, subfolders);
    // A scan the user cancelled at the question about duplicates leaves no problem.
    if (added < 0 && !problem.isEmpty())
        dialogs.ShowError(over, problem);
    return added;
}

bool PresetStore::Export(QWidget* parent, const QString& baseName,
                         const std::vector<PresetRecord*>& records) {
    QString path;
    PlaylistFormat format = PlaylistFormat::M3u8;
    if (!dialogs.AskExportFile(parent, baseName, path, format) || path.isEmpty())
        return false;
    std::vector<PlaylistEntry> playlist;
    playlist.reserve(records.size());
    for (PresetRecord* record : records)
        if (const Preset* preset = EntryOf(record))
            playlist.push_back({NameOf(*preset), LocationOf(*preset), LengthOf(*preset)});
    std::unique_ptr<TaskProgress> task = dialogs.StartTask(parent, tr("Export Playlist"));
    LongTask busy(*this, nullptr);
    task->Stage(QStringLiteral("writing"), tr("Writing the playlist\u2026"));
    QString error;
    const bool written = WritePlaylist(path, format, playlist, libraryDirectory, &error,
                                       [&task](int64_t done, int64_t total) {
                                           return task->Step(done, total);
                                       });
    if (task->Cancelled())
        return false;
    task.reset();
    if (!written) {
        dialogs.ShowError(parent, tr("The playlist could not be written: %1").arg(error));
        return false;
    }
    return true;
}

DuplicateChoice PresetStore::SettleDuplicates(QWidget* parent, const QString& folder,
                                              const QStringList& duplicates,
                                              std::vector<Addition>& additions) {
    if (duplicates.isEmpty())
        return DuplicateChoice::AddAnyway;
    const DuplicateChoice choice = AskAboutDuplicates(parent, folder, duplicates);
    if (choice == DuplicateChoice::Skip)
        additions.erase(std::remove_if(additions.begin(), additions.end(),
                                       [](const Addition& each) { return each.duplicate; }),
                        additions.end());
    return choice;
}

DuplicateChoice PresetStore::AskAboutDuplicates(QWidget* parent, const QString& folder,
                                                const QStringList& names) {
    const Folder* found = FolderNamed(folder);
    return dialogs.AskDuplicates(parent, found ? found->name : folder,
                                 names.mid(0, kDuplicatesNamed), static_cast<int>(names.size()));
}

std::optional<std::vector<PresetStore::Addition>>
PresetStore::ImportAdditions(const PlaylistImport& read, const Folder* target,
                             QStringList& duplicates, QStringList& notes,
                             TaskProgress& progress) const {
    std::vector<Addition> entries;
    entries.reserve(read.entries.size());
    QSet<QString> held = LocationKeys(target);
    int tooLong = 0;
    int shortened = 0;
    for (size_t i = 0; i < read.entries.size(); ++i) {
        if (i % kStepEntries == 0 && !progress.Step(int64_t(i), int64_t(read.entries.size())))
            return std::nullopt;
        const ImportedEntry& imported = read.entries[i];
        const QString location = StoredLocation(imported, libraryDirectory);
        if (location.isEmpty())
            continue;
        if (ToCodePage(location).size() > kLocationLimit) {
            ++tooLong;
            continue;
        }
        // Nobody typed these titles: one too long for the list is cut, not refused.
        QString name = CleanName(imported.title);
        if (name.isEmpty())
            name = CleanName(NameFromLocation(location));
        if (name.isEmpty())
            name = CleanName(location);
        const QString whole = name;
        name = CutToCodePage(name, kPresetNameLimit);
        if (name.isEmpty())
            continue;
        if (name != whole)
            ++shortened;
        const QString key = LocationKey(location);
        // The same location twice in the playlist is a duplicate of the first one too.
        const bool duplicate = held.contains(key);
        held.insert(key);
        if (duplicate)
            duplicates << name;
        entries.push_back({name, location, duplicate, imported.lengthMs});
    }
    if (tooLong > 0)
        notes << QCoreApplication::translate(
                     "PresetStore",
                     "%n entry(s) left out: the location is longer than %1 bytes in the current "
                     "character set (%2).",
                     nullptr, tooLong)
                     .arg(kLocationLimit)
                     .arg(CodePageNote());
    if (shortened > 0)
        notes << QCoreApplication::translate(
                     "PresetStore",
                     "%n name(s) shortened to %1 bytes in the current character set (%2).",
                     nullptr, shortened)
                     .arg(kPresetNameLimit)
                     .arg(CodePageNote());
    return entries;
}

int PresetStore::NothingImported(QWidget* over, const QString& path, bool heldAlready,
                                 const QStringList& notes) {
    QString message =
        !heldAlready
            ? QCoreApplication::translate("PresetStore",
                                          "The playlist %1 holds nothing that can be imported.")
                  .arg(QDir::toNativeSeparators(path))
            : QCoreApplication::translate("PresetStore", "Nothing new was imported from %1.")
                  .arg(QDir::toNativeSeparators(path));
    for (const QString& note : notes)
        message += QLatin1Char('\n') + note;
    if (heldAlready) {
        dialogs.ShowNotice(over, message);
        return 0;
    }
    Fail(message);
    dialogs.ShowError(over, message);
    return -1;
}

int PresetStore::ImportPlaylist(QWidget* parent, const QString& path, const QString& folder) {
    problem.clear();
    QWidget* over = parent ? parent : defaultParent;
    const QString folderName = CleanName(folder);
    const Folder* target = FolderNamed(folderName);
    if (!target) {
        const QString folderProblem = FolderNameProblem(folderName, std::nullopt);
        if (!folderProblem.isEmpty()) {
            Fail(folderProblem);
            dialogs.ShowError(over, problem);
            return -1;
        }
    }
    std::unique_ptr<TaskProgress> task =
        dialogs.StartTask(over, QCoreApplication::translate("PresetStore", "Import Playlist"));
    LongTask busy(*this, nullptr);
    task->Stage(QStringLiteral("reading"),
                QCoreApplication::translate("PresetStore", "Reading the playlist\u2026"));
    PlaylistImport read = ReadPlaylist(path, [&task](int64_t done, int64_t total) {
        return task->Step(done, total);
    });
    if (read.cancelled)
        return -1;
    if (!read.Ok()) {
        task.reset();
        Fail(QCoreApplication::translate("PresetStore", "The playlist %1 could not be imported: %2")
                 .arg(QDir::toNativeSeparators(path), read.error));
        dialogs.ShowError(over, problem);
        return -1;
    }
    task->Stage(QStringLiteral("checking"),
                QCoreApplication::translate("PresetStore",
                                            "Looking for presets the folder holds already\u2026"));
    QStringList notes = read.notes;
    QStringList duplicates;
    // The folder looked for again: the window answered while the playlist was read.
    std::optional<std::vector<Addition>> additions =
        ImportAdditions(read, FolderNamed(folderName), duplicates, notes, *task);
    if (!additions)
        return -1;
    // What was read is let go before the library is written.
    read = PlaylistImport();
    std::vector<Addition>& entries = *additions;
    task->Hide();
    switch (SettleDuplicates(over, folderName, duplicates, entries)) {
    case DuplicateChoice::Cancel:
        return -1;
    case DuplicateChoice::Skip:
        notes << QCoreApplication::translate("PresetStore",
                                             "%n preset(s) the folder holds already left out.",
                                             nullptr, int(duplicates.size()));
        break;
    case DuplicateChoice::AddAnyway:
        break;
    }
    // Nothing new: a new folder is not made empty, and what was left out is told.
    if (entries.empty()) {
        task.reset();
        return NothingImported(over, path, !duplicates.isEmpty(), notes);
    }
    // The folder and every entry go in together or not at all.
    task->Stage(QStringLiteral("writing"),
                QCoreApplication::translate("PresetStore", "Writing the presets\u2026"));
    auto* command = new AddPresetsCommand(history->Context(), folderName, Copies(entries),
                                          tr("The playlist could not be imported into the library: %1."));
    command->setText(tr("Import Playlist"));
    // The command holds the presets now: a million of them are not kept twice over the write.
    const int added = int(entries.size());
    std::vector<Addition>().swap(entries);
    bool pushed = false;
    {
        LongTask writing(*this, task.get());
        pushed = history->Push(command);
    }
    const bool stopped = task->Cancelled();
    task.reset();
    if (!pushed) {
        if (!stopped)
            dialogs.ShowError(over, problem);
        return -1;
    }
    const Folder* into = FolderNamed(folderName);
    if (!notes.isEmpty()) {
        QString message =
            QCoreApplication::translate("PresetStore", "%n preset(s) imported into \"%1\".",
                                        nullptr, added)
                .arg(into->name);
        for (const QString& note : notes)
            message += QLatin1Char('\n') + note;
        dialogs.ShowNotice(over, message);
    }
    return added;
}

int PresetStore::ImportPlaylist(QWidget* parent, QString* folder) {
    QWidget* over = parent ? parent : defaultParent;
    QString path;
    if (!dialogs.AskImportFile(over, path) || path.isEmpty())
        return -1;
    return ImportPlaylistFile(over, path, folder);
}

int PresetStore::ImportPlaylistFile(QWidget* parent, const QString& path, QString* folder) {
    QWidget* over = parent ? parent : defaultParent;
    // A playlist usually becomes a folder of its own name.
    QString name = CleanName(QFileInfo(path).completeBaseName());
    // Asked again with what the user typed until the name is one the store takes.
    for (;;) {
        if (!dialogs.AskImportFolder(over, name, FolderNames()))
            return -1;
        name = CleanName(name);
        if (FolderNamed(name))
            break;
        const QString folderProblem = FolderNameProblem(name, std::nullopt);
        if (folderProblem.isEmpty())
            break;
        dialogs.ShowError(over, folderProblem);
    }
    if (folder)
        *folder = FolderNamed(name) ? FolderNamed(name)->name : name;
    return ImportPlaylist(over, path, name);
}

HRESULT32 PresetStore::AskAndAdd(QWidget* parent, PresetFields& fields, HRESULT32 cancelled,
                                 bool place) {
    // Asked until the library takes the preset or the user gives up; what the user typed is
    // in the dialog each time it comes back.
    for (bool again = false;; again = true) {
        if (!dialogs.AskPreset(parent, true, fields, FolderNames()))
            return again ? KQ_E_FAIL : cancelled;
        QString name = fields.name;
        if (name.trimmed().isEmpty())
            name = QFileInfo(fields.location).completeBaseName();
        if (Preset* earlier = place ? PlaceOfClip(fields.folder, fields.location) : nullptr) {
            const PlaceChoice choice =
                dialogs.AskSavedPlace(parent, earlier->folder->name, NameOf(*earlier));
            if (choice == PlaceChoice::Skip)
                return KQ_OK;
            if (choice == PlaceChoice::Cancel)
                continue;
            if (choice == PlaceChoice::Replace)
                return ReplacePlace(parent, *earlier, fields.location) ? KQ_OK : KQ_E_FAIL;
        } else if (!place && HoldsLocation(fields.folder, fields.location)) {
            // Skipping a preset the folder holds adds nothing; cancelling goes back to the dialog.
            const DuplicateChoice choice =
                AskAboutDuplicates(parent, fields.folder, {CleanName(name)});
            if (choice == DuplicateChoice::Skip)
                return KQ_OK;
            if (choice == DuplicateChoice::Cancel)
                continue;
        }
        if (AddThroughHistory(fields.folder, name, fields.location, place))
            return KQ_OK;
        dialogs.ShowError(parent, problem);
    }
}

PresetRecord* PresetStore::AddThroughHistory(const QString& folder, const QString& name,
                                             const QString& location, bool place) {
    // So that Undo takes the preset away again, with a folder it made.
    auto* command = new AddPresetCommand(history->Context(), folder, name, location);
    command->setText(place ? tr("Save Place") : tr("Add Preset"));
    if (!history->Push(command))
        return nullptr;
    return command->Added();
}

PresetStore::Preset* PresetStore::PlaceOfClip(const QString& folderName, const QString& location) const {
    const Folder* folder = FolderNamed(CleanName(folderName));
    if (!folder)
        return nullptr;
    const QString clip = LocationKey(SplitPlace(location.trimmed()).location);
    for (Preset* preset : folder->presets)
        if (LocationKey(SplitPlace(LocationOf(*preset)).location) == clip)
            return preset;
    return nullptr;
}

// The edit of an undo command: checked as the dialogs check it, then one transaction.
bool PresetStore::ChangePreset(PresetRecord* record, const PresetFields& fields, bool tell) {
    problem.clear();
    Preset* preset = EntryOf(record);
    if (!preset)
        return Fail(tr("The preset is no longer in the library."));
    const QString editProblem = EditProblem(fields);
    if (!editProblem.isEmpty())
        return Fail(editProblem);
    if (!WriteEdit(*preset, fields, NameOf(*preset), LocationOf(*preset)))
        return false;
    if (tell)
        Notify(kStoreFoldersChanged, nullptr);
    return true;
}

bool PresetStore::ReplacePlace(QWidget* parent, Preset& preset, const QString& location) {
    problem.clear();
    const PresetFields fields{NameOf(preset), preset.folder->name, location};
    const QString editProblem = EditProblem(fields);
    if (!editProblem.isEmpty()) {
        Fail(editProblem);
        dialogs.ShowError(parent, problem);
        return false;
    }
    auto* command = new EditPresetCommand(history->Context(), &preset,
                                          {NameOf(preset), preset.folder->name, LocationOf(preset)},
                                          fields);
    command->setText(tr("Replace Saved Place"));
    if (!history->Push(command)) {
        dialogs.ShowError(parent, problem);
        return false;
    }
    return true;
}

HRESULT32 PresetStore::SavePlace(QWidget* parent, IPlayer* player, const QString& folder,
                                 bool ask, const std::function<int64_t()>& position) {
    PresetFields fields;
    fields.folder = folder;
    if (ReadClip(player, fields) || fields.location.isEmpty()) {
        // Nothing opened since start-up (or since the clip was closed) is not a clip of
        // its own that refuses to be saved.
        dialogs.ShowError(parent, fields.location.isEmpty() && fields.name.isEmpty()
                                      ? tr("Nothing is playing, so there is no place to save.")
                                      : tr("This clip cannot be saved as a place."));
        return KQ_E_FAIL;
    }
    // The clip may be a place being played: the place saved is where it stands now, whatever
    // its location holds ('#' in a file's name among them).
    const QString clip = SplitPlace(fields.location).location;
    fields.location = JoinPlace(clip, position ? std::optional<int64_t>(position()) : std::nullopt);
    if (fields.name.isEmpty())
        fields.name = QFileInfo(clip).completeBaseName();
    // Nobody typed the clip's title: one too long for the list is cut, not refused.
    fields.name = CutToCodePage(fields.name, kPresetNameLimit);
    if (!ask) {
        if (Preset* earlier = PlaceOfClip(fields.folder, fields.location)) {
            switch (dialogs.AskSavedPlace(parent, earlier->folder->name, NameOf(*earlier))) {
            case PlaceChoice::Replace:
                return ReplacePlace(parent, *earlier, fields.location) ? KQ_OK : KQ_E_FAIL;
            case PlaceChoice::AddAnyway:
                break;
            case PlaceChoice::Skip:
            case PlaceChoice::Cancel:
                return KQ_OK;
            }
        }
        if (AddThroughHistory(fields.folder, fields.name, fields.location, true))
            return KQ_OK;
        dialogs.ShowError(parent, problem);
        return KQ_E_FAIL;
    }
    return AskAndAdd(parent, fields, 1, true);
}

// The same questions whether the bar or the organize dialog deletes.
QString PresetStore::FolderDeleteQuestion(const Folder& folder) const {
    const size_t count = folder.presets.size();
    return count == 0 ? tr("Delete the folder \"%1\"?").arg(folder.name)
                      : tr("Delete the folder \"%1\" and its %n preset(s)?", nullptr,
                           static_cast<int>(count))
                            .arg(folder.name);
}

QString PresetStore::PresetDeleteQuestion(const Preset& preset) const {
    return tr("Delete the preset \"%1\"?").arg(NameOf(preset));
}

bool PresetStore::ConfirmFolderDelete(QWidget* parent, const QString& folder) {
    const Folder* found = FolderNamed(folder);
    return found && dialogs.ConfirmDelete(parent ? parent : defaultParent, FolderDeleteQuestion(*found));
}

bool PresetStore::ConfirmPresetDelete(QWidget* parent, const PresetRecord* record) {
    const Preset* preset = EntryOf(record);
    return preset && dialogs.ConfirmDelete(parent ? parent : defaultParent, PresetDeleteQuestion(*preset));
}

bool PresetStore::ConfirmPresetsDelete(QWidget* parent, int count) {
    return dialogs.ConfirmDelete(parent ? parent : defaultParent,
                                 tr("Delete the %n selected preset(s)?", nullptr, count));
}

} // namespace refhost
