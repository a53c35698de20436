// SPDX-License-Identifier: MIT
// The host calls the module, and the module the host, through tables whose slot order both
// sides compiled from these headers; a declaration moved by one line breaks every call after
// it. The slots are read from member pointers as the platform's C++ ABI encodes them.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "host/ControlSiteInterfaces.h"
#include "host/HostServices.h"
#include "host/PanelInterfaces.h"
#include "host/PresetRecord.h"

namespace {

// Works out which table slot each interface method occupies and compares it with the order written
// here. SlotOf turns a member pointer into a slot index, and ExpectSlotsFromThree checks that a
// list of such indexes runs 3, 4, 5 and onwards. The layout tests feed it the methods of one
// interface after another, so each list must follow the agreed order and not simply be edited to
// match a changed header. Two further tests check that interface ids differ and how PresetRecord
// stores its strings.
template <class C, class R, class... A>
long SlotOf(R (C::*member)(A...)) {
    // A virtual member pointer holds 1 + the byte offset of its slot in the table.
    struct {
        uintptr_t ptr;
        // Not read; it is here so that the struct covers both words of the member pointer.
        ptrdiff_t adjust;
    } rep;
    // Stops the build on a platform whose member pointers have another size, where the copy below
    // would misread them.
    static_assert(sizeof rep == sizeof member, "two-word member pointers");
    // The language has no cast from a member pointer to an integer, so the bytes are copied.
    std::memcpy(&rep, &member, sizeof rep);
    // A clear low bit means the method is not virtual and has no slot. The -1 matches no expected
    // index, so a method that lost its virtual fails the test.
    if ((rep.ptr & 1) == 0)
        return -1;
    // With 8-byte pointers a stored 25 gives (25 - 1) / 8 = 3, the first slot after the common
    // three.
    return static_cast<long>((rep.ptr - 1) / sizeof(void*));
}

// The operations after QueryInterface, AddRef and Release, in the order the table must hold.
void ExpectSlotsFromThree(const char* name, const std::vector<long>& slots) {
    // The failure message gives the index within the list, so add 3 to get the slot: operation 2
    // belongs in slot 5.
    for (size_t i = 0; i < slots.size(); ++i)
        EXPECT_EQ(slots[i], static_cast<long>(3 + i)) << name << " operation " << i;
}

// Slots 0 to 2 are taken by these operations, which is why the other lists start from 3.
TEST(InterfaceLayoutTest, EveryInterfaceStartsWithTheThreeCommonOperations) {
    EXPECT_EQ(SlotOf(&IPanelElement::QueryInterface), 0);
    EXPECT_EQ(SlotOf(&IControlWindow::AddRef), 1);
    EXPECT_EQ(SlotOf(&IPresetStore::Release), 2);
}

TEST(InterfaceLayoutTest, ModuleInterfacesKeepTheHostsSlotOrder) {
    using E = IPanelElement;
    // The numbered Reserved entries hold places open and carry their own slot number: Init, Close
    // and GetChildCount take 3 to 5, so Reserved6 lands on 6. They must stay, or everything after
    // them moves up.
    std::vector<long> element = {
        SlotOf(&E::Init),           SlotOf(&E::Close),          SlotOf(&E::GetChildCount),
        SlotOf(&E::Reserved6),      SlotOf(&E::Reserved7),      SlotOf(&E::Reserved8),
        SlotOf(&E::Reserved9),      SlotOf(&E::Reserved10),     SlotOf(&E::Reserved11),
        SlotOf(&E::GetInitialSize), SlotOf(&E::GetDesignSize),  SlotOf(&E::GetSize),
        SlotOf(&E::SetSize),        SlotOf(&E::Show),           SlotOf(&E::GetFrameWindowSize),
        SlotOf(&E::OpenFrame),      SlotOf(&E::CloseFrame),     SlotOf(&E::IsShown),
        SlotOf(&E::GetOptionA),     SlotOf(&E::GetOptionB),     SlotOf(&E::IsFloatOnly),
        SlotOf(&E::SetLayoutMode),  SlotOf(&E::GetLayoutMode),  SlotOf(&E::ModeTwoRequest),
        SlotOf(&E::IsFrameOpen),    SlotOf(&E::GetCaption),     SlotOf(&E::GetSecondText),
        SlotOf(&E::GetBitmap),      SlotOf(&E::GetPosition),    SlotOf(&E::SetPosition),
        SlotOf(&E::RefreshColors),  SlotOf(&E::PaintBackground), SlotOf(&E::GetFont),
        SlotOf(&E::GetOptionC),     SlotOf(&E::GetOptionD),     SlotOf(&E::Reserved38),
        SlotOf(&E::Relayout),       SlotOf(&E::Reserved40),
    };
    // The 38 entries listed and the three common ones make 41. The slot check alone would still
    // pass if entries were dropped from the end of the list; this count would not.
    EXPECT_EQ(element.size() + 3, 41u);
    ExpectSlotsFromThree("IPanelElement", element);
    ExpectSlotsFromThree("IPanelBounds",
                         {SlotOf(&IPanelBounds::GetBounds), SlotOf(&IPanelBounds::Reserved4)});
    ExpectSlotsFromThree("IHostedComponent", {SlotOf(&IHostedComponent::SetPanelKey)});
    ExpectSlotsFromThree("IPresetStoreSink", {SlotOf(&IPresetStoreSink::OnStoreEvent)});
    ExpectSlotsFromThree("IPlayerStateSink", {SlotOf(&IPlayerStateSink::OnStateChange),
                                              SlotOf(&IPlayerStateSink::OnOtherEvent)});
    using H = ICommandHandler;
    ExpectSlotsFromThree("ICommandHandler",
                         {SlotOf(&H::OnCommand), SlotOf(&H::OnCommandNotice),
                          SlotOf(&H::IsCommandEnabled), SlotOf(&H::GetContextMenu),
                          SlotOf(&H::OnMenuNotice), SlotOf(&H::OnIdle)});
    using S = IControlSite;
    // Twelve operations, from AttachServices in slot 3 to RefreshColors in slot 14.
    ExpectSlotsFromThree(
        "IControlSite",
        {SlotOf(&S::AttachServices), SlotOf(&S::DetachServices), SlotOf(&S::Create),
         SlotOf(&S::DestroyWindow), SlotOf(&S::Show), SlotOf(&S::SetFocus), SlotOf(&S::GetId),
         SlotOf(&S::SetParentWindow), SlotOf(&S::SetSinkRegistry), SlotOf(&S::GetReserved),
         SlotOf(&S::Enable), SlotOf(&S::RefreshColors)});
    using L = IControlLayout;
    // The getters take slots 3 to 5 and the setters 6 to 8.
    ExpectSlotsFromThree("IControlLayout",
                         {SlotOf(&L::GetPosition), SlotOf(&L::GetSize), SlotOf(&L::GetRect),
                          SlotOf(&L::SetPosition), SlotOf(&L::SetSize), SlotOf(&L::SetRect)});
    using W = IControlWindow;
    ExpectSlotsFromThree("IControlWindow", {SlotOf(&W::GetWindow), SlotOf(&W::Reserved4),
                                            SlotOf(&W::GetWindowPointer), SlotOf(&W::Reserved6)});
}

TEST(InterfaceLayoutTest, HostServicesKeepTheirOrder) {
    using P = IPanelSite;
    ExpectSlotsFromThree("IPanelSite",
                         {SlotOf(&P::GetText), SlotOf(&P::GetWindow), SlotOf(&P::GetFont),
                          SlotOf(&P::ShowPanel), SlotOf(&P::DockPanel),
                          SlotOf(&P::PanelSizeChanged), SlotOf(&P::ShouldDock),
                          SlotOf(&P::ScanFolder)});
    using T = IPresetStore;
    // Nineteen operations, slots 3 to 21. Only what is listed gets checked, so an operation
    // appended to the interface needs an entry here too.
    ExpectSlotsFromThree(
        "IPresetStore",
        {SlotOf(&T::GetFolderNames), SlotOf(&T::GetFirstPreset), SlotOf(&T::GetNextPreset),
         SlotOf(&T::PlayPreset), SlotOf(&T::Organize), SlotOf(&T::AddPlace),
         SlotOf(&T::AddSink), SlotOf(&T::RemoveSink), SlotOf(&T::NewFolder),
         SlotOf(&T::ExportFolder), SlotOf(&T::DeleteFolder), SlotOf(&T::ExportPreset),
         SlotOf(&T::EditPreset), SlotOf(&T::DeletePreset), SlotOf(&T::Commit),
         SlotOf(&T::SetCurrentFolder), SlotOf(&T::GetCurrentFolder),
         SlotOf(&T::GetCategoryList), SlotOf(&T::IsPresetActive)});
    ExpectSlotsFromThree("ICurrentClip",
                         {SlotOf(&ICurrentClip::IsSaveBlocked), SlotOf(&ICurrentClip::GetTitle),
                          SlotOf(&ICurrentClip::GetSource)});
    using G = IGeometryOverride;
    // Setters come first here, unlike in IControlLayout: SetPosition is slot 3 in this interface
    // and slot 6 in that one.
    ExpectSlotsFromThree("IGeometryOverride", {SlotOf(&G::SetPosition), SlotOf(&G::SetSize),
                                               SlotOf(&G::GetPosition), SlotOf(&G::GetSize)});
    ExpectSlotsFromThree("IPlayerSinkRegistry",
                         {SlotOf(&IPlayerSinkRegistry::AddStateSink),
                          SlotOf(&IPlayerSinkRegistry::RemoveStateSink)});
    ExpectSlotsFromThree("IPreferences", {SlotOf(&IPreferences::ReadString),
                                          SlotOf(&IPreferences::WriteString)});
    ExpectSlotsFromThree("ICommandRegistry", {SlotOf(&ICommandRegistry::AddHandler),
                                              SlotOf(&ICommandRegistry::RemoveHandler),
                                              SlotOf(&ICommandRegistry::ShowPopupMenu)});
}

TEST(InterfaceLayoutTest, InterfaceIdsAreDistinct) {
    // Two interfaces sharing an id would make a query answer with the wrong one, and the caller
    // would then call through a table of another shape. A new interface should join this list.
    const KQIID ids[] = {
        IUnknown::iid,          IPanelElement::iid,     IPanelBounds::iid,
        IHostedComponent::iid,  IPresetStoreSink::iid,  IPlayerStateSink::iid,
        ICommandHandler::iid,   IControlSite::iid,      IControlLayout::iid,
        IControlWindow::iid,    IPanelSite::iid,        IPresetStore::iid,
        IPlayer::iid,           ICurrentClip::iid,      IClipText::iid,
        IPlayerSinkRegistry::iid, IGeometryOverride::iid, IPanelSiteExtra::iid,
        IPreferences::iid,      ICommandRegistry::iid,  IMenuSource::iid,
        IMenuItems::iid,        IPanelToggle::iid,
    };
    const size_t n = sizeof ids / sizeof ids[0];
    // Starting j after i compares each pair once and never an id with itself: 23 ids make 253
    // pairs.
    for (size_t i = 0; i < n; ++i)
        for (size_t j = i + 1; j < n; ++j)
            EXPECT_FALSE(IsEqualKQIID(ids[i], ids[j])) << "ids " << i << " and " << j;
}

TEST(InterfaceLayoutTest, PresetRecordTrimsNameAndFolderButNotLocation) {
    PresetRecord record;
    // Spaces and the tab go from both ends, but the space between the words stays, which leaves 9
    // characters.
    record.SetName("  Late Show \t");
    record.SetFolderName(" Talk ");
    // The location must come back exactly as given, outer spaces included.
    record.SetLocation("  tv://late ");
    EXPECT_STREQ(record.name.c_str(), "Late Show");
    EXPECT_EQ(record.name.GetLength(), 9);
    EXPECT_STREQ(record.folderName.c_str(), "Talk");
    EXPECT_STREQ(record.location.c_str(), "  tv://late ");
    // Null is accepted and clears the name set earlier.
    record.SetName(nullptr);
    EXPECT_STREQ(record.name.c_str(), "");
}

}  // namespace
