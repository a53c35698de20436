// SPDX-License-Identifier: MIT
// What the store's sources share: the texts they make of names, clips and locations, and
// the questions' limits. Inside refhost/store only.
#pragma once

#include <QCoreApplication>
#include <QFileInfo>
#include <QString>

#include "host/HostServices.h"
#include "platform/kernel/kqkernel.h"
#include "refhost/HostText.h"
#include "refhost/PlaylistPlace.h"
#include "refhost/playlist/Location.h"
#include "refhost/store/StoreDialogs.h"

namespace refhost::storetext {

using hosttext::FromCodePage;

inline const char* const kCurrentFolderKey = "current_folder";

// Texts that come from outside the host (a clip's title, a path) are trimmed and kept to
// one line before they become names.
inline QString CleanName(const QString& text) { return text.simplified(); }

inline QString ClipText(IClipText* text) {
    if (!text)
        return QString();
    QString value = FromCodePage(text->GetText());
    text->Release();
    return value;
}

// The title and source of the clip the player stands on, into the fields. Whether the clip
// may not be saved as a place, as when there is none.
inline bool ReadClip(IPlayer* player, PresetFields& fields) {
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
inline QString Quoted(const QString& name) {
    constexpr int kQuoted = 60;
    return name.size() <= kQuoted ? name : name.left(kQuoted) + QChar(0x2026);
}

inline QString NumberSuffix(int n) { return QStringLiteral(" (%1)").arg(n); }

inline QString NoFolderMessage(const QString& name) {
    return QCoreApplication::translate("PresetStore",
                                       "There is no folder named \"%1\" in the library.")
        .arg(Quoted(name));
}

// Why an edit was refused: another program (another host over the same file, a sync tool)
// changed what it rests on since the store last read the library.
inline QString OtherDeletedPreset(const QString& name) {
    return QCoreApplication::translate("PresetStore",
                                       "Another program deleted the preset \"%1\"; nothing was "
                                       "changed.")
        .arg(Quoted(name));
}
inline QString OtherRenamedPreset(const QString& name, const QString& newName) {
    return QCoreApplication::translate("PresetStore",
                                       "Another program renamed the preset \"%1\" to \"%2\"; "
                                       "nothing was changed.")
        .arg(Quoted(name), Quoted(newName));
}
inline QString OtherMovedPreset(const QString& name, const QString& folder) {
    return QCoreApplication::translate("PresetStore",
                                       "Another program moved the preset \"%1\" to the folder "
                                       "\"%2\"; nothing was changed.")
        .arg(Quoted(name), Quoted(folder));
}
inline QString OtherChangedLocation(const QString& name) {
    return QCoreApplication::translate("PresetStore",
                                       "Another program changed the location of the preset "
                                       "\"%1\"; nothing was changed.")
        .arg(Quoted(name));
}
inline QString OtherAddedPreset(const QString& name, const QString& folder) {
    return QCoreApplication::translate("PresetStore",
                                       "Another program added the preset \"%1\" to the folder "
                                       "\"%2\"; nothing was changed.")
        .arg(Quoted(name), Quoted(folder));
}
inline QString OtherDeletedFolder(const QString& name) {
    return QCoreApplication::translate("PresetStore",
                                       "Another program deleted the folder \"%1\"; nothing was "
                                       "changed.")
        .arg(Quoted(name));
}
inline QString OtherRenamedFolder(const QString& name, const QString& newName) {
    return QCoreApplication::translate("PresetStore",
                                       "Another program renamed the folder \"%1\" to \"%2\"; "
                                       "nothing was changed.")
        .arg(Quoted(name), Quoted(newName));
}
inline QString OtherMadeFolder(const QString& name) {
    return QCoreApplication::translate("PresetStore",
                                       "Another program made a folder named \"%1\"; nothing was "
                                       "changed.")
        .arg(Quoted(name));
}

// Why an undo or redo was refused: what it would take back or make again is not as it left
// it, whoever changed it.
inline QString RenamedSince(const QString& name, const QString& newName) {
    return QCoreApplication::translate("PresetStore",
                                       "The preset \"%1\" has been renamed \"%2\" since; "
                                       "nothing was changed.")
        .arg(Quoted(name), Quoted(newName));
}
inline QString MovedSince(const QString& name, const QString& folder) {
    return QCoreApplication::translate("PresetStore",
                                       "The preset \"%1\" has been moved to the folder \"%2\" "
                                       "since; nothing was changed.")
        .arg(Quoted(name), Quoted(folder));
}
inline QString AddedSince(const QString& folder, const QString& name) {
    return QCoreApplication::translate("PresetStore",
                                       "The folder \"%1\" holds the preset \"%2\" now; nothing "
                                       "was changed.")
        .arg(Quoted(folder), Quoted(name));
}

// How many duplicates a question names before it only counts the rest.
inline constexpr int kDuplicatesNamed = 10;

// A file's name as the preset's name when nothing better is known: its base name, or the
// address itself.
inline QString NameFromLocation(const QString& location) {
    const QString plain = SplitPlace(location).location;
    if (IsAddress(plain))
        return plain;
    return QFileInfo(LocalPath(plain)).completeBaseName();
}

// Said in brackets after "the current character set".
inline QString CodePageNote() {
    return QCoreApplication::translate("PresetStore", "code page %1").arg(GetACP());
}

inline void CleanFields(PresetFields& fields) {
    fields.name = fields.name.simplified();
    fields.folder = fields.folder.simplified();
    fields.location = fields.location.trimmed();
}

} // namespace refhost::storetext
