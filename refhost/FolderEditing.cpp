#include "refhost/FolderEditing.h"

#include <QFileInfo>
#include <QStringList>
#include <QWidget>

#include <algorithm>
#include <cstring>
#include <vector>

#include "foundation/ByteString.h"
#include "foundation/PtrList.h"
#include "host/toolkit/CKQWindow.h"
#include "refhost/HostText.h"
#include "refhost/PresetStore.h"
#include "refhost/StoreDialogs.h"

namespace refhost {

using hosttext::CutToCodePage;
using hosttext::FoldCase;
using hosttext::FromCodePage;

namespace {

// The result of a question the user left as it was.
constexpr HRESULT32 kUnchanged = 1;

// The bar's comparison of folder names: bytes, with ASCII letters in either case.
bool SameShown(const QByteArray& a, const char* b) {
    return FoldCase(a) == FoldCase(QByteArray(b ? b : ""));
}

QString NoFolderMessage(const char* shownName) {
    QString name = FromCodePage(shownName);
    if (name.size() > 60)
        name = name.left(60) + QChar(0x2026);
    return QStringLiteral("There is no folder named \"%1\" in the library.").arg(name);
}

QString TakeText(IClipText* text) {
    if (!text)
        return QString();
    QString value = FromCodePage(text->GetText());
    text->Release();
    return value;
}

// The store's shown names, in the order of its folders.
std::vector<QByteArray> ShownNames(PresetStore& store) {
    std::vector<QByteArray> shown;
    ByteStringList names;
    if (store.GetFolderNames(&names) != KQ_OK)
        return shown;
    for (ListPosition pos = names.GetHeadPosition(); pos;)
        if (auto* name = reinterpret_cast<ByteString*>(names.GetNext(pos)))
            shown.emplace_back(name->c_str());
    return shown;
}

} // namespace

HRESULT32 FolderEditing::QueryInterface(const KQIID& id, void** out) {
    return AnswerQuery(id, out, {{&IUnknown::iid, this}, {&IFolderEditor::iid, this}});
}

// The store lists its folders to the bar and to the host in one order, so a shown name's
// place in the one list is the library name's place in the other.
QString FolderEditing::FolderOfShown(const char* shownName) {
    const std::vector<QByteArray> shown = ShownNames(store);
    const QStringList folders = store.FolderNames();
    if (!shownName || shown.size() != static_cast<size_t>(folders.size()))
        return QString();
    for (size_t i = 0; i < shown.size(); ++i)
        if (SameShown(shown[i], shownName))
            return folders[static_cast<qsizetype>(i)];
    return QString();
}

QByteArray FolderEditing::ShownNameOf(const QString& folder) {
    const std::vector<QByteArray> shown = ShownNames(store);
    const QStringList folders = store.FolderNames();
    if (shown.size() != static_cast<size_t>(folders.size()))
        return QByteArray();
    for (qsizetype i = 0; i < folders.size(); ++i)
        if (FoldCase(folders[i]) == FoldCase(folder))
            return shown[static_cast<size_t>(i)];
    return QByteArray();
}

QWidget* FolderEditing::ParentOf(CKQWindow* window) const {
    if (window && window->GetNativeWindow().handle)
        return static_cast<QWidget*>(window->GetNativeWindow().handle);
    return defaultParent;
}

// Asked until the store takes the name or the user gives up, as a new folder is; what the
// user typed is in the dialog each time it comes back.
HRESULT32 FolderEditing::RenameFolder(CKQWindow* parent, const char* folderName, char* newName,
                                      uint32_t size) {
    if (newName && size > 0)
        newName[0] = 0;
    QWidget* over = ParentOf(parent);
    const QString folder = FolderOfShown(folderName);
    if (folder.isEmpty()) {
        dialogs.ShowError(over, NoFolderMessage(folderName));
        return KQ_E_FAIL;
    }
    QString name = folder;
    for (bool again = false;; again = true) {
        if (!dialogs.AskNewFolder(over, name))
            return again ? KQ_E_FAIL : kUnchanged;
        if (name.simplified() == folder)
            return kUnchanged;
        if (store.RenameFolder(folder, name))
            break;
        dialogs.ShowError(over, store.LastProblem());
    }
    const QByteArray shown = ShownNameOf(name.simplified());
    if (newName && size > 0) {
        const size_t n = std::min(static_cast<size_t>(shown.size()), static_cast<size_t>(size - 1));
        std::memcpy(newName, shown.constData(), n);
        newName[n] = 0;
    }
    return KQ_OK;
}

// The current place as "Save Current Place" takes it (the clip where the player stands
// now), offered for the named folder in the dialog of a new preset, so that the user can
// name it as the menu item says.
HRESULT32 FolderEditing::SavePlaceInto(CKQWindow* parent, IPlayer* player,
                                       const char* folderName) {
    QWidget* over = ParentOf(parent);
    PresetFields fields;
    fields.folder = FolderOfShown(folderName);
    if (fields.folder.isEmpty()) {
        dialogs.ShowError(over, NoFolderMessage(folderName));
        return KQ_E_FAIL;
    }
    bool blocked = true;
    if (ICurrentClip* clip = player ? player->GetCurrentClip() : nullptr) {
        clip->AddRef();
        blocked = clip->IsSaveBlocked() != 0;
        fields.name = TakeText(clip->GetTitle()).simplified();
        fields.location = TakeText(clip->GetSource()).trimmed();
        clip->Release();
    }
    if (blocked || fields.location.isEmpty()) {
        dialogs.ShowError(over, QStringLiteral("This clip cannot be saved as a place."));
        return KQ_E_FAIL;
    }
    if (positionQuery && !fields.location.contains(QLatin1Char('#'))) {
        const int64_t seconds = positionQuery() / 1000;
        if (seconds > 0)
            fields.location += QStringLiteral("#t=%1").arg(seconds);
    }
    if (fields.name.isEmpty())
        fields.name = QFileInfo(fields.location).completeBaseName();
    // Nobody typed the clip's title: one too long for the list is offered cut.
    fields.name = CutToCodePage(fields.name, kPresetNameLimit);
    for (bool again = false;; again = true) {
        if (!dialogs.AskPreset(over, true, fields, store.FolderNames()))
            return again ? KQ_E_FAIL : kUnchanged;
        QString name = fields.name;
        if (name.trimmed().isEmpty())
            name = QFileInfo(fields.location).completeBaseName();
        if (store.AddPreset(fields.folder, name, fields.location))
            return KQ_OK;
        dialogs.ShowError(over, store.LastProblem());
    }
}

} // namespace refhost
