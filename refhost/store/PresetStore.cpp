#include "refhost/store/PresetStore.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QSet>
#include <QTimer>
#include <QWidget>

#include <algorithm>
#include <cstring>

#include "host/toolkit/CKQWindow.h"
#include "platform/kernel/kqkernel.h"
#include "refhost/HostText.h"
#include "refhost/library/LibraryTransaction.h"
#include "refhost/playlist/Location.h"
#include "refhost/playlist/PlaylistFile.h"
#include "refhost/playlist/PlaylistImport.h"
#include "refhost/PlaylistPlace.h"
#include "refhost/store/StoreDialogs.h"

namespace refhost {

using hosttext::CutBytes;
using hosttext::CutToCodePage;
using hosttext::FoldCase;
using hosttext::FromCodePage;
using hosttext::FromUtf8;
using hosttext::ToCodePage;
using hosttext::Utf8;

namespace {

const char* const kCurrentFolderKey = "current_folder";

// Texts that come from outside the host (a clip's title, a path) are trimmed and kept to
// one line before they become names.
QString CleanName(const QString& text) { return text.simplified(); }

QString ClipText(IClipText* text) {
    if (!text)
        return QString();
    QString value = FromCodePage(text->GetText());
    text->Release();
    return value;
}

// The title and source of the clip the player stands on, into the fields. Whether the clip
// may not be saved as a place, as when there is none.
bool ReadClip(IPlayer* player, PresetFields& fields) {
    ICurrentClip* clip = player ? player->GetCurrentClip() : nullptr;
    if (!clip)
        return true;
    clip->AddRef();
    const bool blocked = clip->IsSaveBlocked() != 0;
    fields.name = CleanName(ClipText(clip->GetTitle()));
    fields.location = ClipText(clip->GetSource()).trimmed();
    clip->Release();
    return blocked;
}

// A name as a message quotes it: whole when short, its start when it is very long.
QString Quoted(const QString& name) {
    constexpr int kQuoted = 60;
    return name.size() <= kQuoted ? name : name.left(kQuoted) + QChar(0x2026);
}

QString NumberSuffix(int n) { return QStringLiteral(" (%1)").arg(n); }

QString NoFolderMessage(const QString& name) {
    return PresetStore::tr("There is no folder named \"%1\" in the library.").arg(Quoted(name));
}

// How many duplicates a question names before it only counts the rest.
constexpr int kDuplicatesNamed = 10;

// A file's name as the preset's name when nothing better is known: its base name, or the
// address itself.
QString NameFromLocation(const QString& location) {
    const QString plain = SplitPlace(location).location;
    if (IsAddress(plain))
        return plain;
    return QFileInfo(LocalPath(plain)).completeBaseName();
}

// Said in brackets after "the current character set".
QString CodePageNote() { return PresetStore::tr("code page %1").arg(GetACP()); }

// A cursor is one more than the place of the next record to look at: its folder's place in
// the display order in the upper half, the record's place in that folder in the lower. The
// folders' records follow each other in display order, so that order is the enumeration's.
constexpr unsigned kCursorShift = 32;
static_assert(sizeof(PresetCursor) * 8 >= 2 * kCursorShift, "a cursor holds a folder and a place");
PresetCursor CursorAt(size_t folder, size_t place) {
    return ((static_cast<PresetCursor>(folder) << kCursorShift) | static_cast<PresetCursor>(place)) + 1;
}

} // namespace

PresetStore::PresetStore(PresetDatabase& database, StoreDialogs& storeDialogs)
    : db(database), dialogs(storeDialogs) {
    for (const char* name : {"Music", "Talk", "News"})
        categories.AddTail(new ByteString(name));
    ShortenLongFolderNames();
    Load();
    if (std::optional<std::string> saved = db.GetValue(kCurrentFolderKey))
        if (const Folder* folder = FolderNamed(FromUtf8(*saved)))
            currentFolderId = folder->id;
    ShowCurrentFolder();
}

PresetStore::~PresetStore() {
    // A pick not written yet goes in now; there is nobody left to tell when it cannot.
    if (currentFolderUnsaved)
        WriteCurrentFolder();
    for (const std::unique_ptr<Folder>& folder : folders)
        for (Preset* preset : folder->presets)
            delete preset;
    FreeRetired();
    for (ListPosition pos = categories.GetHeadPosition(); pos;)
        delete reinterpret_cast<ByteString*>(categories.GetNext(pos));
    categories.RemoveAll();
}

HRESULT32 PresetStore::QueryInterface(const KQIID& id, void** out) {
    return AnswerQuery(id, out, {{&IUnknown::iid, this}, {&IPresetStore::iid, this}});
}

// ---- The library as the host sees it ------------------------------------------------------

// Every folder's shown name. A name the code page holds whole and the bar can give back whole
// is its own shown name; the first of those wins when the bar's comparison cannot tell two
// apart. Any other folder is shown its code-page form, cut to the limit, or with a number
// when that form is taken, so that a name from another language setting, whose characters
// this code page lacks, is not mistaken for another folder.
std::vector<QByteArray> PresetStore::ShownNames(const std::vector<const QString*>& names) {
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

void PresetStore::ShortenLongFolderNames() {
    std::vector<FolderRow> rows;
    if (!db.ReadFolders(rows))
        return;
    // The names that stay, as the library and as the bar compare them.
    QSet<QString> names;
    QSet<QByteArray> forms;
    std::vector<const FolderRow*> longOnes;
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
        QString candidate = CutToCodePage(name, kFolderNameLimit).trimmed();
        for (int n = 2; candidate.isEmpty() || names.contains(FoldCase(candidate)) ||
                        forms.contains(FoldCase(ToCodePage(candidate)));
             ++n) {
            const QString suffix = NumberSuffix(n);
            candidate = CutToCodePage(name, kFolderNameLimit - static_cast<int>(suffix.size())).trimmed() + suffix;
        }
        names.insert(FoldCase(candidate));
        forms.insert(FoldCase(ToCodePage(candidate)));
        changes.emplace_back(row->id, candidate);
        renames.push_back({name, candidate, false});
    }
    // All of them or none, together with the current folder when it is one of them.
    std::optional<std::string> current = db.GetValue(kCurrentFolderKey);
    LibraryTransaction transaction(db);
    bool written = transaction.Begun();
    for (size_t i = 0; written && i < changes.size(); ++i) {
        written = db.RenameFolder(changes[i].first, Utf8(changes[i].second));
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
        message += QLatin1Char('\n') + tr("\"%1\" is now \"%2\"").arg(Quoted(rename.from), shownTo);
    }
    if (!allWritten)
        message += QLatin1Char('\n') +
                   tr("The library could not be changed (%1), so the names are shortened only in "
                      "the bar.")
                       .arg(renameProblem.isEmpty() ? tr("it did not take the change") : renameProblem);
    return message;
}

void PresetStore::Load() {
    std::vector<FolderRow> folderRows;
    if (!db.ReadFolders(folderRows))
        return;
    for (const FolderRow& row : folderRows)
        folders.push_back(std::make_unique<Folder>(Folder{row.id, FromUtf8(row.name), QByteArray(), 0, {}}));
    Refold();
    // The rows are taken one at a time, so the library is never held twice.
    Folder* folder = nullptr;
    const bool read = db.ReadPresets([&](const PresetRow& row) {
        if (!folder || folder->id != row.folderId)
            folder = FolderById(row.folderId);
        if (folder)
            NewPreset(*folder, row.id, row.name, row.location);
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

void PresetStore::Refold() {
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
    ShowCurrentFolder();
}

PresetStore::Folder* PresetStore::TakeFolder(int64_t id, const QString& name, bool* added) {
    *added = false;
    if (Folder* known = FolderById(id))
        return known;
    folders.push_back(std::make_unique<Folder>(Folder{id, name, QByteArray(), 0, {}}));
    *added = true;
    Refold();
    return folders.back().get();
}

void PresetStore::SetTexts(Preset& preset, const QString& name, const QString& location) {
    preset.SetName(ToCodePage(name).constData());
    preset.SetLocation(ToCodePage(location).constData());
    // Most texts come back whole from the code page; only the others are kept a second time.
    if (FromCodePage(preset.name.c_str()) == name && FromCodePage(preset.location.c_str()) == location)
        preset.exact.reset();
    else
        preset.exact = std::make_unique<Preset::Texts>(Preset::Texts{name, location});
}

QString PresetStore::NameOf(const Preset& preset) {
    return preset.exact ? preset.exact->name : FromCodePage(preset.name.c_str());
}

QString PresetStore::LocationOf(const Preset& preset) {
    return preset.exact ? preset.exact->location : FromCodePage(preset.location.c_str());
}

PresetStore::Preset* PresetStore::NewPreset(Folder& folder, int64_t id, const QString& name,
                                            const QString& location) {
    auto* preset = new Preset;
    preset->id = id;
    preset->folder = &folder;
    SetTexts(*preset, name, location);
    preset->SetFolderName(folder.shown.constData());
    folder.presets.push_back(preset);
    presets.insert(preset);
    return preset;
}

namespace {
// Every code page keeps the 7-bit range as it is, so such UTF-8 is its own code-page form.
bool IsAscii(const char* text) {
    for (; *text; ++text)
        if (static_cast<unsigned char>(*text) >= 0x80)
            return false;
    return true;
}
} // namespace

// The library's UTF-8 rows, most of them plain ASCII, which need no conversion either way.
PresetStore::Preset* PresetStore::NewPreset(Folder& folder, int64_t id, const std::string& name,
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
    return preset;
}

// The record stays readable until the sinks have heard that its preset went.
void PresetStore::Retire(Preset* preset) {
    if (preset == pendingEdit)
        pendingEdit = nullptr;
    presets.erase(preset);
    preset->folder = nullptr;
    retired.push_back(preset);
}

void PresetStore::FreeRetired() {
    for (PresetRecord* record : retired)
        delete record;
    retired.clear();
}

void PresetStore::Notify(int32_t code, PresetRecord* record) {
    ++notifyDepth;
    std::vector<IPresetStoreSink*> snapshot = sinks;  // a sink may unregister while called
    for (IPresetStoreSink* sink : snapshot)
        if (std::find(sinks.begin(), sinks.end(), sink) != sinks.end())
            sink->OnStoreEvent(code, record);
    if (--notifyDepth == 0)
        FreeRetired();
}

PresetStore::Preset* PresetStore::EntryOf(const PresetRecord* record) const {
    if (!record || !presets.count(record))
        return nullptr;
    return static_cast<Preset*>(const_cast<PresetRecord*>(record));
}

PresetStore::Folder* PresetStore::FolderById(int64_t id) const {
    auto found = foldersById.find(id);
    return found != foldersById.end() ? found->second : nullptr;
}

PresetStore::Folder* PresetStore::FolderNamed(const QString& name) const {
    return foldersByName.value(FoldCase(name), nullptr);
}

PresetStore::Folder* PresetStore::FolderOfShown(const char* shownName) const {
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

QWidget* PresetStore::ParentOf(CKQWindow* window) const {
    if (window && window->GetNativeWindow().handle)
        return static_cast<QWidget*>(window->GetNativeWindow().handle);
    return defaultParent;
}

QStringList PresetStore::FolderNames() const {
    QStringList names;
    for (const std::unique_ptr<Folder>& folder : folders)
        names << folder->name;
    return names;
}

std::vector<PresetRecord*> PresetStore::Records() const {
    std::vector<PresetRecord*> records;
    records.reserve(presets.size());
    for (const std::unique_ptr<Folder>& folder : folders)
        records.insert(records.end(), folder->presets.begin(), folder->presets.end());
    return records;
}

std::vector<PresetRecord*> PresetStore::RecordsIn(const Folder& folder) const {
    return std::vector<PresetRecord*>(folder.presets.begin(), folder.presets.end());
}

std::vector<PresetRecord*> PresetStore::RecordsOf(const QString& folder) const {
    const Folder* found = FolderNamed(folder);
    return found ? RecordsIn(*found) : std::vector<PresetRecord*>();
}

QString PresetStore::FolderOf(const PresetRecord* record) const {
    const Preset* preset = EntryOf(record);
    return preset && preset->folder ? preset->folder->name : QString();
}

QString PresetStore::FolderOfShownName(const char* shownName) const {
    const Folder* folder = FolderOfShown(shownName);
    return folder ? folder->name : QString();
}

QByteArray PresetStore::ShownNameOf(const QString& folder) const {
    const Folder* found = FolderNamed(folder);
    return found ? found->shown : QByteArray();
}

QString PresetStore::CurrentFolderName() const {
    const Folder* folder = currentFolderId ? FolderById(*currentFolderId) : nullptr;
    return folder ? folder->name : QString();
}

void PresetStore::ShowCurrentFolder() {
    const Folder* folder = currentFolderId ? FolderById(*currentFolderId) : nullptr;
    if (!folder)
        currentFolderId.reset();
    const char* shown = folder ? folder->shown.constData() : "";
    if (std::strcmp(currentFolder.c_str(), shown) != 0)
        currentFolder.Assign(shown);
}

void PresetStore::RememberCurrentFolder(std::optional<int64_t> folderId) {
    currentFolderId = folderId;
    ShowCurrentFolder();
    currentFolderUnsaved = true;
    // Picks close together are written once, after the gesture, and a crash loses at most
    // the last one.
    if (!QCoreApplication::instance()) {
        FlushSettings();
        return;
    }
    if (!settingsTimer) {
        settingsTimer = std::make_unique<QTimer>();
        settingsTimer->setSingleShot(true);
        settingsTimer->setInterval(kSettingsDelayMilliseconds);
        QObject::connect(settingsTimer.get(), &QTimer::timeout, [this] { FlushSettings(); });
    }
    if (!settingsTimer->isActive())
        settingsTimer->start();
}

bool PresetStore::WriteCurrentFolder() {
    const Folder* folder = currentFolderId ? FolderById(*currentFolderId) : nullptr;
    if (!db.SetValue(kCurrentFolderKey, folder ? Utf8(folder->name) : std::string()))
        return false;
    currentFolderUnsaved = false;
    return true;
}

bool PresetStore::FlushSettings() {
    if (settingsTimer)
        settingsTimer->stop();
    if (!currentFolderUnsaved)
        return true;
    if (WriteCurrentFolder()) {
        currentFolderProblemShown = false;
        return true;
    }
    // The bar says the current folder at every pick; one message is enough until it works.
    // The pick stays unwritten and goes in with the next one, or when the host ends.
    if (!currentFolderProblemShown) {
        currentFolderProblemShown = true;
        WriteFailed(tr("The current folder could not be saved in the library: %1."));
        dialogs.ShowError(defaultParent, problem);
    }
    return false;
}

bool PresetStore::Fail(const QString& message) {
    problem = message;
    return false;
}

bool PresetStore::WriteFailed(const QString& sentence) {
    // The sentence ends with its own full stop; the library's reason often has one too.
    QString reason = QString::fromStdString(db.LastError());
    if (reason.endsWith(QLatin1Char('.')))
        reason.chop(1);
    return Fail(sentence.arg(reason.isEmpty() ? tr("the library did not take the change") : reason));
}

QString PresetStore::FolderNameProblem(const QString& name, std::optional<int64_t> self) const {
    if (name.isEmpty())
        return tr("A folder needs a name.");
    const QByteArray bytes = ToCodePage(name);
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
        if (FoldCase(folder.shown) == shownKey)
            return tr("The presets bar already shows the folder \"%1\" as \"%2\". Choose another "
                      "name.")
                .arg(Quoted(folder.name), name);
    }
    return QString();
}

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
    bool created = false;
    std::optional<int64_t> id = db.EnsureFolder(Utf8(folderName), &created);
    if (!id)
        return WriteFailed(tr("The folder could not be created: %1."));
    if (!created)
        return Fail(tr("There is a folder named \"%1\" already.").arg(folderName));
    bool added = false;
    TakeFolder(*id, folderName, &added);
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
    if (!db.RenameFolder(id, Utf8(cleaned)))
        return WriteFailed(tr("The folder could not be renamed: %1."));
    if (Folder* renamed = FolderById(id))
        renamed->name = cleaned;
    Refold();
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
    const bool wasCurrent = currentFolderId == id;
    if (!db.DeleteFolder(id))
        return WriteFailed(tr("The folder could not be deleted: %1."));
    auto gone = std::find_if(folders.begin(), folders.end(),
                             [id](const std::unique_ptr<Folder>& folder) { return folder->id == id; });
    if (gone != folders.end()) {
        for (Preset* preset : (*gone)->presets)
            Retire(preset);
        folders.erase(gone);
    }
    Refold();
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
    const QString location = LocationOf(*preset);
    const QString presetProblem = PresetProblem(cleaned, location);
    if (!presetProblem.isEmpty())
        return Fail(presetProblem);
    if (!db.UpdatePreset(preset->id, preset->folder->id, Utf8(cleaned), Utf8(location)))
        return WriteFailed(tr("The preset could not be renamed: %1."));
    SetTexts(*preset, cleaned, location);
    Notify(kStoreFoldersChanged, nullptr);
    return true;
}

bool PresetStore::RemovePreset(PresetRecord* record) {
    problem.clear();
    Preset* preset = EntryOf(record);
    if (!preset)
        return Fail(tr("The preset is no longer in the library."));
    if (!db.DeletePreset(preset->id))
        return WriteFailed(tr("The preset could not be deleted: %1."));
    std::vector<Preset*>& list = preset->folder->presets;
    list.erase(std::find(list.begin(), list.end(), preset));
    Retire(preset);
    Notify(kStoreFoldersChanged, nullptr);
    return true;
}

int PresetStore::ScanDirectory(const QString& folder, const QString& directory, QWidget* parent) {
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
    const Folder* target = FolderNamed(folderName);
    if (!target) {
        const QString folderProblem = FolderNameProblem(folderName, std::nullopt);
        if (!folderProblem.isEmpty()) {
            Fail(folderProblem);
            return -1;
        }
    }
    const QFileInfoList files =
        dir.entryInfoList(media, QDir::Files | QDir::Readable, QDir::Name | QDir::IgnoreCase);
    std::vector<Addition> rows;
    QStringList duplicates;
    const QSet<QString> held = LocationKeys(target);
    for (const QFileInfo& file : files) {
        // A file's name is not typed: one the list cannot show whole is cut, not refused.
        const QString name = CutToCodePage(CleanName(file.completeBaseName()), kPresetNameLimit);
        const QString location = file.absoluteFilePath();
        if (name.isEmpty() || ToCodePage(location).size() > kLocationLimit)
            continue;
        const bool duplicate = held.contains(LocationKey(location));
        if (duplicate)
            duplicates << name;
        rows.push_back({name, location, duplicate});
    }
    // A rescan finds every file it added before: asked once, for all of them.
    if (SettleDuplicates(parent ? parent : defaultParent, folderName, duplicates, rows) ==
        DuplicateChoice::Cancel)
        return -1;
    // Nothing new after the user skipped what the folder holds: nothing to write or tell.
    if (rows.empty() && !duplicates.isEmpty())
        return 0;
    // One write for the whole directory: each insert on its own waits for the disk, and a
    // scan that fails halfway leaves nothing behind.
    if (!AddMany(folderName, rows, tr("The directory could not be added to the folder: %1.")))
        return -1;
    Notify(kStoreFoldersChanged, nullptr);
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
    if (!dialogs.AskScanDirectory(over, name, directory))
        return -1;
    const int added = ScanDirectory(name, directory, over);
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
    for (PresetRecord* record : records)
        if (const Preset* preset = EntryOf(record))
            playlist.push_back({NameOf(*preset), LocationOf(*preset)});
    QString error;
    if (!WritePlaylist(path, format, playlist, libraryDirectory, &error)) {
        dialogs.ShowError(parent, tr("The playlist could not be written: %1").arg(error));
        return false;
    }
    return true;
}

QString PresetStore::LocationKey(const QString& location) const {
    const PlaceParts place = SplitPlace(location.trimmed());
    if (IsAddress(place.location))
        return JoinPlace(place.location, place.positionMs);
    QString plain = LocalPath(place.location);
    if (QDir::isRelativePath(plain) && !libraryDirectory.isEmpty())
        plain = QDir(libraryDirectory).absoluteFilePath(plain);
    return JoinPlace(QDir::cleanPath(plain), place.positionMs);
}

QSet<QString> PresetStore::LocationKeys(const Folder* folder) const {
    QSet<QString> keys;
    if (folder)
        for (const Preset* preset : folder->presets)
            keys.insert(LocationKey(LocationOf(*preset)));
    return keys;
}

bool PresetStore::HoldsLocation(const QString& folder, const QString& location) const {
    return LocationKeys(FolderNamed(CleanName(folder))).contains(LocationKey(location));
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

PresetStore::Folder* PresetStore::AddMany(const QString& folderName,
                                          const std::vector<Addition>& additions,
                                          const QString& what, std::vector<Preset*>* added) {
    const Folder* target = FolderNamed(folderName);
    LibraryTransaction transaction(db);
    if (!transaction.Begun()) {
        WriteFailed(what);
        return nullptr;
    }
    const std::optional<int64_t> folderId =
        target ? std::optional<int64_t>(target->id) : db.EnsureFolder(Utf8(folderName));
    std::vector<int64_t> ids;
    ids.reserve(additions.size());
    bool written = folderId.has_value();
    for (size_t i = 0; written && i < additions.size(); ++i) {
        const std::optional<int64_t> id =
            db.AddPreset(*folderId, Utf8(additions[i].name), Utf8(additions[i].location));
        written = id.has_value();
        if (written)
            ids.push_back(*id);
    }
    if (!written || !transaction.Commit()) {
        WriteFailed(what);
        return nullptr;
    }
    bool made = false;
    Folder* into = TakeFolder(*folderId, folderName, &made);
    for (size_t i = 0; i < additions.size(); ++i) {
        Preset* preset = NewPreset(*into, ids[i], additions[i].name, additions[i].location);
        if (added)
            added->push_back(preset);
    }
    return into;
}

DuplicateChoice PresetStore::AskAboutDuplicates(QWidget* parent, const QString& folder,
                                                const QStringList& names) {
    const Folder* found = FolderNamed(folder);
    return dialogs.AskDuplicates(parent, found ? found->name : folder,
                                 names.mid(0, kDuplicatesNamed), static_cast<int>(names.size()));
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
    const PlaylistImport read = ReadPlaylist(path);
    if (!read.Ok()) {
        Fail(QCoreApplication::translate("PresetStore", "The playlist %1 could not be imported: %2")
                 .arg(QDir::toNativeSeparators(path), read.error));
        dialogs.ShowError(over, problem);
        return -1;
    }
    QStringList notes = read.notes;
    std::vector<Addition> entries;
    entries.reserve(read.entries.size());
    QSet<QString> held = LocationKeys(target);
    QStringList duplicates;
    int tooLong = 0;
    for (const ImportedEntry& imported : read.entries) {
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
        name = CutToCodePage(name, kPresetNameLimit);
        if (name.isEmpty())
            continue;
        const QString key = LocationKey(location);
        // The same location twice in the playlist is a duplicate of the first one too.
        const bool duplicate = held.contains(key);
        held.insert(key);
        if (duplicate)
            duplicates << name;
        entries.push_back({name, location, duplicate});
    }
    if (tooLong > 0)
        notes << QCoreApplication::translate(
                     "PresetStore",
                     "%n entry(s) left out: the location is longer than %1 bytes in the current "
                     "character set (%2).",
                     nullptr, tooLong)
                     .arg(kLocationLimit)
                     .arg(CodePageNote());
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
    if (entries.empty()) {
        // Nothing new: a new folder is not made empty, and what was left out is told.
        QString message =
            duplicates.isEmpty()
                ? QCoreApplication::translate("PresetStore",
                                              "The playlist %1 holds nothing that can be imported.")
                      .arg(QDir::toNativeSeparators(path))
                : QCoreApplication::translate("PresetStore", "Nothing new was imported from %1.")
                      .arg(QDir::toNativeSeparators(path));
        for (const QString& note : notes)
            message += QLatin1Char('\n') + note;
        if (!duplicates.isEmpty()) {
            dialogs.ShowNotice(over, message);
            return 0;
        }
        Fail(message);
        dialogs.ShowError(over, message);
        return -1;
    }
    // The folder and every entry go in together or not at all.
    const Folder* into = AddMany(folderName, entries,
                                 tr("The playlist could not be imported into the library: %1."));
    if (!into) {
        dialogs.ShowError(over, problem);
        return -1;
    }
    Notify(kStoreFoldersChanged, nullptr);
    if (!notes.isEmpty()) {
        QString message =
            QCoreApplication::translate("PresetStore", "%n preset(s) imported into \"%1\".",
                                        nullptr, int(entries.size()))
                .arg(into->name);
        for (const QString& note : notes)
            message += QLatin1Char('\n') + note;
        dialogs.ShowNotice(over, message);
    }
    return static_cast<int>(entries.size());
}

int PresetStore::ImportPlaylist(QWidget* parent, QString* folder) {
    QWidget* over = parent ? parent : defaultParent;
    QString path;
    if (!dialogs.AskImportFile(over, path) || path.isEmpty())
        return -1;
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

// ---- IPresetStore ---------------------------------------------------------------------------

HRESULT32 PresetStore::GetFolderNames(ByteStringList* names) {
    if (!names)
        return KQ_E_FAIL;
    for (const std::unique_ptr<Folder>& folder : folders) {
        ByteString* text = new (std::nothrow) ByteString(folder->shown.constData());
        if (!text || !names->AddTail(text)) {
            delete text;
            return KQ_E_OUTOFMEMORY;
        }
    }
    return KQ_OK;
}

PresetCursor PresetStore::GetFirstPreset() { return presets.empty() ? 0 : CursorAt(0, 0); }

// Each step delivers the next record of the named folder at or after the cursor, so that one
// step is enough to tell whether a folder holds a preset at all. Records carry their folder's
// shown name, which names that folder alone; a folder's records are together in the order,
// so a step looks only at the named folder.
int32_t PresetStore::GetNextPreset(PresetCursor* cursor, const char* folderName,
                                   ByteString* scratch, PresetRecord** record) {
    if (record)
        *record = nullptr;
    if (!cursor)
        return 0;
    const Folder* folder = *cursor == 0 ? nullptr : FolderOfShown(folderName ? folderName : "");
    const PresetCursor at = *cursor - 1;
    const size_t fromFolder = static_cast<size_t>(at >> kCursorShift);
    const size_t fromPlace = static_cast<size_t>(at & ((PresetCursor(1) << kCursorShift) - 1));
    if (!folder || folder->ordinal < fromFolder) {
        *cursor = 0;
        return 0;
    }
    const size_t place = folder->ordinal == fromFolder ? fromPlace : 0;
    if (place >= folder->presets.size()) {
        *cursor = 0;
        return 0;
    }
    PresetRecord* candidate = folder->presets[place];
    // After a folder's last record comes the first of the next folder that has one.
    *cursor = 0;
    if (place + 1 < folder->presets.size())
        *cursor = CursorAt(folder->ordinal, place + 1);
    else
        for (size_t next = folder->ordinal + 1; next < folders.size(); ++next)
            if (!folders[next]->presets.empty()) {
                *cursor = CursorAt(next, 0);
                break;
            }
    if (scratch)
        scratch->Assign(candidate->location.c_str());
    if (record)
        *record = candidate;
    return 1;
}

HRESULT32 PresetStore::PlayPreset(PresetRecord* record, IPlayer*, int32_t) {
    const Preset* preset = EntryOf(record);
    if (!preset)
        return KQ_E_FAIL;
    if (playHandler)
        playHandler(NameOf(*preset), LocationOf(*preset));
    return KQ_OK;
}

HRESULT32 PresetStore::Organize(CKQWindow* parent) {
    dialogs.Organize(ParentOf(parent), *this);
    return KQ_OK;
}

HRESULT32 PresetStore::AddPlace(CKQWindow* parent, IPlayer* player, int32_t flag) {
    PresetFields fields;
    fields.folder = CurrentFolderName();
    if (fields.folder.isEmpty())
        fields.folder = folders.empty() ? tr("Saved Places") : folders.front()->name;
    QWidget* parentWidget = ParentOf(parent);
    // The current place: the clip where the player stands now, without asking.
    if (flag == 1)
        return SavePlace(parentWidget, player, fields.folder, false, positionQuery);

    ReadClip(player, fields);
    return AskAndAdd(parentWidget, fields, KQ_OK);
}

HRESULT32 PresetStore::AskAndAdd(QWidget* parent, PresetFields& fields, HRESULT32 cancelled) {
    // Asked until the library takes the preset or the user gives up; what the user typed is
    // in the dialog each time it comes back.
    for (bool again = false;; again = true) {
        if (!dialogs.AskPreset(parent, true, fields, FolderNames()))
            return again ? KQ_E_FAIL : cancelled;
        QString name = fields.name;
        if (name.trimmed().isEmpty())
            name = QFileInfo(fields.location).completeBaseName();
        // Skipping a preset the folder holds adds nothing; cancelling goes back to the dialog.
        if (HoldsLocation(fields.folder, fields.location)) {
            const DuplicateChoice choice =
                AskAboutDuplicates(parent, fields.folder, {CleanName(name)});
            if (choice == DuplicateChoice::Skip)
                return KQ_OK;
            if (choice == DuplicateChoice::Cancel)
                continue;
        }
        if (AddPreset(fields.folder, name, fields.location))
            return KQ_OK;
        dialogs.ShowError(parent, problem);
    }
}

HRESULT32 PresetStore::SavePlace(QWidget* parent, IPlayer* player, const QString& folder,
                                 bool ask, const std::function<int64_t()>& position) {
    PresetFields fields;
    fields.folder = folder;
    if (ReadClip(player, fields) || fields.location.isEmpty()) {
        dialogs.ShowError(parent, tr("This clip cannot be saved as a place."));
        return KQ_E_FAIL;
    }
    if (position && !fields.location.contains(QLatin1Char('#'))) {
        const int64_t seconds = position() / 1000;
        if (seconds > 0)
            fields.location += QStringLiteral("#t=%1").arg(seconds);
    }
    if (fields.name.isEmpty())
        fields.name = QFileInfo(fields.location).completeBaseName();
    // Nobody typed the clip's title: one too long for the list is cut, not refused.
    fields.name = CutToCodePage(fields.name, kPresetNameLimit);
    if (!ask) {
        if (HoldsLocation(fields.folder, fields.location) &&
            AskAboutDuplicates(parent, fields.folder, {fields.name}) != DuplicateChoice::AddAnyway)
            return KQ_OK;
        if (AddPreset(fields.folder, fields.name, fields.location))
            return KQ_OK;
        dialogs.ShowError(parent, problem);
        return KQ_E_FAIL;
    }
    return AskAndAdd(parent, fields, 1);
}

HRESULT32 PresetStore::AddSink(IPresetStoreSink* sink) {
    if (!sink)
        return KQ_E_FAIL;
    if (std::find(sinks.begin(), sinks.end(), sink) == sinks.end())
        sinks.push_back(sink);
    return KQ_OK;
}

HRESULT32 PresetStore::RemoveSink(IPresetStoreSink* sink) {
    auto it = std::find(sinks.begin(), sinks.end(), sink);
    if (it == sinks.end())
        return KQ_E_FAIL;
    sinks.erase(it);
    return KQ_OK;
}

HRESULT32 PresetStore::NewFolder(CKQWindow* parent, int32_t) {
    QWidget* parentWidget = ParentOf(parent);
    QString name;
    for (bool again = false;; again = true) {
        if (!dialogs.AskNewFolder(parentWidget, name))
            return again ? KQ_E_FAIL : KQ_OK;
        if (CreateFolder(name))
            return KQ_OK;
        dialogs.ShowError(parentWidget, problem);
    }
}

HRESULT32 PresetStore::ExportFolder(CKQWindow* parent, const char* folderName) {
    QWidget* parentWidget = ParentOf(parent);
    const Folder* folder = FolderOfShown(folderName);
    if (!folder) {
        dialogs.ShowError(parentWidget, NoFolderMessage(FromCodePage(folderName)));
        return KQ_E_FAIL;
    }
    const QString name = folder->name;
    return Export(parentWidget, name, RecordsIn(*folder)) ? KQ_OK : KQ_E_FAIL;
}

HRESULT32 PresetStore::DeleteFolder(CKQWindow* parent, const char* folderName) {
    QWidget* parentWidget = ParentOf(parent);
    const Folder* folder = FolderOfShown(folderName);
    if (!folder) {
        dialogs.ShowError(parentWidget, NoFolderMessage(FromCodePage(folderName)));
        return KQ_E_FAIL;
    }
    const int64_t id = folder->id;
    if (!dialogs.ConfirmDelete(parentWidget, FolderDeleteQuestion(*folder)))
        return KQ_OK;
    problem.clear();
    if (RemoveFolderWithId(id))
        return KQ_OK;
    dialogs.ShowError(parentWidget, problem);
    return KQ_E_FAIL;
}

HRESULT32 PresetStore::ExportPreset(CKQWindow* parent, PresetRecord* record) {
    const Preset* preset = EntryOf(record);
    if (!preset)
        return KQ_E_FAIL;
    return Export(ParentOf(parent), NameOf(*preset), {record}) ? KQ_OK : KQ_E_FAIL;
}

QString PresetStore::EditProblem(const PresetFields& fields) const {
    if (fields.name.isEmpty() || fields.folder.isEmpty() || fields.location.isEmpty())
        return tr("A preset needs a name, a folder and a location.");
    const QString presetProblem = PresetProblem(fields.name, fields.location);
    if (!presetProblem.isEmpty() || FolderNamed(fields.folder))
        return presetProblem;
    return FolderNameProblem(fields.folder, std::nullopt);
}

namespace {
void CleanFields(PresetFields& fields) {
    fields.name = fields.name.simplified();
    fields.folder = fields.folder.simplified();
    fields.location = fields.location.trimmed();
}
} // namespace

int32_t PresetStore::EditPreset(CKQWindow* parent, PresetRecord* record) {
    Preset* preset = EntryOf(record);
    if (!preset)
        return 0;
    QWidget* parentWidget = ParentOf(parent);
    const QString oldName = NameOf(*preset);
    const QString oldLocation = LocationOf(*preset);
    PresetFields fields{oldName, preset->folder->name, oldLocation};
    for (;;) {
        if (!dialogs.AskPreset(parentWidget, false, fields, FolderNames()))
            return 0;
        CleanFields(fields);
        preset = EntryOf(record);
        if (!preset)
            return 0;
        if (fields.name == oldName && fields.folder == preset->folder->name &&
            fields.location == oldLocation)
            return 0;
        const QString editProblem = EditProblem(fields);
        if (editProblem.isEmpty())
            break;
        dialogs.ShowError(parentWidget, editProblem);
    }
    // The record shows the edit at once; the library takes it at Commit.
    const Folder* target = FolderNamed(fields.folder);
    SetTexts(*preset, fields.name, fields.location);
    preset->SetFolderName(target ? target->shown.constData() : ToCodePage(fields.folder).constData());
    pendingOldName = oldName;
    pendingOldLocation = oldLocation;
    pendingEdit = record;
    pendingName = fields.name;
    pendingFolder = target ? target->name : fields.folder;
    pendingLocation = fields.location;
    pendingParent = parentWidget;
    return 1;
}

bool PresetStore::WriteEdit(Preset& preset, const PresetFields& fields) {
    const QString what = tr("The preset could not be changed: %1.");
    // A new folder comes with the preset moved into it, or not at all.
    LibraryTransaction transaction(db);
    if (!transaction.Begun())
        return WriteFailed(what);
    const Folder* target = FolderNamed(fields.folder);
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
        std::vector<Preset*>& from = preset.folder->presets;
        from.erase(std::find(from.begin(), from.end(), &preset));
        folder->presets.push_back(&preset);
        preset.folder = folder;
    }
    SetTexts(preset, fields.name, fields.location);
    preset.SetFolderName(folder->shown.constData());
    return true;
}

void PresetStore::RestoreRecord(PresetRecord* record) {
    Preset* preset = EntryOf(record);
    if (!preset)
        return;
    SetTexts(*preset, pendingOldName, pendingOldLocation);
    preset->SetFolderName(preset->folder->shown.constData());
}

HRESULT32 PresetStore::DeletePreset(PresetRecord* record) {
    const Preset* preset = EntryOf(record);
    if (!preset)
        return KQ_E_FAIL;
    if (!dialogs.ConfirmDelete(defaultParent, PresetDeleteQuestion(*preset)))
        return KQ_OK;
    if (RemovePreset(record))
        return KQ_OK;
    dialogs.ShowError(defaultParent, problem);
    return KQ_E_FAIL;
}

HRESULT32 PresetStore::Commit() {
    PresetRecord* record = pendingEdit;
    pendingEdit = nullptr;
    Preset* preset = EntryOf(record);
    if (!preset)
        return KQ_OK;
    QWidget* parent = pendingParent ? pendingParent.data() : defaultParent;
    PresetFields fields{pendingName, pendingFolder, pendingLocation};
    problem.clear();
    // The dialog has closed, so a write the library refuses brings it back with the user's
    // texts, until the library takes them or the user gives up.
    while (!WriteEdit(*preset, fields)) {
        dialogs.ShowError(parent, problem);
        for (;;) {
            if (!dialogs.AskPreset(parent, false, fields, FolderNames())) {
                RestoreRecord(record);
                return KQ_E_FAIL;
            }
            CleanFields(fields);
            const QString editProblem = EditProblem(fields);
            if (editProblem.isEmpty())
                break;
            dialogs.ShowError(parent, editProblem);
        }
        preset = EntryOf(record);
        if (!preset)
            return KQ_E_FAIL;
        const Folder* target = FolderNamed(fields.folder);
        SetTexts(*preset, fields.name, fields.location);
        preset->SetFolderName(target ? target->shown.constData() : ToCodePage(fields.folder).constData());
    }
    return KQ_OK;
}

HRESULT32 PresetStore::SetCurrentFolder(const char* folderName) {
    const Folder* folder = FolderOfShown(folderName);
    const std::optional<int64_t> id = folder ? std::optional<int64_t>(folder->id) : std::nullopt;
    // The panel says this at every selection; the library is written only on a change.
    if (id == currentFolderId)
        return KQ_OK;
    RememberCurrentFolder(id);
    return KQ_OK;
}

const char* PresetStore::GetCurrentFolder() { return currentFolder.c_str(); }

PtrList* PresetStore::GetCategoryList() { return &categories; }

int32_t PresetStore::IsPresetActive() { return presetActiveQuery && presetActiveQuery() ? 1 : 0; }

// ---- Organizing ---------------------------------------------------------------------------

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

void PresetStore::Play(const PresetRecord* record) {
    if (const Preset* preset = EntryOf(record))
        if (playHandler)
            playHandler(NameOf(*preset), LocationOf(*preset));
}

int PresetStore::PlaceOfFolder(const QString& folder) const {
    const Folder* found = FolderNamed(folder);
    return found ? static_cast<int>(found->ordinal) : -1;
}

int PresetStore::PlaceOfPreset(const PresetRecord* record) const {
    const Preset* preset = EntryOf(record);
    if (!preset)
        return -1;
    const std::vector<Preset*>& list = preset->folder->presets;
    return static_cast<int>(std::find(list.begin(), list.end(), preset) - list.begin());
}

bool PresetStore::WriteFolderOrder(const std::vector<std::unique_ptr<Folder>>& order) {
    std::vector<int64_t> ids;
    ids.reserve(order.size());
    for (const std::unique_ptr<Folder>& folder : order)
        ids.push_back(folder->id);
    return db.SetFolderOrder(ids);
}

bool PresetStore::MoveFolder(const QString& folder, size_t place) {
    problem.clear();
    const Folder* found = FolderNamed(folder);
    if (!found)
        return Fail(NoFolderMessage(folder));
    const size_t from = found->ordinal;
    const size_t to = std::min(place, folders.size() - 1);
    if (from == to)
        return true;
    std::vector<std::unique_ptr<Folder>> order;
    order.reserve(folders.size());
    for (std::unique_ptr<Folder>& each : folders)
        if (each.get() != found)
            order.push_back(std::move(each));
    order.insert(order.begin() + static_cast<std::ptrdiff_t>(to), std::move(folders[from]));
    // The store's own order is put back if the library does not take the new one.
    const QString what = tr("The folder could not be moved: %1.");
    LibraryTransaction transaction(db);
    if (!transaction.Begun() || !WriteFolderOrder(order) || !transaction.Commit()) {
        WriteFailed(what);
        std::unique_ptr<Folder> moved = std::move(order[to]);
        order.erase(order.begin() + static_cast<std::ptrdiff_t>(to));
        order.insert(order.begin() + static_cast<std::ptrdiff_t>(from), std::move(moved));
        folders = std::move(order);
        return false;
    }
    folders = std::move(order);
    Refold();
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
    std::vector<Preset*> into = target->presets;
    into.erase(std::remove(into.begin(), into.end(), preset), into.end());
    const size_t to = std::min(place, into.size());
    if (source == target && target->presets[to] == preset)
        return true;
    into.insert(into.begin() + static_cast<std::ptrdiff_t>(to), preset);
    const int64_t after = to > 0 ? into[to - 1]->id : 0;
    const int64_t before = to + 1 < into.size() ? into[to + 1]->id : 0;
    auto order = [&into]() {
        std::vector<int64_t> ids;
        ids.reserve(into.size());
        for (const Preset* each : into)
            ids.push_back(each->id);
        return ids;
    };
    // Only the preset's own row, as a rule; the folder it leaves keeps its order, since a gap
    // in its positions changes nothing.
    LibraryTransaction transaction(db);
    if (!transaction.Begun() || !db.PlacePreset(preset->id, target->id, after, before, order) ||
        !transaction.Commit())
        return WriteFailed(tr("The preset could not be moved: %1."));
    if (source != target) {
        std::vector<Preset*>& from = source->presets;
        from.erase(std::find(from.begin(), from.end(), preset));
        preset->folder = target;
        preset->SetFolderName(target->shown.constData());
    }
    target->presets = std::move(into);
    Notify(kStoreFoldersChanged, nullptr);
    return true;
}

std::optional<PresetStore::PresetCopy> PresetStore::CopyOfPreset(const PresetRecord* record) const {
    const Preset* preset = EntryOf(record);
    if (!preset)
        return std::nullopt;
    return PresetCopy{NameOf(*preset), LocationOf(*preset), static_cast<size_t>(PlaceOfPreset(record))};
}

std::optional<PresetStore::FolderCopy> PresetStore::CopyOfFolder(const QString& folder) const {
    const Folder* found = FolderNamed(folder);
    if (!found)
        return std::nullopt;
    FolderCopy copy{found->name, found->ordinal, {}};
    copy.presets.reserve(found->presets.size());
    for (size_t i = 0; i < found->presets.size(); ++i)
        copy.presets.push_back({NameOf(*found->presets[i]), LocationOf(*found->presets[i]), i});
    return copy;
}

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
    bool created = false;
    std::optional<int64_t> id = db.EnsureFolder(Utf8(copy.name), &created);
    bool written = id && created;
    std::vector<int64_t> presetIds;
    for (size_t i = 0; written && i < copy.presets.size(); ++i) {
        std::optional<int64_t> presetId =
            db.AddPreset(*id, Utf8(copy.presets[i].name), Utf8(copy.presets[i].location));
        written = presetId.has_value();
        if (written)
            presetIds.push_back(*presetId);
    }
    const size_t place = std::min(copy.place, folders.size());
    std::vector<std::unique_ptr<Folder>> order;
    if (written) {
        order.reserve(folders.size() + 1);
        for (std::unique_ptr<Folder>& each : folders)
            order.push_back(std::move(each));
        order.insert(order.begin() + static_cast<std::ptrdiff_t>(place),
                     std::make_unique<Folder>(Folder{*id, copy.name, QByteArray(), 0, {}}));
        written = WriteFolderOrder(order);
        // Put the store's order back whatever the library says: the new folder is not in
        // the store until the library has taken it.
        std::unique_ptr<Folder> made = std::move(order[place]);
        order.erase(order.begin() + static_cast<std::ptrdiff_t>(place));
        folders = std::move(order);
        if (written && transaction.Commit()) {
            Folder* folder = made.get();
            folders.insert(folders.begin() + static_cast<std::ptrdiff_t>(place), std::move(made));
            Refold();
            for (size_t i = 0; i < presetIds.size(); ++i) {
                Preset* preset = NewPreset(*folder, presetIds[i], copy.presets[i].name, copy.presets[i].location);
                if (records)
                    records->push_back(preset);
            }
            Notify(kStoreFoldersChanged, nullptr);
            return true;
        }
    }
    if (id && !created)
        Fail(tr("There is a folder named \"%1\" already.").arg(copy.name));
    else
        WriteFailed(what);
    return false;
}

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
    std::optional<int64_t> id = db.AddPreset(target->id, Utf8(copy.name), Utf8(copy.location));
    const size_t place = std::min(copy.place, target->presets.size());
    std::vector<int64_t> ids;
    if (id) {
        ids.reserve(target->presets.size() + 1);
        for (const Preset* each : target->presets)
            ids.push_back(each->id);
        ids.insert(ids.begin() + static_cast<std::ptrdiff_t>(place), *id);
    }
    if (!id || !db.SetPresetOrder(target->id, ids) || !transaction.Commit()) {
        WriteFailed(what);
        return nullptr;
    }
    Preset* preset = NewPreset(*target, *id, copy.name, copy.location);
    target->presets.pop_back();
    target->presets.insert(target->presets.begin() + static_cast<std::ptrdiff_t>(place), preset);
    Notify(kStoreFoldersChanged, nullptr);
    return EntryOf(preset) ? preset : nullptr;
}

} // namespace refhost
