// SPDX-License-Identifier: MIT
#include "refhost/app/ModuleLoader.h"

#include <QByteArray>
#include <QDir>
#include <QFile>

#include <dlfcn.h>

#include "host/IResourceManager.h"

namespace refhost {

namespace {

using SetAccessPathProc = HRESULT32 (*)(const char* block);
using CreateInstanceProc = HRESULT32 (*)(IPanelElement** out);
using SetLanguageProc = HRESULT32 (*)(const char* language);

// Looked for in the same directory as the module.
const char* const kManagerFile = "kqrs3260.so";

// dlerror hands out the last failure once and clears it, so this has to run right after the dl
// call that failed. A second call in a row would give "unknown error".
QString LoaderError() {
    const char* text = dlerror();
    return text ? QString::fromLocal8Bit(text) : ModuleLoader::tr("unknown error");
}

} // namespace

// For "/opt/bar/" the first entry is "DT_Plugins=/opt/bar" and a zero byte; cleanPath drops the
// trailing slash.
QByteArray AccessPathBlock(const QString& directory) {
    const QByteArray dir = QFile::encodeName(QDir::cleanPath(directory));
    QByteArray block;
    for (const char* kind : {"DT_Plugins", "DT_Codecs", "DT_EncSDK", "DT_Common", "DT_Update"}) {
        block += kind;
        block += '=';
        block += dir;
        block += '\0';
    }
    // This zero follows the last entry's own, so the block ends in two zeros in a row.
    block += '\0';
    return block;
}

ModuleLoader::~ModuleLoader() { Unload(); }

bool ModuleLoader::Load(const QString& directory, const QString& moduleFile,
                        const QString& language) {
    if (module) {
        error = tr("a module is loaded already");
        return false;
    }
    const QDir dir(directory);
    // A manager that cannot be opened does not stop the load; only the language choice is skipped.
    // RTLD_NOW makes an unresolved symbol fail here and not at a later call.
    manager = dlopen(QFile::encodeName(dir.filePath(kManagerFile)).constData(), RTLD_NOW | RTLD_LOCAL);
    // Without a choice of ours the manager keeps to the environment's.
    if (manager && !language.isEmpty()) {
        auto setLanguage = reinterpret_cast<SetLanguageProc>(dlsym(manager, "KQSetLanguage"));
        // A refused language leaves its message in error, but the load goes on and can still
        // return true.
        if (setLanguage && setLanguage(language.toLatin1().constData()) != KQ_OK)
            error = tr("no language pack named \"%1\"").arg(language);
    }
    module = dlopen(QFile::encodeName(dir.filePath(moduleFile)).constData(), RTLD_NOW | RTLD_LOCAL);
    if (!module) {
        error = LoaderError();
        return false;
    }
    auto setPaths = reinterpret_cast<SetAccessPathProc>(dlsym(module, "SetDLLAccessPath"));
    // The entry point is optional, and the block is a temporary that lives only until the call
    // returns.
    if (setPaths)
        setPaths(AccessPathBlock(directory).constData());
    return true;
}

IPanelElement* ModuleLoader::CreatePanel() {
    if (!module)
        return nullptr;
    auto create = reinterpret_cast<CreateInstanceProc>(dlsym(module, "YRCreateInstance"));
    if (!create) {
        error = LoaderError();
        return nullptr;
    }
    IPanelElement* panel = nullptr;
    const HRESULT32 result = create(&panel);
    // Success without a panel counts as a failure too. The code is padded to eight hex digits, so
    // 5 reads 0x00000005.
    if (result != KQ_OK || !panel) {
        error = tr("%1 failed with 0x%2")
                    .arg(QStringLiteral("YRCreateInstance"))
                    .arg(static_cast<uint32_t>(result), 8, 16, QLatin1Char('0'));
        return nullptr;
    }
    return panel;
}

// Cleared handles make a repeated call harmless, as when the destructor runs after an explicit
// Unload.
void ModuleLoader::Unload() {
    if (module)
        dlclose(module);
    module = nullptr;
    if (manager)
        dlclose(manager);
    manager = nullptr;
}

} // namespace refhost
