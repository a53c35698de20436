// SPDX-License-Identifier: MIT
// What the preset store asks the user. The store knows only these questions; the host
// answers them with real dialogs (HostDialogs), which a test or a script can answer in
// place of a person. Each question returns false when the user cancelled.
#pragma once

#include <QString>
#include <QStringList>

#include <cstdint>
#include <memory>

#include "refhost/playlist/PlaylistFile.h"

class QWidget;

namespace refhost {

class PresetStore;

// What to do with presets whose location the folder holds already.
enum class DuplicateChoice { Skip, AddAnyway, Cancel };
// What to do with a place saved for a clip the folder holds a place of already.
enum class PlaceChoice { Replace, Skip, AddAnyway, Cancel };

struct PresetFields {
    QString name;
    QString folder;
    QString location;
};

// A long task (an import, a scan, an export) as the user sees it go and may stop it. Its
// stages are named for a script ("finding", "reading", "checking", "writing") and labelled
// for the user.
class TaskProgress {
public:
    virtual ~TaskProgress() = default;
    virtual void Stage(const QString& name, const QString& label) = 0;
    // The stage is at `done` of `total` (0: not known). False once the user stopped the task,
    // which then leaves nothing behind.
    virtual bool Step(int64_t done, int64_t total) = 0;
    virtual bool Cancelled() const = 0;
    // Out of the way while the task asks the user something; the next step shows it again.
    virtual void Hide() = 0;
};

// A task nobody watches: it runs to its end.
class UnwatchedTask final : public TaskProgress {
public:
    void Stage(const QString&, const QString&) override {}
    bool Step(int64_t, int64_t) override { return true; }
    bool Cancelled() const override { return false; }
    void Hide() override {}
};

class StoreDialogs {
public:
    virtual ~StoreDialogs() = default;

    virtual bool AskNewFolder(QWidget* parent, QString& name) = 0;
    // A new name for the folder `current`; `name` comes in as the name to offer.
    virtual bool AskRenameFolder(QWidget* parent, const QString& current, QString& name) = 0;
    // Adding a place and editing a preset ask the same three things; `folders` offers the
    // existing folders, and the user may type a new one.
    virtual bool AskPreset(QWidget* parent, bool adding, PresetFields& fields,
                           const QStringList& folders) = 0;
    virtual bool ConfirmDelete(QWidget* parent, const QString& question) = 0;
    // The playlist file to write and its format; `baseName` is a bare file name without its
    // extension, which follows the format chosen.
    virtual bool AskExportFile(QWidget* parent, const QString& baseName, QString& path,
                               PlaylistFormat& format) = 0;
    // The playlist file to read.
    virtual bool AskImportFile(QWidget* parent, QString& path) = 0;
    // The folder a playlist goes into: one of `folders` or a new name.
    virtual bool AskImportFolder(QWidget* parent, QString& folder, const QStringList& folders) = 0;
    // `names` are the presets about to be added whose locations the folder holds already
    // (`total` of them; the list may be cut short).
    virtual DuplicateChoice AskDuplicates(QWidget* parent, const QString& folder,
                                          const QStringList& names, int total) = 0;
    // The folder holds a place of the clip already, the preset `name`: move it to the new
    // position, keep it and add nothing, or add the new place beside it.
    virtual PlaceChoice AskSavedPlace(QWidget* parent, const QString& folder, const QString& name) = 0;
    // The directory whose media files become presets of the folder.
    // `subfolders` comes in as the choice to offer and goes out as the user's.
    virtual bool AskScanDirectory(QWidget* parent, const QString& folder, QString& directory,
                                  bool& subfolders) = 0;
    // Lets the user rename and delete folders and presets until the dialog is closed.
    virtual void Organize(QWidget* parent, PresetStore& store) = 0;
    virtual void ShowError(QWidget* parent, const QString& message) = 0;
    // Tells the user something that went well enough to need no answer.
    virtual void ShowNotice(QWidget* parent, const QString& message) = 0;
    // A long task begins over `parent`, titled for the user; it ends when the object goes.
    virtual std::unique_ptr<TaskProgress> StartTask(QWidget* parent, const QString& title) {
        (void)parent;
        (void)title;
        return std::make_unique<UnwatchedTask>();
    }
};

} // namespace refhost
