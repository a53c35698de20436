// SPDX-License-Identifier: MIT
// Playlists through the store: a folder exported in each format and imported into a new
// folder comes back with the same names, locations and order; an import is one change of the
// library or none; presets the folder holds already are pointed out and skipped or added.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>

#include <sqlite3.h>

#include <string>
#include <vector>

#include "platform/kernel/kqkernel.h"
#include "refhost/HostText.h"
#include "refhost/player/Player.h"
#include "refhost/PlaylistPlace.h"
#include "refhost/playlist/PlaylistFile.h"
#include "refhost/store/StoreCommands.h"
#include "tests/foundation/CodePageScope.h"
#include "tests/refhost/store/StoreFixture.h"

using namespace refhosttest;
using refhost::kStoreFoldersChanged;
using refhost::PlaylistFormat;

namespace {

struct Row {
    std::string name;
    std::string location;
    bool operator==(const Row& other) const {
        return name == other.name && location == other.location;
    }
};

std::ostream& operator<<(std::ostream& out, const Row& row) {
    return out << "{" << row.name << " | " << row.location << "}";
}

// Names and locations as users keep them; relative ones are inside the library's directory.
const std::vector<Row>& Table() {
    static const std::vector<Row> rows = {
        {"Morning Show", "media/morning show.mp3"},
        {"Track #1 & Friends", "media/track #1 & friends.ogg"},
        {"Caf\u00e9 Ol\u00e9", "/srv/music/caf\u00e9 ol\u00e9.flac"},
        {"\u0420\u0430\u0434\u0438\u043e \u041c\u0430\u044f\u043a",
         "media/\u0440\u0430\u0434\u0438\u043e.mp3"},
        // U+30BD and U+8868 end in a backslash byte in code page 932.
        {"\u30bd\u30cb\u30c3\u30af \u8868", "media/\u30bd\u30cb\u30c3\u30af/\u8868.mp3"},
        {"\u4e2d\u6587\u7535\u53f0", "/srv/\u4e2d\u6587/\u7535\u53f0.mp3"},
        {"\ud55c\uad6d \ubc29\uc1a1", "media/\ud55c\uad6d.opus"},
        {"\u0625\u0630\u0627\u0639\u0629", "media/\u0625\u0630\u0627\u0639\u0629.mp3"},
        {"Party \U0001F389", "media/party \U0001F389.mp3"},
        {"Live Stream", "https://radio.example.com/live?id=5&fmt=aac"},
        {"Harbour", "http://example.org/harbour"},
    };
    return rows;
}

bool Contains(const std::string& text, const std::string& part) {
    return text.find(part) != std::string::npos;
}

QString Q(const std::string& text) {
    return QString::fromStdString(text);
}

class PlaylistStoreTest : public StoreFixture {
protected:
    void SetUp() override {
        StoreFixture::SetUp();
        store->SetLibraryDirectory(dir.path());
    }
    void TearDown() override {
        StoreFixture::TearDown();
        store.reset();
    }
    // Opens the store again under the code page in force now.
    void Reopen() {
        Open(false);
        store->SetLibraryDirectory(dir.path());
    }

    // The folder's presets as the library keeps them, whole, in order.
    std::vector<Row> LibraryRows(const std::string& folder) {
        std::vector<Row> rows;
        for (const refhost::PresetRow& row : db->Presets())
            if (row.folderName == folder)
                rows.push_back({row.name, row.location});
        return rows;
    }
    size_t PresetCount() { return db->Presets().size(); }

    QString Write(const char* name, const QByteArray& bytes) {
        QFile file(Path(name));
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        return Path(name);
    }
    int Count(const char* dialog) const {
        return static_cast<int>(answerer.Asked().count(QString::fromLatin1(dialog)));
    }
    std::vector<std::string> Notices() const {
        std::vector<std::string> notices;
        for (qsizetype i = 0; i < answerer.Asked().size(); ++i)
            if (answerer.Asked()[i] == QStringLiteral("notice"))
                notices.push_back(answerer.Shown()[i].value("message").toStdString());
        return notices;
    }
};

struct RoundTrip {
    PlaylistFormat format;
    unsigned codePage;
};

class PlaylistRoundTripTest : public PlaylistStoreTest,
                              public ::testing::WithParamInterface<RoundTrip> {};

TEST_P(PlaylistRoundTripTest, AnExportedFolderImportsAsTheSameNamesLocationsAndOrder) {
    const RoundTrip param = GetParam();
    CodePageScope scope(param.codePage);
    Reopen();
    std::vector<Row> rows;
    for (const Row& row : Table()) {
        // Under a code page of its own a name must fit it, as a user of that code page types.
        if (hosttext::FromCodePage(hosttext::ToCodePage(Q(row.name)).constData()) != Q(row.name))
            continue;
        rows.push_back(row);
    }
    ASSERT_GE(rows.size(), 4u);
    for (const Row& row : rows)
        ASSERT_TRUE(store->AddPreset("Source", Q(row.name), Q(row.location)))
            << row << ": " << store->LastProblem().toStdString();

    const QString extension = refhost::PlaylistExtension(param.format);
    // The answer names the type and a bare file name, which gets that type's suffix.
    answerer.Queue({"exportFile", true, {{"file", Path("exported")}, {"type", extension}}});
    ASSERT_EQ(store->ExportFolder(nullptr, "Source"), KQ_OK) << testing::PrintToString(Errors());
    const QString path = Path("exported.") + extension;
    ASSERT_TRUE(QFile::exists(path));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();
    const char* start = param.format == PlaylistFormat::Pls    ? "[playlist]"
                        : param.format == PlaylistFormat::Xspf ? "<?xml"
                                                               : "#EXTM3U";
    EXPECT_TRUE(bytes.startsWith(start)) << bytes.left(40).toStdString();
    // Inside the library's directory the playlist names its media relatively.
    EXPECT_FALSE(bytes.contains(QFile::encodeName(dir.path()))) << bytes.toStdString();

    sink.notices.clear();
    EXPECT_EQ(store->ImportPlaylist(nullptr, path, "Imported"), static_cast<int>(rows.size()))
        << testing::PrintToString(Errors());
    EXPECT_EQ(LibraryRows("Imported"), rows);
    EXPECT_EQ(Codes(), std::vector<int32_t>{kStoreFoldersChanged});
    EXPECT_TRUE(Errors().empty()) << testing::PrintToString(Errors());
    EXPECT_EQ(Count("duplicates"), 0);
    // The bar lists them as well, in the same order.
    EXPECT_EQ(List("Imported").size(), rows.size());
}

INSTANTIATE_TEST_SUITE_P(
    Formats, PlaylistRoundTripTest,
    ::testing::Values(RoundTrip{PlaylistFormat::M3u8, 65001}, RoundTrip{PlaylistFormat::Pls, 65001},
                      RoundTrip{PlaylistFormat::Xspf, 65001}, RoundTrip{PlaylistFormat::M3u8, 932},
                      RoundTrip{PlaylistFormat::Pls, 932}, RoundTrip{PlaylistFormat::Xspf, 932}),
    [](const ::testing::TestParamInfo<RoundTrip>& named) {
        return refhost::PlaylistExtension(named.param.format).toStdString() + "_" +
               std::to_string(named.param.codePage);
    });

// A saved place keeps where it starts through every format: XSPF in its extension, the
// others as the location's fragment in a file marked as one with places.
TEST_F(PlaylistStoreTest, ASavedPlaceKeepsItsPositionThroughEveryFormat) {
    ASSERT_TRUE(store->AddPreset("Places", "Lecture", "media/lecture.mp3#t=75"));
    const struct {
        const char* type;
        const char* folder;
        const char* location;
    } cases[] = {{"xspf", "X", "media/lecture.mp3#t=75"},
                 {"m3u8", "M", "media/lecture.mp3#t=75"},
                 {"pls", "P", "media/lecture.mp3#t=75"}};
    for (const auto& c : cases) {
        answerer.Queue({"exportFile", true, {{"file", Path("place")}, {"type", c.type}}});
        ASSERT_EQ(store->ExportFolder(nullptr, "Places"), KQ_OK) << c.type;
        ASSERT_EQ(store->ImportPlaylist(nullptr, Path("place.") + c.type, c.folder), 1) << c.type;
        EXPECT_EQ(LibraryRows(c.folder), (std::vector<Row>{{"Lecture", c.location}})) << c.type;
    }
}

// The lengths a playlist gives are kept by the library and written back by an export in
// every format (in the format's own unit), also after the folder was deleted and the delete
// undone, and after the library was opened again; a preset without one is written unknown.
TEST_F(PlaylistStoreTest, LengthsAreKeptAndWrittenBackByEveryFormat) {
    const QString source = Write("timed.m3u", "#EXTM3U\n#EXTINF:184,Long Song\nhttp://example.org/long\n"
                                             "#EXTINF:-1,Live\nhttp://example.org/live\n");
    ASSERT_EQ(store->ImportPlaylist(nullptr, source, "Timed"), 2);
    auto lengths = [&](const std::string& folder) {
        std::vector<int64_t> found;
        for (const refhost::PresetRow& row : db->Presets())
            if (row.folderName == folder)
                found.push_back(row.lengthMs.value_or(-1));
        return found;
    };
    ASSERT_EQ(lengths("Timed"), (std::vector<int64_t>{184000, -1}));

    const struct {
        const char* type;
        const char* length;   // how the long song's length is written
        const char* unknown;  // how the stream's is, or nothing for none
    } cases[] = {{"m3u8", "#EXTINF:184,Long Song\n", "#EXTINF:-1,Live\n"},
                 {"pls", "Length1=184\n", "Length2=-1\n"},
                 {"xspf", "<duration>184000</duration>", nullptr}};
    auto exportsLengths = [&](const char* when) {
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(when) + ", " + c.type);
            answerer.Queue({"exportFile", true, {{"file", Path("timed-out")}, {"type", c.type}}});
            ASSERT_EQ(store->ExportFolder(nullptr, "Timed"), KQ_OK) << testing::PrintToString(Errors());
            QFile file(Path("timed-out.") + c.type);
            ASSERT_TRUE(file.open(QIODevice::ReadOnly));
            const std::string bytes = file.readAll().toStdString();
            EXPECT_TRUE(Contains(bytes, c.length)) << bytes;
            if (c.unknown) {
                EXPECT_TRUE(Contains(bytes, c.unknown)) << bytes;
            }
            // Read back, the playlist gives the same lengths.
            const std::string folder = std::string("Back ") + c.type + " " + when;
            ASSERT_EQ(store->ImportPlaylist(nullptr, Path("timed-out.") + c.type, Q(folder)), 2);
            EXPECT_EQ(lengths(folder), (std::vector<int64_t>{184000, -1}));
        }
    };
    exportsLengths("imported");

    answerer.Queue({"confirmDelete", true, {}});
    ASSERT_EQ(store->DeleteFolder(nullptr, "Timed"), KQ_OK);
    ASSERT_TRUE(store->History().Undo());
    EXPECT_EQ(lengths("Timed"), (std::vector<int64_t>{184000, -1})) << "the delete's copy keeps them";
    exportsLengths("restored");

    Reopen();
    exportsLengths("reopened");
}

// A length belongs to the clip: an edit of the name or the folder keeps it, an edit that
// points the preset at another clip forgets it, in the library and in what the store holds.
TEST_F(PlaylistStoreTest, AnEditToAnotherClipForgetsTheLength) {
    const QString source = Write("timed.m3u", "#EXTM3U\n#EXTINF:184,Long Song\nhttp://example.org/long\n");
    ASSERT_EQ(store->ImportPlaylist(nullptr, source, "Timed"), 1);
    PresetRecord* record = store->RecordsOf("Timed").front();
    auto length = [&] {
        for (const refhost::PresetRow& row : db->Presets())
            if (row.name == "Renamed")
                return row.lengthMs.value_or(-1);
        return int64_t(-2);
    };
    ASSERT_TRUE(store->ChangePreset(record, {"Renamed", "Other", "http://example.org/long"}));
    EXPECT_EQ(length(), 184000);
    EXPECT_EQ(store->CopyOfPreset(record)->lengthMs, std::optional<int64_t>(184000));
    ASSERT_TRUE(store->ChangePreset(record, {"Renamed", "Other", "http://example.org/short"}));
    EXPECT_EQ(length(), -1);
    EXPECT_EQ(store->CopyOfPreset(record)->lengthMs, std::nullopt);
}

// The name says the type when it has one of ours, whatever type was picked.
TEST_F(PlaylistStoreTest, ExportFollowsTheTypeOfTheNameOrElseTheTypePicked) {
    const struct {
        const char* file;
        const char* type;
        const char* written;
        const char* start;
    } cases[] = {{"a.pls", "xspf", "a.pls", "[playlist]"},
                 {"b", "xspf", "b.xspf", "<?xml"},
                 {"c", "", "c.m3u8", "#EXTM3U"},
                 {"d.m3u", "pls", "d.m3u", "[playlist]"}};
    for (const auto& c : cases) {
        answerer.Queue({"exportFile", true, {{"file", Path(c.file)}, {"type", c.type}}});
        ASSERT_EQ(store->ExportFolder(nullptr, "Radio"), KQ_OK) << c.file;
        QFile file(Path(c.written));
        ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << c.written;
        EXPECT_TRUE(file.readAll().startsWith(c.start)) << c.file;
    }
}

TEST_F(PlaylistStoreTest, HostileFilesAreToldAndChangeNothing) {
    const struct {
        const char* name;
        QByteArray bytes;
    } cases[] = {
        {"empty.m3u", QByteArray()},
        {"blank.pls", QByteArray("  \n\n")},
        {"binary.m3u8", QByteArray("\x7f"
                                   "ELF\x02\x01\x01\x00\x00\x00\x00\x00",
                                   12)},
        {"truncated.xspf", QByteArray("<?xml version=\"1.0\"?><playlist version=\"1\" "
                                      "xmlns=\"http://xspf.org/ns/0/\"><trackList><track><loca")},
        {"truncated.pls", QByteArray("[play")},
        {"missing.m3u", QByteArray()},
    };
    const std::vector<std::string> folders = FolderNames();
    const size_t presets = PresetCount();
    for (const auto& c : cases) {
        const QString path =
            std::string(c.name) == "missing.m3u" ? Path(c.name) : Write(c.name, c.bytes);
        sink.notices.clear();
        const size_t errors = Errors().size();
        EXPECT_EQ(store->ImportPlaylist(nullptr, path, "Hostile"), -1) << c.name;
        ASSERT_EQ(Errors().size(), errors + 1) << c.name;
        EXPECT_TRUE(Contains(Errors().back(), c.name)) << Errors().back();
        EXPECT_TRUE(sink.notices.empty()) << c.name;
        EXPECT_EQ(FolderNames(), folders) << c.name;
        EXPECT_EQ(PresetCount(), presets) << c.name;
    }
}

// The disk fills while the entries go in: the folder and the entries written so far go.
TEST_F(PlaylistStoreTest, AnImportThatFailsMidwayLeavesNoHalfWrittenFolder) {
    QByteArray m3u = "#EXTM3U\n";
    const std::string padding(1500, 'x');
    for (int i = 0; i < 400; ++i)
        m3u += "#EXTINF:-1,Entry " + QByteArray::number(i) + "\nhttp://example.org/" +
               QByteArray::number(i) + "/" + QByteArray::fromStdString(padding) + "\n";
    const QString path = Write("big.m3u8", m3u);
    store->RemoveSink(&sink);
    store.reset();
    db = std::make_unique<refhost::PresetDatabase>();
    refhost::LibraryOpenSettings settings;
    settings.maxPageCount = 40;
    ASSERT_TRUE(db->Open(LibraryPath(), false, settings)) << db->LastError();
    store = std::make_unique<refhost::PresetStore>(*db, dialogs);
    store->AddSink(&sink);
    const std::vector<std::string> folders = FolderNames();
    const size_t presets = PresetCount();
    EXPECT_EQ(store->ImportPlaylist(nullptr, path, "Big"), -1);
    ASSERT_EQ(Errors().size(), 1u);
    EXPECT_TRUE(Contains(Errors()[0], "could not be imported")) << Errors()[0];
    EXPECT_TRUE(sink.notices.empty());
    EXPECT_EQ(FolderNames(), folders);
    EXPECT_EQ(PresetCount(), presets);
    EXPECT_FALSE(db->FindFolder("Big"));
    // Into a folder that is there, too, nothing of the playlist stays.
    EXPECT_EQ(store->ImportPlaylist(nullptr, path, "Radio"), -1);
    EXPECT_EQ(PresetCount(), presets);
}

TEST_F(PlaylistStoreTest, TitlesAreCutToTheLimitAndLocationsOverItAreLeftOutWithANote) {
    const QString longTitle = QString(300, QChar(0x00e9));
    const QString longLocation =
        QStringLiteral("http://example.org/") + QString(5000, QLatin1Char('a'));
    const QByteArray m3u = "#EXTM3U\n#EXTINF:-1," + longTitle.toUtf8() +
                           "\nhttp://example.org/one\n#EXTINF:-1,Too Long\n" +
                           longLocation.toUtf8() + "\n#EXTINF:-1,Two\nhttp://example.org/two\n";
    const QString path = Write("limits.m3u8", m3u);
    {
        CodePageScope scope(65001);
        Reopen();
        EXPECT_EQ(store->ImportPlaylist(nullptr, path, "Limits"), 2);
        const std::vector<Row> rows = LibraryRows("Limits");
        ASSERT_EQ(rows.size(), 2u);
        // Two bytes each: 127 of them fit in 255 bytes.
        EXPECT_EQ(rows[0].name, longTitle.left(127).toStdString());
        EXPECT_EQ(rows[1], (Row{"Two", "http://example.org/two"}));
        ASSERT_EQ(Notices().size(), 1u);
        EXPECT_TRUE(Contains(Notices()[0], "1 entry left out")) << Notices()[0];
        EXPECT_TRUE(Contains(Notices()[0], "4095")) << Notices()[0];
    }
}

// Lines another player wrote, with the CR line ends of old systems: every entry lands beside
// the playlist (here inside the library, so relative to it), none in a scratch folder, and
// what was left out or kept unresolved is told once in the summary.
TEST_F(PlaylistStoreTest, ForeignLinesLandBesideThePlaylistAndTheSummarySaysWhatWasLeft) {
    ASSERT_TRUE(QDir(dir.path()).mkpath("lists"));
    const QString path = Write("lists/foreign.m3u",
                               "#EXTM3U\r#EXTINF:5,Track\rspotify:track:1\rName:\rfile:song.mp3\r"
                               "D:\\Gone\\x.mp3\rfile:///a%00b.mp3\rb.mp3#t=30\r");
    EXPECT_EQ(store->ImportPlaylist(nullptr, path, "Foreign"), 5);
    std::vector<std::string> locations;
    for (const Row& row : LibraryRows("Foreign"))
        locations.push_back(row.location);
    EXPECT_EQ(locations, (std::vector<std::string>{"lists/spotify:track:1", "lists/Name:",
                                                   "lists/song.mp3", "D:\\Gone\\x.mp3",
                                                   "lists/b.mp3#t=30#t=0"}));
    ASSERT_EQ(Notices().size(), 1u);
    EXPECT_TRUE(Contains(Notices()[0], "1 entry left out: the location holds a control character"))
        << Notices()[0];
    EXPECT_TRUE(Contains(Notices()[0], "1 entry names a Windows path")) << Notices()[0];
}

TEST_F(PlaylistStoreTest, TheFileMenusImportAsksTheFileThenTheFolderUntilTheStoreTakesIt) {
    const QString path = Write("road trip.m3u", "#EXTM3U\n#EXTINF:-1,One\nhttp://example.org/1\n"
                                                "#EXTINF:-1,Two\nhttp://example.org/2\n");
    answerer.Queue({"importFile", true, {{"file", path}}});
    answerer.Queue({"importFolder", true, {{"folder", QString(200, QLatin1Char('n'))}}});
    answerer.Queue({"error", true, {}});
    answerer.Queue({"importFolder", true, {{"folder", "Trips"}}});
    QString folder;
    EXPECT_EQ(store->ImportPlaylist(nullptr, &folder), 2);
    EXPECT_EQ(folder, QStringLiteral("Trips"));
    EXPECT_EQ(answerer.Asked(),
              (QStringList{"importFile", "importFolder", "error", "importFolder"}));
    // The folder is offered by the playlist's name first, and the refused name comes back.
    EXPECT_EQ(ShownField(1, "folder"), QStringLiteral("road trip"));
    EXPECT_EQ(ShownField(3, "folder"), QString(200, QLatin1Char('n')));
    EXPECT_TRUE(Contains(Errors()[0], "at most 127 bytes")) << Errors()[0];
    EXPECT_EQ(LibraryRows("Trips"),
              (std::vector<Row>{{"One", "http://example.org/1"}, {"Two", "http://example.org/2"}}));
    // Cancelled at the file or at the folder: nothing.
    answerer.Queue({"importFile", true, {{"file", path}}});
    const size_t presets = PresetCount();
    EXPECT_EQ(store->ImportPlaylist(nullptr, &folder), -1);
    EXPECT_EQ(store->ImportPlaylist(nullptr, &folder), -1);
    EXPECT_EQ(PresetCount(), presets);
}

// ---- Duplicates -------------------------------------------------------------------------------

TEST_F(PlaylistStoreTest, AddingALocationTheFolderHoldsAsksAndSkipsOrAddsAsAnswered) {
    auto add = [&](const char* choice) {
        answerer.Queue({"addPreset",
                        true,
                        {{"name", "Harbour Again"},
                         {"folder", "Radio"},
                         {"location", "http://example.org/harbour"}}});
        answerer.Queue({"duplicates", true, {{"choice", choice}}});
        return store->AddPlace(nullptr, nullptr, 0);
    };
    ASSERT_TRUE(store->AddPreset("Radio", "Harbour", "http://example.org/harbour"));
    const size_t before = store->RecordsOf("Radio").size();
    EXPECT_EQ(add("skip"), KQ_OK);
    EXPECT_EQ(store->RecordsOf("Radio").size(), before);
    EXPECT_TRUE(Contains(ShownField(answerer.Asked().size() - 1, "message").toStdString(),
                         "Harbour Again"));
    EXPECT_EQ(add("add"), KQ_OK);
    EXPECT_EQ(store->RecordsOf("Radio").size(), before + 1);
    // Another folder holds its own presets: no question.
    answerer.Queue(
        {"addPreset",
         true,
         {{"name", "Harbour"}, {"folder", "Talk"}, {"location", "http://example.org/harbour"}}});
    EXPECT_EQ(store->AddPlace(nullptr, nullptr, 0), KQ_OK);
    EXPECT_EQ(Count("duplicates"), 2);
    EXPECT_FALSE(answerer.Pending());

    // Saving the current place of a clip the folder keeps asks whether to replace that
    // place, and saves nothing new unless told to.
    refhost::Player player(0);
    player.Open("Harbour", "http://example.org/harbour", false);
    store->SetCurrentFolder("Radio");
    const size_t now = store->RecordsOf("Radio").size();
    answerer.Queue({"savedPlace", true, {{"choice", "skip"}}});
    EXPECT_EQ(store->AddPlace(nullptr, &player, 1), KQ_OK);
    EXPECT_EQ(store->AddPlace(nullptr, &player, 1), KQ_OK);  // cancelled
    EXPECT_EQ(store->RecordsOf("Radio").size(), now);
    answerer.Queue({"savedPlace", true, {{"choice", "add"}}});
    EXPECT_EQ(store->AddPlace(nullptr, &player, 1), KQ_OK);
    EXPECT_EQ(store->RecordsOf("Radio").size(), now + 1);
    EXPECT_EQ(Count("savedPlace"), 2);
    EXPECT_EQ(Count("duplicates"), 2);
}

// A saved place keeps the position whatever the location holds, and reads back whole: the
// last place of a location is its place, and a location that ends like one is kept apart.
TEST_F(PlaylistStoreTest, ASavedPlaceKeepsItsPositionWhateverTheLocationHolds) {
    struct Case {
        const char* clip;       // what the player stands on
        int64_t positionMs;
        const char* saved;      // what the store keeps
        const char* media;      // what a later play opens
    } cases[] = {
        {"/music/Track #1.mp3", 75500, "/music/Track #1.mp3#t=75", "/music/Track #1.mp3"},
        {"/music/book.flac#t=10", 42000, "/music/book.flac#t=42", "/music/book.flac"},
        // A file whose name ends like a place, as the store gives it back to be played.
        {"/music/odd#t=5#t=0", 0, "/music/odd#t=5#t=0", "/music/odd#t=5"},
        {"/music/odd#t=5#t=0", 9000, "/music/odd#t=5#t=9", "/music/odd#t=5"},
        {"/music/a#b#t=x.ogg", 3000, "/music/a#b#t=x.ogg#t=3", "/music/a#b#t=x.ogg"},
        {"http://example.org/show#t=1:15", 500, "http://example.org/show", "http://example.org/show"},
    };
    int n = 0;
    for (const Case& c : cases) {
        const QString folder = QStringLiteral("Places %1").arg(++n);
        ASSERT_TRUE(store->CreateFolder(folder));
        refhost::Player player(0);
        player.Open("Clip", QString::fromUtf8(c.clip), false);
        ASSERT_EQ(store->SavePlace(nullptr, &player, folder, false, [&] { return c.positionMs; }), KQ_OK)
            << c.clip;
        const std::vector<PresetRecord*> records = store->RecordsOf(folder);
        ASSERT_EQ(records.size(), 1u) << c.clip;
        EXPECT_STREQ(records[0]->location.c_str(), c.saved) << c.clip;
        EXPECT_EQ(refhost::SplitPlace(QString::fromUtf8(c.saved)).location.toStdString(), c.media) << c.clip;
    }
}

// Saving a place again for the same clip moves the place it keeps, when the user says so:
// whichever position either of them holds, and with the preset's own name kept.
TEST_F(PlaylistStoreTest, SavingAPlaceAgainReplacesThePlaceTheFolderKeeps) {
    ASSERT_TRUE(store->AddPreset("Kept Places", "My Podcast", "/pods/episode 7.mp3#t=120"));
    ASSERT_TRUE(store->AddPreset("Kept Places", "Other", "/pods/episode 8.mp3#t=5"));
    refhost::Player player(0);
    player.Open("Episode 7", "/pods/episode 7.mp3#t=120", false);
    answerer.Queue({"savedPlace", true, {{"choice", "replace"}}});
    sink.notices.clear();
    ASSERT_EQ(store->SavePlace(nullptr, &player, "Kept Places", false, [] { return int64_t{615000}; }), KQ_OK);
    EXPECT_EQ(Count("savedPlace"), 1);
    EXPECT_EQ(ShownField(answerer.Asked().size() - 1, "name"), QStringLiteral("My Podcast"));
    EXPECT_EQ(Names(List("Kept Places")), (std::vector<std::string>{"My Podcast", "Other"}));
    EXPECT_STREQ(store->RecordsOf("Kept Places")[0]->location.c_str(), "/pods/episode 7.mp3#t=615");
    EXPECT_STREQ(store->RecordsOf("Kept Places")[1]->location.c_str(), "/pods/episode 8.mp3#t=5");
    EXPECT_FALSE(Codes().empty()) << "the sinks hear of the change";

    // Through the dialog of a new place too; what the user typed goes into the kept place.
    answerer.Queue({"addPreset", true, {{"folder", "Kept Places"}}});
    answerer.Queue({"savedPlace", true, {{"choice", "replace"}}});
    ASSERT_EQ(store->SavePlace(nullptr, &player, "Kept Places", true, [] { return int64_t{30000}; }), KQ_OK);
    EXPECT_STREQ(store->RecordsOf("Kept Places")[0]->location.c_str(), "/pods/episode 7.mp3#t=30");
    EXPECT_EQ(store->RecordsOf("Kept Places").size(), 2u);
    EXPECT_FALSE(answerer.Pending());
}

TEST_F(PlaylistStoreTest, ARescanAsksOnceAndAddsOnlyTheNewFiles) {
    QDir(dir.path()).mkpath("music");
    for (const char* name : {"a.mp3", "b.ogg", "c.flac"})
        Write((std::string("music/") + name).c_str(), "x");
    EXPECT_EQ(store->ScanDirectory("Scanned", Path("music")), 3);
    EXPECT_EQ(Count("duplicates"), 0);
    Write("music/d.mp3", "x");
    Write("music/e.mp3", "x");
    answerer.Queue({"duplicates", true, {{"choice", "skip"}}});
    sink.notices.clear();
    EXPECT_EQ(store->ScanDirectory("Scanned", Path("music")), 2);
    EXPECT_EQ(Count("duplicates"), 1);
    EXPECT_EQ(ShownField(answerer.Asked().size() - 1, "count"), QStringLiteral("3"));
    EXPECT_EQ(Names(List("Scanned")), (std::vector<std::string>{"a", "b", "c", "d", "e"}));
    EXPECT_EQ(Codes(), std::vector<int32_t>{kStoreFoldersChanged});
    // Nothing new: nothing written and nobody told.
    answerer.Queue({"duplicates", true, {{"choice", "skip"}}});
    sink.notices.clear();
    EXPECT_EQ(store->ScanDirectory("Scanned", Path("music")), 0);
    EXPECT_TRUE(sink.notices.empty());
    // Cancelled: nothing, and no problem to tell.
    EXPECT_EQ(store->ScanDirectory("Scanned", Path("music")), -1);
    EXPECT_TRUE(store->LastProblem().isEmpty());
    answerer.Queue({"duplicates", true, {{"choice", "add"}}});
    EXPECT_EQ(store->ScanDirectory("Scanned", Path("music")), 5);
    EXPECT_EQ(List("Scanned").size(), 10u);
}

TEST_F(PlaylistStoreTest, ImportPointsOutWhatTheFolderHoldsAlreadyAndTheRepeatsInThePlaylist) {
    ASSERT_TRUE(store->AddPreset("Mine", "Kept", "media/kept.mp3"));
    // The same file as the library's relative location, as an absolute path and twice.
    const QString kept = QDir(dir.path()).filePath("media/kept.mp3");
    const QString path = Write("dupes.m3u8", ("#EXTM3U\n#EXTINF:-1,Kept Again\n" + kept +
                                              "\n#EXTINF:-1,New\nhttp://example.org/new\n"
                                              "#EXTINF:-1,New Twice\nhttp://example.org/new\n")
                                                 .toUtf8());
    answerer.Queue({"duplicates", true, {{"choice", "skip"}}});
    EXPECT_EQ(store->ImportPlaylist(nullptr, path, "Mine"), 1);
    EXPECT_EQ(LibraryRows("Mine"),
              (std::vector<Row>{{"Kept", "media/kept.mp3"}, {"New", "http://example.org/new"}}));
    EXPECT_EQ(ShownField(0, "count"), QStringLiteral("2"));
    answerer.Queue({"duplicates", false, {}});
    EXPECT_EQ(store->ImportPlaylist(nullptr, path, "Mine"), -1);
    EXPECT_EQ(LibraryRows("Mine").size(), 2u);
    answerer.Queue({"duplicates", true, {{"choice", "add"}}});
    EXPECT_EQ(store->ImportPlaylist(nullptr, path, "Mine"), 3);
    EXPECT_EQ(LibraryRows("Mine").size(), 5u);
}

} // namespace
