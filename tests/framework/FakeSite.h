// SPDX-License-Identifier: MIT
// A child stand-in for layout and framework tests: it answers IControlSite and IControlLayout
// on one count, keeps its geometry in memory and records what was done to it.
#pragma once

#include "host/ControlSiteInterfaces.h"

#include <string>
#include <vector>

// Answers the calls a panel or layout makes on a child and leaves evidence for a test to check.
// QueryInterface, AddRef and Release share a plain counter that starts at zero and deletes
// nothing, so a site can live on the stack and a test can demand that the count comes back to
// zero. Create and the setters write the position and size that the getters read. Calls such as
// Create, Show and DestroyWindow go through Record into the call list, while the geometry setters
// leave no entry there.
class FakeSite final : public IControlSite, public IControlLayout {
public:
    int32_t refs = 0;
    CKQxPoint position{0, 0};
    CKQxSize size{0, 0};
    std::vector<std::string> calls;
    int hides = 0;
    int shows = 0;
    // When set, every call is also entered here as "label: call", so that tests can see the
    // order across several sites.
    std::vector<std::string>* sharedCalls = nullptr;
    std::string label;

    // Answering IUnknown through the same base as Unknown() keeps one identity pointer for the
    // object. An id it does not know clears *out and adds no reference.
    HRESULT32 QueryInterface(const KQIID& id, void** out) override {
        if (IsEqualKQIID(id, IUnknown::iid) || IsEqualKQIID(id, IControlSite::iid))
            *out = static_cast<IControlSite*>(this);
        else if (IsEqualKQIID(id, IControlLayout::iid))
            *out = static_cast<IControlLayout*>(this);
        else
            return *out = nullptr, KQ_E_NOINTERFACE;
        ++refs;
        return KQ_OK;
    }
    uint32_t AddRef() override { return static_cast<uint32_t>(++refs); }
    // The count is signed, so one Release too many shows as -1 instead of passing for zero.
    uint32_t Release() override { return static_cast<uint32_t>(--refs); }

    HRESULT32 AttachServices() override { return Record("AttachServices"); }
    HRESULT32 DetachServices() override { return Record("DetachServices"); }
    HRESULT32 Create(_KQxWindow*, int32_t id, const char* name, const CKQxPoint* at,
                     const CKQxSize* extent, uint32_t style, int32_t extra) override {
        // The point, the extent and the name are used without a null check, so callers must pass
        // all three.
        position = *at;
        size = *extent;
        return Record("Create " + std::to_string(id) + " " + name + " " +
                      std::to_string(extent->cx) + "x" + std::to_string(extent->cy) + " " +
                      std::to_string(style) + " " + std::to_string(extra));
    }
    HRESULT32 DestroyWindow() override { return Record("DestroyWindow"); }
    HRESULT32 Show(int32_t show) override {
        (show ? shows : hides)++;
        return Record(show ? "Show 1" : "Show 0");
    }
    HRESULT32 SetFocus() override { return KQ_OK; }
    int32_t GetId() override { return 0; }
    HRESULT32 SetParentWindow(_KQxWindow*) override { return Record("SetParentWindow"); }
    HRESULT32 SetSinkRegistry(IUnknown*) override { return KQ_OK; }
    int32_t GetReserved() override { return 0; }
    HRESULT32 Enable(int32_t) override { return KQ_OK; }
    HRESULT32 RefreshColors() override { return Record("RefreshColors"); }

    HRESULT32 GetPosition(CKQxPoint* p) override { return *p = position, KQ_OK; }
    HRESULT32 GetSize(CKQxSize* s) override { return *s = size, KQ_OK; }
    HRESULT32 GetRect(CKQxRect* r) override {
        *r = CKQxRect{position.x, position.y, position.x + size.cx, position.y + size.cy};
        return KQ_OK;
    }
    HRESULT32 SetPosition(const CKQxPoint* p) override { return position = *p, KQ_OK; }
    HRESULT32 SetSize(const CKQxSize* s) override { return size = *s, KQ_OK; }
    // Edges in the wrong order give a negative size, kept as it is: left 10 and right -10 store a
    // width of -20.
    HRESULT32 SetRect(const CKQxRect* r) override {
        position = CKQxPoint{r->left, r->top};
        size = CKQxSize{r->right - r->left, r->bottom - r->top};
        return KQ_OK;
    }

    IUnknown* Unknown() { return static_cast<IControlSite*>(this); }

private:
    HRESULT32 Record(std::string what) {
        // The shared entry is built first, since the push below moves the text away.
        if (sharedCalls)
            sharedCalls->push_back(label + ": " + what);
        calls.push_back(std::move(what));
        return KQ_OK;
    }
};
