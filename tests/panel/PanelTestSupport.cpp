// SPDX-License-Identifier: MIT
#include "PanelTestSupport.h"

#include "module/ModuleFrame.h"
#include "platform/kernel/kqkernel.h"

#include <atomic>
#include <cstdlib>
#include <new>

namespace paneltest {
bool failNothrowNew = false;

namespace {
// Qt may allocate on threads of its own; the countdown is shared with them.
std::atomic<long> nothrowAllowance{-1};
std::atomic<bool> nothrowFailed{false};
} // namespace

// Whether the next nothrow allocation is to fail; counts it down when it is not.
bool NothrowNewFails() {
    if (failNothrowNew)
        return true;
    long left = nothrowAllowance.load();
    while (left > 0 && !nothrowAllowance.compare_exchange_weak(left, left - 1)) {
    }
    if (left != 0)
        return false;
    nothrowFailed = true;
    return true;
}

void FailNothrowNewAfter(long count) {
    nothrowFailed = false;
    nothrowAllowance = count;
}

bool NothrowNewFailed() { return nothrowFailed; }

} // namespace paneltest

// Only the nothrow form is replaced: the module asks for memory that way wherever it can go
// without. The memory comes from the ordinary operator, so every delete matches it.
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
    if (paneltest::NothrowNewFails())
        return nullptr;
    try {
        return ::operator new(size);
    } catch (...) {
        return nullptr;
    }
}

namespace {

// The module's statics and attach, as the load hook runs them, with the instance of a
// stand-in module that carries the module's own resources.
class ModuleEnvironment : public ::testing::Environment {
public:
    void SetUp() override {
        resources = LoadLibraryA("module9.dll");
        ModuleFrame::ConstructStatics();
        ModuleEntryHandler(KqInstanceOfAddress(resources ? GetProcAddress(resources, "KQModuleResources")
                                                         : nullptr),
                           DLL_PROCESS_ATTACH, nullptr);
    }
    void TearDown() override {
        ModuleEntryHandler(ModuleFrame::Instance(), DLL_PROCESS_DETACH, nullptr);
        ModuleFrame::DestroyStatics();
        if (resources)
            FreeLibrary(resources);
    }

private:
    HMODULE resources = nullptr;
};

const auto* environment = ::testing::AddGlobalTestEnvironment(new ModuleEnvironment);

} // namespace

namespace paneltest {

void PanelTest::SetUp() {
    TestHostFixture::SetUp();
    hostArea.Attach(HostWindowRecord());
    CKQSystemInfo::OverrideScreenMappingFactors(100, 100);
    CKQSystemInfo::OverrideTextMetrics(10, 16);
    firstShowDone = 0;
    keepPresetSelection = 0;
    ASSERT_EQ(YRCreateInstance(&element), KQ_OK);
    panel = static_cast<PresetsPanel*>(static_cast<PanelElementBase*>(element));
}

void PanelTest::TearDown() {
    if (element)
        Drop();
    CKQSystemInfo::ClearOverrides();
    hostArea.Detach();
    TestHostFixture::TearDown();
}

void PanelTest::Bind() { ASSERT_EQ(element->Init(host.Object(), 42), KQ_OK); }

void PanelTest::Drop() {
    element->Close();
    EXPECT_EQ(element->Release(), 0u);
    element = nullptr;
    panel = nullptr;
}

namespace {
template <class List> std::vector<std::string> LineTexts(const List& list) {
    std::vector<std::string> texts;
    for (int32_t i = 0; i < list.GetCount(); ++i) {
        char text[256];
        list.GetString(text, sizeof text, i);
        texts.emplace_back(text);
    }
    return texts;
}
} // namespace

std::vector<std::string> PanelTest::FolderTexts() { return LineTexts(Folders()); }

std::vector<std::string> PanelTest::PresetTexts() { return LineTexts(Presets()); }

} // namespace paneltest
