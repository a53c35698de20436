// SPDX-License-Identifier: MIT
// The smallest host of the presets bar: a Qt window with a menu bar and an area for the bar,
// and the services the bar asks for, kept in memory. It shows how a host loads the module,
// binds the panel, keeps it placed and lets it go again; docs/hosting.md explains each step.
//
//   minimal-host [--modules DIR] [--lang TAG] [--print-caption]
//
// --print-caption loads and binds the bar, prints its caption on standard output and quits.
#include <QApplication>
#include <QCommandLineParser>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QMainWindow>
#include <QMenuBar>
#include <QResizeEvent>
#include <QTimer>
#include <QVBoxLayout>
#include <QWidget>

#include <dlfcn.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstring>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "foundation/ByteString.h"
#include "foundation/PtrList.h"
#include "host/HostServices.h"
#include "host/ModuleEntryPoints.h"
#include "host/PanelInterfaces.h"
#include "host/PresetRecord.h"
#include "host/toolkit/CKQFont.h"
#include "host/toolkit/CKQMenu.h"
#include "host/toolkit/CKQWindow.h"
#include "platform/toolkit/QtBridge.h"

#ifndef MODULE_DIR
#define MODULE_DIR ""
#endif

namespace {

constexpr uint32_t kPanelKey = 1;  // the host's own number for the bar
constexpr int32_t kToolsMenu = 3;  // the bar adds "Open Visual Presets" to submenu 3

// Every service object lives as long as the host and starts with the host's own reference;
// the module's AddRef and Release only move the count. At the end the count must be 1 again.
class Counted {
public:
    uint32_t Add() { return ++count; }
    uint32_t Drop() { return --count; }
    uint32_t Held() const { return count - 1; }

private:
    std::atomic<uint32_t> count{1};
};

#define MINIMAL_HOST_COUNTED                                   \
    uint32_t AddRef() override { return refs.Add(); }          \
    uint32_t Release() override { return refs.Drop(); }        \
    Counted refs;

struct Offer {
    const KQIID* iid;
    IUnknown* answer;
};

// A query answered from a list: one reference for the caller, or null and no-interface.
HRESULT32 Answer(const KQIID& id, void** out, std::initializer_list<Offer> offers) {
    if (!out)
        return KQ_E_NOINTERFACE;
    for (const Offer& offer : offers)
        if (offer.answer && IsEqualKQIID(*offer.iid, id)) {
            offer.answer->AddRef();
            *out = offer.answer;
            return KQ_OK;
        }
    *out = nullptr;
    return KQ_E_NOINTERFACE;
}

void CopyCut(const std::string& text, char* buffer, size_t size) {
    if (!buffer || size == 0)
        return;
    const size_t n = std::min(text.size(), size - 1);
    std::memcpy(buffer, text.data(), n);
    buffer[n] = 0;
}

// Folders and presets in memory. The records are the store's: it creates them, the bar
// borrows them, the store deletes them.
class MemoryStore final : public IPresetStore {
public:
    MINIMAL_HOST_COUNTED
    HRESULT32 QueryInterface(const KQIID& id, void** out) override {
        return Answer(id, out, {{&IUnknown::iid, this}, {&IPresetStore::iid, this}});
    }

    void AddPreset(const char* folder, const char* name, const char* location) {
        auto record = std::make_unique<PresetRecord>();
        record->SetFolderName(folder);
        record->SetName(name);
        record->SetLocation(location);
        presets.push_back(std::move(record));
    }
    std::vector<std::string> folders;
    std::vector<std::unique_ptr<PresetRecord>> presets;
    std::vector<IPresetStoreSink*> sinks;
    std::string currentFolder;
    std::function<void(const PresetRecord&)> onPlay;

    HRESULT32 GetFolderNames(ByteStringList* names) override {
        if (!names)
            return KQ_E_FAIL;
        // The list deletes what it holds, through the shared C runtime.
        for (const std::string& folder : folders) {
            auto* text = new (std::nothrow) ByteString(folder.c_str());
            if (!text || !names->AddTail(text)) {
                delete text;
                return KQ_E_OUTOFMEMORY;
            }
        }
        return KQ_OK;
    }
    // The cursor is one past the index of the next record.
    PresetCursor GetFirstPreset() override { return presets.empty() ? 0 : 1; }
    int32_t GetNextPreset(PresetCursor* cursor, const char* folderName, ByteString* scratch,
                          PresetRecord** record) override {
        if (record)
            *record = nullptr;
        if (!cursor || *cursor == 0 || *cursor > presets.size()) {
            if (cursor)
                *cursor = 0;
            return 0;
        }
        PresetRecord* candidate = presets[*cursor - 1].get();
        *cursor = *cursor < presets.size() ? *cursor + 1 : 0;
        if (std::strcmp(candidate->folderName.c_str(), folderName ? folderName : "") != 0)
            return 0;
        if (scratch)
            scratch->Assign(candidate->location.c_str());
        if (record)
            *record = candidate;
        return 1;
    }
    HRESULT32 PlayPreset(PresetRecord* record, IPlayer*, int32_t) override {
        if (!record)
            return KQ_E_FAIL;
        if (onPlay)
            onPlay(*record);
        return KQ_OK;
    }
    // The dialogs a real store shows are left out: each asks nothing and changes nothing.
    HRESULT32 Organize(CKQWindow*) override { return KQ_OK; }
    HRESULT32 AddPlace(CKQWindow*, IPlayer*, int32_t) override { return KQ_E_FAIL; }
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
        currentFolder = folderName ? folderName : "";
        return KQ_OK;
    }
    const char* GetCurrentFolder() override { return currentFolder.c_str(); }
    PtrList* GetCategoryList() override { return &categories; }
    int32_t IsPresetActive() override { return 0; }

private:
    PtrList categories;  // no categories
};

// A player with nothing loaded: the bar asks it for the current clip and registers for its
// state changes.
class IdlePlayer final : public IPlayer, public IPlayerSinkRegistry {
public:
    MINIMAL_HOST_COUNTED
    HRESULT32 QueryInterface(const KQIID& id, void** out) override {
        return Answer(id, out,
                      {{&IUnknown::iid, static_cast<IPlayer*>(this)},
                       {&IPlayer::iid, static_cast<IPlayer*>(this)},
                       {&IPlayerSinkRegistry::iid, static_cast<IPlayerSinkRegistry*>(this)}});
    }
    ICurrentClip* GetCurrentClip() override { return nullptr; }
    HRESULT32 AddStateSink(IUnknown* sink) override {
        // Kept uncounted until RemoveStateSink, as the bar expects.
        if (!sink)
            return KQ_E_FAIL;
        sinks.push_back(sink);
        return KQ_OK;
    }
    HRESULT32 RemoveStateSink(IUnknown* sink) override {
        for (auto it = sinks.begin(); it != sinks.end(); ++it)
            if (*it == sink) {
                sinks.erase(it);
                return KQ_OK;
            }
        return KQ_E_FAIL;
    }
    std::vector<IUnknown*> sinks;
};

class MemoryPreferences final : public IPreferences {
public:
    MINIMAL_HOST_COUNTED
    HRESULT32 QueryInterface(const KQIID& id, void** out) override {
        return Answer(id, out, {{&IUnknown::iid, this}, {&IPreferences::iid, this}});
    }
    HRESULT32 ReadString(int32_t id, char* buffer, int32_t size, int32_t) override {
        auto it = values.find(id);
        CopyCut(it != values.end() ? it->second : std::string(), buffer,
                size > 0 ? static_cast<size_t>(size) : 0);
        return it != values.end() ? KQ_OK : KQ_E_FAIL;
    }
    HRESULT32 WriteString(int32_t id, const char* text, int32_t) override {
        values[id] = text ? text : "";
        return KQ_OK;
    }
    std::map<int32_t, std::string> values;
};

// Shows the bar's menus and reports the choice; adds the bar's item to the main menu.
class Menus final : public ICommandRegistry, public IMenuSource, public IMenuItems {
public:
    MINIMAL_HOST_COUNTED
    HRESULT32 QueryInterface(const KQIID& id, void** out) override {
        return Answer(id, out,
                      {{&IUnknown::iid, static_cast<ICommandRegistry*>(this)},
                       {&ICommandRegistry::iid, static_cast<ICommandRegistry*>(this)},
                       {&IMenuSource::iid, static_cast<IMenuSource*>(this)},
                       {&IMenuItems::iid, static_cast<IMenuItems*>(this)}});
    }
    HRESULT32 AddHandler(ICommandHandler* handler) override {
        handlers.push_back(handler);
        return KQ_OK;
    }
    HRESULT32 RemoveHandler(ICommandHandler* handler) override {
        for (auto it = handlers.begin(); it != handlers.end(); ++it)
            if (*it == handler) {
                handlers.erase(it);
                return KQ_OK;
            }
        return KQ_E_FAIL;
    }
    HRESULT32 ShowPopupMenu(const CKQxPoint* screenPoint, KQxMenuHandle* menu,
                            ICommandHandler* handler) override {
        CKQMenu* popup = menu ? CKQMenu::FromHandle(*menu) : nullptr;
        if (!popup || !screenPoint)
            return KQ_E_FAIL;
        const uint32_t chosen = popup->TrackPopup(*screenPoint, owner);
        // The menu may be gone now: the command can build the next one.
        if (chosen != 0 && handler)
            handler->OnCommand(chosen);
        return KQ_OK;
    }
    KQxMenuHandle GetMainSubmenu(int32_t index) override {
        return index >= 0 && static_cast<size_t>(index) < submenus.size() ? submenus[index] : nullptr;
    }
    uint32_t AddItem(KQxMenuHandle submenu, uint32_t, const char* text,
                     ICommandHandler* handler) override {
        auto* menu = static_cast<QMenu*>(submenu);
        if (!menu || !handler || std::find(submenus.begin(), submenus.end(), menu) == submenus.end())
            return 0;
        const uint32_t id = nextCommandId++;
        QAction* action = menu->addAction(KqToUnicode(text));
        QObject::connect(action, &QAction::triggered, [handler, id] { handler->OnCommand(id); });
        QObject::connect(menu, &QMenu::aboutToShow, action, [handler, id, action] {
            action->setEnabled(handler->IsCommandEnabled(id) != 0);
        });
        return id;
    }

    std::vector<ICommandHandler*> handlers;
    std::vector<QMenu*> submenus;
    CKQWindow* owner = nullptr;
    uint32_t nextCommandId = 40001;
};

// The area of the main window the bar lives in.
class PanelArea final : public QWidget {
public:
    std::function<void()> onResized;

protected:
    void resizeEvent(QResizeEvent*) override {
        if (onResized)
            onResized();
    }
};

// The panel's container; its query answers for every service.
class Site final : public IPanelSite, public IPanelToggle {
public:
    MINIMAL_HOST_COUNTED
    Site(MemoryStore& s, IdlePlayer& p, MemoryPreferences& prefs, Menus& m, PanelArea& a)
        : store(s), player(p), preferences(prefs), menus(m), area(a) {}
    HRESULT32 QueryInterface(const KQIID& id, void** out) override {
        return Answer(id, out,
                      {{&IUnknown::iid, static_cast<IPanelSite*>(this)},
                       {&IPanelSite::iid, static_cast<IPanelSite*>(this)},
                       {&IPanelToggle::iid, static_cast<IPanelToggle*>(this)},
                       {&IPresetStore::iid, &store},
                       {&IPlayer::iid, static_cast<IPlayer*>(&player)},
                       {&IPlayerSinkRegistry::iid, static_cast<IPlayerSinkRegistry*>(&player)},
                       {&IPreferences::iid, &preferences},
                       {&ICommandRegistry::iid, static_cast<ICommandRegistry*>(&menus)}});
    }
    HRESULT32 GetText(char* buffer, uint32_t size) override {
        if (!buffer || size == 0)
            return KQ_E_FAIL;
        CopyCut("Minimal Host", buffer, size);
        return KQ_OK;
    }
    HRESULT32 GetWindow(_KQxWindow* window) override {
        if (!window)
            return KQ_E_FAIL;
        window->handle = static_cast<QWidget*>(&area);
        return KQ_OK;
    }
    HRESULT32 GetFont(KQxFontHandle* outFont) override {
        if (!outFont)
            return KQ_E_FAIL;
        *outFont = font;
        return KQ_OK;
    }
    HRESULT32 ShowPanel(uint32_t panelKey, int32_t show) override {
        if (panelKey == kPanelKey && onShow)
            onShow(show != 0);
        return KQ_OK;
    }
    // This host never floats the bar, so there is nothing to dock.
    HRESULT32 DockPanel(uint32_t, int32_t) override { return KQ_OK; }
    HRESULT32 PanelSizeChanged(uint32_t panelKey, CKQxSize* size) override {
        if (!size)
            return KQ_E_FAIL;
        if (panelKey == kPanelKey && size->cy > 0)
            area.setMinimumHeight(size->cy);
        return KQ_OK;
    }
    int32_t ShouldDock(uint32_t) override { return 0; }
    HRESULT32 ScanFolder(const char*) override { return KQ_OK; }

    KQxFontHandle font = nullptr;
    std::function<void(bool)> onShow;

private:
    MemoryStore& store;
    IdlePlayer& player;
    MemoryPreferences& preferences;
    Menus& menus;
    PanelArea& area;
};

// What IPanelElement::Init receives: the way to the site and to the main menu.
class Entry final : public IUnknown {
public:
    MINIMAL_HOST_COUNTED
    Entry(Site& s, Menus& m) : site(s), menus(m) {}
    HRESULT32 QueryInterface(const KQIID& id, void** out) override {
        return Answer(id, out,
                      {{&IUnknown::iid, this},
                       {&IPanelSite::iid, static_cast<IPanelSite*>(&site)},
                       {&IMenuSource::iid, static_cast<IMenuSource*>(&menus)},
                       {&IMenuItems::iid, static_cast<IMenuItems*>(&menus)}});
    }

private:
    Site& site;
    Menus& menus;
};

// The directory table in the block form SetDLLAccessPath reads: "kind=directory" entries, each
// terminated, closed by an empty one. Every kind names the module's own directory.
QByteArray AccessPathBlock(const QString& directory) {
    const QByteArray dir = QFile::encodeName(QDir::cleanPath(directory));
    QByteArray block;
    for (const char* kind : {"DT_Plugins", "DT_Codecs", "DT_EncSDK", "DT_Common", "DT_Update"}) {
        block += kind;
        block += '=';
        block += dir;
        block += '\0';
    }
    block += '\0';
    return block;
}

}  // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("The smallest host of the presets bar."));
    parser.addHelpOption();
    const QCommandLineOption modulesOption(QStringLiteral("modules"),
                                           QStringLiteral("Load the bar from DIR."),
                                           QStringLiteral("DIR"),
                                           QStringLiteral(MODULE_DIR));
    const QCommandLineOption langOption(QStringLiteral("lang"),
                                        QStringLiteral("Language pack of the bar's texts."),
                                        QStringLiteral("TAG"));
    const QCommandLineOption captionOption(QStringLiteral("print-caption"),
                                           QStringLiteral("Print the bar's caption and quit."));
    parser.addOptions({modulesOption, langOption, captionOption});
    parser.process(app);
    const QDir modules(parser.value(modulesOption));

    // 1. The resource manager first, so the host's choice of language holds before the bar
    //    reads a text. The bar loads its own reference to it when it is loaded itself.
    void* manager = dlopen(QFile::encodeName(modules.filePath("kqrs3260.so")).constData(),
                           RTLD_NOW | RTLD_LOCAL);
    if (manager && parser.isSet(langOption)) {
        auto setLanguage = reinterpret_cast<KQSetLanguageProc>(dlsym(manager, KQ_SET_LANGUAGE_ENTRY));
        if (!setLanguage || setLanguage(parser.value(langOption).toLatin1().constData()) != KQ_OK)
            std::fprintf(stderr, "minimal-host: no language pack \"%s\"\n",
                         qPrintable(parser.value(langOption)));
    }
    // 2. The module, then its directory table, then the panel.
    void* module = dlopen(QFile::encodeName(modules.filePath("yrse3260.so")).constData(),
                          RTLD_NOW | RTLD_LOCAL);
    if (!module) {
        std::fprintf(stderr, "minimal-host: cannot load the bar: %s\n", dlerror());
        return 2;
    }
    if (auto setPaths = reinterpret_cast<SetDLLAccessPathProc>(dlsym(module, SET_DLL_ACCESS_PATH_ENTRY)))
        setPaths(AccessPathBlock(modules.path()).constData());
    auto create = reinterpret_cast<YRCreateInstanceProc>(dlsym(module, YR_CREATE_INSTANCE_ENTRY));
    IPanelElement* panel = nullptr;
    if (!create || create(&panel) != KQ_OK || !panel) {
        std::fprintf(stderr, "minimal-host: the module made no panel\n");
        dlclose(module);
        return 2;
    }

    int status = 0;
    {
        // The host's window and services outlive the panel: they go after Close and Release.
        QMainWindow window;
        window.setWindowTitle(QStringLiteral("Minimal Host"));
        Menus menus;
        for (const char* menuTitle : {"&File", "&Edit", "&View", "&Tools"})
            menus.submenus.push_back(window.menuBar()->addMenu(QString::fromLatin1(menuTitle)));
        auto* central = new QWidget;
        auto* layout = new QVBoxLayout(central);
        auto* title = new QLabel;  // the bar's caption, as a title over its area
        QFont bold = title->font();
        bold.setBold(true);
        title->setFont(bold);
        layout->addWidget(title);
        auto* area = new PanelArea;
        layout->addWidget(area);
        layout->addStretch();
        window.setCentralWidget(central);

        MemoryStore store;
        store.folders = {"Radio", "Podcasts"};
        store.AddPreset("Radio", "Morning Show", "http://radio.invalid/morning");
        store.AddPreset("Radio", "Night Jazz", "http://radio.invalid/jazz");
        store.AddPreset("Podcasts", "Weekly News", "http://podcasts.invalid/news.xml");
        store.onPlay = [](const PresetRecord& record) {
            std::printf("play %s\n", record.location.c_str());
            std::fflush(stdout);
        };
        IdlePlayer player;
        MemoryPreferences preferences;
        Site site(store, player, preferences, menus, *area);
        Entry entry(site, menus);
        site.font = KqCreateFontHandle(QApplication::font());

        auto place = [&] {
            CKQxSize size{area->width(), area->height()};
            CKQxPoint origin{0, 0};
            panel->SetSize(&size);
            panel->SetPosition(&origin);
        };
        site.onShow = [&](bool show) {
            // Asked from inside the bar's own calls; done once they have returned.
            QTimer::singleShot(0, &window, [&, show] {
                area->setVisible(show);
                panel->Show(show ? 1 : 0);
            });
        };

        // 3. Bind, size, place and show. The area is a plain widget: the bar makes the
        //    toolkit's window over it, which then owns the bar's menus.
        if (const HRESULT32 bound = panel->Init(&entry, kPanelKey); bound != KQ_OK) {
            std::fprintf(stderr, "minimal-host: the bar did not bind (0x%08x)\n",
                         static_cast<unsigned>(bound));
            status = 2;
        } else {
            menus.owner = XKQWindow::GetKQWindow(_KQxWindow{area});
            CKQxSize initial{0, 0}, design{0, 0};
            panel->GetInitialSize(&initial);
            panel->GetDesignSize(&design);
            area->setFixedHeight(std::max({initial.cy, design.cy, 40}));
            area->setMinimumWidth(std::max({initial.cx, design.cx, 160}));
            window.resize(640, 200);
            window.show();
            area->onResized = place;
            place();
            panel->Show(1);

            char caption[256] = {0};
            panel->GetCaption(caption, sizeof caption);
            title->setText(KqToUnicode(caption).remove(QLatin1Char('&')));
            if (parser.isSet(captionOption)) {
                std::printf("%s\n", KqToUnicode(caption).toLocal8Bit().constData());
                std::fflush(stdout);
            } else {
                status = app.exec();
            }
            area->onResized = nullptr;
            menus.owner = nullptr;
        }

        // 4. Let go: Close unregisters the bar everywhere and destroys its windows; the last
        //    Release deletes it. Widgets it let go of are deleted while its code is loaded.
        panel->Close();
        panel->Release();
        panel = nullptr;
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        const uint32_t held = store.refs.Held() + player.refs.Held() + preferences.refs.Held() +
                              menus.refs.Held() + site.refs.Held() + entry.refs.Held();
        if (held != 0 || !store.sinks.empty() || !player.sinks.empty() || !menus.handlers.empty()) {
            std::fprintf(stderr, "minimal-host: the bar kept %u reference(s) or a registration\n",
                         held);
            status = status ? status : 3;
        }
        CKQFont::DestroyNativeFont(site.font);
    }
    dlclose(module);
    if (manager)
        dlclose(manager);
    return status;
}
