// SPDX-License-Identifier: MIT
#include "panel/PresetsPanel.h"

#include "framework/ListBoxSite.h"
#include "framework/MenuButtonSite.h"
#include "framework/PopupListSite.h"
#include "host/ComPtr.h"
#include "host/ModuleEntryPoints.h"
#include "host/toolkit/CKQMenu.h"
#include "framework/ModuleStrings.h"
#include "panel/CurrentPlace.h"
#include "platform/kernel/kqkernel.h"

#include <cstring>
#include <new>
#include <utility>

int32_t firstShowDone = 0;
int32_t keepPresetSelection = 0;

namespace {
constexpr uint32_t kCaptionString = 0x00090064u; // "Visual Presets"
constexpr uint32_t kOpenItemString = 101;         // "Open &Visual Presets"
constexpr uint32_t kPanelBitmap = 107;
constexpr int32_t kOpenItemSubmenu = 3;
constexpr uint32_t kOpenItemCommand = 301;
} // namespace

PresetsPanel::PresetsPanel()
    : folderListSite(nullptr), presetListSite(nullptr), menuButtonSite(nullptr),
      contextMenu(nullptr), menuFolderIndex(-1), menuPresetIndex(-1), currentPlace(nullptr),
      openCommandId(0), fillingFolders(0) {
    char* text = caption.GetBuffer(256);
    if (caption.capacity >= 256) {
        // Without a resource manager the lookup leaves the buffer untouched.
        text[0] = 0;
        LoadModuleString(kCaptionString, text, 256);
        caption.ReleaseBuffer(-1);
    }
    SetDesignSize(315, 76);
    initialSize = designSize;
    // The host draws the manager's bitmap record; the handle is that record.
    bitmap = const_cast<KQxBitmap*>(LoadModuleBitmap(kPanelBitmap));
}

PresetsPanel::~PresetsPanel() {
    delete contextMenu;
    delete currentPlace;
}

HRESULT32 PresetsPanel::QueryInterface(const KQIID& id, void** out) {
    if (!out)
        return KQ_E_NOINTERFACE;
    IUnknown* answer = nullptr;
    if (IsEqualKQIID(id, ICommandHandler::iid))
        answer = AsCommandHandler();
    else if (IsEqualKQIID(id, IPresetStoreSink::iid))
        answer = AsStoreSink();
    else if (IsEqualKQIID(id, IPlayerStateSink::iid))
        answer = AsPlayerSink();
    if (answer) {
        AddRef();
        *out = answer;
        return KQ_OK;
    }
    if (PanelElementBase::QueryInterface(id, out) == KQ_OK)
        return KQ_OK;
    if (IsEqualKQIID(id, IHostedComponent::iid)) {
        AddRef();
        *out = AsHostedComponent();
        return KQ_OK;
    }
    *out = nullptr;
    return KQ_E_NOINTERFACE;
}

uint32_t PresetsPanel::AddRef() { return static_cast<uint32_t>(InterlockedIncrement(&refCount)); }

uint32_t PresetsPanel::Release() {
    int32_t left = InterlockedDecrement(&refCount);
    if (left > 0)
        return static_cast<uint32_t>(left);
    delete this;
    return 0;
}

HRESULT32 PresetsPanel::SetPanelKey(uint32_t key) {
    panelKey = key;
    return KQ_OK;
}

HRESULT32 PresetsPanel::Init(IUnknown* host, uint32_t key) {
    if (host) {
        ComPtr<IMenuSource> menus = ComPtr<IMenuSource>::QueryFrom(host);
        if (menus) {
            KQxMenuHandle submenu = menus->GetMainSubmenu(kOpenItemSubmenu);
            ComPtr<IMenuItems> items = ComPtr<IMenuItems>::QueryFrom(menus.get());
            if (items) {
                char text[260];
                std::memset(text, 0, sizeof text);
                LoadModuleString(kOpenItemString, text, sizeof text);
                openCommandId = items->AddItem(submenu, kOpenItemCommand, text, AsCommandHandler());
            }
        }
    }
    // The base refuses a null host and keeps its binding; any other host rebinds it, and the
    // old sites go with the base's cleanup.
    if (host) {
        folderListSite = nullptr;
        presetListSite = nullptr;
        menuButtonSite = nullptr;
    }
    return PanelElementBase::Init(host, key);
}

HRESULT32 PresetsPanel::Show(int32_t show) {
    if (show && !firstShowDone) {
        FirstShow();
        firstShowDone = 1;
    }
    return PanelElementBase::Show(show);
}

template <class T> T* PresetsPanel::ObtainFromSite() {
    if (!site)
        return nullptr;
    void* answer = nullptr;
    return site->QueryInterface(T::iid, &answer) == KQ_OK ? static_cast<T*>(answer) : nullptr;
}

HRESULT32 PresetsPanel::Close() {
    // Unregister from the objects the first show registered with, whatever the host hands
    // out now; a panel that registered nothing asks the site as it finds it. Each reference
    // goes when its step is done.
    ComPtr<IPresetStore> store = std::move(storeRegistration);
    if (!store)
        store = ComPtr<IPresetStore>::Adopt(ObtainFromSite<IPresetStore>());
    if (store)
        store->RemoveSink(AsStoreSink());
    store = nullptr;
    ComPtr<IPlayer> player;
    ComPtr<IPlayerSinkRegistry> registry = std::move(playerRegistration);
    if (!registry) {
        player = ComPtr<IPlayer>::Adopt(ObtainFromSite<IPlayer>());
        registry = ComPtr<IPlayerSinkRegistry>::QueryFrom(player.get());
    }
    if (registry)
        registry->RemoveStateSink(AsPlayerSink());
    registry = nullptr;
    player = nullptr;
    ComPtr<ICommandRegistry> commands = std::move(commandRegistration);
    if (!commands)
        commands = ComPtr<ICommandRegistry>::QueryFrom(AsPanelElement());
    if (commands)
        commands->RemoveHandler(AsCommandHandler());
    commands = nullptr;
    HRESULT32 result = PanelElementBase::Close();
    // The registry held the sites' last references; what the fields pointed at is gone.
    folderListSite = nullptr;
    presetListSite = nullptr;
    menuButtonSite = nullptr;
    return result;
}

// The host calls the factory once per panel it wants; two calls give two panels.
extern "C" __attribute__((visibility("default"))) HRESULT32 YRCreateInstance(IPanelElement** out) {
    if (!out)
        return KQ_E_FAIL;
    auto* panel = new (std::nothrow) PresetsPanel;
    if (!panel) {
        *out = nullptr;
        return KQ_E_OUTOFMEMORY;
    }
    *out = panel->AsPanelElement();
    (*out)->AddRef();
    return KQ_OK;
}
