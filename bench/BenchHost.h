// SPDX-License-Identifier: MIT
// The host a benchmark gives the bar: a panel site over a store, and the host object that
// answers for it. Both live as long as the run and count references only to answer them.
#pragma once

#include <QWidget>

#include <cstdint>
#include <cstdio>

#include "host/HostServices.h"
#include "host/PanelInterfaces.h"
#include "host/toolkit/CKQFont.h"
#include "host/toolkit/CKQWindow.h"

namespace bench {

// Lets a panel that is handed only a Host find the rest by query: Host passes a request for
// IPanelSite to Site, and Site passes one for IPresetStore to the store. Each object keeps its own
// count, starting at one for its owner.
class Counted {
protected:
    uint32_t refs = 1;
};

class Site final : public IPanelSite, Counted {
public:
    Site(IPresetStore& presetStore, QWidget* hostWindow, KQxFontHandle siteFont)
        : store(presetStore), window(hostWindow), font(siteFont) {}
    HRESULT32 QueryInterface(const KQIID& id, void** out) override {
        if (IsEqualKQIID(id, IUnknown::iid) || IsEqualKQIID(id, IPanelSite::iid)) {
            AddRef();
            *out = static_cast<IPanelSite*>(this);
            return KQ_OK;
        }
        // The store fills out and chooses the result itself; this object's count stays as it was.
        if (IsEqualKQIID(id, IPresetStore::iid))
            return store.QueryInterface(id, out);
        *out = nullptr;
        return KQ_E_NOINTERFACE;
    }
    uint32_t AddRef() override { return ++refs; }
    // Reaching zero deletes nothing, so a Site can be a plain member of its owner.
    uint32_t Release() override { return --refs; }
    HRESULT32 GetText(char* buffer, uint32_t size) override {
        // Text that does not fit is cut and still terminated: a size of 4 gives "Ben", and the
        // result is still KQ_OK.
        std::snprintf(buffer, size, "%s", "Bench");
        return KQ_OK;
    }
    HRESULT32 GetWindow(_KQxWindow* out) override {
        out->handle = window;
        return KQ_OK;
    }
    HRESULT32 GetFont(KQxFontHandle* out) override {
        *out = font;
        return KQ_OK;
    }
    // The layout requests report success and change nothing; the benchmark sizes the panel itself.
    HRESULT32 ShowPanel(uint32_t, int32_t) override { return KQ_OK; }
    HRESULT32 DockPanel(uint32_t, int32_t) override { return KQ_OK; }
    HRESULT32 PanelSizeChanged(uint32_t, CKQxSize*) override { return KQ_OK; }
    int32_t ShouldDock(uint32_t) override { return 0; }
    HRESULT32 ScanFolder(const char*) override { return KQ_OK; }

private:
    // Borrowed, like the window and font below, so the store must outlive this object.
    IPresetStore& store;
    QWidget* window;
    KQxFontHandle font;
};

class Host final : public IUnknown, Counted {
public:
    explicit Host(Site& panelSite) : site(panelSite) {}
    HRESULT32 QueryInterface(const KQIID& id, void** out) override {
        if (IsEqualKQIID(id, IUnknown::iid)) {
            AddRef();
            *out = static_cast<IUnknown*>(this);
            return KQ_OK;
        }
        // A reference gained here is counted by the site, not by this object.
        if (IsEqualKQIID(id, IPanelSite::iid))
            return site.QueryInterface(id, out);
        *out = nullptr;
        return KQ_E_NOINTERFACE;
    }
    uint32_t AddRef() override { return ++refs; }
    uint32_t Release() override { return --refs; }

private:
    // The site must be constructed before the host and outlive it.
    Site& site;
};

} // namespace bench
