// What the preset store asks the user. The store knows only these questions; the host
// answers them with real dialogs (HostDialogs), which a test or a script can answer in
// place of a person. Each question returns false when the user cancelled.
#pragma once

#include <QString>
#include <QStringList>

class QWidget;

namespace refhost {

class PresetStore;

struct PresetFields {
    QString name;
    QString folder;
    QString location;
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
    // The playlist file to write; `suggested` is a bare file name.
    virtual bool AskExportFile(QWidget* parent, const QString& suggested, QString& path) = 0;
    // The directory whose media files become presets of the folder.
    virtual bool AskScanDirectory(QWidget* parent, const QString& folder, QString& directory) = 0;
    // Lets the user rename and delete folders and presets until the dialog is closed.
    virtual void Organize(QWidget* parent, PresetStore& store) = 0;
    virtual void ShowError(QWidget* parent, const QString& message) = 0;
};

} // namespace refhost
