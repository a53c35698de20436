// SPDX-License-Identifier: MIT
// Playlists as other programs write them: line ends, schemes, file URLs, Windows paths,
// encodings, titles and lengths, streams, feeds and web pages, one row per input.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QLocale>
#include <QTemporaryDir>

#include <sys/stat.h>

#include <optional>
#include <string>
#include <vector>

#include "tests/refhost/EnglishTexts.h"
#include "refhost/playlist/PlaylistFile.h"
#include "refhost/playlist/PlaylistImport.h"

namespace {

// Opened without Text mode, so CR, CRLF and zero bytes reach the disk just as a row spells them.
// True means the file opened and took every byte; a short write counts as a failure too.
bool WriteBytes(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

// Builds the bytes by hand from the 16-bit units of the decoded text, so the byte order does not
// depend on the machine. U+65E5 comes out as 65 E5 big-endian and E5 65 little-endian; a character
// beyond U+FFFF goes out as its two surrogates. The text ends at its first zero byte, being a C
// string.
QByteArray Utf16(const char* utf8, bool bigEndian, bool mark = true) {
    const QString text = QString::fromUtf8(utf8);
    // The mark is U+FEFF in the byte order of the text that follows. With mark false the reader
    // gets no such hint and has to tell the order from the text itself.
    QByteArray bytes = !mark      ? QByteArray()
                       : bigEndian ? QByteArray("\xFE\xFF", 2)
                                   : QByteArray("\xFF\xFE", 2);
    for (QChar c : text) {
        // Each half is added by pointer and length, since one of them is often zero: 'a' is 00 61,
        // and a zero taken as the end of a C string would be lost.
        const char high = char(c.unicode() >> 8), low = char(c.unicode() & 0xFF);
        bytes += bigEndian ? QByteArray{&high, 1} + QByteArray{&low, 1}
                           : QByteArray{&low, 1} + QByteArray{&high, 1};
    }
    return bytes;
}

// One entry the reader must return. Check turns a missing place or length into -1, so a row that
// leaves these numbers out demands that the reader found none; it does not merely skip the
// question. The texts are UTF-8, held by pointer, so whatever they point to must outlive the row.
struct Expected {
    const char* title;
    const char* location;  // DIR stands for the playlist's folder
    int64_t positionMs = -1;
    int64_t lengthMs = -1;
};

struct Row {
    const char* what;
    const char* fileName;
    QByteArray bytes;
    std::vector<Expected> entries;  // none: refused
    // The empty default is found in any text, so a row without a message says nothing about the
    // notes.
    const char* message = "";       // a part of the error, or of the notes
    // Null, not empty, means no check: an empty text would be found in all notes and fail the row.
    const char* absent = nullptr;   // a text the notes must not hold
};

// Leaves the playlist and trackList elements open for Xspf to close, so it is no document by
// itself.
const char* const kXspf =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<playlist version=\"1\" "
    "xmlns=\"http://xspf.org/ns/0/\"><trackList>\n";

// The tracks go in as raw markup, without escaping. A row can therefore close the trackList and
// open another with attributes of its own, as the row with a relative xml:base does.
QByteArray Xspf(const char* tracks) {
    return QByteArray(kXspf) + tracks + "</trackList></playlist>\n";
}

// Each test is a table of rows, and Check takes one row through the whole path: its bytes are
// written to a real file in folder, read back with ReadPlaylist, and the result is compared with
// the entries or the error the row expects. SetUp must have run first, as it creates the folder
// and fixes the language in which messages are matched.
class PlaylistReadersTest : public ::testing::Test {
protected:
    // Messages are matched as English text, so the host's language is set first. The default
    // locale is fixed as well: rows with an undeclared 0x96 byte expect the en dash of
    // Windows-1252, and the legacy code page follows the language, so the machine's own locale
    // must not decide the result.
    void SetUp() override {
        refhosttest::UseHostEnglish();
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
        // A fatal failure here keeps the test body from running, so no row is written to a folder
        // that does not exist.
        ASSERT_TRUE(scratch.isValid());
        folder = scratch.filePath("lists");
        // Media beside the playlist, for the Windows paths to be found.
        ASSERT_TRUE(QDir().mkpath(folder + "/Music") && QDir().mkpath(folder + "/sub"));
        // One file lies in Music and one directly in the folder. C:\Users\me\Music\ace.mp3 can
        // thus be matched by its last two parts, while C:\Music\win.mp3 has to fall back to its
        // bare name, as there is no Music/win.mp3.
        ASSERT_TRUE(WriteBytes(folder + "/Music/ace.mp3", "x") && WriteBytes(folder + "/win.mp3", "x"));
    }
    // The default locale belongs to the whole process; left as it was set, it would carry over
    // into tests that run later.
    void TearDown() override { QLocale::setDefault(QLocale::system()); }

    // A failed ASSERT returns from Check only, so the caller's loop goes on and one bad row does
    // not hide the others. That is why every message carries row.what.
    void Check(const Row& row) {
        const QString path = folder + "/" + row.fileName;
        ASSERT_TRUE(WriteBytes(path, row.bytes)) << row.what;
        const refhost::PlaylistImport read = refhost::ReadPlaylist(path);
        // A row without entries expects a refusal, and its message is then sought in the error,
        // not in the notes; absent is not looked at.
        if (row.entries.empty()) {
            EXPECT_FALSE(read.Ok()) << row.what;
            EXPECT_NE(read.error.toStdString().find(row.message), std::string::npos)
                << row.what << ": " << read.error.toStdString();
            return;
        }
        ASSERT_TRUE(read.Ok()) << row.what << ": " << read.error.toStdString();
        // Joined into one text, so a message may stand in any of the notes, and an absent text
        // must be in none of them.
        const std::string notes = read.notes.join(' ').toStdString();
        EXPECT_NE(notes.find(row.message), std::string::npos) << row.what << ": " << notes;
        if (row.absent) {
            EXPECT_EQ(notes.find(row.absent), std::string::npos) << row.what << ": " << notes;
        }
        // Fatal, because the loop below indexes read.entries by the row's own count.
        ASSERT_EQ(read.entries.size(), row.entries.size()) << row.what << ": " << notes;
        for (size_t i = 0; i < row.entries.size(); ++i) {
            const Expected& e = row.entries[i];
            const refhost::ImportedEntry& got = read.entries[i];
            EXPECT_EQ(got.title.toStdString(), e.title) << row.what << " #" << i;
            // DIR is replaced wherever it occurs, so DIR/one.mp3 becomes the folder's path and
            // /one.mp3. An expected location must not hold these three capitals for any other
            // reason.
            EXPECT_EQ(got.location.toStdString(),
                      QString::fromUtf8(e.location).replace("DIR", folder).toStdString())
                << row.what << " #" << i;
            EXPECT_EQ(got.positionMs.value_or(-1), e.positionMs) << row.what << " #" << i;
            EXPECT_EQ(got.lengthMs.value_or(-1), e.lengthMs) << row.what << " #" << i;
            // Nothing ever lands in a scratch folder of the importer's own.
            EXPECT_TRUE(got.location.startsWith('/') || got.location.contains("://") ||
                        got.unresolved)
                << row.what << ": " << got.location.toStdString();
            // The folder itself normally lies under the system's temporary path, so it has to be
            // allowed before everything else under that path is ruled out.
            EXPECT_TRUE(got.location.startsWith(folder) || !got.location.startsWith(QDir::tempPath()))
                << row.what << ": " << got.location.toStdString();
        }
    }

    // Removed with the fixture. Every test gets a fixture of its own, so two tests can both write
    // le.m3u without meeting each other's files.
    QTemporaryDir scratch;
    // Has no slash at the end; whoever appends a name adds it.
    QString folder;
};

// EXTINF and LengthN count seconds, so 10 becomes 10000 ms and 61 becomes 61000. In the first row
// the address after one.mp3 expects no title and no length: an EXTINF line belongs to the next
// location alone.
TEST_F(PlaylistReadersTest, LineEndsOfEverySystem) {
    // In the XSPF row the replace runs over the finished document, so the line feeds from kXspf
    // and the closing tags turn into CR as well and none is left to split on.
    const Row rows[] = {
        {"M3U, CR only", "cr.m3u", "#EXTM3U\r#EXTINF:10,One\rone.mp3\rhttp://h.example/s\r",
         {{"One", "DIR/one.mp3", -1, 10000}, {"", "http://h.example/s"}}},
        {"M3U, CRLF", "crlf.m3u", "#EXTM3U\r\n#EXTINF:10,One\r\none.mp3\r\n",
         {{"One", "DIR/one.mp3", -1, 10000}}},
        {"M3U, LF, no header, starting with a blank line", "blank.m3u", "\n\n/abs/a.mp3\nb.ogg\n",
         {{"", "/abs/a.mp3"}, {"", "DIR/b.ogg"}}},
        {"PLS, CR only", "cr.pls", "[playlist]\rFile1=a.mp3\rTitle1=A\rLength1=61\rNumberOfEntries=1\r",
         {{"A", "DIR/a.mp3", -1, 61000}}},
        {"PLS, CRLF", "crlf.pls", "[playlist]\r\nFile1=a.mp3\r\nTitle1=A\r\n", {{"A", "DIR/a.mp3"}}},
        {"XSPF, CR only", "cr.xspf",
         QByteArray(Xspf("<track>\r<location>a.mp3</location>\r<title>A</title>\r</track>\r")).replace('\n', '\r'),
         {{"A", "DIR/a.mp3"}}},
    };
    for (const Row& row : rows)
        Check(row);
}

// Only what the player opens is an address; anything else is a file beside the playlist.
TEST_F(PlaylistReadersTest, SchemesTheLocationRuleKnows) {
    // A path keeps #t=30 in its name unless the playlist carries the mark, #PLACES:t in M3U or
    // Places=t in PLS; then it is cut off and read as a place, 1:15 being 75 s or 75000 ms. An
    // address needs no mark. Names such as :/y.mp3 must get the folder in front, since Qt takes a
    // path starting with :/ for a built-in resource.
    const Row rows[] = {
        {"other programs' schemes and a colon at the end", "schemes.m3u8",
         "#EXTM3U\nspotify:track:4uLU6hMCjMI75M1A2tKUQC\nsip:me@example.org\nName:\n"
         "rtsp://cam.example/live\nmms://radio.example/x\n",
         {{"", "DIR/spotify:track:4uLU6hMCjMI75M1A2tKUQC"}, {"", "DIR/sip:me@example.org"},
          {"", "DIR/Name:"}, {"", "rtsp://cam.example/live"}, {"", "mms://radio.example/x"}}},
        {"a resource-like path in PLS", "resource.pls", "[playlist]\nFile1=:x\nFile2=:/y.mp3\n",
         {{"", "DIR/:x"}, {"", "DIR/:/y.mp3"}}},
        {"a fragment on a path is part of its name", "fragment.m3u", "#EXTM3U\nb.mp3#t=30\n",
         {{"", "DIR/b.mp3#t=30"}}},
        {"the host's own mark makes it a place", "own.m3u8", "#EXTM3U\n#PLACES:t\nb.mp3#t=30\n",
         {{"", "DIR/b.mp3", 30000}}},
        {"the host's own mark in PLS", "own.pls", "[playlist]\nPlaces=t\nFile1=b.mp3#t=1:15\n",
         {{"", "DIR/b.mp3", 75000}}},
        {"a place on an address is the address's own", "address.pls",
         "[playlist]\nFile1=https://r.example/show#t=75\n", {{"", "https://r.example/show", 75000}}},
    };
    for (const Row& row : rows)
        Check(row);
}

// The rows write the characters percent-encoded, so they show only once the location is decoded.
// One such entry is dropped and the rest of the playlist is kept; when nothing remains, the whole
// file is refused and the same reason stands in the error.
TEST_F(PlaylistReadersTest, ControlCharactersAreRefusedWithANotice) {
    // The XSPF row also rules out the note about entries without a location, so that one dropped
    // entry is not reported for two reasons.
    const Row rows[] = {
        {"%00 in an M3U file URL", "nul.m3u8", "#EXTM3U\nfile:///tmp/a%00b.mp3\n/ok.mp3\n",
         {{"", "/ok.mp3"}}, "1 entry left out: the location holds a control character"},
        {"%0A in a PLS file URL", "lf.pls", "[playlist]\nFile1=file:///a%0Ab.mp3\nFile2=/ok.mp3\n",
         {{"", "/ok.mp3"}}, "control character"},
        {"%1B in an address", "esc.m3u8", "#EXTM3U\nhttp://h.example/a%1B.mp3\n/ok.mp3\n",
         {{"", "/ok.mp3"}}, "control character"},
        {"%00 in an XSPF location", "nul.xspf",
         Xspf("<track><location>a%00.mp3</location></track><track><location>/ok.mp3</location></track>"),
         {{"", "/ok.mp3"}}, "control character", "without a location"},
        {"only a control character", "only.m3u8", "#EXTM3U\nfile:///a%00\n", {}, "control character"},
    };
    for (const Row& row : rows)
        Check(row);
}

TEST_F(PlaylistReadersTest, FileUrlsAndWindowsPaths) {
    // %5C has to be decoded before a Windows path can be recognised. A path found nowhere comes
    // back unchanged and passes Check's test of locations only through its unresolved flag. The
    // last row closes the empty trackList from kXspf to open one with a base, so x%20y.mp3 ends up
    // under sub.
    const Row rows[] = {
        {"every file URL form in M3U", "forms.m3u8",
         "#EXTM3U\nfile:/media/music/b.mp3\nfile:///media/music/c%20d.mp3\nfile://localhost/media/e.mp3\n"
         "file://LOCALHOST/media/caf%C3%A9.mp3\nfile:song.mp3\nfile:///media/x.mp3#t=12\n",
         {{"", "/media/music/b.mp3"}, {"", "/media/music/c d.mp3"}, {"", "/media/e.mp3"},
          {"", "/media/caf\xC3\xA9.mp3"}, {"", "DIR/song.mp3"}, {"", "/media/x.mp3", 12000}}},
        {"file URLs in PLS", "forms.pls",
         "[playlist]\nFile1=file://localhost/media/a.mp3\nFile2=file:/media/b.mp3\nFile3=file:sub/c.mp3\n",
         {{"", "/media/a.mp3"}, {"", "/media/b.mp3"}, {"", "DIR/sub/c.mp3"}}},
        {"file URLs in XSPF", "forms.xspf",
         Xspf("<track><location>file://localhost/media/a.mp3</location></track>"
              "<track><location>file:/media/b%23c.mp3</location></track>"
              "<track><location>sub/d%20e.mp3#frag</location></track>"),
         {{"", "/media/a.mp3"}, {"", "/media/b#c.mp3"}, {"", "DIR/sub/d e.mp3"}}},
        {"Windows paths found beside the playlist", "win.m3u",
         "#EXTM3U\nC:\\Users\\me\\Music\\ace.mp3\n..\\Other\\win.mp3\nfile:///C:/Music/win.mp3\n",
         {{"", "DIR/Music/ace.mp3"}, {"", "DIR/win.mp3"}, {"", "DIR/win.mp3"}}},
        {"Windows paths in XSPF", "win.xspf",
         Xspf("<track><location>c:%5CMusic%5Cwin.mp3</location></track>"
              "<track><location>C:\\Users\\me\\Music\\ace.mp3</location></track>"),
         {{"", "DIR/win.mp3"}, {"", "DIR/Music/ace.mp3"}}},
        {"a Windows path found nowhere is kept and flagged", "gone.pls",
         "[playlist]\nFile1=D:\\Nowhere\\gone.mp3\nFile2=\\\\server\\share\\none.mp3\n",
         {{"", "D:\\Nowhere\\gone.mp3"}, {"", "\\\\server\\share\\none.mp3"}},
         "2 entries name a Windows path that was not found"},
        {"an address with a space and a parameter", "space.xspf",
         Xspf("<track><location>http://host.example:8000 extraparam=1</location></track>"),
         {{"", "http://host.example:8000 extraparam=1"}}, "", "without a location"},
        {"xml:base on the playlist and on a list", "base.xspf",
         "<?xml version=\"1.0\"?><playlist version=\"1\" xmlns=\"http://xspf.org/ns/0/\" "
         "xml:base=\"http://radio.example/shows/\"><trackList><track><location>a.mp3</location></track>"
         "</trackList></playlist>",
         {{"", "http://radio.example/shows/a.mp3"}}},
        {"xml:base relative to the folder", "localbase.xspf",
         Xspf("</trackList><trackList xml:base=\"sub/\"><track><location>x%20y.mp3</location></track>"),
         {{"", "DIR/sub/x y.mp3"}}},
    };
    for (const Row& row : rows)
        Check(row);
}

// A lone 0x96 is not valid UTF-8, which is what leads the reader to a legacy code page; there it
// is an en dash, E2 80 93 in UTF-8. The row with EXTENC must follow the declared page instead: CF
// F0 E8 are three Cyrillic letters in windows-1251 and would be Western ones in Windows-1252.
TEST_F(PlaylistReadersTest, EncodingsOtherPlayersWrote) {
    const Row rows[] = {
        {"M3U in Windows-1252 with an en dash", "cp1252.m3u", "#EXTM3U\n#EXTINF:5,A \x96 B\n/a.mp3\n",
         {{"A \xE2\x80\x93 B", "/a.mp3", -1, 5000}}},
        {"M3U declaring its code page", "cp1251.m3u",
         "#EXTM3U\n#EXTENC: windows-1251\n#EXTINF:5,\xCF\xF0\xE8\n/a.mp3\n",
         {{"\xD0\x9F\xD1\x80\xD0\xB8", "/a.mp3", -1, 5000}}},
        {"M3U in UTF-16LE", "le.m3u", Utf16("#EXTM3U\r\n#EXTINF:7,\xE6\x97\xA5\r\na.mp3\r\n", false),
         {{"\xE6\x97\xA5", "DIR/a.mp3", -1, 7000}}},
        {"M3U in UTF-16BE", "be.m3u", Utf16("/a.mp3\n", true), {{"", "/a.mp3"}}},
        {"PLS in UTF-16LE", "le.pls", Utf16("[playlist]\nFile1=caf\xC3\xA9.mp3\n", false),
         {{"", "DIR/caf\xC3\xA9.mp3"}}},
        {"XSPF in UTF-16BE", "be.xspf",
         Utf16("<?xml version=\"1.0\" encoding=\"UTF-16\"?><playlist version=\"1\" "
               "xmlns=\"http://xspf.org/ns/0/\"><trackList><track><location>/a.mp3</location>"
               "</track></trackList></playlist>",
               true),
         {{"", "/a.mp3"}}},
        {"XSPF in Windows-1252 without a declaration", "cp1252.xspf",
         "<playlist version=\"1\" xmlns=\"http://xspf.org/ns/0/\"><trackList><track>"
         "<location>/a.mp3</location><title>A \x96 B</title></track></trackList></playlist>",
         {{"A \xE2\x80\x93 B", "/a.mp3"}}},
    };
    for (const Row& row : rows)
        Check(row);
}

TEST_F(PlaylistReadersTest, Utf16WithoutAByteOrderMark) {
    // Names for the bigEndian argument of Utf16, so that the rows can be read.
    const bool le = false, be = true;
    // Seven characters of four bytes make the 28, given outright because the zeros would end a C
    // string. The literal is split before the 3, or \0 and 3 would join into one octal escape.
    const QByteArray utf32 = QByteArray("/\0\0\0a\0\0\0.\0\0\0m\0\0\0p\0\0\0" "3\0\0\0\n\0\0\0", 28);
    // The accepted rows cover both orders and all three formats, and the refused ones the near
    // misses: UTF-32 also has zeros in a regular pattern, and the odd row is 7 characters of two
    // bytes plus one more, 15 in all. In the UTF-8 row the literals are split because a and b are
    // hex digits and would be drawn into the escape before them.
    const Row rows[] = {
        {"M3U in UTF-16LE", "le.m3u", Utf16("#EXTM3U\r\n#EXTINF:7,\xE6\x97\xA5\r\na.mp3\r\n", le, false),
         {{"\xE6\x97\xA5", "DIR/a.mp3", -1, 7000}}},
        {"M3U in UTF-16BE", "be.m3u", Utf16("#EXTM3U\n#EXTINF:3,B\n/b.mp3\n", be, false),
         {{"B", "/b.mp3", -1, 3000}}},
        {"a bare M3U line in UTF-16LE", "bare.m3u", Utf16("/a.mp3\n", le, false), {{"", "/a.mp3"}}},
        // U+4E00 has a zero low byte of its own, like big-endian ASCII would.
        {"M3U in UTF-16LE with a few CJK characters", "cjk.m3u",
         Utf16("#EXTM3U\n#EXTINF:2,\xE4\xB8\x80 \xE4\xBA\x8C\n/music/one-two.mp3\n", le, false),
         {{"\xE4\xB8\x80 \xE4\xBA\x8C", "/music/one-two.mp3", -1, 2000}}},
        {"PLS in UTF-16BE", "be.pls", Utf16("[playlist]\nFile1=caf\xC3\xA9.mp3\nLength1=4\n", be, false),
         {{"", "DIR/caf\xC3\xA9.mp3", -1, 4000}}},
        {"PLS in UTF-16LE", "le.pls", Utf16("[playlist]\nFile1=/a.mp3\n", le, false), {{"", "/a.mp3"}}},
        {"XSPF in UTF-16LE declaring it", "le.xspf",
         Utf16("<?xml version=\"1.0\" encoding=\"UTF-16\"?><playlist version=\"1\" "
               "xmlns=\"http://xspf.org/ns/0/\"><trackList><track><location>/a.mp3</location>"
               "<title>\xC3\x89t\xC3\xA9</title></track></trackList></playlist>",
               le, false),
         {{"\xC3\x89t\xC3\xA9", "/a.mp3"}}},
        {"XSPF in UTF-16BE without a declaration", "be.xspf",
         Utf16("<playlist version=\"1\" xmlns=\"http://xspf.org/ns/0/\"><trackList><track>"
               "<location>/a.mp3</location></track></trackList></playlist>",
               be, false),
         {{"", "/a.mp3"}}},
        // What is not UTF-16 is read as before.
        {"UTF-8 of an even length", "even.m3u", "/ab.mp3\n", {{"", "/ab.mp3"}}},
        {"UTF-8 with every other character outside ASCII", "wide.m3u",
         "#EXTINF:1,\xC3\xA9" "a\xC3\xA9" "b\n/\xC3\xA9.mp3\n",
         {{"\xC3\xA9" "a\xC3\xA9" "b", "/\xC3\xA9.mp3", -1, 1000}}},
        {"UTF-32LE", "wide32.m3u", utf32, {}, "binary data"},
        {"ASCII with a stray zero byte", "nul.m3u", QByteArray("#EXTM3U\n/a.mp\0\n", 16), {}, "binary data"},
        {"binary data with zeros", "image.m3u", QByteArray("\x89PNG\r\n\x1A\n\0\0\0\rIHDR\0\0\x01\0", 20), {},
         "binary data"},
        {"UTF-16LE of an odd length", "odd.m3u", Utf16("/a.mp3\n", le, false) + "x", {}, "binary data"},
    };
    for (const Row& row : rows)
        Check(row);
}

// A playlist in UTF-16 without a mark longer than the pieces it is read in: told by its
// first piece, and read whole.
TEST_F(PlaylistReadersTest, ALongUtf16PlaylistWithoutAMarkIsReadWhole) {
    // Both orders, since a piece that is cut or joined wrongly could spoil one and not the other.
    for (const bool bigEndian : {false, true}) {
        QByteArray text = "#EXTM3U\n";
        const int count = 4000;
        // The number stands in the title, the location and the length, so an entry lost or shifted
        // at the edge of a piece shows in the last one.
        for (int i = 1; i <= count; ++i)
            text += "#EXTINF:" + QByteArray::number(i) + ",Track " + QByteArray::number(i) +
                    "\n/music/track-" + QByteArray::number(i) + ".mp3\n";
        const QString path = folder + (bigEndian ? "/long-be.m3u" : "/long-le.m3u");
        const QByteArray bytes = Utf16(text.constData(), bigEndian, false);
        // Guards the premise of the test: the file must span several pieces. The 4000 entries make
        // 180687 ASCII characters, twice that in bytes, against a bound of 196608; with a much
        // smaller count the test would pass without proving anything.
        ASSERT_GT(bytes.size(), 3 * 64 * 1024);
        ASSERT_TRUE(WriteBytes(path, bytes));
        const refhost::PlaylistImport read = refhost::ReadPlaylist(path);
        ASSERT_TRUE(read.Ok()) << read.error.toStdString();
        ASSERT_EQ(read.entries.size(), size_t(count));
        EXPECT_EQ(read.entries.back().title.toStdString(), "Track 4000");
        EXPECT_EQ(read.entries.back().location.toStdString(), "/music/track-4000.mp3");
        // The last EXTINF says 4000 seconds.
        EXPECT_EQ(read.entries.back().lengthMs.value_or(-1), 4000000);
    }
}

TEST_F(PlaylistReadersTest, TitlesAndLengths) {
    // Above 65536 characters, so it exceeds a limit of 64 K.
    const QByteArray longTitle(70000, 't');
    // The row keeps only the pointer from c_str(), so the string needs a name and a life longer
    // than the table. The expected title is exactly as long as the limit, with nothing added to
    // show the cut.
    static const std::string cutTitle(refhost::kPlaylistTitleLimit, 't');
    // XSPF durations are already milliseconds, so 61000 stays as it is, while EXTINF's 12.6
    // seconds become 12600 and its -1 means no length. A creator is joined to a title by an en
    // dash but does not replace a missing one. An overlong title keeps its entry, an overlong
    // location loses it, and each lost entry is noted under its own reason only.
    const Row rows[] = {
        {"XSPF creator and title", "creator.xspf",
         Xspf("<track><location>/a.mp3</location><creator>Artist</creator><title>Title</title>"
              "<duration>61000</duration></track>"
              "<track><location>/b.mp3</location><creator>Only an artist</creator></track>"),
         {{"Artist \xE2\x80\x93 Title", "/a.mp3", -1, 61000}, {"", "/b.mp3"}}},
        {"a title over 64 K characters is cut, not dropped", "longtitle.xspf",
         Xspf(("<track><location>/a.mp3</location><title>" + longTitle + "</title></track>").constData()),
         {{cutTitle.c_str(), "/a.mp3"}}},
        {"a too-long location counted once", "longloc.xspf",
         Xspf(("<track><location>/" + QByteArray(70000, 'x') +
               "</location></track><track><location>/b.mp3</location></track>")
                  .constData()),
         {{"", "/b.mp3"}}, "1 entry with a location longer", "without a location"},
        {"an invalid location is called invalid", "invalid.xspf",
         Xspf("<track><location>http://[::1/a</location></track>"
              "<track><location>/b.mp3</location></track>"),
         {{"", "/b.mp3"}}, "1 entry with an invalid location", "without a location"},
        {"EXTINF with attributes and a comma in them", "attrs.m3u8",
         "#EXTM3U\n#EXTINF:-1 tvg-name=\"a,b\",Station\nhttp://tv.example/1\n#EXTINF:12.6,Short\n/s.mp3\n",
         {{"Station", "http://tv.example/1"}, {"Short", "/s.mp3", -1, 12600}}},
    };
    for (const Row& row : rows)
        Check(row);
}

// The segments of an HLS playlist are parts of one stream, so the single entry is the playlist
// file itself. Feeds are sorted by date: the RSS items stand as One, Three, Two and must come back
// as Three, Two, One. The item without an enclosure is left out and counted in the notes.
TEST_F(PlaylistReadersTest, StreamsFeedsAndPagesThatAreNoPlaylists) {
    // 1:02:03 is 3600 + 120 + 3 = 3723 seconds, so 3723000 ms; the enclosure's length of 123 is a
    // size in bytes and must not be taken for it. In Atom only the link with rel enclosure counts.
    // A list without a header passes when most lines look like files, two of three in the last
    // row, while a header alone does not save a text without any location.
    const Row rows[] = {
        {"an HLS playlist is one stream", "live.m3u8",
         "#EXTM3U\n#EXT-X-VERSION:3\n#EXT-X-TARGETDURATION:10\n#EXTINF:10,\nseg1.ts\n#EXTINF:10,\nseg2.ts\n",
         {{"", "DIR/live.m3u8"}}},
        {"an RSS podcast feed, newest first", "feed.rss",
         "<?xml version=\"1.0\"?><rss version=\"2.0\" "
         "xmlns:pod=\"http://podcast.example/ns\"><channel><title>Show</title>"
         "<item><title>One</title><pubDate>Mon, 01 Jan 2024 10:00:00 +0000</pubDate>"
         "<enclosure url=\"https://cdn.example/1.mp3\" length=\"123\" type=\"audio/mpeg\"/>"
         "<pod:duration>1:02:03</pod:duration></item>"
         "<item><title>Three</title><pubDate>Wed, 03 Jan 2024 10:00:00 +0000</pubDate>"
         "<enclosure url=\"https://cdn.example/3.mp3\"/><pod:duration>90</pod:duration></item>"
         "<item><title>No file</title></item>"
         "<item><title>Two</title><pubDate>Tue, 02 Jan 2024 10:00:00 +0000</pubDate>"
         "<enclosure url=\"https://cdn.example/2.mp3\"/></item></channel></rss>",
         {{"Three", "https://cdn.example/3.mp3", -1, 90000}, {"Two", "https://cdn.example/2.mp3"},
          {"One", "https://cdn.example/1.mp3", -1, 3723000}},
         "1 entry without a location"},
        {"an Atom podcast feed", "feed.atom",
         "<?xml version=\"1.0\"?><feed xmlns=\"http://www.w3.org/2005/Atom\"><title>Show</title>"
         "<entry><title>Old</title><updated>2023-05-01T10:00:00Z</updated>"
         "<link rel=\"alternate\" href=\"https://example.org/old\"/>"
         "<link rel=\"enclosure\" href=\"https://cdn.example/old.ogg\"/></entry>"
         "<entry><title>New</title><updated>2024-05-01T10:00:00Z</updated>"
         "<link rel=\"enclosure\" href=\"https://cdn.example/new.ogg\"/></entry></feed>",
         {{"New", "https://cdn.example/new.ogg"}, {"Old", "https://cdn.example/old.ogg"}}},
        {"an HTML page with a playlist's name", "page.m3u",
         "<!DOCTYPE html>\n<html><head><title>list.m3u</title></head><body><br></body></html>", {},
         "not a playlist"},
        {"an HTML page without a doctype", "page.pls", "<HTML><BODY>File1=a.mp3</BODY></HTML>", {},
         "not a playlist"},
        {"a text file is not a playlist", "notes.m3u",
         "Things to do today\nbuy milk\ncall the office at 5\n", {}, "not a playlist"},
        {"nor is one with a header and no location", "header-notes.m3u",
         "#EXTM3U\nThings to do today\nbuy milk\n", {}, "not a playlist"},
        {"a plain list mostly of files is read, the odd line too", "mostly.m3u",
         "a.mp3\nb.ogg\nSome Folder\n", {{"", "DIR/a.mp3"}, {"", "DIR/b.ogg"}, {"", "DIR/Some Folder"}}},
    };
    for (const Row& row : rows)
        Check(row);
}

// A named pipe would hold the open until a writer came; a folder is no file either.
TEST_F(PlaylistReadersTest, OnlyRegularFilesAreOpened) {
    const QString fifo = folder + "/pipe.m3u";
    // mkfifo is a system call and wants the path in the encoding of file names, which encodeName
    // gives.
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    // Nobody ever writes to the pipe, so a reader that opened it before looking at its type would
    // hang here instead of failing.
    for (const QString& path : {fifo, folder + "/sub"}) {
        const refhost::PlaylistImport read = refhost::ReadPlaylist(path);
        EXPECT_FALSE(read.Ok()) << path.toStdString();
        EXPECT_NE(read.error.toStdString().find("not a regular file"), std::string::npos)
            << read.error.toStdString();
    }
}

// The locale is passed as an argument, so this test needs neither the fixture nor the default
// locale. The byte 0xC0 can never occur in valid UTF-8, which makes sure that a code page has to
// be chosen.
TEST(PlaylistEncodingTest, TheLegacyCodePageFollowsTheLanguage) {
    EXPECT_EQ(refhost::LegacyCodePage(QLocale(QLocale::Russian)), "windows-1251");
    EXPECT_EQ(refhost::LegacyCodePage(QLocale(QLocale::Japanese)), "Shift_JIS");
    EXPECT_EQ(refhost::LegacyCodePage(QLocale(QLocale::Polish)), "windows-1250");
    EXPECT_EQ(refhost::LegacyCodePage(QLocale(QLocale::German)), "windows-1252");
    // 0xC0 is a capital A with grave in Western code pages and a Cyrillic A in 1251.
    EXPECT_EQ(refhost::PlaylistText("\xC0", {}, QLocale(QLocale::Russian)).toStdString(), "\xD0\x90");
    EXPECT_EQ(refhost::PlaylistText("\xC0", {}, QLocale(QLocale::French)).toStdString(), "\xC3\x80");
    // A declared encoding comes before the locale's; valid UTF-8 before both.
    EXPECT_EQ(refhost::PlaylistText("\xC0", "windows-1251", QLocale(QLocale::French)).toStdString(),
              "\xD0\x90");
    // Read as windows-1251 these two bytes would be two Cyrillic letters. They are also valid
    // UTF-8 for one character, U+00C0, and that wins although both the declaration and the locale
    // speak for 1251.
    EXPECT_EQ(refhost::PlaylistText("\xC3\x80", "windows-1251", QLocale(QLocale::Russian)).toStdString(),
              "\xC3\x80");
}

// Lengths and places go out and come back in every format.
TEST(PlaylistWritersTest, LengthsAndPlacesSurviveTheRoundTrip) {
    QTemporaryDir scratch;
    ASSERT_TRUE(scratch.isValid());
    // The second entry goes out with its place inside the location and comes back with the two
    // apart: #t=75 turns into a position of 75000 ms, and the location is left without it. The
    // third has no length at all.
    const std::vector<refhost::PlaylistEntry> entries = {
        {"Long", "/m/long.flac", 3723000},
        {"Placed", "/m/book.flac#t=75", 600000},
        {"Unknown length", "http://r.example/live", std::nullopt},
    };
    // Taken from the library's own list, so a format added there is tested without a change here.
    // A failed ASSERT ends the whole test, so the formats after it are not tried.
    for (refhost::PlaylistFormat format : refhost::PlaylistFormats()) {
        const QString path = scratch.filePath(refhost::PlaylistFileName("lengths", format));
        QString error;
        ASSERT_TRUE(refhost::WritePlaylist(path, format, entries, {}, &error)) << error.toStdString();
        const refhost::PlaylistImport read = refhost::ReadPlaylist(path);
        ASSERT_TRUE(read.Ok()) << read.error.toStdString();
        ASSERT_EQ(read.entries.size(), entries.size()) << path.toStdString();
        const std::string where = path.toStdString();
        // Compared as optionals, so a missing value and a -1 are told apart, which Check does not
        // do.
        EXPECT_EQ(read.entries[0].lengthMs, std::optional<int64_t>(3723000)) << where;
        EXPECT_EQ(read.entries[1].location.toStdString(), "/m/book.flac") << where;
        EXPECT_EQ(read.entries[1].positionMs, std::optional<int64_t>(75000)) << where;
        EXPECT_EQ(read.entries[1].lengthMs, std::optional<int64_t>(600000)) << where;
        // An unknown length must come back as unknown, whatever a format writes in its place, and
        // not as zero or a negative number.
        EXPECT_EQ(read.entries[2].lengthMs, std::nullopt) << where;
    }
}

} // namespace
