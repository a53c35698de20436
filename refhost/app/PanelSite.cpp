// SPDX-License-Identifier: MIT
#include "refhost/app/PanelSite.h"

#include <algorithm>
#include <cstring>

#include "refhost/app/HostCommands.h"
#include "refhost/HostText.h"
#include "refhost/player/Player.h"
#include "refhost/app/Preferences.h"
#include "refhost/store/PresetStore.h"

namespace refhost {

// Answers the panel's interface queries and passes its calls on to the PanelHost, turning code
// page text into QString and back, integer flags into bool and pointers into references. A query
// may lead to another object: the store, player, preferences and commands answer through their own
// interfaces. HostEntry is the way in, leading to the site and the menu.
HRESULT32 PanelSite::QueryInterface(const KQIID& id, void** out) {
    return AnswerQuery(
        id, out,
        {{&IUnknown::iid, static_cast<IPanelSite*>(this)},
         {&IPanelSite::iid, static_cast<IPanelSite*>(this)},
         {&IPanelToggle::iid, static_cast<IPanelToggle*>(this)},
         {&IPresetStore::iid, static_cast<IPresetStore*>(services.store)},
         {&IPlayer::iid, static_cast<IPlayer*>(services.player)},
         {&IPlayerSinkRegistry::iid, static_cast<IPlayerSinkRegistry*>(services.player)},
         {&IPreferences::iid, static_cast<IPreferences*>(services.preferences)},
         {&ICommandRegistry::iid, static_cast<ICommandRegistry*>(services.commands)},
         {&IFolderEditor::iid, services.folderEditor}});
}

HRESULT32 PanelSite::GetText(char* buffer, uint32_t size) {
    // A size of 0 leaves no room for the terminator, and size - 1 below would wrap to a huge
    // count.
    if (!buffer || size == 0)
        return KQ_E_FAIL;
    const QByteArray text = hosttext::ToCodePage(host.SiteText());
    // With size 8, a text of 10 bytes is cut to 7 and the zero goes to index 7; the cut still
    // returns KQ_OK.
    const size_t n = std::min(static_cast<size_t>(text.size()), static_cast<size_t>(size - 1));
    std::memcpy(buffer, text.constData(), n);
    buffer[n] = 0;
    return KQ_OK;
}

HRESULT32 PanelSite::GetWindow(_KQxWindow* window) {
    if (!window)
        return KQ_E_FAIL;
    *window = host.PanelWindow();
    return KQ_OK;
}

HRESULT32 PanelSite::GetFont(KQxFontHandle* font) {
    if (!font)
        return KQ_E_FAIL;
    *font = host.PanelFont();
    return KQ_OK;
}

HRESULT32 PanelSite::ShowPanel(uint32_t panelKey, int32_t show) {
    // Any nonzero value shows the panel, -1 as well as 1.
    host.ShowPanel(panelKey, show != 0);
    return KQ_OK;
}

HRESULT32 PanelSite::DockPanel(uint32_t panelKey, int32_t dock) {
    // A zero asks nothing of the host and still returns KQ_OK.
    if (dock)
        host.DockPanel(panelKey);
    return KQ_OK;
}

HRESULT32 PanelSite::PanelSizeChanged(uint32_t panelKey, CKQxSize* size) {
    if (!size)
        return KQ_E_FAIL;
    host.PanelSizeChanged(panelKey, *size);
    return KQ_OK;
}

int32_t PanelSite::ShouldDock(uint32_t panelKey) { return host.ShouldDock(panelKey) ? 1 : 0; }

HRESULT32 PanelSite::ScanFolder(const char* folderName) {
    host.ScanFolder(hosttext::FromCodePage(folderName));
    // Says only that the request was passed on, as the host's ScanFolder returns nothing.
    return KQ_OK;
}

// The menu interfaces are answered here and not by the site, so a caller needing both must keep
// the entry. Site and commands are held by reference and must outlive it.
HRESULT32 HostEntry::QueryInterface(const KQIID& id, void** out) {
    return AnswerQuery(id, out,
                       {{&IUnknown::iid, this},
                        {&IPanelSite::iid, static_cast<IPanelSite*>(&site)},
                        {&IMenuSource::iid, static_cast<IMenuSource*>(&commands)},
                        {&IMenuItems::iid, static_cast<IMenuItems*>(&commands)}});
}

} // namespace refhost
