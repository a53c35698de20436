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
