// SPDX-License-Identifier: MIT
// The player with its real engine, on media made while the tests run: the engine's null
// output plays them, so nothing is heard and no sound device is needed.
#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

#include <algorithm>
#include <clocale>
#include <string>
#include <memory>
#include <vector>

#include "platform/kernel/kqkernel.h"
#include "refhost/ui/HostDialogs.h"
#include "refhost/player/Player.h"
#include "refhost/library/PresetDatabase.h"
#include "refhost/store/PresetStore.h"
#include "refhost/player/PlaybackEngine.h"
#include "tests/refhost/player/MediaTools.h"
#include "tests/refhost/store/StoreFixture.h"

namespace {

using refhosttest::WaitUntil;

// Generous bounds: a loaded machine runs the engine slowly, and every wait ends early.
constexpr int kStartBound = 15000;

// Keeps what the player tells it in the order of arrival, states and other events apart, so a test
// can compare the whole sequence afterwards. The count never destroys the object: the fixture
// holds it as a plain member.
class Sink final : public IPlayerStateSink {
public:
    // Answers for the state sink interface alone. A successful query adds a reference that the
    // caller has to release; a refused one sets the pointer to null and leaves the count as it
    // was.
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
    HRESULT32 OnOtherEvent(int32_t value) override {
        events.push_back(value);
        return KQ_OK;
    }
    // Looks through everything since the vector was last cleared, so a test that waits for a fresh
    // event clears `events` first.
    bool Heard(int32_t event) const {
        return std::find(events.begin(), events.end(), event) != events.end();
    }
    std::vector<int32_t> states;
    std::vector<int32_t> events;
    // Starts at one for the fixture's own hold.
    uint32_t refs = 1;
};

// Gives each test a real engine with a player on it and the sink already registered, plus a
// directory of its own for the media it makes.
class PlaybackEngineTest : public ::testing::Test {
protected:
    // A skip or a failed assertion returns from here early and leaves `engine` and `player` null;
    // the test body does not run then, but TearDown still does.
    void SetUp() override {
        refhosttest::EnsureApplication();
        if (refhosttest::FindTool(QStringLiteral("ffmpeg")).isEmpty())
            GTEST_SKIP() << "ffmpeg is not installed: no media to play";
        ASSERT_TRUE(dir.isValid());
        // The engine comes first because the player is built on a reference to it.
        engine = std::make_unique<refhost::PlaybackEngine>(
            refhost::PlaybackEngine::Options{QStringLiteral("null")});
        ASSERT_TRUE(engine->Ready()) << engine->StartProblem().toStdString();
        player = std::make_unique<refhost::Player>(*engine);
        ASSERT_EQ(player->AddStateSink(&sink), KQ_OK);
    }
    // Takes things down in the reverse order of SetUp: the sink leaves the player, the player
    // goes, and only then the engine it refers to. The check on `player` is for a SetUp that
    // stopped before making one.
    void TearDown() override {
        if (player)
            player->RemoveStateSink(&sink);
        player.reset();
        engine.reset();
    }

    // Makes a tone in the fixture's directory and returns its path; the extension in `name` picks
    // the format. A failure is only recorded, since a gtest assertion that returns cannot stand in
    // a function with a result, so the path comes back even when no file was written.
    QString Tone(const QString& name, double seconds, const QString& title = QString(),
                 const QString& artist = QString()) {
        const QString path = dir.filePath(name);
        EXPECT_TRUE(refhosttest::MakeTone(path, seconds, title, artist)) << name.toStdString();
        return path;
    }
    // Runs the event loop while it asks the player for its present state. It does not look at the
    // sink's record, so the states passed on the way have to be checked there.
    bool WaitForState(int32_t state, int bound = kStartBound) {
        return WaitUntil([&] { return player->State() == state; }, bound);
    }
    std::string Title() const { return player->Title().toStdString(); }

    QTemporaryDir dir;
    std::unique_ptr<refhost::PlaybackEngine> engine;
    std::unique_ptr<refhost::Player> player;
    // Declared last and so destroyed first of these members, which is why TearDown has to detach
    // it and drop the player before the fixture goes.
    Sink sink;
};

// The toolkit takes the numeric locale from the environment; the engine starts under any.
TEST(PlaybackEngineLocaleTest, TheEngineStartsWhateverNumericLocaleTheEnvironmentGave) {
    // Comes before the locale is read, because creating the application can itself set the locale
    // from the environment.
    refhosttest::EnsureApplication();
    // Copied into a string: the text that setlocale returns may be overwritten by the next call.
    const std::string before = std::setlocale(LC_NUMERIC, nullptr);
    bool tried = false;
    for (const char* name : {"de_DE.UTF-8", "fr_FR.UTF-8", "C.UTF-8", "C.utf8"}) {
        // A null answer means that this locale is not installed; the current one then stays in
        // force and the name is passed over.
        if (!std::setlocale(LC_NUMERIC, name))
            continue;
        tried = true;
        // A new engine for each locale, since it is the start that is tested. German and French
        // write the decimal point as a comma, which upsets code that reads or writes numbers
        // through the C library.
        refhost::PlaybackEngine engine(refhost::PlaybackEngine::Options{QStringLiteral("null")});
        EXPECT_TRUE(engine.Ready()) << name << ": " << engine.StartProblem().toStdString();
    }
    // The locale belongs to the whole process, so the tests that run later need the old one back.
    std::setlocale(LC_NUMERIC, before.c_str());
    if (!tried)
        GTEST_SKIP() << "no locale but C on this machine";
}

TEST_F(PlaybackEngineTest, ATaggedFileConnectsBuffersAndPlaysUnderItsTagsWithARunningPosition) {
    // 65001 is the code page number of UTF-8.
    KqSetCodePage(65001);
    const QString path = Tone(QStringLiteral("tone.mp3"), 8, QStringLiteral("Morning Tone"),
                              QStringLiteral("Test Artist"));
    player->Open(QStringLiteral("Preset Name"), path, true);
    ASSERT_TRUE(WaitForState(refhost::kPlaying));
    // Connecting, buffering and playing, each told once and in this order.
    EXPECT_EQ(sink.states, (std::vector<int32_t>{1, 2, 3}));
    // The name given to Open yields to the tags, joined as artist, en dash, title. The wait allows
    // for tags that arrive after the state has changed.
    ASSERT_TRUE(WaitUntil([&] { return Title() == "Test Artist \u2013 Morning Tone"; }, 5000))
        << Title();
    EXPECT_TRUE(sink.Heard(refhost::kTitleChanged));
    EXPECT_EQ(player->Source(), path) << "the source is the location";
    ASSERT_TRUE(player->DurationMilliseconds().has_value());
    // MP3 is stored in whole frames and encoders add padding, so the length may differ a little
    // from 8000.
    EXPECT_NEAR(static_cast<double>(*player->DurationMilliseconds()), 8000, 200);
    EXPECT_TRUE(player->Seekable());
    const int64_t early = player->PositionMilliseconds();
    ASSERT_TRUE(WaitUntil([&] { return player->PositionMilliseconds() >= early + 400; }, 5000))
        << "the position runs while it plays";
    EXPECT_EQ(player->PlaceMilliseconds(), player->PositionMilliseconds()) << "a file has places";
    KqSetCodePage(0);
}

// The title comes from what the clip says, and the name it was opened with stands in for
// what it does not say.
TEST_F(PlaybackEngineTest, TheTitleIsTheTagsOrElseTheGivenName) {
    // The four rows cover each mix of tags, and each in a different format. An artist alone is not
    // enough for a title: artist.mp3 has "Nobody Else" as its artist and still shows "Given Name".
    struct Case {
        const char* file;
        const char* title;
        const char* artist;
        const char* shown;
    } cases[] = {
        {"both.ogg", "Evening", "Somebody", "Somebody \u2013 Evening"},
        {"title.flac", "Only A Title", "", "Only A Title"},
        {"artist.mp3", "", "Nobody Else", "Given Name"},
        {"plain.wav", "", "", "Given Name"},
    };
    KqSetCodePage(65001);
    for (const Case& c : cases) {
        const QString path = Tone(QString::fromUtf8(c.file), 3, QString::fromUtf8(c.title),
                                  QString::fromUtf8(c.artist));
        player->Open(QStringLiteral("Given Name"), path, false);
        ASSERT_TRUE(WaitForState(refhost::kPlaying)) << c.file;
        // The engine reads the tags as it opens the file: they are there once it plays.
        ASSERT_TRUE(WaitUntil([&] { return Title() == c.shown; }, 3000)) << c.file << ": " << Title();
        // Without this the next round's wait for playing could be met by the clip of this round.
        player->Stop();
    }
    KqSetCodePage(0);
}

TEST_F(PlaybackEngineTest, PauseHoldsThePositionAndPlayGoesOnFromIt) {
    player->Open(QStringLiteral("Tone"), Tone(QStringLiteral("pause.mp3"), 10), false);
    ASSERT_TRUE(WaitForState(refhost::kPlaying));
    // Lets the tone get under way, so that the position held below is clearly more than zero.
    ASSERT_TRUE(WaitUntil([&] { return player->PositionMilliseconds() > 300; }, 5000));
    player->Pause();
    ASSERT_TRUE(WaitForState(refhost::kPaused));
    const int64_t held = player->PositionMilliseconds();
    // The condition never holds, so this simply runs the event loop for 400 ms. A position that
    // still ran would move by about that much, far beyond the 60 allowed below.
    WaitUntil([] { return false; }, 400);
    EXPECT_NEAR(static_cast<double>(player->PositionMilliseconds()), static_cast<double>(held), 60)
        << "nothing runs while paused";
    player->Play();
    ASSERT_TRUE(WaitForState(refhost::kPlaying));
    ASSERT_TRUE(WaitUntil([&] { return player->PositionMilliseconds() > held + 300; }, 5000));
    // Going on from a pause leads straight from 4 back to 3, without connecting and buffering
    // again.
    EXPECT_EQ(sink.states, (std::vector<int32_t>{1, 2, 3, 4, 3}));
}

TEST_F(PlaybackEngineTest, ASeekMovesToTheExactPositionAndASavedPlaceStartsThere) {
    const QString path = Tone(QStringLiteral("long.mp3"), 30);
    player->Open(QStringLiteral("Tone"), path, false);
    ASSERT_TRUE(WaitForState(refhost::kPlaying));
    player->Seek(20000);
    // Five seconds of plain playing could not get from the start to 20000, so only the seek can
    // meet this wait. The tone plays on meanwhile, hence the three seconds of room in the next
    // check.
    ASSERT_TRUE(WaitUntil([&] { return player->PositionMilliseconds() >= 20000; }, 5000));
    EXPECT_LT(player->PositionMilliseconds(), 23000);
    player->Seek(4000);
    ASSERT_TRUE(WaitUntil([&] { return player->PositionMilliseconds() < 6000; }, 5000))
        << "back as well as forward";

    // The suffix `#t=12` names a place twelve seconds into the file. The position must be there as
    // soon as the state says playing, not some time later.
    player->Open(QStringLiteral("Place"), path + QStringLiteral("#t=12"), true);
    ASSERT_TRUE(WaitForState(refhost::kPlaying));
    EXPECT_GE(player->PositionMilliseconds(), 12000);
    EXPECT_LT(player->PositionMilliseconds(), 15000);
    // The suffix is cut off only for the engine's use; the source that the player reports keeps
    // it.
    EXPECT_EQ(player->Source(), path + QStringLiteral("#t=12")) << "the place the store knows";
    // Stopped and played again, it starts at its place once more.
    player->Stop();
    player->Play();
    ASSERT_TRUE(WaitForState(refhost::kPlaying));
    EXPECT_GE(player->PositionMilliseconds(), 12000);
}

TEST_F(PlaybackEngineTest, AFileThatEndsStopsAndSaysSo) {
    player->Open(QStringLiteral("Short"), Tone(QStringLiteral("short.mp3"), 1), false);
    ASSERT_TRUE(WaitForState(refhost::kPlaying));
    // Nobody calls Stop here: the one-second tone runs out and the player goes to stopped by
    // itself.
    ASSERT_TRUE(WaitForState(refhost::kStopped));
    EXPECT_EQ(sink.states, (std::vector<int32_t>{1, 2, 3, 0}));
    EXPECT_TRUE(sink.Heard(refhost::kClipFinished));
    // Reaching the end also leaves a text in Problem(), although nothing went wrong; the Play
    // below has to clear it.
    EXPECT_FALSE(player->Problem().isEmpty());
    EXPECT_EQ(player->PositionMilliseconds(), 0);
    ASSERT_TRUE(player->HasClip()) << "the clip stays, ready to play again";
    // Zero means that the clip can still be saved after it has ended.
    ASSERT_EQ(player->GetCurrentClip()->IsSaveBlocked(), 0);
    player->Play();
    ASSERT_TRUE(WaitForState(refhost::kPlaying));
    EXPECT_TRUE(player->Problem().isEmpty()) << "playing again clears what ended it";
}

// Each clip that cannot play stops with its own reason, and none of them ever says it plays.
TEST_F(PlaybackEngineTest, AClipThatCannotPlayStopsWithWhyAndNeverPlays) {
    const QString noise = dir.filePath(QStringLiteral("noise.mp3"));
    {
        // The scope closes the file, and so writes out its buffer, before the engine opens it.
        QFile file(noise);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        QByteArray bytes(64 * 1024, '\0');
        // The mask keeps the top bit of each byte clear. An MP3 frame starts with a byte of 0xFF,
        // which therefore cannot occur, so the decoder finds no frame however far it searches. For
        // i = 1 the byte is 7919 & 0x7f = 111.
        for (int i = 0; i < bytes.size(); ++i)
            bytes[i] = static_cast<char>((i * 7919 + (i >> 3)) & 0x7f);
        file.write(bytes);
    }
    refhosttest::StreamServer server;
    // Kept instead of asserted, because three of the four cases do without the server and can run
    // even if it did not come up.
    const bool streaming = server.Start();
    // One location for each reason: a path with no file, a file with no sound in it, a port on
    // which nothing listens, and a running server asked for a mount that nobody feeds.
    struct Case {
        QString location;
        int32_t event;
        bool needsServer;
    } cases[] = {
        {dir.filePath(QStringLiteral("never-there.mp3")), refhost::kFileMissing, false},
        {noise, refhost::kUndecodable, false},
        {QStringLiteral("http://127.0.0.1:%1/").arg(refhosttest::FreePort()),
         refhost::kConnectionRefused, false},
        {server.UrlOf(QStringLiteral("/no-such-mount.mp3")), refhost::kStreamNotFound, true},
    };
    for (const Case& c : cases) {
        if (c.needsServer && !streaming) {
            ADD_FAILURE() << "no stream server: " << server.Problem().toStdString();
            continue;
        }
        // Emptied for each case, so that the checks on the last event and on the count of playing
        // states speak of this clip only.
        sink.states.clear();
        sink.events.clear();
        player->Open(QStringLiteral("Broken"), c.location, false);
        // Opening a clip may also report a change of title, which is not the outcome; the wait
        // goes on until the newest event is something else.
        ASSERT_TRUE(WaitUntil([&] { return !sink.events.empty() && sink.events.back() != refhost::kTitleChanged; },
                              kStartBound))
            << c.location.toStdString();
        EXPECT_EQ(sink.events.back(), c.event)
            << c.location.toStdString() << ": " << engine->EndDetail().toStdString();
        EXPECT_EQ(player->State(), refhost::kStopped) << c.location.toStdString();
        // The whole record is searched, as a short spell of playing would not show in the final
        // state.
        EXPECT_EQ(std::count(sink.states.begin(), sink.states.end(), refhost::kPlaying), 0)
            << c.location.toStdString();
        EXPECT_EQ(sink.states.back(), refhost::kStopped);
        EXPECT_FALSE(player->Problem().isEmpty()) << c.location.toStdString();
    }
}

// Adds a live stream to the player fixture: a loopback server, fed with a tone under a known first
// title.
class StreamTest : public PlaybackEngineTest {
protected:
    void SetUp() override {
        PlaybackEngineTest::SetUp();
        // GTEST_SKIP in the base class returns only from the base's SetUp, so the skip has to be
        // asked for here before going on.
        if (IsSkipped())
            return;
        if (refhosttest::FindTool(QStringLiteral("icecast2")).isEmpty())
            GTEST_SKIP() << "icecast2 is not installed: no stream to play";
        ASSERT_TRUE(server.Start(QStringLiteral("/live.mp3"), QStringLiteral("First Band - First Song")))
            << server.Problem().toStdString();
    }
    // The player goes first, so that it is no longer listening when the server stops.
    void TearDown() override {
        PlaybackEngineTest::TearDown();
        server.Stop();
    }
    refhosttest::StreamServer server;
};

TEST_F(StreamTest, AStreamPlaysUnderItsOwnTitleFollowsItsUpdatesHasNoPlaceAndEnds) {
    KqSetCodePage(65001);
    // While the server came up the sink was told the state it registered in.
    sink.states.clear();
    player->Open(QStringLiteral("Loopback Radio Preset"), server.Url(), true);
    ASSERT_TRUE(WaitForState(refhost::kPlaying));
    EXPECT_EQ(sink.states, (std::vector<int32_t>{1, 2, 3}));
    // A plain hyphen, as the stream sent it: the title is taken over whole, while for a file the
    // player puts an en dash between two separate tags.
    ASSERT_TRUE(WaitUntil([&] { return Title() == "First Band - First Song"; }, 10000)) << Title();
    EXPECT_EQ(player->Source(), server.Url());

    // Cleared so that the title event checked below can only come from the update.
    sink.events.clear();
    // The accented letter checks that text beyond ASCII survives the way through the server to the
    // player.
    ASSERT_TRUE(server.SetTitle(QStringLiteral("Second Band - Caf\u00e9 Song")));
    ASSERT_TRUE(WaitUntil([&] { return Title() == "Second Band - Caf\u00e9 Song"; }, 15000))
        << "the title follows the stream while it plays: " << Title();
    EXPECT_TRUE(sink.Heard(refhost::kTitleChanged));
    EXPECT_EQ(player->State(), refhost::kPlaying);

    EXPECT_FALSE(player->DurationMilliseconds().has_value());
    ASSERT_TRUE(WaitUntil([&] { return player->PositionMilliseconds() > 0; }, 5000));
    // The position does run on a stream, as the line before shows; only the place to save stays at
    // zero.
    EXPECT_EQ(player->PlaceMilliseconds(), 0) << "a live stream has no place to come back to";

    // Leaves only what follows the end of the feed, so that the last event is the reason for the
    // stop.
    sink.events.clear();
    server.StopFeed();
    ASSERT_TRUE(WaitForState(refhost::kStopped, 30000));
    // The reason may reach the sink after the state has changed, so it gets a short wait of its
    // own.
    ASSERT_TRUE(WaitUntil([&] { return !sink.events.empty(); }, 2000));
    EXPECT_EQ(sink.events.back(), refhost::kStreamEnded);
    KqSetCodePage(0);
}

// Saving a place of a real clip keeps where it really stands, even with a '#' in the file's
// name; saving again replaces the place when asked to, and playing the place resumes there.
class SavedPlaceTest : public PlaybackEngineTest {
protected:
    void SetUp() override {
        PlaybackEngineTest::SetUp();
        if (IsSkipped())
            return;
        // The library lives in the fixture's temporary directory, so each test starts with an
        // empty one.
        ASSERT_TRUE(database.Open(dir.filePath(QStringLiteral("library.sqlite")).toStdString(), false))
            << database.LastError();
        store = std::make_unique<refhost::PresetStore>(database, dialogs);
        store->SetLibraryDirectory(dir.path());
        // Joins the store to the player: Play on a record comes back through this handler, which
        // opens the record's title and location as a preset.
        store->SetPlayHandler([this](const QString& title, const QString& location) {
            player->Open(title, location, true);
        });
        store->SetPositionQuery([this] { return player->PlaceMilliseconds(); });
    }
    void TearDown() override {
        // The store's handlers use the player, so it goes before the base class destroys that.
        store.reset();
        PlaybackEngineTest::TearDown();
    }
    // Looks the record up anew at each call, so a test sees what the last save left. An index past
    // the end gives null.
    PresetRecord* Only(const QString& folder, size_t index = 0) {
        const std::vector<PresetRecord*> records = store->RecordsOf(folder);
        return index < records.size() ? records[index] : nullptr;
    }

    refhost::PresetDatabase database;
    refhost::DialogAnswerer answerer;
    // Takes its answers from `answerer`, which must therefore be declared before it.
    refhost::HostDialogs dialogs{&answerer};
    // Declared after the database and the dialogs it is built on, so that it is destroyed before
    // them.
    std::unique_ptr<refhost::PresetStore> store;
};

TEST_F(SavedPlaceTest, ARealPositionIsSavedReplacedAndResumed) {
    KqSetCodePage(65001);
    // The '#' in the name must stay part of the path; only the `#t=` put behind it marks a place.
    const QString path = Tone(QStringLiteral("Track #1.mp3"), 40, QStringLiteral("Chapter One"),
                              QStringLiteral("Reader"));
    const QString folder = QStringLiteral("Listening");
    ASSERT_TRUE(store->AddPreset(folder, QStringLiteral("Audiobook"), path));
    store->Play(Only(folder));
    ASSERT_TRUE(WaitForState(refhost::kPlaying));
    player->Seek(17000);
    ASSERT_TRUE(WaitUntil([&] { return player->PositionMilliseconds() >= 17000; }, 5000));
    // Paused so that the position stands still while it is saved and compared.
    player->Pause();
    ASSERT_TRUE(WaitForState(refhost::kPaused));

    // SavePlace asks its question during the call, so the answer has to be queued beforehand.
    answerer.Queue({QStringLiteral("savedPlace"), true, {{QStringLiteral("choice"), QStringLiteral("replace")}}});
    ASSERT_EQ(store->SavePlace(nullptr, player.get(), folder, false, [this] { return player->PlaceMilliseconds(); }),
              KQ_OK);
    ASSERT_EQ(store->RecordsOf(folder).size(), 1u) << "replaced, not added";
    // The place is written in whole seconds behind the untouched path.
    EXPECT_EQ(QString::fromUtf8(Only(folder)->location.c_str()), path + QStringLiteral("#t=17"));
    // Replacing changes the location but keeps the name that the record had.
    EXPECT_STREQ(Only(folder)->name.c_str(), "Audiobook");

    // Played again, the place starts where it was saved.
    player->Stop();
    // Goes through the store, so the saved location makes the whole way back: from the record to
    // the play handler, into Open, and on to the position.
    store->Play(Only(folder));
    ASSERT_TRUE(WaitForState(refhost::kPlaying));
    EXPECT_GE(player->PositionMilliseconds(), 17000);
    EXPECT_LT(player->PositionMilliseconds(), 20000);
    EXPECT_EQ(Title(), "Reader \u2013 Chapter One");

    // Further on, a second place beside the first when the user adds it anyway.
    player->Seek(30000);
    ASSERT_TRUE(WaitUntil([&] { return player->PositionMilliseconds() >= 30000; }, 5000));
    player->Pause();
    ASSERT_TRUE(WaitForState(refhost::kPaused));
    answerer.Queue({QStringLiteral("savedPlace"), true, {{QStringLiteral("choice"), QStringLiteral("add")}}});
    ASSERT_EQ(store->SavePlace(nullptr, player.get(), folder, false, [this] { return player->PlaceMilliseconds(); }),
              KQ_OK);
    ASSERT_EQ(store->RecordsOf(folder).size(), 2u);
    // The first record keeps its place; the new one comes after it.
    EXPECT_EQ(QString::fromUtf8(Only(folder, 0)->location.c_str()), path + QStringLiteral("#t=17"));
    EXPECT_EQ(QString::fromUtf8(Only(folder, 1)->location.c_str()), path + QStringLiteral("#t=30"));
    EXPECT_STREQ(Only(folder, 1)->name.c_str(), "Reader \u2013 Chapter One") << "named by its tags";
    // Both queued answers were used, so each save asked exactly one question.
    EXPECT_FALSE(answerer.Pending());
    KqSetCodePage(0);
}

} // namespace
