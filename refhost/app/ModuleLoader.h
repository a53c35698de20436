// SPDX-License-Identifier: MIT
// Loads a panel module from a directory the way the host ships its modules: the directory
// table first, then the factory. The resource manager beside it is opened first as well, so
// that the host's choice of language is made before the module reads a text.
#pragma once

#include <QCoreApplication>
#include <QString>

#include "host/PanelInterfaces.h"

namespace refhost {

class ModuleLoader {
    Q_DECLARE_TR_FUNCTIONS(ModuleLoader)

public:
    ModuleLoader() = default;
    ~ModuleLoader();
    ModuleLoader(const ModuleLoader&) = delete;
    ModuleLoader& operator=(const ModuleLoader&) = delete;

    // Chooses the language pack (none chosen when empty) and loads the module.
    bool Load(const QString& directory, const QString& moduleFile, const QString& language);
    // A new panel with one reference for the caller, or null.
    IPanelElement* CreatePanel();
    // Unloads the module and then the manager; every panel must be released before.
    void Unload();

    const QString& Error() const { return error; }

private:
    void* module = nullptr;
    void* manager = nullptr;
    QString error;
};

// The directory table in the block form SetDLLAccessPath reads: "name=directory" entries,
// each terminated, closed by an empty entry. Every kind of directory is the given one.
QByteArray AccessPathBlock(const QString& directory);

} // namespace refhost
