// SPDX-License-Identifier: MIT
#include "refhost/store/StoreCommands.h"

#include <QSet>

#include <algorithm>

#include "refhost/store/StoreTexts.h"

namespace refhost {

using namespace storetext;

namespace {

// An undo or redo works on a preset as the change before it left it: one that was moved or
// renamed since (by another program, read again, or by the bar) is not taken back over
// that. Whether it is so; else the store says why not. A preset or folder that is gone is
// for the store to tell.
bool StillIn(PresetStore& store, PresetRecord* record, const QString& folder) {
    const QString now = store.FolderOf(record);
    if (now.isEmpty() || store.PlaceOfFolder(folder) < 0 ||
        store.PlaceOfFolder(now) == store.PlaceOfFolder(folder))
        return true;
    return store.RefuseChange(MovedSince(*store.NameOfPreset(record), now));
}

bool StillNamed(PresetStore& store, PresetRecord* record, const QString& name) {
    const std::optional<QString> now = store.NameOfPreset(record);
    if (!now || *now == name)
        return true;
    return store.RefuseChange(RenamedSince(name, *now));
}

} // namespace

int PresetHandles::Handle(PresetRecord* live) {
    const auto known = handleOf.constFind(live);
    if (known != handleOf.constEnd())
        return known.value();
    handles.push_back(live);
    const int handle = static_cast<int>(handles.size()) - 1;
    handleOf.insert(live, handle);
    return handle;
}

PresetRecord* PresetHandles::Live(int handle) const {
    return handle >= 0 && static_cast<size_t>(handle) < handles.size()
               ? handles[static_cast<size_t>(handle)]
               : nullptr;
}

void PresetHandles::Forget(const std::vector<int>& gone) {
    for (int handle : gone)
        if (PresetRecord* record = Live(handle)) {
            handleOf.remove(record);
            handles[static_cast<size_t>(handle)] = nullptr;
        }
}

void PresetHandles::Revive(int handle, PresetRecord* record) {
    if (handle < 0 || static_cast<size_t>(handle) >= handles.size() || !record)
        return;
    handles[static_cast<size_t>(handle)] = record;
    handleOf.insert(record, handle);
}

void PresetHandles::Retired(PresetRecord* record) {
    const auto known = handleOf.constFind(record);
    if (known == handleOf.constEnd())
        return;
    handles[static_cast<size_t>(known.value())] = nullptr;
    handleOf.erase(known);
}

void OrganizeCommand::redo() {
    if (madeAhead) {
        madeAhead = false;
        ctx.worked = true;
        return;
    }
    if (undoRefused) {
        undoRefused = false;
        ctx.worked = true;
        return;
    }
    ctx.worked = Do();
    if (!ctx.worked)
        setObsolete(true);
}

void OrganizeCommand::undo() {
    ctx.worked = Undo();
    undoRefused = !ctx.worked;
}

bool MoveFolderCommand::Do() {
    ctx.pick = {nullptr, folder};
    return store().MoveFolder(folder, to);
}

bool MoveFolderCommand::Undo() {
    ctx.pick = {nullptr, folder};
    return store().MoveFolder(folder, from);
}

MovePresetCommand::MovePresetCommand(OrganizeContext& context, PresetRecord* record,
                                     QString source, size_t place, QString target,
                                     size_t newPlace)
    : OrganizeCommand(context), preset(context.handles.Handle(record)),
      fromFolder(std::move(source)), fromPlace(place), toFolder(std::move(target)),
      toPlace(newPlace) {
    const std::optional<PresetStore::PresetCopy> moved = context.store.CopyOfPreset(record);
    setText(OrganizeCommand::tr("Move “%1”").arg(moved ? moved->name : QString()));
}

bool MovePresetCommand::Do() {
    PresetRecord* record = ctx.handles.Live(preset);
    ctx.pick = {record, QString()};
    if (made && !StillIn(store(), record, fromFolder))
        return false;
    made = true;
    return store().MovePreset(record, toFolder, toPlace);
}

bool MovePresetCommand::Undo() {
    PresetRecord* record = ctx.handles.Live(preset);
    ctx.pick = {record, QString()};
    if (!StillIn(store(), record, toFolder))
        return false;
    return store().MovePreset(record, fromFolder, fromPlace);
}

bool RenameFolderCommand::Do() {
    const bool renamed = store().RenameFolder(before, typed);
    after = renamed ? store().FolderNames().value(place) : QString();
    ctx.pick = {nullptr, after};
    return renamed;
}

bool RenameFolderCommand::Undo() {
    ctx.pick = {nullptr, before};
    return store().RenameFolder(after, before);
}

bool RenamePresetCommand::Do() {
    PresetRecord* record = ctx.handles.Live(preset);
    ctx.pick = {record, QString()};
    if (made && !StillNamed(store(), record, before))
        return false;
    if (!store().RenamePreset(record, typed))
        return false;
    after = store().CopyOfPreset(record)->name;
    made = true;
    return true;
}

bool RenamePresetCommand::Undo() {
    PresetRecord* record = ctx.handles.Live(preset);
    ctx.pick = {record, QString()};
    if (!StillNamed(store(), record, after))
        return false;
    return store().RenamePreset(record, before);
}

DeleteFolderCommand::DeleteFolderCommand(OrganizeContext& context,
                                         PresetStore::FolderCopy deleted, QString picked)
    : OrganizeCommand(context), copy(std::move(deleted)), next(std::move(picked)) {
    setText(OrganizeCommand::tr("Delete “%1”").arg(copy.name));
    for (PresetRecord* record : store().RecordsOf(copy.name))
        presets.push_back(ctx.handles.Handle(record));
}

bool DeleteFolderCommand::Do() {
    ctx.pick = {nullptr, next};
    // Made again: only over the presets the undo put back, not over one put there since.
    if (made) {
        QSet<const PresetRecord*> ours;
        ours.reserve(static_cast<qsizetype>(presets.size()));
        for (int handle : presets)
            ours.insert(ctx.handles.Live(handle));
        for (PresetRecord* record : store().RecordsOf(copy.name))
            if (!ours.contains(record))
                return store().RefuseChange(AddedSince(copy.name, *store().NameOfPreset(record)));
    }
    made = true;
    const bool removed = store().RemoveFolder(copy.name);
    if (removed)
        ctx.handles.Forget(presets);
    return removed;
}

bool DeleteFolderCommand::Undo() {
    std::vector<PresetRecord*> restored;
    const bool worked = store().RestoreFolder(copy, &restored);
    // The commands below this one name the deleted presets; they go on with the new records.
    for (size_t i = 0; worked && i < restored.size() && i < presets.size(); ++i)
        ctx.handles.Revive(presets[i], restored[i]);
    ctx.pick = {nullptr, copy.name};
    return worked;
}

bool DeletePresetCommand::Do() {
    ctx.pick = {nullptr, folder};
    const bool removed = store().RemovePreset(ctx.handles.Live(preset));
    if (removed)
        ctx.handles.Forget({preset});
    return removed;
}

bool DeletePresetCommand::Undo() {
    PresetRecord* restored = store().RestorePreset(folder, copy);
    if (!restored)
        return false;
    ctx.handles.Revive(preset, restored);
    ctx.pick = {restored, QString()};
    return true;
}

AddPresetsCommand::AddPresetsCommand(OrganizeContext& context, QString into,
                                     std::vector<PresetStore::PresetCopy> added, QString what)
    : OrganizeCommand(context), folder(std::move(into)), copies(std::move(added)),
      failure(std::move(what)) {}

bool AddPresetsCommand::Do() {
    std::vector<PresetRecord*> records;
    bool made = false;
    if (!store().AddCopies(folder, copies, failure, &records, &made))
        return false;
    // Only the first time says whether the folder was new: a redo makes again what it made.
    if (presets.empty())
        madeFolder = made;
    for (size_t i = 0; i < records.size(); ++i) {
        if (i < presets.size())
            ctx.handles.Revive(presets[i], records[i]);
        else
            presets.push_back(ctx.handles.Handle(records[i]));
    }
    ctx.pick = {nullptr, folder};
    return true;
}

bool AddPresetsCommand::Undo() {
    std::vector<PresetRecord*> records;
    for (size_t i = 0; i < presets.size(); ++i)
        if (PresetRecord* record = ctx.handles.Live(presets[i])) {
            // One moved or renamed since is somebody's now: the change is not taken back.
            if (!StillIn(store(), record, folder) ||
                (i < copies.size() && !StillNamed(store(), record, copies[i].name)))
                return false;
            records.push_back(record);
        }
    if (!store().RemoveRecords(records))
        return false;
    ctx.handles.Forget(presets);
    // A folder the change made goes with it, unless something else has come into it since.
    if (madeFolder && store().RecordsOf(folder).empty() && !store().RemoveFolder(folder))
        return false;
    ctx.pick = {nullptr, store().FolderNames().value(0)};
    return true;
}

bool AddPresetCommand::Do() {
    const bool had = store().PlaceOfFolder(folder) >= 0;
    PresetRecord* record = store().AddPreset(folder, presetName, presetLocation);
    if (!record)
        return false;
    // Only the first time says whether the folder was new: a redo makes again what it made.
    if (preset < 0) {
        madeFolder = !had;
        preset = ctx.handles.Handle(record);
    } else {
        ctx.handles.Revive(preset, record);
    }
    folder = store().FolderOf(record);
    ctx.pick = {record, QString()};
    return true;
}

bool AddPresetCommand::Undo() {
    if (PresetRecord* record = ctx.handles.Live(preset)) {
        if (!store().RemoveRecords({record}))
            return false;
        ctx.handles.Forget({preset});
    }
    if (madeFolder && store().PlaceOfFolder(folder) >= 0 && store().RecordsOf(folder).empty() &&
        !store().RemoveFolder(folder))
        return false;
    ctx.pick = {nullptr, store().PlaceOfFolder(folder) >= 0 ? folder : store().FolderNames().value(0)};
    return true;
}

bool NewFolderCommand::Do() {
    const QStringList before = store().FolderNames();
    if (!store().CreateFolder(typed))
        return false;
    // The new one is the name the library did not have before.
    for (const QString& name : store().FolderNames())
        if (!before.contains(name))
            made = name;
    ctx.pick = {nullptr, made};
    return true;
}

bool NewFolderCommand::Undo() {
    // A preset that came into it since by another way keeps it.
    if (store().PlaceOfFolder(made) >= 0 && store().RecordsOf(made).empty() &&
        !store().RemoveFolder(made))
        return false;
    ctx.pick = {nullptr, store().FolderNames().value(0)};
    return true;
}

EditPresetCommand::EditPresetCommand(OrganizeContext& context, PresetRecord* record,
                                     PresetFields was, PresetFields becomes)
    : OrganizeCommand(context), preset(context.handles.Handle(record)), before(std::move(was)),
      after(std::move(becomes)),
      place(static_cast<size_t>(std::max(0, context.store.PlaceOfPreset(record)))),
      madeFolder(context.store.PlaceOfFolder(after.folder) < 0) {}

EditPresetCommand::EditPresetCommand(OrganizeContext& context, PresetRecord* record,
                                     PresetFields was, PresetFields becomes, size_t at,
                                     bool made_)
    : OrganizeCommand(context), preset(context.handles.Handle(record)), before(std::move(was)),
      after(std::move(becomes)), place(at), madeFolder(made_), made(true) {}

bool EditPresetCommand::Do() {
    PresetRecord* record = ctx.handles.Live(preset);
    ctx.pick = {record, QString()};
    if (made) {
        made = false;
        return record != nullptr;
    }
    return store().ChangePreset(record, after, true);
}

bool EditPresetCommand::Undo() {
    PresetRecord* record = ctx.handles.Live(preset);
    ctx.pick = {record, QString()};
    if (!store().ChangePreset(record, before, true))
        return false;
    // Back into its folder it comes at the end: its place there is put back too.
    if (store().PlaceOfPreset(record) != static_cast<int>(place) &&
        !store().MovePreset(record, before.folder, place))
        return false;
    if (madeFolder && store().PlaceOfFolder(after.folder) >= 0 &&
        store().RecordsOf(after.folder).empty() && !store().RemoveFolder(after.folder))
        return false;
    return true;
}

bool GroupCommand::Do() {
    for (size_t done = 0; done < parts.size(); ++done) {
        if (parts[done]->Do())
            continue;
        const OrganizePick pick = ctx.pick;
        while (done > 0)
            parts[--done]->Undo();
        ctx.pick = pick;
        return false;
    }
    return true;
}

bool GroupCommand::Undo() {
    for (size_t left = parts.size(); left > 0; --left) {
        if (parts[left - 1]->Undo())
            continue;
        const OrganizePick pick = ctx.pick;
        for (size_t again = left; again < parts.size(); ++again)
            parts[again]->Do();
        ctx.pick = pick;
        return false;
    }
    return true;
}

bool StoreHistory::Push(OrganizeCommand* command) {
    // A push clears what the stack could redo, even for a command that turns out obsolete:
    // only a change that was made goes to the stack.
    context.worked = false;
    command->redo();
    if (!context.worked) {
        delete command;
        return false;
    }
    command->madeAhead = true;
    stack.push(command);
    return context.worked;
}

bool StoreHistory::Undo() {
    if (!stack.canUndo())
        return false;
    stack.undo();
    if (context.worked)
        return true;
    // Kept, so that it can be taken back once the library lets it: the redo only puts the
    // stack's place back.
    stack.redo();
    context.worked = false;
    return false;
}

bool StoreHistory::Redo() {
    if (!stack.canRedo())
        return false;
    stack.redo();
    if (context.worked)
        return true;
    // Refused: the command is obsolete and the stack has let it go.
    return false;
}

} // namespace refhost
