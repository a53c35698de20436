// SPDX-License-Identifier: MIT
#include "tests/support/TestHost.h"

#include <algorithm>
#include <cstring>

#include "foundation/ByteString.h"

namespace testhost {

namespace {

// The coordinates are logged instead of the pointer, because callers often pass a stack variable
// whose address means nothing to a test: x 12 and y -3 give "(12, -3)". A null pointer gives the
// same bare "null" as Arg does.
std::string PointText(const CKQxPoint* p) {
    return p ? "(" + std::to_string(p->x) + ", " + std::to_string(p->y) + ")" : "null";
}

std::string SizeText(const CKQxSize* s) {
    return s ? "(" + std::to_string(s->cx) + ", " + std::to_string(s->cy) + ")" : "null";
}

// Logs the handle inside the struct, not the struct's address, so a test can compare the text with
// Arg of the native handle it supplied.
std::string WindowText(const _KQxWindow* w) { return w ? Arg(w->handle) : "null"; }

// Takes out the first match only. An item registered twice therefore needs two removals, and
// removing one that is not in the list changes nothing.
template <class T>
void Forget(std::vector<T*>& list, T* item) {
    auto it = std::find(list.begin(), list.end(), item);
    if (it != list.end())
        list.erase(it);
}

// Copies the text into the buffer, cut to it, always terminated when there is room at all.
void CopyCut(const std::string& text, char* buffer, size_t size) {
    // The zero test has to come before size - 1 below, which would wrap round to a huge length.
    if (!buffer || size == 0)
        return;
    // One byte is held back for the terminator. "Test Host" into 5 bytes gives n = min(9, 4) = 4,
    // so the buffer holds "Test" and the zero lands in buffer[4].
    size_t n = std::min(text.size(), size - 1);
    std::memcpy(buffer, text.data(), n);
    buffer[n] = 0;
}

}  // namespace

// ---- HostObject

HostObject::HostObject(TestHost& owner, std::string interface, std::string role)
    : host(owner),
      interfaceName(std::move(interface)),
      label(role.empty() ? interfaceName : interfaceName + " " + role) {
    // The list holds plain pointers that are not taken out again, so an object must live as long
    // as its host. Entries follow construction order: the player enters first, then its clip, then
    // the clip's title and source.
    host.objects.push_back(this);
}

HostObject::~HostObject() = default;

uint32_t HostObject::CountAddRef() { return static_cast<uint32_t>(++refs); }

uint32_t HostObject::CountRelease() {
    // The host's own reference is never given away, so the object is never destroyed here;
    // a count that falls under the baseline shows up in ReferenceImbalances.
    --refs;
    // The answer is clamped at 0 but the stored count is not. Two releases from a count of 1 both
    // return 0 and leave refs at -1, so the surplus release can still be reported.
    return refs > 0 ? static_cast<uint32_t>(refs) : 0;
}

// Writes to out without a test, so the caller must pass a valid pointer. It is cleared first,
// which leaves null behind on both failure paths.
HRESULT32 HostObject::Answer(const KQIID& id, void** out, std::initializer_list<Offer> offers) {
    const char* asked = InterfaceName(id);
    // The log keeps two failures apart: "withheld" means the test blocked the id, "refused" means
    // that no usable offer matched it. The caller gets KQ_E_NOINTERFACE for both.
    std::string outcome = "refused";
    *out = nullptr;
    if (host.IsWithheld(id)) {
        outcome = "withheld";
    } else {
        for (const Offer& offer : offers) {
            // An offer with a null answer is passed over as if it were not listed.
            if (offer.answer && IsEqualKQIID(*offer.iid, id)) {
                // The reference is counted on the object behind the offer, which need not be this
                // one. When the panel site answers for IPresetStore, the store's count rises while
                // the log entry stands under IPanelSite.
                offer.answer->AddRef();
                *out = offer.answer;
                outcome = "answered";
                break;
            }
        }
    }
    // Logged last because the outcome is one of the arguments. The other operations log on entry,
    // before any callback runs, so calls made from inside a callback appear after the call that
    // caused them.
    Log("QueryInterface", {asked, outcome});
    return *out ? KQ_OK : KQ_E_NOINTERFACE;
}

// Uses the interface name without the role, so the clip's title and source both log as
// "IClipText::GetText". The role shows up in Name() and hence in ReferenceImbalances.
void HostObject::Log(const char* operation, std::vector<std::string> args) {
    host.log.Record(interfaceName + "::" + operation, std::move(args));
}

void HostObject::LogAs(const char* interface, const char* operation,
                       std::vector<std::string> args) {
    host.log.Record(std::string(interface) + "::" + operation, std::move(args));
}

// ---- TestHost

TestHost::TestHost() = default;

TestHost::~TestHost() = default;

void TestHost::Withhold(const KQIID& id) {
    // An id is stored once however often it is withheld; a single Offer lifts it.
    if (!IsWithheld(id))
        withheld.push_back(id);
}

void TestHost::Offer(const KQIID& id) {
    withheld.erase(std::remove_if(withheld.begin(), withheld.end(),
                                  [&](const KQIID& w) { return IsEqualKQIID(w, id); }),
                   withheld.end());
}

bool TestHost::IsWithheld(const KQIID& id) const {
    for (const KQIID& w : withheld)
        if (IsEqualKQIID(w, id))
            return true;
    return false;
}

void TestHost::MarkBaselines() {
    for (HostObject* o : objects)
        o->MarkBaseline();
}

// A count above the baseline means a reference was not given back, one below it means too many
// releases. A title still held once reads "IClipText title: 2 references, expected 1".
std::vector<std::string> ReferenceImbalances(const TestHost& host) {
    std::vector<std::string> lines;
    for (const HostObject* o : host.Objects())
        if (o->Refs() != o->Baseline())
            lines.push_back(o->Name() + ": " + std::to_string(o->Refs()) +
                            " references, expected " + std::to_string(o->Baseline()));
    return lines;
}

// ---- Preset store

TestPresetStore::TestPresetStore(TestHost& owner) : HostObject(owner, "IPresetStore") {}

TestPresetStore::~TestPresetStore() {
    // The list stores untyped pointers, so whatever a test puts into categories must be a
    // ByteString made with new. GetNext moves pos on before the item is deleted, and RemoveAll
    // then drops the entries that still hold the dead pointers.
    for (ListPosition pos = categories.GetHeadPosition(); pos;)
        delete reinterpret_cast<ByteString*>(categories.GetNext(pos));
    categories.RemoveAll();
}

HRESULT32 TestPresetStore::QueryInterface(const KQIID& id, void** out) {
    return Answer(id, out, {{&IUnknown::iid, static_cast<IPresetStore*>(this)},
                            {&IPresetStore::iid, static_cast<IPresetStore*>(this)}});
}

// Test setup, so nothing is logged and no sink is told; the folder is not added to folders either.
// The returned pointer stays good when more presets are added, because the vector moves the owning
// pointers and not the records.
PresetRecord* TestPresetStore::AddPreset(const std::string& folder,
                                         const std::string& presetName,
                                         const std::string& location) {
    auto record = std::make_unique<PresetRecord>();
    record->SetFolderName(folder.c_str());
    record->SetName(presetName.c_str());
    record->SetLocation(location.c_str());
    presets.push_back(std::move(record));
    return presets.back().get();
}

std::vector<HRESULT32> TestPresetStore::Notify(int32_t code, PresetRecord* record) {
    std::vector<HRESULT32> results;
    // The copy also fixes who is called: a sink removed during the round still gets its call and
    // so must stay alive until the round ends, while one added during the round waits for the
    // next.
    std::vector<IPresetStoreSink*> snapshot = sinks;  // a sink may unregister while called
    for (IPresetStoreSink* sink : snapshot)
        results.push_back(sink->OnStoreEvent(code, record));
    return results;
}

HRESULT32 TestPresetStore::GetFolderNames(ByteStringList* names) {
    Log("GetFolderNames", {Arg(names)});
    if (!names)
        return KQ_E_FAIL;
    // Names are appended to whatever the list already holds. Once AddTail succeeds the string is
    // left to the list and its user; when it fails the string is deleted here, names added earlier
    // stay, and the callback below does not run.
    for (const std::string& folder : folders) {
        ByteString* text = new (std::nothrow) ByteString(folder.c_str());
        if (!text || !names->AddTail(text)) {
            delete text;
            return KQ_E_OUTOFMEMORY;
        }
    }
    // The loop over folders is finished by now, so the callback may change that vector.
    if (duringGetFolderNames)
        duringGetFolderNames();
    return KQ_OK;
}

// The cursor is one past the index of the next record to look at.
PresetCursor TestPresetStore::GetFirstPreset() {
    Log("GetFirstPreset");
    // 0 is the end mark, which is why positions are counted from 1. An empty store starts at the
    // end.
    return presets.empty() ? 0 : 1;
}

// Looks at one record per call, so a return of 0 does not mean the end; the caller goes on until
// the cursor is 0. With presets in folders A, B, A and a request for A, the cursor goes 1, 2, 3, 0
// and the results are 1, 0, 1.
int32_t TestPresetStore::GetNextPreset(PresetCursor* cursor, const char* folderName,
                                       ByteString* scratch, PresetRecord** record) {
    Log("GetNextPreset",
        {Arg(static_cast<int64_t>(cursor ? *cursor : 0)), Arg(folderName), Arg(scratch)});
    if (record)
        *record = nullptr;
    // A cursor past the end can arise when presets shrinks during an enumeration. It is reset to 0
    // so that the caller's loop stops, and duringGetNextPreset is not run on this path.
    if (!cursor || *cursor == 0 || *cursor > presets.size()) {
        if (cursor)
            *cursor = 0;
        return 0;
    }
    // The cursor moves on whether or not the folder matches; otherwise the caller would look at
    // the same record for ever.
    PresetRecord* candidate = presets[*cursor - 1].get();
    *cursor = *cursor < presets.size() ? *cursor + 1 : 0;
    int32_t delivered = 0;
    // strcmp must not be given null, so a null folder name is replaced first. The comparison is
    // exact, including case.
    if (std::strcmp(candidate->folderName.c_str(), folderName ? folderName : "") == 0) {
        // The scratch string is written on a match only and keeps its old content otherwise,
        // unlike the record pointer, which was cleared on entry.
        if (scratch)
            scratch->Assign(candidate->location.c_str());
        if (record)
            *record = candidate;
        delivered = 1;
    }
    // Runs for records of other folders too. Nothing after it reads presets, but a callback that
    // removes the record just delivered leaves the caller with a dead pointer.
    if (duringGetNextPreset)
        duringGetNextPreset();
    return delivered;
}

// Recorded and answered with success, without touching the player or the record. A test checks the
// log to see that the request arrived.
HRESULT32 TestPresetStore::PlayPreset(PresetRecord* record, IPlayer* player, int32_t flags) {
    Log("PlayPreset", {Arg(record), Arg(player), Arg(flags)});
    return KQ_OK;
}

HRESULT32 TestPresetStore::Organize(CKQWindow* parent) {
    Log("Organize", {Arg(parent)});
    return KQ_OK;
}

HRESULT32 TestPresetStore::AddPlace(CKQWindow* parent, IPlayer* player, int32_t flag) {
    Log("AddPlace", {Arg(parent), Arg(player), Arg(flag)});
    return KQ_OK;
}

HRESULT32 TestPresetStore::AddSink(IPresetStoreSink* sink) {
    Log("AddSink", {Arg(sink)});
    // Stored without a check for duplicates: a sink added twice is called twice by Notify.
    sinks.push_back(sink);
    return KQ_OK;
}

HRESULT32 TestPresetStore::RemoveSink(IPresetStoreSink* sink) {
    Log("RemoveSink", {Arg(sink)});
    Forget(sinks, sink);
    return KQ_OK;
}

HRESULT32 TestPresetStore::NewFolder(CKQWindow* parent, int32_t flags) {
    Log("NewFolder", {Arg(parent), Arg(flags)});
    return KQ_OK;
}

HRESULT32 TestPresetStore::ExportFolder(CKQWindow* parent, const char* folderName) {
    Log("ExportFolder", {Arg(parent), Arg(folderName)});
    return KQ_OK;
}

HRESULT32 TestPresetStore::DeleteFolder(CKQWindow* parent, const char* folderName) {
    Log("DeleteFolder", {Arg(parent), Arg(folderName)});
    return KQ_OK;
}

HRESULT32 TestPresetStore::ExportPreset(CKQWindow* parent, PresetRecord* record) {
    Log("ExportPreset", {Arg(parent), Arg(record)});
    return KQ_OK;
}

int32_t TestPresetStore::EditPreset(CKQWindow* parent, PresetRecord* record) {
    Log("EditPreset", {Arg(parent), Arg(record)});
    // editResult is read after the callback, so the callback can also decide the answer to this
    // very call.
    if (onEdit)
        onEdit(record);
    return editResult;
}

// The record stays in presets and keeps turning up in enumerations; a test that wants it gone has
// to erase it itself.
HRESULT32 TestPresetStore::DeletePreset(PresetRecord* record) {
    Log("DeletePreset", {Arg(record)});
    return KQ_OK;
}

HRESULT32 TestPresetStore::Commit() {
    Log("Commit");
    return KQ_OK;
}

HRESULT32 TestPresetStore::SetCurrentFolder(const char* folderName) {
    Log("SetCurrentFolder", {Arg(folderName)});
    // The text is copied, so the caller's buffer may go away. A null name stores an empty string
    // rather than clearing the optional, so GetCurrentFolder returns a non-null pointer
    // afterwards.
    currentFolder = folderName ? folderName : "";
    return KQ_OK;
}

const char* TestPresetStore::GetCurrentFolder() {
    Log("GetCurrentFolder");
    // Points into the stored string and is valid until the current folder is next changed.
    return currentFolder ? currentFolder->c_str() : nullptr;
}

PtrList* TestPresetStore::GetCategoryList() {
    Log("GetCategoryList");
    // This is the store's own list, not a copy, so the caller's changes are seen by later callers
    // and by the destructor.
    return &categories;
}

int32_t TestPresetStore::IsPresetActive() {
    Log("IsPresetActive");
    return presetActive;
}

// ---- Player, its current clip and the clip's texts

HRESULT32 TestClipText::QueryInterface(const KQIID& id, void** out) {
    return Answer(id, out, {{&IUnknown::iid, static_cast<IClipText*>(this)},
                            {&IClipText::iid, static_cast<IClipText*>(this)}});
}

const char* TestClipText::GetText() {
    Log("GetText");
    return text ? text->c_str() : nullptr;
}

TestCurrentClip::TestCurrentClip(TestHost& owner)
    : HostObject(owner, "ICurrentClip"), title(owner, "title"), source(owner, "source") {
    // A test can take a text away in two ways: resetting text leaves an object whose GetText
    // returns null, while hasTitle = false makes GetTitle return no object at all.
    title.text = "Evening News";
    source.text = "tv://channel/1";
}

HRESULT32 TestCurrentClip::QueryInterface(const KQIID& id, void** out) {
    return Answer(id, out, {{&IUnknown::iid, static_cast<ICurrentClip*>(this)},
                            {&ICurrentClip::iid, static_cast<ICurrentClip*>(this)}});
}

int32_t TestCurrentClip::IsSaveBlocked() {
    Log("IsSaveBlocked");
    return saveBlocked;
}

IClipText* TestCurrentClip::GetTitle() {
    Log("GetTitle");
    if (!hasTitle)
        return nullptr;
    // The caller receives a reference of its own and must release it, or the title shows up in
    // ReferenceImbalances. GetSource follows the same rule.
    title.AddRef();
    return &title;
}

IClipText* TestCurrentClip::GetSource() {
    Log("GetSource");
    if (!hasSource)
        return nullptr;
    source.AddRef();
    return &source;
}

TestPlayer::TestPlayer(TestHost& owner) : HostObject(owner, "IPlayer"), clip(owner) {}

HRESULT32 TestPlayer::QueryInterface(const KQIID& id, void** out) {
    // IUnknown is reachable through both interfaces, so the conversion has to name one. Using
    // IPlayer each time also gives one identity pointer for the object, whichever interface was
    // asked.
    return Answer(id, out, {{&IUnknown::iid, static_cast<IPlayer*>(this)},
                            {&IPlayer::iid, static_cast<IPlayer*>(this)},
                            {&IPlayerSinkRegistry::iid, static_cast<IPlayerSinkRegistry*>(this)}});
}

// Sinks are registered as plain IUnknown, so the state interface is asked for anew on each
// notification and that reference is released right after the call. A sink that does not answer is
// skipped.
void TestPlayer::NotifyState(int32_t state) {
    // A copy, as a sink may add or remove registrations while it is being told.
    std::vector<IUnknown*> snapshot = stateSinks;
    for (IUnknown* sink : snapshot) {
        void* answer = nullptr;
        if (sink->QueryInterface(IPlayerStateSink::iid, &answer) != KQ_OK || !answer)
            continue;
        auto* stateSink = static_cast<IPlayerStateSink*>(answer);
        stateSink->OnStateChange(0, state);
        stateSink->Release();
    }
}

ICurrentClip* TestPlayer::GetCurrentClip() {
    Log("GetCurrentClip");
    // Returned without adding a reference, unlike GetTitle and GetSource: the caller borrows the
    // clip, and releasing it would push its count below the baseline.
    return hasClip ? &clip : nullptr;
}

HRESULT32 TestPlayer::AddStateSink(IUnknown* sink) {
    // Log would head the entry with "IPlayer", the name this object was built with, so the second
    // interface is named explicitly.
    LogAs("IPlayerSinkRegistry", "AddStateSink", {Arg(sink)});
    stateSinks.push_back(sink);
    return KQ_OK;
}

HRESULT32 TestPlayer::RemoveStateSink(IUnknown* sink) {
    LogAs("IPlayerSinkRegistry", "RemoveStateSink", {Arg(sink)});
    Forget(stateSinks, sink);
    return KQ_OK;
}

// ---- Preferences

HRESULT32 TestPreferences::QueryInterface(const KQIID& id, void** out) {
    return Answer(id, out, {{&IUnknown::iid, static_cast<IPreferences*>(this)},
                            {&IPreferences::iid, static_cast<IPreferences*>(this)}});
}

HRESULT32 TestPreferences::ReadString(int32_t id, char* buffer, int32_t size, int32_t flags) {
    // The cast picks the pointer overload of Arg. As a char pointer the buffer would be read as
    // text, although the caller may not have filled it yet.
    Log("ReadString", {Arg(id), Arg(static_cast<const void*>(buffer)), Arg(size), Arg(flags)});
    auto it = values.find(id);
    // An unknown id still leaves a terminated, empty text in the buffer, along with KQ_E_FAIL. A
    // negative size is turned into 0 first, since as size_t it would be enormous. A value cut to
    // fit counts as success.
    CopyCut(it != values.end() ? it->second : std::string(), buffer,
            size > 0 ? static_cast<size_t>(size) : 0);
    return it != values.end() ? KQ_OK : KQ_E_FAIL;
}

HRESULT32 TestPreferences::WriteString(int32_t id, const char* text, int32_t flags) {
    Log("WriteString", {Arg(id), Arg(text), Arg(flags)});
    // A null text is stored as an empty one, so the id exists from then on and ReadString answers
    // KQ_OK for it.
    values[id] = text ? text : "";
    return KQ_OK;
}

// ---- Command registry

HRESULT32 TestCommandRegistry::QueryInterface(const KQIID& id, void** out) {
    return Answer(id, out, {{&IUnknown::iid, static_cast<ICommandRegistry*>(this)},
                            {&ICommandRegistry::iid, static_cast<ICommandRegistry*>(this)}});
}

HRESULT32 TestCommandRegistry::AddHandler(ICommandHandler* handler) {
    Log("AddHandler", {Arg(handler)});
    handlers.push_back(handler);
    return KQ_OK;
}

HRESULT32 TestCommandRegistry::RemoveHandler(ICommandHandler* handler) {
    Log("RemoveHandler", {Arg(handler)});
    // Succeeds even for a handler that was not registered; a test can compare handlers or the log
    // to notice.
    Forget(handlers, handler);
    return KQ_OK;
}

HRESULT32 TestCommandRegistry::ShowPopupMenu(const CKQxPoint* screenPoint, KQxMenuHandle* menu,
                                             ICommandHandler* handler) {
    // The menu arrives as a pointer to its handle, and the handle is what gets logged and passed
    // on.
    KQxMenuHandle shown = menu ? *menu : nullptr;
    Log("ShowPopupMenu", {PointText(screenPoint), Arg(shown), Arg(handler)});
    // The callback takes a reference, so a missing point becomes (0, 0) there, while the log entry
    // still says "null".
    if (onShowPopupMenu)
        onShowPopupMenu(screenPoint ? *screenPoint : CKQxPoint{0, 0}, shown);
    // chosenCommand is read after the callback, which can therefore inspect the menu and then
    // pick. The choice goes to the handler passed in, not to those in handlers. When nothing is
    // picked, lastChoiceResult keeps its earlier value.
    if (chosenCommand != 0 && handler)
        lastChoiceResult = handler->OnCommand(chosenCommand);
    return KQ_OK;
}

// ---- Main menu

HRESULT32 TestMainMenu::QueryInterface(const KQIID& id, void** out) {
    return Answer(id, out, {{&IUnknown::iid, static_cast<IMenuSource*>(this)},
                            {&IMenuSource::iid, static_cast<IMenuSource*>(this)},
                            {&IMenuItems::iid, static_cast<IMenuItems*>(this)}});
}

KQxMenuHandle TestMainMenu::SubmenuHandle(int32_t index) {
    // The addresses of these bytes serve as handles, which makes them non-null and different from
    // each other. Being static, they are the same for all hosts. Indices 0 to 15 are valid; -1 or
    // 16 gives null.
    static char tags[16];
    return index >= 0 && index < 16 ? &tags[index] : nullptr;
}

KQxMenuHandle TestMainMenu::GetMainSubmenu(int32_t index) {
    Log("GetMainSubmenu", {Arg(index)});
    return SubmenuHandle(index);
}

uint32_t TestMainMenu::AddItem(KQxMenuHandle submenu, uint32_t command, const char* text,
                               ICommandHandler* handler) {
    LogAs("IMenuItems", "AddItem", {Arg(submenu), Arg(command), Arg(text), Arg(handler)});
    // The id handed back is separate from the caller's command: with the default start the first
    // item gets 32001 and the second 32002. Both numbers are kept in the item, so a test can go
    // from one to the other.
    uint32_t id = nextCommandId++;
    items.push_back(Item{submenu, command, text ? text : "", handler, id});
    return id;
}

// ---- Panel toggle, geometry override, site extra

HRESULT32 TestPanelToggle::QueryInterface(const KQIID& id, void** out) {
    return Answer(id, out, {{&IUnknown::iid, static_cast<IPanelToggle*>(this)},
                            {&IPanelToggle::iid, static_cast<IPanelToggle*>(this)}});
}

HRESULT32 TestPanelToggle::ShowPanel(uint32_t panelKey, int32_t show) {
    // Logged as "IPanelToggle::ShowPanel", so a test can tell this route from the panel site's own
    // ShowPanel.
    Log("ShowPanel", {Arg(panelKey), Arg(show)});
    return KQ_OK;
}

HRESULT32 TestFolderEditor::QueryInterface(const KQIID& id, void** out) {
    return Answer(id, out, {{&IUnknown::iid, static_cast<IFolderEditor*>(this)},
                            {&IFolderEditor::iid, static_cast<IFolderEditor*>(this)}});
}

HRESULT32 TestFolderEditor::RenameFolder(CKQWindow* parent, const char* folderName,
                                         char* newName, uint32_t size) {
    Log("RenameFolder", {Arg(parent), Arg(folderName), Arg(static_cast<const void*>(newName)),
                         Arg(size)});
    // Runs before renamedTo and renameResult are read, so the callback can set both for the call
    // in progress.
    if (onRename)
        onRename(folderName);
    // The name is handed back whatever renameResult says, cut to the caller's size if it is too
    // long.
    if (renamedTo)
        CopyCut(*renamedTo, newName, size);
    return renameResult;
}

HRESULT32 TestFolderEditor::SavePlaceInto(CKQWindow* parent, IPlayer* player,
                                          const char* folderName) {
    Log("SavePlaceInto", {Arg(parent), Arg(player), Arg(folderName)});
    return saveResult;
}

HRESULT32 TestGeometryOverride::QueryInterface(const KQIID& id, void** out) {
    return Answer(id, out, {{&IUnknown::iid, static_cast<IGeometryOverride*>(this)},
                            {&IGeometryOverride::iid, static_cast<IGeometryOverride*>(this)}});
}

// The point is logged but not stored in position, so a later GetPosition does not report it. The
// return value tells the caller whether the override took the request.
int32_t TestGeometryOverride::SetPosition(_KQxWindow* window, const CKQxPoint* point) {
    Log("SetPosition", {WindowText(window), PointText(point)});
    return takesSetPosition;
}

int32_t TestGeometryOverride::SetSize(_KQxWindow* window, const CKQxSize* newSize) {
    Log("SetSize", {WindowText(window), SizeText(newSize)});
    return takesSetSize;
}

int32_t TestGeometryOverride::GetPosition(_KQxWindow* window, CKQxPoint* point) {
    Log("GetPosition", {WindowText(window)});
    // When the override declines, the caller's point is left as it was. The same holds for the
    // size in GetSize.
    if (takesGetPosition && point)
        *point = position;
    return takesGetPosition;
}

int32_t TestGeometryOverride::GetSize(_KQxWindow* window, CKQxSize* outSize) {
    Log("GetSize", {WindowText(window)});
    if (takesGetSize && outSize)
        *outSize = size;
    return takesGetSize;
}

HRESULT32 TestPanelSiteExtra::QueryInterface(const KQIID& id, void** out) {
    return Answer(id, out, {{&IUnknown::iid, static_cast<IPanelSiteExtra*>(this)},
                            {&IPanelSiteExtra::iid, static_cast<IPanelSiteExtra*>(this)}});
}

// ---- Panel site and host object

HRESULT32 TestPanelSite::QueryInterface(const KQIID& id, void** out) {
    // The services are reached in this one direction: asking the store for IPanelSite is refused.
    // The menu interfaces are not offered here but by TestHostObject.
    return Answer(id, out,
                  {{&IUnknown::iid, static_cast<IPanelSite*>(this)},
                   {&IPanelSite::iid, static_cast<IPanelSite*>(this)},
                   {&IPresetStore::iid, static_cast<IPresetStore*>(&host.store)},
                   {&IPlayer::iid, static_cast<IPlayer*>(&host.player)},
                   {&IPlayerSinkRegistry::iid, static_cast<IPlayerSinkRegistry*>(&host.player)},
                   {&IPreferences::iid, static_cast<IPreferences*>(&host.preferences)},
                   {&ICommandRegistry::iid, static_cast<ICommandRegistry*>(&host.commands)},
                   {&IPanelToggle::iid, static_cast<IPanelToggle*>(&host.panelToggle)},
                   {&IFolderEditor::iid, static_cast<IFolderEditor*>(&host.folderEditor)},
                   {&IGeometryOverride::iid, static_cast<IGeometryOverride*>(&host.geometry)},
                   {&IPanelSiteExtra::iid, static_cast<IPanelSiteExtra*>(&host.siteExtra)}});
}

HRESULT32 TestPanelSite::GetText(char* buffer, uint32_t size) {
    Log("GetText", {Arg(static_cast<const void*>(buffer)), Arg(size)});
    // Success is reported even when the text was cut or there was no buffer to write to.
    CopyCut(text, buffer, size);
    return KQ_OK;
}

HRESULT32 TestPanelSite::GetWindow(_KQxWindow* window) {
    // This logs the address of the caller's struct, since its handle is filled in only below.
    Log("GetWindow", {Arg(window)});
    if (!window)
        return KQ_E_FAIL;
    window->handle = windowHandle;
    return KQ_OK;
}

HRESULT32 TestPanelSite::GetFont(KQxFontHandle* outFont) {
    Log("GetFont", {Arg(outFont)});
    if (!outFont)
        return KQ_E_FAIL;
    *outFont = font;
    return KQ_OK;
}

HRESULT32 TestPanelSite::ShowPanel(uint32_t panelKey, int32_t show) {
    Log("ShowPanel", {Arg(panelKey), Arg(show)});
    return KQ_OK;
}

HRESULT32 TestPanelSite::DockPanel(uint32_t panelKey, int32_t dock) {
    Log("DockPanel", {Arg(panelKey), Arg(dock)});
    return KQ_OK;
}

HRESULT32 TestPanelSite::PanelSizeChanged(uint32_t panelKey, CKQxSize* newSize) {
    // The size is turned into text at once, so the entry keeps the values of this moment even if
    // the caller reuses the struct.
    Log("PanelSizeChanged", {Arg(panelKey), SizeText(newSize)});
    return KQ_OK;
}

int32_t TestPanelSite::ShouldDock(uint32_t panelKey) {
    Log("ShouldDock", {Arg(panelKey)});
    return shouldDock;
}

HRESULT32 TestPanelSite::ScanFolder(const char* folderName) {
    Log("ScanFolder", {Arg(folderName)});
    return KQ_OK;
}

HRESULT32 TestHostObject::QueryInterface(const KQIID& id, void** out) {
    // The starting point for a client: it asks here for the panel site, then asks the site for the
    // services. An IUnknown query on the site returns the site, not this object.
    return Answer(id, out, {{&IUnknown::iid, static_cast<IUnknown*>(this)},
                            {&IPanelSite::iid, static_cast<IPanelSite*>(&host.site)},
                            {&IMenuSource::iid, static_cast<IMenuSource*>(&host.mainMenu)},
                            {&IMenuItems::iid, static_cast<IMenuItems*>(&host.mainMenu)}});
}

}  // namespace testhost
