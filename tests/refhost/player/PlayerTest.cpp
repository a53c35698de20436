// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QTemporaryDir>

#include <vector>

#include "platform/kernel/kqkernel.h"
#include "refhost/player/Player.h"
#include "refhost/app/Preferences.h"
#include "tests/refhost/store/StoreFixture.h"

namespace {

// Checks the player's transport, its sinks and its current clip, and then the preferences file. A
// player built from 0, not from an engine, reaches playing within Open itself, so a test reads the
// states straight after its calls; only the first notice to a new sink needs the event loop. The
// sinks live on the stack and are taken off the player before they go out of scope. The
// preferences are written by one object and read back by another, with the file as the only link.
class StateSink final : public IPlayerStateSink {
public:
    // Success adds a reference, which the player has to give back; the tests find out by looking
    // at `refs`.
    HRESULT32 QueryInterface(const KQIID& id, void** out) override {
        *out = IsEqualKQIID(id, IPlayerStateSink::iid) ? this : nullptr;
        if (*out)
            AddRef();
        return *out ? KQ_OK : KQ_E_NOINTERFACE;
    }
    uint32_t AddRef() override { return ++refs; }
    uint32_t Release() override { return --refs; }
    HRESULT32 OnStateChange(int32_t, int32_t state) override {
        states.push_back(state);
        return KQ_OK;
    }
    HRESULT32 OnOtherEvent(int32_t) override { return KQ_OK; }
    std::vector<int32_t> states;
    // Starts at one for the test itself, and nothing is deleted at zero, so a value of one later
    // means that each reference taken was released.
    uint32_t refs = 1;
};

// Without a clip the player hands out an empty one that cannot be saved, so that a listener
// learns there is nothing to save instead of keeping what it showed.
void ExpectNoClip(refhost::Player& player) {
    ICurrentClip* clip = player.GetCurrentClip();
    // Guards the calls through the pointer below. A failure returns from this helper only; the
    // test that called it goes on.
    ASSERT_NE(clip, nullptr);
    EXPECT_FALSE(player.HasClip());
    EXPECT_EQ(clip->IsSaveBlocked(), 1);
    // Null, not an empty text, so a caller has to check before using it.
    EXPECT_EQ(clip->GetTitle(), nullptr);
}

TEST(PlayerTest, TheTransportWalksThroughItsStates) {
    refhosttest::EnsureApplication();
    refhost::Player player(0);
    StateSink sink;
    ASSERT_EQ(player.AddStateSink(&sink), KQ_OK);
    ExpectNoClip(player);

    // The last argument says whether the clip is a preset, which PlayingPreset() then reports.
    player.Open("Morning", "http://example.org/m", true);
    EXPECT_TRUE(player.PlayingPreset());
    player.Pause();
    player.Play();
    player.Stop();
    player.Close();
    // Open gives 1, 2 and 3, Pause 4, Play 3, Stop 0 and Close 5.
    EXPECT_EQ(sink.states, (std::vector<int32_t>{1, 2, 3, 4, 3, 0, 5}));
    EXPECT_EQ(sink.refs, 1u) << "every queried sink is released";
    ExpectNoClip(player);

    ASSERT_EQ(player.RemoveStateSink(&sink), KQ_OK);
    player.Open("Again", "x", false);
    // Still the seven states from before: the Open after the removal did not reach the sink.
    EXPECT_EQ(sink.states.size(), 7u);
    EXPECT_FALSE(player.PlayingPreset());
}

TEST(PlayerTest, ANewSinkLearnsTheStateOnceWithoutWaitingForAChange) {
    refhosttest::EnsureApplication();
    refhost::Player player(0);
    StateSink idle, busy, gone;
    ASSERT_EQ(player.AddStateSink(&idle), KQ_OK);
    ASSERT_EQ(player.AddStateSink(&gone), KQ_OK);
    ASSERT_EQ(player.RemoveStateSink(&gone), KQ_OK);
    EXPECT_TRUE(idle.states.empty()) << "not from inside the registration";
    // The notice to a new sink waits in the event loop, and this delivers it.
    QCoreApplication::processEvents();
    EXPECT_EQ(idle.states, (std::vector<int32_t>{refhost::kStopped}));
    EXPECT_TRUE(gone.states.empty()) << "a sink that left is told nothing";
    // The sink is still registered here and yet its count is back at one: the player keeps no
    // reference, so whoever adds a sink must keep it alive until it is removed.
    EXPECT_EQ(idle.refs, 1u);
    QCoreApplication::processEvents();
    EXPECT_EQ(idle.states.size(), 1u) << "once";

    // One that hears a change before the loop runs has learnt the state already.
    ASSERT_EQ(player.AddStateSink(&busy), KQ_OK);
    player.Open("Morning", "http://example.org/m", false);
    QCoreApplication::processEvents();
    // A notice still sent after the change would add a second 3 at the end.
    EXPECT_EQ(busy.states, (std::vector<int32_t>{1, 2, 3}));
    ASSERT_EQ(player.RemoveStateSink(&idle), KQ_OK);
    ASSERT_EQ(player.RemoveStateSink(&busy), KQ_OK);
}

TEST(PlayerTest, TheCurrentClipHandsOutCountedTexts) {
    refhosttest::EnsureApplication();
    // In code page 1252 the accented e is the single byte 0xE9, which the text below is compared
    // with.
    KqSetCodePage(1252);
    refhost::Player player(0);
    // The blanks around the name are there to be trimmed, and the empty source leaves nothing to
    // save.
    player.Open(QStringLiteral(" Caf\u00e9 "), "", false);
    ICurrentClip* clip = player.GetCurrentClip();
    ASSERT_NE(clip, nullptr);
    EXPECT_EQ(clip->IsSaveBlocked(), 1) << "nothing to come back to without a source";
    IClipText* title = clip->GetTitle();
    ASSERT_NE(title, nullptr);
    EXPECT_STREQ(title->GetText(), "Caf\xe9");
    // Release returns the count that is left: the caller's reference is gone and one other still
    // holds the text.
    EXPECT_EQ(title->Release(), 1u);

    player.Open("", "http://example.org/s", false);
    // The same `clip` pointer now answers for the newly opened clip, whose empty title gives null.
    EXPECT_EQ(clip->GetTitle(), nullptr);
    EXPECT_EQ(clip->IsSaveBlocked(), 0);
    KqSetCodePage(0);
}

// A saved place starts at its position: the transport runs from there, a later Play from
// stopped starts there again, and the clip's source stays the place the bar and the store know.
TEST(PlayerTest, ASavedPlacePlaysFromItsPosition) {
    refhosttest::EnsureApplication();
    // `media` is the location without its place and `startMs` the place in milliseconds. 1:15 is
    // 75 seconds, so 75000; 0:01:02.5,90 starts at 62.5 seconds, and what follows the comma does
    // not change the start. A '#' without a readable time behind it stays part of the location,
    // and the start is 0.
    struct Case {
        const char* source;
        const char* media;
        int64_t startMs;
    } cases[] = {
        {"/music/book.flac#t=10", "/music/book.flac", 10000},
        {"http://example.org/show#t=1:15", "http://example.org/show", 75000},
        {"http://example.org/show#t=0:01:02.5,90", "http://example.org/show", 62500},
        {"/music/a#b.flac", "/music/a#b.flac", 0},
        {"/music/odd.flac#t=soon", "/music/odd.flac#t=soon", 0},
        {"/music/plain.flac", "/music/plain.flac", 0},
    };
    for (const Case& c : cases) {
        refhost::Player player(0);
        player.Open("Place", c.source, true);
        ASSERT_EQ(player.State(), refhost::kPlaying) << c.source;
        EXPECT_EQ(player.MediaLocation().toStdString(), c.media) << c.source;
        EXPECT_EQ(player.StartMilliseconds(), c.startMs) << c.source;
        EXPECT_GE(player.PositionMilliseconds(), c.startMs) << c.source;
        // The position runs on between the calls, so it is held to a range of five seconds and not
        // to one value.
        EXPECT_LT(player.PositionMilliseconds(), c.startMs + 5000) << c.source;
        EXPECT_EQ(player.Source().toStdString(), c.source);
        player.Pause();
        const int64_t paused = player.PositionMilliseconds();
        EXPECT_GE(paused, c.startMs) << c.source;
        player.Stop();
        // Stopped means zero even for a saved place; its start counts again only from the next
        // Play.
        EXPECT_EQ(player.PositionMilliseconds(), 0) << c.source;
        player.Play();
        EXPECT_GE(player.PositionMilliseconds(), c.startMs) << "started over at the place: " << c.source;
        EXPECT_LT(player.PositionMilliseconds(), c.startMs + 5000) << c.source;
    }
    refhost::Player player(0);
    // Ten minutes in, so a place carried over to the next clip would show as 600000, far above the
    // limit below.
    player.Open("Place", "/music/book.flac#t=600", true);
    player.Open("Next", "/music/next.flac", true);
    EXPECT_LT(player.PositionMilliseconds(), 5000) << "the next clip does not inherit the place";
    player.Close();
    EXPECT_EQ(player.StartMilliseconds(), 0);
    EXPECT_TRUE(player.MediaLocation().isEmpty());
}

TEST(PreferencesTest, ValuesPersistAndAreCutToTheBuffer) {
    refhosttest::EnsureApplication();
    KqSetCodePage(1252);
    QTemporaryDir dir;
    const QString file = dir.filePath("preferences.ini");
    // Filled beforehand to show that a read that fails still empties the buffer.
    char buffer[128] = "untouched";
    {
        // The scope destroys this object before the file is opened again, so the value read later
        // has to come from the file.
        refhost::Preferences preferences(file);
        EXPECT_EQ(preferences.ReadString(refhost::kPreferenceLastFolder, buffer, 128, 0), KQ_E_FAIL);
        EXPECT_STREQ(buffer, "");
        EXPECT_EQ(preferences.WriteString(refhost::kPreferenceLastFolder, "Caf\xe9 Noir", 0), KQ_OK);
    }
    refhost::Preferences reopened(file);
    EXPECT_EQ(reopened.ReadString(refhost::kPreferenceLastFolder, buffer, 128, 0), KQ_OK);
    EXPECT_STREQ(buffer, "Caf\xe9 Noir");
    // A size of 5 leaves room for four characters and the closing zero, so "Caf\xe9 Noir" is cut
    // after its first word.
    EXPECT_EQ(reopened.ReadString(refhost::kPreferenceLastFolder, buffer, 5, 0), KQ_OK);
    EXPECT_STREQ(buffer, "Caf\xe9");
    KqSetCodePage(0);
}

} // namespace
