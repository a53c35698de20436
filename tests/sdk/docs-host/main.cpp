// SPDX-License-Identifier: MIT
// A host written from the hosting guide alone, step by step: a plain widget for the bar, a
// panel site that also answers for an in-memory store, and the order of calls as the guide
// lists it. It prints what the bar's lists show inside the host's widget, then lets go:
//
//   folders: Radio|Podcasts
//   presets: Morning Show|Night Jazz
//
// and exits 0, or non-zero with the step that failed on standard error.
#include <QApplication>
#include <QComboBox>
#include <QListView>
#include <QStringList>
#include <QWidget>

#include <dlfcn.h>

#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "foundation/ByteString.h"
#include "foundation/PtrList.h"
#include "host/HostServices.h"
#include "host/ModuleEntryPoints.h"
#include "host/PanelInterfaces.h"
#include "host/PresetRecord.h"

namespace {

// The site and the store in one object with one count; the host's own reference is the 1.
class Host final : public IPanelSite, public IPresetStore {
public:
    explicit Host(QWidget* widget) : area(widget) {}

    // "Every query answers with one reference for the caller and null plus KQ_E_NOINTERFACE
    // otherwise; interface ids are compared byte for byte."
    HRESULT32 QueryInterface(const KQIID& id, void** out) override {
        if (!out)
            return KQ_E_NOINTERFACE;
        if (IsEqualKQIID(id, IUnknown::iid) || IsEqualKQIID(id, IPanelSite::iid))
            *out = static_cast<IPanelSite*>(this);
        else if (IsEqualKQIID(id, IPresetStore::iid))
            *out = static_cast<IPresetStore*>(this);
        else {
            *out = nullptr;
            return KQ_E_NOINTERFACE;
        }
        ++count;
        return KQ_OK;
    }
    uint32_t AddRef() override { return ++count; }
    uint32_t Release() override { return --count; }

    // IPanelSite
    HRESULT32 GetText(char* buffer, uint32_t size) override {
        if (!buffer || size == 0)
            return KQ_E_FAIL;
        std::snprintf(buffer, size, "%s", "My Host");  // not empty, as the guide asks
        return KQ_OK;
    }
    HRESULT32 GetWindow(_KQxWindow* window) override {
        if (!window)
            return KQ_E_FAIL;
        window->handle = area;  // a plain widget
        return KQ_OK;
    }
    HRESULT32 GetFont(KQxFontHandle* font) override {
        if (!font)
            return KQ_E_FAIL;
        *font = nullptr;
        return KQ_OK;
    }
    HRESULT32 ShowPanel(uint32_t, int32_t) override { return KQ_OK; }
    HRESULT32 DockPanel(uint32_t, int32_t) override { return KQ_OK; }
    HRESULT32 PanelSizeChanged(uint32_t, CKQxSize*) override { return KQ_OK; }
    int32_t ShouldDock(uint32_t) override { return 0; }
    HRESULT32 ScanFolder(const char*) override { return KQ_OK; }

    // IPresetStore: "appends one new ByteString(name) per folder to the caller's list".
    HRESULT32 GetFolderNames(ByteStringList* names) override {
        if (!names)
            return KQ_E_FAIL;
        for (const char* folder : {"Radio", "Podcasts"})
            names->AddTail(new ByteString(folder));
        return KQ_OK;
    }
    PresetCursor GetFirstPreset() override { return records.empty() ? 0 : 1; }
    int32_t GetNextPreset(PresetCursor* cursor, const char* folderName, ByteString*,
                          PresetRecord** record) override {
        if (record)
            *record = nullptr;
        if (!cursor || *cursor == 0 || *cursor > records.size()) {
            if (cursor)
                *cursor = 0;
            return 0;
        }
        PresetRecord* candidate = records[*cursor - 1].get();
        *cursor = *cursor < records.size() ? *cursor + 1 : 0;
        if (std::strcmp(candidate->folderName.c_str(), folderName ? folderName : "") != 0)
            return 0;
        if (record)
            *record = candidate;
        return 1;
    }
    HRESULT32 PlayPreset(PresetRecord*, IPlayer*, int32_t) override { return KQ_OK; }
    HRESULT32 Organize(CKQWindow*) override { return KQ_OK; }
    HRESULT32 AddPlace(CKQWindow*, IPlayer*, int32_t) override { return KQ_E_FAIL; }
    // "Registrations are plain pointers: AddSink does not count the sink."
    HRESULT32 AddSink(IPresetStoreSink* sink) override {
        sinks.push_back(sink);
        return KQ_OK;
    }
    HRESULT32 RemoveSink(IPresetStoreSink* sink) override {
        for (auto it = sinks.begin(); it != sinks.end(); ++it)
            if (*it == sink) {
                sinks.erase(it);
                return KQ_OK;
            }
        return KQ_E_FAIL;
    }
    HRESULT32 NewFolder(CKQWindow*, int32_t) override { return KQ_E_FAIL; }
    HRESULT32 ExportFolder(CKQWindow*, const char*) override { return KQ_E_FAIL; }
    HRESULT32 DeleteFolder(CKQWindow*, const char*) override { return KQ_E_FAIL; }
    HRESULT32 ExportPreset(CKQWindow*, PresetRecord*) override { return KQ_E_FAIL; }
    int32_t EditPreset(CKQWindow*, PresetRecord*) override { return 0; }
    HRESULT32 DeletePreset(PresetRecord*) override { return KQ_E_FAIL; }
    HRESULT32 Commit() override { return KQ_OK; }
    HRESULT32 SetCurrentFolder(const char* folderName) override {
        current = folderName ? folderName : "";
        return KQ_OK;
    }
    const char* GetCurrentFolder() override { return current.c_str(); }
    // "GetCategoryList returns the store's own list, valid while the store lives."
    PtrList* GetCategoryList() override { return &categories; }
    int32_t IsPresetActive() override { return 0; }

    // "PresetRecords are the store's: it creates them, hands out pointers, and deletes them."
    void Add(const char* folder, const char* name, const char* location) {
        auto record = std::make_unique<PresetRecord>();
        record->SetFolderName(folder);
        record->SetName(name);
        record->SetLocation(location);
        records.push_back(std::move(record));
    }

    uint32_t count = 1;
    std::vector<IPresetStoreSink*> sinks;

private:
    QWidget* area;
    std::vector<std::unique_ptr<PresetRecord>> records;
    std::string current;
    PtrList categories;
};

// "A block of kind=directory entries, each terminated by a zero byte, closed by an empty
// entry."
std::string DirectoryTable(const std::string& dir) {
    std::string block;
    for (const char* kind : {"DT_Plugins", "DT_Codecs", "DT_EncSDK", "DT_Common", "DT_Update"}) {
        block += kind;
        block += '=';
        block += dir;
        block += '\0';
    }
    block += '\0';
    return block;
}

int Fail(const char* step) {
    std::fprintf(stderr, "myhost: %s\n", step);
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    const std::string dir = MODULE_DIR;

    // 1. The resource manager first.
    void* manager = dlopen((dir + "/kqrs3260.so").c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!manager)
        return Fail(dlerror());
    // 2. The module.
    void* module = dlopen((dir + "/yrse3260.so").c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!module)
        return Fail(dlerror());
    // 3. The directory table.
    auto setPaths = reinterpret_cast<SetDLLAccessPathProc>(dlsym(module, SET_DLL_ACCESS_PATH_ENTRY));
    if (!setPaths)
        return Fail("no SetDLLAccessPath");
    setPaths(DirectoryTable(dir).c_str());
    // 4. The panel.
    auto create = reinterpret_cast<YRCreateInstanceProc>(dlsym(module, YR_CREATE_INSTANCE_ENTRY));
    IPanelElement* panel = nullptr;
    if (!create || create(&panel) != KQ_OK || !panel)
        return Fail("YRCreateInstance made no panel");

    int status = 0;
    {
        QWidget window;
        window.resize(400, 300);
        auto* area = new QWidget(&window);
        area->setGeometry(0, 0, 400, 300);
        window.show();
        Host host(area);
        host.Add("Radio", "Morning Show", "http://radio.invalid/morning");
        host.Add("Radio", "Night Jazz", "http://radio.invalid/jazz");
        host.Add("Podcasts", "Weekly News", "http://podcasts.invalid/news.xml");

        // 5. Bind.
        const HRESULT32 bound = panel->Init(static_cast<IPanelSite*>(&host), 1);
        if (bound != KQ_OK) {
            std::fprintf(stderr, "myhost: Init failed with 0x%08x\n", static_cast<unsigned>(bound));
            status = 2;
        } else {
            // 6. Size, place, show.
            CKQxSize initial{0, 0}, design{0, 0};
            panel->GetInitialSize(&initial);
            panel->GetDesignSize(&design);
            CKQxSize size{area->width(), area->height()};
            CKQxPoint origin{0, 0};
            panel->SetSize(&size);
            panel->SetPosition(&origin);
            panel->Show(1);
            QApplication::processEvents();

            // What the host's widget now shows.
            QStringList folders, presets;
            for (QComboBox* list : area->findChildren<QComboBox*>())
                for (int i = 0; i < list->count(); ++i)
                    folders << list->itemText(i);
            // A folder list's own popup view is a window of its own.
            for (QListView* list : area->findChildren<QListView*>())
                for (int i = 0; list->window() == area->window() && i < list->model()->rowCount(); ++i)
                    presets << list->model()->index(i, 0).data().toString();
            std::printf("folders: %s\npresets: %s\n", qPrintable(folders.join(QLatin1Char('|'))),
                        qPrintable(presets.join(QLatin1Char('|'))));
            std::fflush(stdout);
        }

        // 8. Stop.
        panel->Close();
        panel->Release();
        panel = nullptr;
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        if (host.count != 1 || !host.sinks.empty()) {
            std::fprintf(stderr, "myhost: the bar kept %u reference(s) or a sink\n", host.count - 1);
            status = status ? status : 3;
        }
    }
    dlclose(module);
    dlclose(manager);
    return status;
}
