// SPDX-License-Identifier: MIT
// The library's changes as undo commands: each one's change and its taking back side by
// side, on the host's one QUndoStack (the store's history), so that a delete from the bar,
// an import, a scan and Organize's changes are all taken back the same way, in the order
// they were made, for the whole run. A command changes the library through the store only;
// one whose change the store refuses makes itself obsolete, so the stack never holds it.
#pragma once

#include <QCoreApplication>
#include <QHash>
#include <QString>
#include <QUndoCommand>
#include <QUndoStack>

#include <memory>
#include <optional>
#include <vector>

#include "refhost/store/PresetStore.h"

struct PresetRecord;

namespace refhost {

// The commands name presets by handle: a record that went (and its address, which a new
// record may get) is let go of, and the record that an undo brings back takes its handle.
class PresetHandles {
public:
    int Handle(PresetRecord* live);
    PresetRecord* Live(int handle) const;
    void Forget(const std::vector<int>& gone);
    void Revive(int handle, PresetRecord* record);
    // A record that went by a way no command knows of: its handle names nothing from now on.
    void Retired(PresetRecord* record);

private:
    std::vector<PresetRecord*> handles;  // null for a preset that is gone
    QHash<PresetRecord*, int> handleOf;  // the live ones
};

// What the organizer picks once a change or its undo is done: a preset, or a folder by name.
struct OrganizePick {
    PresetRecord* record = nullptr;
    QString folder;
};

// What every command works on, and what the last change or undo came to.
struct OrganizeContext {
    PresetStore& store;
    PresetHandles handles;
    bool worked = false;
    OrganizePick pick;
};

// Each command's text names its change for the history ("Move “Jazz”"), as the Undo and Redo
// commands show it.
class OrganizeCommand : public QUndoCommand {
    Q_DECLARE_TR_FUNCTIONS(OrganizeCommand)

public:
    // The change: made at the push, and again at a redo.
    void redo() final;
    // Taking it back. One the library refuses leaves the command where it stands: the next
    // redo then only puts the stack's place back, since nothing was taken back.
    void undo() final;

protected:
    friend class GroupCommand;
    friend class StoreHistory;
    explicit OrganizeCommand(OrganizeContext& context) : ctx(context) {}
    virtual bool Do() = 0;
    virtual bool Undo() = 0;

    OrganizeContext& ctx;
    PresetStore& store() { return ctx.store; }

private:
    bool undoRefused = false;
    // Made before the stack took it: the stack's first redo is no change.
    bool madeAhead = false;
};

class MoveFolderCommand final : public OrganizeCommand {
public:
    MoveFolderCommand(OrganizeContext& context, QString moved, size_t place, size_t newPlace)
        : OrganizeCommand(context), folder(std::move(moved)), from(place), to(newPlace) {
        setText(OrganizeCommand::tr("Move “%1”").arg(folder));
    }

private:
    bool Do() override;
    bool Undo() override;
    QString folder;
    size_t from, to;
};

class MovePresetCommand final : public OrganizeCommand {
public:
    // The preset goes from its place in `fromFolder` to `place` of `toFolder`.
    MovePresetCommand(OrganizeContext& context, PresetRecord* record, QString source,
                      size_t place, QString target, size_t newPlace);

private:
    bool Do() override;
    bool Undo() override;
    int preset;
    QString fromFolder;
    size_t fromPlace;
    QString toFolder;
    size_t toPlace;
    bool made = false;  // a redo, an undo: the preset must be where the last one left it
};

class RenameFolderCommand final : public OrganizeCommand {
public:
    RenameFolderCommand(OrganizeContext& context, QString name, QString newName, int at)
        : OrganizeCommand(context), before(std::move(name)), typed(std::move(newName)),
          place(at) {
        setText(OrganizeCommand::tr("Rename “%1”").arg(before));
    }

private:
    bool Do() override;
    bool Undo() override;
    QString before, typed;
    QString after;  // the name the store gave it
    int place;
};

class RenamePresetCommand final : public OrganizeCommand {
public:
    RenamePresetCommand(OrganizeContext& context, PresetRecord* record, QString name,
                        QString newName)
        : OrganizeCommand(context), preset(context.handles.Handle(record)),
          before(std::move(name)), typed(std::move(newName)) {
        setText(OrganizeCommand::tr("Rename “%1”").arg(before));
    }

private:
    bool Do() override;
    bool Undo() override;
    int preset;
    QString before, typed;
    QString after;  // the name the store gave it
    bool made = false;
};

class DeleteFolderCommand final : public OrganizeCommand {
public:
    // `next` is the folder picked once it is gone.
    DeleteFolderCommand(OrganizeContext& context, PresetStore::FolderCopy deleted,
                        QString picked);

private:
    bool Do() override;
    bool Undo() override;
    PresetStore::FolderCopy copy;
    std::vector<int> presets;  // its presets' handles, in order
    QString next;
    bool made = false;
};

class DeletePresetCommand final : public OrganizeCommand {
public:
    DeletePresetCommand(OrganizeContext& context, PresetRecord* record, QString from,
                        PresetStore::PresetCopy deleted)
        : OrganizeCommand(context), preset(context.handles.Handle(record)),
          folder(std::move(from)), copy(std::move(deleted)) {
        setText(OrganizeCommand::tr("Delete “%1”").arg(copy.name));
    }

private:
    bool Do() override;
    bool Undo() override;
    int preset;
    QString folder;
    PresetStore::PresetCopy copy;
};

// Presets added to a folder (made when the store has none) at its end, all or none: an
// import's or a scan's. Undone, they go again, with the folder when they made it.
class AddPresetsCommand final : public OrganizeCommand {
public:
    // `what` says what could not be written, with %1 for why.
    AddPresetsCommand(OrganizeContext& context, QString into,
                      std::vector<PresetStore::PresetCopy> added, QString what);
    size_t Count() const { return copies.size(); }

private:
    bool Do() override;
    bool Undo() override;
    QString folder;
    std::vector<PresetStore::PresetCopy> copies;
    QString failure;
    bool madeFolder = false;
    std::vector<int> presets;  // the added presets' handles, in order
};

// One preset added as the user's dialogs add it (a new preset, a saved place), into a folder
// made when the store has none. Undone, it goes again, with the folder when it made that and
// nothing else came into it since.
class AddPresetCommand final : public OrganizeCommand {
public:
    AddPresetCommand(OrganizeContext& context, QString into, QString name, QString location)
        : OrganizeCommand(context), folder(std::move(into)), presetName(std::move(name)),
          presetLocation(std::move(location)) {}
    // The record the change made; null before it was made or once it went.
    PresetRecord* Added() const { return ctx.handles.Live(preset); }

private:
    bool Do() override;
    bool Undo() override;
    QString folder;  // as asked, then as the store named it
    QString presetName, presetLocation;
    int preset = -1;
    bool madeFolder = false;
};

// A new, empty folder. Undone, it goes unless something came into it since.
class NewFolderCommand final : public OrganizeCommand {
public:
    NewFolderCommand(OrganizeContext& context, QString name)
        : OrganizeCommand(context), typed(std::move(name)) {}

private:
    bool Do() override;
    bool Undo() override;
    QString typed;
    QString made;  // the name the store gave it
};

// A preset's name, folder and location changed at once (the bar's Edit, a saved place
// replaced). Undone, the preset gets its texts back at its place in its folder, and a folder
// the change made goes when it is empty again.
class EditPresetCommand final : public OrganizeCommand {
public:
    // The change is made when the command is pushed.
    EditPresetCommand(OrganizeContext& context, PresetRecord* record, PresetFields was,
                      PresetFields becomes);
    // The change was made already (the bar's Commit writes it itself, with its own retries):
    // the push only records it. `place` is where the preset stood in its folder before, and
    // `madeFolder` whether the change made its new folder.
    EditPresetCommand(OrganizeContext& context, PresetRecord* record, PresetFields was,
                      PresetFields becomes, size_t place, bool madeFolder);

private:
    bool Do() override;
    bool Undo() override;
    int preset;
    PresetFields before, after;
    size_t place;  // in the folder before
    bool madeFolder;
    bool made = false;  // the next Do finds the change made already
};

// Several changes as one: made in turn and taken back in the reverse turn, all or none (a
// part the store refuses has the parts before it taken back again).
class GroupCommand final : public OrganizeCommand {
public:
    explicit GroupCommand(OrganizeContext& context) : OrganizeCommand(context) {}
    // Takes the part, which is made when the group is.
    void Add(OrganizeCommand* part) { parts.emplace_back(part); }
    size_t Size() const { return parts.size(); }

private:
    bool Do() override;
    bool Undo() override;
    std::vector<std::unique_ptr<OrganizeCommand>> parts;
};

// The host's history of changes to the library: one stack for the run, whatever window
// made a change, and what its commands work on.
class StoreHistory {
public:
    explicit StoreHistory(PresetStore& store) : context{store, {}, false, {}} {}
    QUndoStack& Stack() { return stack; }
    OrganizeContext& Context() { return context; }
    // Makes the change, then keeps it on the stack: false (and the store's LastProblem says
    // why, unless the user stopped it) when it was not made, and the stack, with what it
    // could redo, stays as it was.
    bool Push(OrganizeCommand* command);
    // Takes back the last change, or makes the one taken back again: false when there was
    // none or the store refused it, the stack then standing where it stood.
    bool Undo();
    bool Redo();

private:
    OrganizeContext context;
    QUndoStack stack;
};

} // namespace refhost
