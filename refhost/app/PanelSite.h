// SPDX-License-Identifier: MIT
// The panel's container in the host window, and the services its query answers for. What
// the site is asked to do to the panel (show, dock, resize, scan) is the host
// application's to carry out; the site passes it on to a PanelHost.
#pragma once

#include <QString>

#include "host/HostServices.h"
#include "refhost/HostObject.h"

namespace refhost {

class HostCommands;
class Player;
class PresetStore;
class Preferences;

class PanelHost {
public:
    virtual ~PanelHost() = default;
    virtual _KQxWindow PanelWindow() = 0;
    virtual KQxFontHandle PanelFont() = 0;
    virtual QString SiteText() = 0;
    virtual void ShowPanel(uint32_t panelKey, bool show) = 0;
    virtual void DockPanel(uint32_t panelKey) = 0;
    virtual void PanelSizeChanged(uint32_t panelKey, const CKQxSize& size) = 0;
    virtual bool ShouldDock(uint32_t panelKey) = 0;
    virtual void ScanFolder(const QString& folder) = 0;
};

struct HostServices {
    PresetStore* store;
    Player* player;
    Preferences* preferences;
    HostCommands* commands;
    // Optional: without it the site does not answer for folder editing.
    IFolderEditor* folderEditor = nullptr;
};

class PanelSite final : public IPanelSite, public IPanelToggle {
public:
    PanelSite(PanelHost& owner, HostServices offered) : host(owner), services(offered) {}

    REFHOST_COUNTED
    HRESULT32 QueryInterface(const KQIID& id, void** out) override;

    HRESULT32 GetText(char* buffer, uint32_t size) override;
    HRESULT32 GetWindow(_KQxWindow* window) override;
    HRESULT32 GetFont(KQxFontHandle* font) override;
    HRESULT32 ShowPanel(uint32_t panelKey, int32_t show) override;
    HRESULT32 DockPanel(uint32_t panelKey, int32_t dock) override;
    HRESULT32 PanelSizeChanged(uint32_t panelKey, CKQxSize* size) override;
    int32_t ShouldDock(uint32_t panelKey) override;
    HRESULT32 ScanFolder(const char* folderName) override;

private:
    PanelHost& host;
    HostServices services;
};

// What IPanelElement::Init receives: the way to the panel site and to the main menu.
class HostEntry final : public IUnknown {
public:
    HostEntry(PanelSite& panelSite, HostCommands& mainMenu) : site(panelSite), commands(mainMenu) {}

    REFHOST_COUNTED
    HRESULT32 QueryInterface(const KQIID& id, void** out) override;

private:
    PanelSite& site;
    HostCommands& commands;
};

} // namespace refhost
