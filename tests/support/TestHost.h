// SPDX-License-Identifier: MIT
// The recording test host: every host service the module calls, kept in memory, each of
// which a test can withhold, all writing to one ordered call log. The host owns its objects;
// each starts with the one reference the host holds, and a test checks at the end that the
// module gave back every reference it took (ReferenceImbalances).
//
// Registrations (store sinks, state sinks, command handlers) are kept as plain pointers and
// not counted: the module relies on unregistering, not on the host's references.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "foundation/PtrList.h"
#include "host/ControlSiteInterfaces.h"
#include "host/HostServices.h"
#include "host/PanelInterfaces.h"
#include "host/PresetRecord.h"
#include "tests/support/CallLog.h"

namespace testhost {

class TestHost;

// Reference counting and query answering shared by every host object.
class HostObject {
public:
    // The interface name heads the object's log entries ("IPresetStore::AddSink"); the role,
    // when given, tells objects of one interface apart in messages ("IClipText title").
    HostObject(TestHost& owner, std::string interface, std::string role = {});
    virtual ~HostObject();
    HostObject(const HostObject&) = delete;
    HostObject& operator=(const HostObject&) = delete;

    const std::string& Name() const { return label; }
    int32_t Refs() const { return refs; }
    int32_t Baseline() const { return baseline; }
    void MarkBaseline() { baseline = refs; }

protected:
    struct Offer {
        const KQIID* iid;
        IUnknown* answer;  // null: this object does not offer it now
    };
    uint32_t CountAddRef();
    uint32_t CountRelease();
    // Logs "<interface>::QueryInterface", refuses withheld ids, otherwise answers from the offers
    // with one reference.
    HRESULT32 Answer(const KQIID& id, void** out, std::initializer_list<Offer> offers);
    // Records "<interface>::<operation>" with the arguments.
    void Log(const char* operation, std::vector<std::string> args = {});
    // The same for an operation of the object's second interface.
    void LogAs(const char* interface, const char* operation, std::vector<std::string> args);

    TestHost& host;

private:
    std::string interfaceName;
    std::string label;
    int32_t refs = 1;  // the host's own
    int32_t baseline = 1;
};

#define TESTHOST_COUNTING                                              \
    uint32_t AddRef() override { return CountAddRef(); }               \
    uint32_t Release() override { return CountRelease(); }             \
    HRESULT32 QueryInterface(const KQIID& id, void** out) override;

class TestPresetStore final : public HostObject, public IPresetStore {
public:
    explicit TestPresetStore(TestHost& owner);
    ~TestPresetStore() override;
    TESTHOST_COUNTING

    void AddFolder(const std::string& name) { folders.push_back(name); }
    // A record the store keeps until it is destroyed.
    PresetRecord* AddPreset(const std::string& folder, const std::string& presetName,
                            const std::string& location = {});
    // Calls every registered sink, in registration order; their results in the same order.
    std::vector<HRESULT32> Notify(int32_t code, PresetRecord* record);

    std::vector<std::string> folders;
    std::vector<std::unique_ptr<PresetRecord>> presets;
    std::optional<std::string> currentFolder;  // nullopt: GetCurrentFolder returns null
    int32_t presetActive = 0;
    int32_t editResult = 0;
    // Runs inside EditPreset before it answers editResult; may change the record.
    std::function<void(PresetRecord*)> onEdit;
    // Runs inside GetFolderNames after the names are appended, e.g. to notify the sinks.
    std::function<void()> duringGetFolderNames;
    // Runs inside every GetNextPreset after the step is taken and before it answers, e.g. to
    // notify the sinks in the middle of an enumeration.
    std::function<void()> duringGetNextPreset;
    PtrList categories;  // ByteString items, deleted with the store
    std::vector<IPresetStoreSink*> sinks;

    HRESULT32 GetFolderNames(ByteStringList* names) override;
    PresetCursor GetFirstPreset() override;
    int32_t GetNextPreset(PresetCursor* cursor, const char* folderName, ByteString* scratch,
                          PresetRecord** record) override;
    HRESULT32 PlayPreset(PresetRecord* record, IPlayer* player, int32_t flags) override;
    HRESULT32 Organize(CKQWindow* parent) override;
    HRESULT32 AddPlace(CKQWindow* parent, IPlayer* player, int32_t flag) override;
    HRESULT32 AddSink(IPresetStoreSink* sink) override;
    HRESULT32 RemoveSink(IPresetStoreSink* sink) override;
    HRESULT32 NewFolder(CKQWindow* parent, int32_t flags) override;
    HRESULT32 ExportFolder(CKQWindow* parent, const char* folderName) override;
    HRESULT32 DeleteFolder(CKQWindow* parent, const char* folderName) override;
    HRESULT32 ExportPreset(CKQWindow* parent, PresetRecord* record) override;
    int32_t EditPreset(CKQWindow* parent, PresetRecord* record) override;
    HRESULT32 DeletePreset(PresetRecord* record) override;
    HRESULT32 Commit() override;
    HRESULT32 SetCurrentFolder(const char* folderName) override;
    const char* GetCurrentFolder() override;
    PtrList* GetCategoryList() override;
    int32_t IsPresetActive() override;
};

class TestClipText final : public HostObject, public IClipText {
public:
    TestClipText(TestHost& owner, std::string role)
        : HostObject(owner, "IClipText", std::move(role)) {}
    TESTHOST_COUNTING
    std::optional<std::string> text;  // nullopt: GetText returns null
    const char* GetText() override;
};

class TestCurrentClip final : public HostObject, public ICurrentClip {
public:
    explicit TestCurrentClip(TestHost& owner);
    TESTHOST_COUNTING
    int32_t saveBlocked = 0;
    bool hasTitle = true;
    bool hasSource = true;
    TestClipText title;
    TestClipText source;

    int32_t IsSaveBlocked() override;
    IClipText* GetTitle() override;
    IClipText* GetSource() override;
};

// The player and its sink registry, one object as in the host.
class TestPlayer final : public HostObject, public IPlayer, public IPlayerSinkRegistry {
public:
    explicit TestPlayer(TestHost& owner);
    TESTHOST_COUNTING
    bool hasClip = true;
    TestCurrentClip clip;
    std::vector<IUnknown*> stateSinks;

    // Tells every registered sink that offers IPlayerStateSink about the state.
    void NotifyState(int32_t state);

    ICurrentClip* GetCurrentClip() override;
    HRESULT32 AddStateSink(IUnknown* sink) override;
    HRESULT32 RemoveStateSink(IUnknown* sink) override;
};

class TestPreferences final : public HostObject, public IPreferences {
public:
    explicit TestPreferences(TestHost& owner) : HostObject(owner, "IPreferences") {}
    TESTHOST_COUNTING
    std::map<int32_t, std::string> values;
    HRESULT32 ReadString(int32_t id, char* buffer, int32_t size, int32_t flags) override;
    HRESULT32 WriteString(int32_t id, const char* text, int32_t flags) override;
};

class TestCommandRegistry final : public HostObject, public ICommandRegistry {
public:
    explicit TestCommandRegistry(TestHost& owner) : HostObject(owner, "ICommandRegistry") {}
    TESTHOST_COUNTING
    std::vector<ICommandHandler*> handlers;
    // Runs while the menu is "shown", e.g. to look at its items through the toolkit.
    std::function<void(const CKQxPoint& screenPoint, KQxMenuHandle menu)> onShowPopupMenu;
    // The command the user picks in the next menus; 0 picks nothing. A pick is reported to
    // the handler before ShowPopupMenu returns.
    uint32_t chosenCommand = 0;
    HRESULT32 lastChoiceResult = 0;

    HRESULT32 AddHandler(ICommandHandler* handler) override;
    HRESULT32 RemoveHandler(ICommandHandler* handler) override;
    HRESULT32 ShowPopupMenu(const CKQxPoint* screenPoint, KQxMenuHandle* menu,
                            ICommandHandler* handler) override;
};

// The main-menu access: one object answering both IMenuSource and IMenuItems.
class TestMainMenu final : public HostObject, public IMenuSource, public IMenuItems {
public:
    explicit TestMainMenu(TestHost& owner) : HostObject(owner, "IMenuSource") {}
    TESTHOST_COUNTING
    struct Item {
        KQxMenuHandle submenu;
        uint32_t command;
        std::string text;
        ICommandHandler* handler;
        uint32_t assignedId;
    };
    std::vector<Item> items;
    uint32_t nextCommandId = 32001;
    // The handle of submenu n is SubmenuHandle(n): distinct, never dereferenced.
    static KQxMenuHandle SubmenuHandle(int32_t index);

    KQxMenuHandle GetMainSubmenu(int32_t index) override;
    uint32_t AddItem(KQxMenuHandle submenu, uint32_t command, const char* text,
                     ICommandHandler* handler) override;
};

class TestPanelToggle final : public HostObject, public IPanelToggle {
public:
    explicit TestPanelToggle(TestHost& owner) : HostObject(owner, "IPanelToggle") {}
    TESTHOST_COUNTING
    HRESULT32 ShowPanel(uint32_t panelKey, int32_t show) override;
};

// The host's folder editor. By default the user leaves the name as it is (result 1) and a
// saved place is added (KQ_OK); a test sets what the user does.
class TestFolderEditor final : public HostObject, public IFolderEditor {
public:
    explicit TestFolderEditor(TestHost& owner) : HostObject(owner, "IFolderEditor") {}
    TESTHOST_COUNTING
    HRESULT32 renameResult = 1;
    // What RenameFolder hands back as the new name; nullopt leaves the caller's buffer alone.
    std::optional<std::string> renamedTo;
    // Runs inside RenameFolder before it answers, e.g. to rename in the store and notify.
    std::function<void(const char* folderName)> onRename;
    HRESULT32 saveResult = KQ_OK;

    HRESULT32 RenameFolder(CKQWindow* parent, const char* folderName, char* newName,
                           uint32_t size) override;
    HRESULT32 SavePlaceInto(CKQWindow* parent, IPlayer* player, const char* folderName) override;
};

// By default it declines everything, so that geometry goes to the windows themselves.
class TestGeometryOverride final : public HostObject, public IGeometryOverride {
public:
    explicit TestGeometryOverride(TestHost& owner) : HostObject(owner, "IGeometryOverride") {}
    TESTHOST_COUNTING
    int32_t takesSetPosition = 0;
    int32_t takesSetSize = 0;
    int32_t takesGetPosition = 0;
    int32_t takesGetSize = 0;
    CKQxPoint position{0, 0};  // reported when it takes GetPosition
    CKQxSize size{0, 0};       // reported when it takes GetSize

    int32_t SetPosition(_KQxWindow* window, const CKQxPoint* point) override;
    int32_t SetSize(_KQxWindow* window, const CKQxSize* newSize) override;
    int32_t GetPosition(_KQxWindow* window, CKQxPoint* point) override;
    int32_t GetSize(_KQxWindow* window, CKQxSize* outSize) override;
};

class TestPanelSiteExtra final : public HostObject, public IPanelSiteExtra {
public:
    explicit TestPanelSiteExtra(TestHost& owner) : HostObject(owner, "IPanelSiteExtra") {}
    TESTHOST_COUNTING
};

// The panel's container. Its query answers for every service of the host.
class TestPanelSite final : public HostObject, public IPanelSite {
public:
    explicit TestPanelSite(TestHost& owner) : HostObject(owner, "IPanelSite") {}
    TESTHOST_COUNTING
    std::string text = "Test Host";
    void* windowHandle = nullptr;  // handed out by GetWindow; the fixture puts its QWidget here
    KQxFontHandle font = nullptr;
    int32_t shouldDock = 0;

    HRESULT32 GetText(char* buffer, uint32_t size) override;
    HRESULT32 GetWindow(_KQxWindow* window) override;
    HRESULT32 GetFont(KQxFontHandle* outFont) override;
    HRESULT32 ShowPanel(uint32_t panelKey, int32_t show) override;
    HRESULT32 DockPanel(uint32_t panelKey, int32_t dock) override;
    HRESULT32 PanelSizeChanged(uint32_t panelKey, CKQxSize* newSize) override;
    int32_t ShouldDock(uint32_t panelKey) override;
    HRESULT32 ScanFolder(const char* folderName) override;
};

// What IPanelElement::Init receives: answers IPanelSite and the main-menu access.
class TestHostObject final : public HostObject, public IUnknown {
public:
    explicit TestHostObject(TestHost& owner) : HostObject(owner, "host") {}
    TESTHOST_COUNTING
};

class TestHost {
    // First, so that it exists when the service members below enter themselves in it.
    friend class HostObject;
    std::vector<HostObject*> objects;
    std::vector<KQIID> withheld;

public:
    TestHost();
    ~TestHost();
    TestHost(const TestHost&) = delete;
    TestHost& operator=(const TestHost&) = delete;

    // The object to hand to IPanelElement::Init.
    IUnknown* Object() { return &object; }

    // Every query for the id fails from now on, on every host object, until Offer.
    template <class Interface>
    void Withhold() {
        Withhold(Interface::iid);
    }
    template <class Interface>
    void Offer() {
        Offer(Interface::iid);
    }
    void Withhold(const KQIID& id);
    void Offer(const KQIID& id);
    bool IsWithheld(const KQIID& id) const;

    // Takes the present counts as the ones to come back to (for references a test keeps on
    // purpose across the check).
    void MarkBaselines();
    const std::vector<HostObject*>& Objects() const { return objects; }

    CallLog log;

    TestPresetStore store{*this};
    TestPlayer player{*this};
    TestPreferences preferences{*this};
    TestCommandRegistry commands{*this};
    TestMainMenu mainMenu{*this};
    TestPanelToggle panelToggle{*this};
    TestFolderEditor folderEditor{*this};
    TestGeometryOverride geometry{*this};
    TestPanelSiteExtra siteExtra{*this};
    TestPanelSite site{*this};
    TestHostObject object{*this};
};

// One line per host object whose count is not back at its baseline; empty when all are.
std::vector<std::string> ReferenceImbalances(const TestHost& host);

}  // namespace testhost
