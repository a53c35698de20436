// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <optional>
#include <string>
#include <vector>

#include "tests/refhost/EnglishTexts.h"
#include "refhost/playlist/PlaylistFile.h"
#include "refhost/playlist/PlaylistImport.h"
#include "refhost/PlaylistPlace.h"

// Failures show texts, not code units.
static void PrintTo(const QString& text, std::ostream* out) { *out << '"' << text.toStdString() << '"'; }

namespace {

using refhost::PlaylistFormat;

// Turns the bytes into a std::string so that a failed check prints readable text and the tests can
// use find() on it.
std::string Text(const QByteArray& bytes) { return bytes.toStdString(); }

// Returns true only when the file opened and write() took every byte. WriteOnly empties a file
// that already exists, and without the Text flag no line ending is translated, so a CRLF in a case
// reaches the disk as it stands. The file closes when the function returns, so a test can read the
// path straight after.
bool WriteBytes(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

// Each line break becomes one space, so the "\r\n" in the first location leaves two spaces and the
// text after it stays on the same line instead of being read as an entry. The third entry has a
// location of spaces only and is left out whole, title included. The places argument is empty
// here, so the relative name has no library to be anchored at and only gains "./" to keep its '#'
// from opening a comment.
TEST(PlaylistFileTest, TitlesAndLocationsCannotAddLinesOfTheirOwn) {
    const QByteArray text = refhost::PlaylistBytes(
        PlaylistFormat::M3u8,
        {
            {"Two\nLines", "http://example.org/a\r\n#EXTINF:-1,Injected\nfile:///etc/passwd"},
            {"Comment-like", "#not-a-comment.ogg"},
            {"No location", "   "},
        },
        {});
    EXPECT_EQ(text.toStdString(),
              "#EXTM3U\n"
              "#EXTINF:-1,Two Lines\n"
              "http://example.org/a  #EXTINF:-1,Injected file:///etc/passwd\n"
              "#EXTINF:-1,Comment-like\n"
              "./#not-a-comment.ogg\n");
}

// Half of a surrogate pair is no character: every format writes a space for it, so an XSPF
// file stays one an XML reader takes, and a whole pair stays as it was.
TEST(PlaylistFileTest, HalfASurrogatePairBecomesASpaceInEveryFormat) {
    // The low half comes first and the high half second, so the two would not form a pair even
    // side by side. 0xD83C is also the first unit of the emoji in the title, so a writer that
    // replaced that unit wherever it stands would break the whole pair as well.
    const QChar lone[] = {QChar(0xDEFF), QChar(0xD83C)};
    const QString title = QStringLiteral("Late") + QString(lone, 1) + QStringLiteral("Set ") +
                          QString::fromUtf8("\xF0\x9F\x8E\xB7") + QString(&lone[1], 1);
    // The location carries a half too, because a single bad character anywhere in an XSPF file is
    // enough to make an XML reader reject all of it.
    const QString location = QStringLiteral("http://example.org/") + QString(lone, 1) +
                             QStringLiteral("a");
    // Looping over PlaylistFormats() brings a newly listed format under this check without a
    // change here.
    for (PlaylistFormat format : refhost::PlaylistFormats()) {
        const QByteArray bytes = refhost::PlaylistBytes(format, {{title, location}}, {});
        const QString text = QString::fromUtf8(bytes);
        // The title ends in a lone half, which turns into a trailing space, so the check is for
        // the text being contained and not for a full line.
        EXPECT_TRUE(text.contains(QString::fromUtf8("Late Set \xF0\x9F\x8E\xB7"))) << Text(bytes);
        EXPECT_TRUE(text.isValidUtf16()) << Text(bytes);
        // The folder only matters for relative locations. This one is an address, so any folder
        // would do.
        const refhost::PlaylistImport read = refhost::ReadPlaylistData(bytes, QStringLiteral("/tmp"));
        ASSERT_EQ(read.entries.size(), 1u) << Text(bytes) << read.error.toStdString();
        // The space left by the last half is gone after the round trip, since titles come back
        // without blanks at their ends, while the one between the words stays.
        EXPECT_EQ(read.entries[0].title.toStdString(), "Late Set \xF0\x9F\x8E\xB7");
    }
}

// Characters that separate directories or that file systems reserve become '_', and leading dots
// and spaces are dropped. "../../etc/passwd" becomes ".._.._etc_passwd" and then "_.._etc_passwd",
// which has no separator left and is not hidden. Dots further in stay, as in "_boot.ini". A base
// with nothing left, such as " . . ", falls back to "playlist" so that the extension never stands
// alone.
TEST(PlaylistFileTest, SuggestedFileNamesStayInTheChosenDirectory) {
    struct Case {
        const char* base;
        const char* file;
    } cases[] = {
        {"Jazz", "Jazz.m3u8"},
        {"../../etc/passwd", "_.._etc_passwd.m3u8"},
        {"..\\boot.ini", "_boot.ini.m3u8"},
        {".hidden", "hidden.m3u8"},
        {". .Jazz", "Jazz.m3u8"},
        {" . . ", "playlist.m3u8"},
        {"a:b*c?\"<>|", "a_b_c_____.m3u8"},
        {"", "playlist.m3u8"},
        {"...", "playlist.m3u8"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(refhost::PlaylistFileName(QString::fromUtf8(c.base), PlaylistFormat::M3u8)
                      .toStdString(),
                  c.file)
            << c.base;
}

// Long names are cut to the file-name limit at whole characters: never inside a surrogate
// pair or a base letter and its combining marks, and never past the bytes a file name may
// have on disk.
TEST(PlaylistFileTest, LongNamesAreCutAtWholeCharacters) {
    // The stem may have 120 UTF-16 units. The leading "a" makes the limit fall inside a pair: 1 +
    // 59 * 2 = 119 units fit, and the 60th emoji would need units 120 and 121, so it is left out
    // whole. The accented row has the same sums with a letter and its combining mark.
    const QString emoji = QString::fromUtf8("\xF0\x9F\x8E\xB7");  // one character, two units
    const QString accented = QString::fromUtf8("e\xCC\x81");        // e and a combining acute
    struct Case {
        const char* what;
        QString base;
        QString expectedStem;
    } cases[] = {
        {"a letter, then emoji across the limit", QStringLiteral("a") + emoji.repeated(70),
         QStringLiteral("a") + emoji.repeated(59)},
        {"accented letters across the limit", QStringLiteral("x") + accented.repeated(70),
         QStringLiteral("x") + accented.repeated(59)},
        {"ideographs, three bytes each on disk", QString::fromUtf8("\xE6\xBC\xA2").repeated(120),
         QString::fromUtf8("\xE6\xBC\xA2").repeated(83)},
        {"a name at the limit stays whole", QString(120, QLatin1Char('n')),
         QString(120, QLatin1Char('n'))},
    };
    // The ideographs meet the byte limit before the unit limit: 83 * 3 + 5 for ".m3u8" is 254
    // bytes, and one more would make 257. The last row has exactly 120 units and must lose
    // nothing.
    for (const Case& c : cases) {
        const QString file = refhost::PlaylistFileName(c.base, PlaylistFormat::M3u8);
        EXPECT_EQ(file.toStdString(), (c.expectedStem + QStringLiteral(".m3u8")).toStdString())
            << c.what;
        // Measured in UTF-8 because the limit on disk counts bytes: 120 ideographs are only 120
        // units but 360 bytes.
        EXPECT_LE(file.toUtf8().size(), 255) << c.what;
    }
}

} // namespace

namespace {

// The filter and the file name must both lead back to the format they were made from, since a save
// dialog hands back only those texts. A format whose filter does not map back to itself would be
// written as some other kind of file.
TEST(PlaylistFileTest, EachFormatHasItsExtensionAndFilter) {
    struct Case {
        PlaylistFormat format;
        const char* file;
        const char* filter;
    } cases[] = {
        {PlaylistFormat::M3u8, "Jazz.m3u8", "M3U8 playlist (*.m3u8)"},
        {PlaylistFormat::Pls, "Jazz.pls", "PLS playlist (*.pls)"},
        {PlaylistFormat::Xspf, "Jazz.xspf", "XSPF playlist (*.xspf)"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(refhost::PlaylistFileName("Jazz", c.format).toStdString(), c.file);
        EXPECT_EQ(refhost::PlaylistFilter(c.format).toStdString(), c.filter);
        EXPECT_EQ(refhost::PlaylistFormatOfFilter(c.filter), c.format) << c.filter;
        // The name is put in upper case first, so "JAZZ.PLS" has to give the same format as
        // "Jazz.pls".
        EXPECT_EQ(refhost::PlaylistFormatOfFileName(QString::fromUtf8(c.file).toUpper()), c.format);
    }
    // There is no format to write for plain ".m3u", although the reader takes such files, so the
    // name gives no format instead of being treated as ".m3u8".
    EXPECT_EQ(refhost::PlaylistFormatOfFileName("list.m3u"), std::nullopt);
    // Without a dot the text is a bare name, not an extension.
    EXPECT_EQ(refhost::PlaylistFormatOfFileName("m3u8"), std::nullopt);
    // A longer extension takes from the stem, not from the 255 bytes of the name.
    const QString name =
        refhost::PlaylistFileName(QString::fromUtf8("\xE6\xBC\xA2").repeated(120), PlaylistFormat::Xspf);
    // The stem was cut with room left for this extension, so the ending checked below must still
    // be complete; cutting the finished name instead could lose it.
    EXPECT_LE(name.toUtf8().size(), 255);
    EXPECT_TRUE(name.endsWith(".xspf"));
}

// Where each kind of stored location goes: addresses as they are, the store's relative paths
// anchored at the library, media beside or below the playlist relative to it, everything else
// absolute; a saved place keeps its fragment in a file marked as one with places, and a
// relative path a reader would misread
// (a comment, a section, a scheme) is written from "./".
TEST(PlaylistFileTest, LocationsAreWrittenWhereAnotherPlayerFindsThem) {
    // The library comes first and the folder of the playlist second. The folder lies inside the
    // library here, so a stored path can fall in the library but outside the folder and has to be
    // written absolute.
    const refhost::PlaylistPlaces places{"/srv/library", "/srv/library/exports"};
    // Paths are made absolute and cleaned before they are compared with the folder.
    // "/srv/library/exports/../x.ogg" starts with the folder's text but cleans to
    // "/srv/library/x.ogg", which is outside it and so is written absolute. "exports/b.ogg"
    // becomes "/srv/library/exports/b.ogg" and then "b.ogg". The file address is decoded first, so
    // its %20 ends up as a plain space.
    const QByteArray m3u8 = refhost::PlaylistBytes(
        PlaylistFormat::M3u8,
        {{"Address", "http://example.org/live?a=1&b=2"},
         {"Stored relative", "media/a.ogg"},
         {"Beside the playlist", "exports/b.ogg"},
         {"Below the playlist", "/srv/library/exports/sub/c.ogg"},
         {"Elsewhere", "/home/u/d.ogg"},
         {"Up and over", "../other/e.ogg"},
         {"Place", "exports/f.flac#t=10"},
         {"Comment-like", "exports/#g.ogg"},
         {"Scheme-like", "exports/c:h.ogg"},
         {"Directory trick", "/srv/library/exports/../x.ogg"},
         {"File address", "file:///srv/library/exports/i%20j.ogg"}},
        places);
    // One entry with a place is enough for the "#PLACES:t" line, which stands once, right after
    // the header. The first test of this file has no place and expects no such line. "c:h.ogg"
    // gets its "./" although a single letter does not count as a scheme in HasScheme.
    EXPECT_EQ(Text(m3u8),
              "#EXTM3U\n"
              "#PLACES:t\n"
              "#EXTINF:-1,Address\nhttp://example.org/live?a=1&b=2\n"
              "#EXTINF:-1,Stored relative\n/srv/library/media/a.ogg\n"
              "#EXTINF:-1,Beside the playlist\nb.ogg\n"
              "#EXTINF:-1,Below the playlist\nsub/c.ogg\n"
              "#EXTINF:-1,Elsewhere\n/home/u/d.ogg\n"
              "#EXTINF:-1,Up and over\n/srv/other/e.ogg\n"
              "#EXTINF:-1,Place\nf.flac#t=10\n"
              "#EXTINF:-1,Comment-like\n./#g.ogg\n"
              "#EXTINF:-1,Scheme-like\n./c:h.ogg\n"
              "#EXTINF:-1,Directory trick\n/srv/library/x.ogg\n"
              "#EXTINF:-1,File address\ni j.ogg\n");

    // The blank entry in the middle must not use up a number. The third entry becomes File2 and
    // NumberOfEntries is 2, so the keys stay without a gap.
    const QByteArray pls = refhost::PlaylistBytes(
        PlaylistFormat::Pls, {{"Place", "/m/f.flac#t=10"}, {"", "   "}, {"Two\nLines", "/m/g.ogg"}},
        places);
    // "Places=t" is the PLS counterpart of the M3U8 marker line and stands in the section before
    // the first entry. The length is -1, which PLS uses for an unknown duration.
    EXPECT_EQ(Text(pls),
              "[playlist]\n"
              "Places=t\n"
              "File1=/m/f.flac#t=10\nTitle1=Place\nLength1=-1\n"
              "File2=/m/g.ogg\nTitle2=Two Lines\nLength2=-1\n"
              "NumberOfEntries=2\nVersion=2\n");

    // XSPF holds URIs, so only the last "#t=75" is taken off as the place, and the '#' within the
    // name is written as %23. Left bare it would start a fragment, and a reader would look for "a
    // b".
    const QByteArray xspf = refhost::PlaylistBytes(
        PlaylistFormat::Xspf,
        {{"A & <B>", "exports/a b#c.flac#t=75"}, {"Far", "/m/caf\xC3\xA9.ogg"}}, places);
    EXPECT_NE(Text(xspf).find("<location>a%20b%23c.flac</location>"), std::string::npos) << Text(xspf);
    EXPECT_NE(Text(xspf).find("<title>A &amp; &lt;B&gt;</title>"), std::string::npos) << Text(xspf);
    EXPECT_NE(Text(xspf).find("<extension application=\"http://www.gnome.org\">"), std::string::npos);
    // The place is written in whole seconds as an element of the extension, so the location itself
    // carries no fragment.
    EXPECT_NE(Text(xspf).find("<starttime>75</starttime>"), std::string::npos);
    // Outside the playlist's folder the path is written as a file address, with the two UTF-8
    // bytes of the accented letter each percent-encoded.
    EXPECT_NE(Text(xspf).find("<location>file:///m/caf%C3%A9.ogg</location>"), std::string::npos);
    // The search starts at the second entry's title, which steps over the start time of the first.
    EXPECT_EQ(Text(xspf).find("<starttime>", Text(xspf).find("Far")), std::string::npos)
        << "no place, no extension";
}

// The stored and the imported form differ for two reasons: a relative path is resolved against the
// library on the way out and comes back absolute, and a place leaves the location and comes back
// as a position. Since 0 stands for none, a place at the very start cannot be put in this table.
struct RoundTripEntry {
    const char* title;
    const char* stored;    // as the store keeps it
    const char* imported;  // as it comes back, with LIB standing for the library directory
    int64_t positionMs;    // of a saved place; 0 for none
};

// Names and locations that readers and writers trip over, through each format and back, with
// the playlist outside the library and inside it.
TEST(PlaylistFileTest, ExportThenImportGivesTheSameEntriesInTheSameOrder) {
    // "media/book.flac#t=10" has to come back as the path without its fragment and 10000 ms, while
    // "/music/a#b.flac" keeps its '#', because that one belongs to the name. The last row checks
    // that a missing title stays empty and is not filled from the file name.
    const RoundTripEntry table[] = {
        {"Plain", "/music/plain.ogg", "/music/plain.ogg", 0},
        {"With spaces", "/music/a b  c.flac", "/music/a b  c.flac", 0},
        {"Hash # in it", "/music/a#b.flac", "/music/a#b.flac", 0},
        {"Rock & Roll <live>", "/music/rock&roll;.mp3", "/music/rock&roll;.mp3", 0},
        {"Caf\xC3\xA9 \xCE\xA9 \xE6\x97\xA5\xE6\x9C\xAC \xF0\x9F\x8E\xB7", "/music/caf\xC3\xA9/\xE6\x97\xA5.ogg",
         "/music/caf\xC3\xA9/\xE6\x97\xA5.ogg", 0},
        {"Relative to the library", "media/track 1.ogg", "LIB/media/track 1.ogg", 0},
        {"Comment-like", "#hash.ogg", "LIB/#hash.ogg", 0},
        {"Scheme-like", "c:tune.ogg", "LIB/c:tune.ogg", 0},
        {"Address", "http://example.org/stream?a=1&b=2", "http://example.org/stream?a=1&b=2", 0},
        {"Address outside ASCII", "http://example.org/caf\xC3\xA9", "http://example.org/caf\xC3\xA9", 0},
        {"Saved place on a file", "media/book.flac#t=10", "LIB/media/book.flac", 10000},
        {"Saved place on an address", "https://radio.example.net/show#t=75",
         "https://radio.example.net/show", 75000},
        {"", "/music/untitled.ogg", "/music/untitled.ogg", 0},
    };
    // The directory and all that was written in it are removed when this object goes out of scope,
    // so it has to outlive every read below.
    QTemporaryDir scratch;
    ASSERT_TRUE(scratch.isValid());
    const QString library = scratch.filePath("library");
    // The folders are made before the loop, one inside the library and one beside it.
    ASSERT_TRUE(QDir().mkpath(library + "/exports") && QDir().mkpath(scratch.filePath("elsewhere")));
    std::vector<refhost::PlaylistEntry> entries;
    for (const RoundTripEntry& e : table)
        entries.push_back({QString::fromUtf8(e.title), QString::fromUtf8(e.stored)});

    for (PlaylistFormat format : refhost::PlaylistFormats()) {
        // The folder decides how the same entry is written. "media/track 1.ogg" stays relative in
        // a playlist at the library's root, but is written absolute from "exports" and from
        // "elsewhere", as it is not below them. All three must import alike.
        for (const QString& folder : {library, library + "/exports", scratch.filePath("elsewhere")}) {
            const QString path = folder + "/" + refhost::PlaylistFileName("round trip", format);
            QString error;
            ASSERT_TRUE(refhost::WritePlaylist(path, format, entries, library, &error)) << error.toStdString();
            // The reader gets nothing but the path, so relative lines can only be resolved against
            // the folder the playlist lies in.
            const refhost::PlaylistImport read = refhost::ReadPlaylist(path);
            ASSERT_TRUE(read.Ok()) << path.toStdString() << ": " << read.error.toStdString();
            // A note would mean that the reader skipped or cut something the writer had produced.
            EXPECT_TRUE(read.notes.isEmpty()) << read.notes.join(' ').toStdString();
            // This has to stop the test on a mismatch, since the loop below indexes the entries by
            // the rows of the table.
            ASSERT_EQ(read.entries.size(), std::size(table)) << path.toStdString();
            for (size_t i = 0; i < std::size(table); ++i) {
                const RoundTripEntry& e = table[i];
                const std::string where = path.toStdString() + ": " + e.stored;
                EXPECT_EQ(read.entries[i].title.toStdString(), e.title) << where;
                // The path of the library is known only at run time, so LIB is filled in here.
                EXPECT_EQ(read.entries[i].location,
                          QString::fromUtf8(e.imported).replace("LIB", library))
                    << where;
                // Every format keeps the position: XSPF in its extension, the others as the
                // location's fragment.
                const std::optional<int64_t> position =
                    e.positionMs ? std::optional<int64_t>(e.positionMs) : std::nullopt;
                // Rows without a place must give no position at all; a position of 0 would fail
                // here.
                EXPECT_EQ(read.entries[i].positionMs, position) << where;
            }
        }
    }
}

// The entry count also chooses the check. With -1 the file must be refused with the message in its
// error. With 0 it is enough that the reader does not report success with nothing read. A positive
// number must match exactly, with the message in the notes.
struct HostileCase {
    const char* what;
    const char* fileName;
    QByteArray bytes;
    int entries;          // -1: refused
    const char* message;  // a part of the error, or of a note when read in part
};

// Replaces every %N in the line with the number of its round, counting from first to first + times
// - 1. "File%N=a%N\n" repeated twice gives "File1=a1\n" and "File2=a2\n". Zero rounds give an
// empty array.
QByteArray Repeated(const char* line, int times, int first = 1) {
    QByteArray bytes;
    for (int i = first; i < first + times; ++i)
        bytes += QByteArray(line).replace("%N", QByteArray::number(i));
    return bytes;
}

// Each entity holds ten of the one before, so lol9 would grow to 10^9 copies of the first. The
// file has to be turned away at its document type, before anything is expanded. Its location is a
// good one, so a reader that kept it would fail the check for no entries.
const char* const kLaughs =
    "<?xml version=\"1.0\"?>\n<!DOCTYPE lolz [\n<!ENTITY lol \"lololololol\">\n"
    "<!ENTITY lol1 \"&lol;&lol;&lol;&lol;&lol;&lol;&lol;&lol;&lol;&lol;\">\n"
    "<!ENTITY lol2 \"&lol1;&lol1;&lol1;&lol1;&lol1;&lol1;&lol1;&lol1;&lol1;&lol1;\">\n"
    "<!ENTITY lol3 \"&lol2;&lol2;&lol2;&lol2;&lol2;&lol2;&lol2;&lol2;&lol2;&lol2;\">\n"
    "<!ENTITY lol4 \"&lol3;&lol3;&lol3;&lol3;&lol3;&lol3;&lol3;&lol3;&lol3;&lol3;\">\n"
    "<!ENTITY lol5 \"&lol4;&lol4;&lol4;&lol4;&lol4;&lol4;&lol4;&lol4;&lol4;&lol4;\">\n"
    "<!ENTITY lol6 \"&lol5;&lol5;&lol5;&lol5;&lol5;&lol5;&lol5;&lol5;&lol5;&lol5;\">\n"
    "<!ENTITY lol7 \"&lol6;&lol6;&lol6;&lol6;&lol6;&lol6;&lol6;&lol6;&lol6;&lol6;\">\n"
    "<!ENTITY lol8 \"&lol7;&lol7;&lol7;&lol7;&lol7;&lol7;&lol7;&lol7;&lol7;&lol7;\">\n"
    "<!ENTITY lol9 \"&lol8;&lol8;&lol8;&lol8;&lol8;&lol8;&lol8;&lol8;&lol8;&lol8;\">\n]>\n"
    "<playlist version=\"1\" xmlns=\"http://xspf.org/ns/0/\"><trackList><track>"
    "<location>http://example.org/a</location><title>&lol9;</title></track></trackList></playlist>\n";

// Ends with the track list still open, so each case adds its own tracks and closing tags. It is a
// plain pointer, so whatever is added to it must start as a QByteArray; two C strings cannot be
// joined with '+'.
const char* const kXspfHead =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<playlist version=\"1\" "
    "xmlns=\"http://xspf.org/ns/0/\"><trackList>\n";

// The table separates two outcomes. Damage to one entry or a cut at the end costs only what is
// touched and leaves a note, while a file that yields nothing usable, or that declares a document
// type, is refused with an error and no entries.
TEST(PlaylistFileTest, HostilePlaylistsAreRefusedOrReadInPartWithAReason) {
    // The reasons are read as the user reads them, counts and all.
    refhosttest::UseHostEnglish();
    // One mebibyte, 16 times the 65536 named in the messages, so the line is over the limit
    // whatever stands before it.
    const QByteArray longLine(1 << 20, 'x');
    // Rows with zero bytes give their length, since a C string would end at the first one. In the
    // nested PLS, File1 and File4 name local playlists and are dropped, the latter despite its
    // capitals, while the address ending in ".pls" stays: 2 entries and 2 noted. The truncated
    // XSPF keeps its one finished track, whereas the undeclared entity breaks off inside the first
    // track and leaves nothing. Cutting the XSPF head at 60 bytes ends it inside the opening
    // playlist tag.
    const HostileCase cases[] = {
        {"empty", "empty.m3u8", "", -1, "empty"},
        {"only blank lines", "blank.pls", "\n\r\n  \n", -1, "empty"},
        {"only a header", "header.m3u8", "#EXTM3U\n", -1, "no entries"},
        {"binary", "binary.m3u", QByteArray("\x7f" "ELF\x02\x01\x01\0\0\0", 10) + QByteArray(200, '\x01'), -1,
         "binary"},
        {"a location over the line limit among good ones", "long.m3u8",
         "#EXTM3U\nhttp://example.org/1\n/" + longLine + "\nhttp://example.org/2\n", 2,
         "longer than 65536"},
        {"a PLS line over the line limit", "long.pls",
         "[playlist]\nFile1=/" + longLine + "\nFile2=http://example.org/2\n", 1, "longer than 65536"},
        {"an XSPF location over the line limit", "long.xspf",
         kXspfHead + QByteArray("<track><location>") + longLine +
             "</location></track><track><location>http://example.org/2</location></track>"
             "</trackList></playlist>",
         1, "longer than 65536"},
        {"a PLS claiming two billion entries", "claims.pls",
         "[playlist]\nNumberOfEntries=2000000000\nFile2000000000=http://example.org/last\nVersion=2\n", 1,
         ""},
        {"a truncated PLS", "truncated.pls", "[playlist]\nFile1=http://example.org/1\nTitle1=One\nFile2=",
         1, "without a location"},
        {"a PLS without its section", "nosection.pls", "File1=http://example.org/1\n", 0, ""},
        {"a PLS with only other sections", "other.pls", "[settings]\nFile1=http://example.org/1\n", -1,
         "no [playlist] section"},
        {"a truncated XSPF", "truncated.xspf",
         kXspfHead + QByteArray("<track><location>http://example.org/1</location></track><track><loca"), 1,
         "damaged at line"},
        {"an XSPF cut before any track", "cut.xspf", QByteArray(kXspfHead).left(60), -1, ""},
        {"an XSPF track without a location", "noloc.xspf",
         kXspfHead + QByteArray("<track><title>Lost</title></track><track><location>/a.ogg</location>"
                                "</track></trackList></playlist>"),
         1, "without a location"},
        {"entity expansion", "laughs.xspf", kLaughs, -1, "document type"},
        {"an external entity", "external.xspf",
         "<?xml version=\"1.0\"?>\n<!DOCTYPE p [<!ENTITY x SYSTEM \"file:///etc/passwd\">]>\n"
         "<playlist><trackList><track><location>/a.ogg</location><title>&x;</title></track>"
         "</trackList></playlist>",
         -1, "document type"},
        {"an undeclared entity", "undeclared.xspf",
         kXspfHead + QByteArray("<track><location>/a.ogg</location><title>&x;</title></track>"
                                "</trackList></playlist>"),
         -1, ""},
        {"XML that is not XSPF", "other.xspf", "<?xml version=\"1.0\"?><svg><g/></svg>", -1,
         "not an XSPF playlist"},
        {"a playlist naming itself", "self.m3u8", "#EXTM3U\nself.m3u8\nhttp://example.org/x\n", 1,
         "1 entry naming a playlist file"},
        {"nested playlists", "nested.pls",
         "[playlist]\nFile1=other.xspf\nFile2=http://example.org/station.pls\nFile3=/a.ogg\n"
         "File4=file:///lists/other.M3U8\n",
         2, "2 entries naming a playlist file"},
        {"a PLS whose only entry is over the line limit", "onlylong.pls", "[playlist]\nFile1=/" + longLine,
         -1, "1 line longer than 65536"},

        {"nested only", "nested.xspf",
         kXspfHead + QByteArray("<track><location>nested.xspf</location></track></trackList></playlist>"),
         -1, "naming a playlist file"},
        // Not what it says: read in the code page older programs wrote.
        {"an XSPF in Latin-1 that says UTF-8", "latin.xspf",
         kXspfHead + QByteArray("<track><location>/caf\xE9.ogg</location></track></trackList></playlist>"), 1,
         ""},
        {"an M3U in UTF-16 with only a header", "wide.m3u", QByteArray("\xFF\xFE#\0E\0X\0\n\0", 10), -1,
         "no entries"},
    };
    QTemporaryDir scratch;
    ASSERT_TRUE(scratch.isValid());
    for (const HostileCase& c : cases) {
        const QString path = scratch.filePath(c.fileName);
        ASSERT_TRUE(WriteBytes(path, c.bytes)) << c.what;
        const refhost::PlaylistImport read = refhost::ReadPlaylist(path);
        // A refusal must be complete: the error is set and no entries are handed over that a
        // caller could add by mistake.
        if (c.entries < 0) {
            EXPECT_FALSE(read.Ok()) << c.what;
            EXPECT_TRUE(read.entries.empty()) << c.what;
            EXPECT_NE(read.error.toStdString().find(c.message), std::string::npos)
                << c.what << ": " << read.error.toStdString();
            continue;
        }
        // Passes when the file is refused or when some entry was read. The one outcome it rules
        // out is success with an empty list.
        if (c.entries == 0) {
            // Read by the M3U reader: no entry, no crash, and a reason.
            EXPECT_FALSE(read.Ok() && read.entries.empty()) << c.what;
            continue;
        }
        EXPECT_TRUE(read.Ok()) << c.what << ": " << read.error.toStdString();
        EXPECT_EQ(read.entries.size(), size_t(c.entries)) << c.what;
        // A read in part counts as a success, so the reason is looked for in the notes and not in
        // the error.
        EXPECT_NE(read.notes.join(' ').toStdString().find(c.message), std::string::npos)
            << c.what << ": " << read.notes.join(' ').toStdString();
    }
}

// A list of a hundred thousand entries is an ordinary one: read whole, from a file many times
// the size of one piece of the read, with what straddles two pieces (a character of several
// bytes, a CRLF, a line over the line limit) read as if the file were one piece.
TEST(PlaylistFileTest, LargePlaylistsAreReadWholeAcrossThePiecesOfTheRead) {
    refhosttest::UseHostEnglish();
    QTemporaryDir scratch;
    ASSERT_TRUE(scratch.isValid());
    const int count = 100000;
    // Two lines for each entry, a title and an address, numbered from 1 so that the last entry
    // shows whether any were lost.
    QByteArray m3u = "#EXTM3U\n" + Repeated("#EXTINF:-1,T%N\nhttp://example.org/%N\n", count);
    // A title whose two-byte letter falls on the first piece's last byte, a CRLF across the
    // second boundary, and a line over the limit across the third.
    const int piece = 64 * 1024;
    // The '#' at the end makes the padding that follows a comment line, which the reader skips
    // without making an entry of it.
    const QByteArray start = "#EXTM3U\n#";
    const QByteArray info = "\n#EXTINF:-1,Caf";
    QByteArray edges = start + QByteArray(piece - 1 - start.size() - info.size(), 'p') + info +
                       "\xC3\xA9\nhttp://example.org/edge\n";
    // The address before the padding has 19 bytes, and the 20 taken off leave one more for the CR.
    // That puts the CR at index 131071 and the LF at 131072, on either side of the boundary. The
    // line is 65509 bytes long, still under the limit, so it must be kept as an entry.
    edges += "http://example.org/" + QByteArray(2 * piece - edges.size() - 20, 'b') + "\r\n";
    // Starts at byte 131073 and is 101 bytes longer than the limit, so it runs past the third
    // boundary at 196608.
    edges += "/" + QByteArray(refhost::kPlaylistLineLimit + 100, 'c') + "\n";
    // Shows that the reader finds the end of the overlong line and goes on with the next one.
    edges += "http://example.org/last\r\n";
    // These two checks guard the sums above. If a text or the piece size changes, the test stops
    // here instead of passing without anything on a boundary.
    ASSERT_EQ(edges.at(piece - 1), '\xC3');
    ASSERT_EQ(edges.mid(2 * piece - 1, 2), QByteArray("\r\n"));
    struct Case {
        const char* name;
        QByteArray bytes;
        size_t entries;
    } cases[] = {
        {"many.m3u8", m3u, size_t(count)},
        {"many.pls", "[playlist]\n" + Repeated("File%N=http://example.org/%N\nTitle%N=T%N\n", count),
         size_t(count)},
        {"many.xspf",
         kXspfHead + Repeated("<track><location>http://example.org/%N</location><title>T%N</title>"
                              "</track>\n", count) + "</trackList></playlist>\n",
         size_t(count)},
        {"edges.m3u8", edges, 3},
    };
    for (const Case& c : cases) {
        const QString path = scratch.filePath(QString::fromLatin1(c.name));
        ASSERT_TRUE(WriteBytes(path, c.bytes)) << c.name;
        const refhost::PlaylistImport read = refhost::ReadPlaylist(path);
        ASSERT_TRUE(read.Ok()) << c.name << ": " << read.error.toStdString();
        ASSERT_EQ(read.entries.size(), c.entries) << c.name;
        // Only the generated lists have this many entries; the checks after the continue are for
        // the edges file alone.
        if (c.entries == size_t(count)) {
            EXPECT_TRUE(read.notes.isEmpty()) << c.name << ": " << read.notes.join(' ').toStdString();
            EXPECT_EQ(read.entries.back().title, QStringLiteral("T%1").arg(count)) << c.name;
            EXPECT_EQ(read.entries.back().location, QStringLiteral("http://example.org/%1").arg(count))
                << c.name;
            continue;
        }
        // Decoding each piece by itself would give replacement characters here instead of the
        // letter.
        EXPECT_EQ(read.entries[0].title, QStringLiteral("Caf\u00e9"));
        EXPECT_EQ(read.entries[0].location, QStringLiteral("http://example.org/edge"));
        // The split CRLF must count as one line end: a CR left on the location would make this
        // fail.
        EXPECT_TRUE(read.entries[1].location.endsWith(QStringLiteral("bbb")));
        EXPECT_EQ(read.entries[2].location, QStringLiteral("http://example.org/last"));
        EXPECT_NE(read.notes.join(' ').indexOf(QStringLiteral("1 line longer than 65536")), -1)
            << read.notes.join(' ').toStdString();
    }
}

// The limits keep the host's memory, not ordinary lists, in bounds, and say so: a file over
// the byte limit is not read at all, and entries past the entry limit are left with a note.
TEST(PlaylistFileTest, PlaylistsOverTheLimitsAreRefusedOrCutWithAMessage) {
    refhosttest::UseHostEnglish();
    QTemporaryDir scratch;
    ASSERT_TRUE(scratch.isValid());
    {
        // Sparse: the size is what is refused, before anything is read.
        QFile huge(scratch.filePath(QStringLiteral("huge.m3u8")));
        // The file is written inside its own block so that it is closed before it is read. It
        // begins with a valid entry, which leaves the size as the only ground for refusing it.
        ASSERT_TRUE(huge.open(QIODevice::WriteOnly));
        huge.write("#EXTM3U\nhttp://example.org/1\n");
        // One byte over is the smallest size that must be refused.
        ASSERT_TRUE(huge.resize(refhost::kPlaylistByteLimit + 1));
    }
    const refhost::PlaylistImport huge = refhost::ReadPlaylist(scratch.filePath(QStringLiteral("huge.m3u8")));
    EXPECT_FALSE(huge.Ok());
    EXPECT_EQ(huge.error.toStdString(), "The file is larger than 256 MB; it is not read as a playlist.");

    // Three entries too many, at about 21 bytes each, come to some 21 MB, so the entry limit is
    // reached long before the byte limit.
    const int over = refhost::kPlaylistEntryLimit + 3;
    const QByteArray lines = "#EXTM3U\n" + Repeated("http://e.org/%N\n", over);
    const refhost::PlaylistImport many = refhost::ReadPlaylistData(lines, QStringLiteral("/lists"));
    // Leaving out the surplus is not an error; the list is still usable and the note tells what is
    // missing.
    ASSERT_TRUE(many.Ok()) << many.error.toStdString();
    EXPECT_EQ(many.entries.size(), size_t(refhost::kPlaylistEntryLimit));
    // The addresses are numbered from 1, so a last number equal to the limit shows that the first
    // entries were kept, in order.
    EXPECT_EQ(many.entries.back().location,
              QStringLiteral("http://e.org/%1").arg(refhost::kPlaylistEntryLimit));
    EXPECT_EQ(many.notes.join(' ').toStdString(),
              "The playlist holds more than 1000000 entries; only the first 1000000 were read.");
}

// Other players' files: titles from each format's own field, the encodings they were kept in,
// and locations relative to the playlist's folder.
TEST(PlaylistFileTest, OtherPlayersPlaylistsAreRead) {
    // The table below stores only a pointer to this text, so the string must live as long as the
    // table. The title in that case has 5000 letters and is expected back cut to the limit.
    static const std::string kCutTitle(refhost::kPlaylistTitleLimit, 't');
    struct Case {
        const char* what;
        const char* fileName;
        QByteArray bytes;
        std::vector<std::pair<const char*, const char*>> expected;  // title, location (DIR = folder)
    } cases[] = {
        {"extended M3U in Latin-1", "latin.m3u", "#EXTM3U\r\n#EXTINF:123,Caf\xE9\r\nsub/a.ogg\r\n",
         {{"Caf\xC3\xA9", "DIR/sub/a.ogg"}}},
        {"M3U8 with a byte order mark and a header", "bom.m3u8",
         "\xEF\xBB\xBF#EXTM3U\n#EXTINF:-1,One\n/abs/one.ogg\n#EXTINF:-1,\n/abs/two.ogg\n",
         {{"One", "/abs/one.ogg"}, {"", "/abs/two.ogg"}}},
        {"M3U8 with a byte order mark before its first information line", "bom-info.m3u8",
         "\xEF\xBB\xBF#EXTINF:-1,One\n/abs/one.ogg\n", {{"One", "/abs/one.ogg"}}},
        {"M3U8 with a byte order mark, plain lines", "bom-plain.m3u8",
         "\xEF\xBB\xBF/abs/one.ogg\n../up.ogg\nhttp://example.org/s\n",
         {{"", "/abs/one.ogg"}, {"", "DIR/../up.ogg"}, {"", "http://example.org/s"}}},
        {"M3U8 with a title over the limit and a place on an address", "long-title.m3u8",
         "#EXTM3U\n#EXTINF:-1," + QByteArray(5000, 't') + "\nhttp://example.org/x?a=1#t=5\n",
         {{kCutTitle.c_str(), "http://example.org/x?a=1"}}},
        {"PLS in Latin-1", "latin.pls", "[playlist]\r\nFile1=caf\xE9.ogg\r\nTitle1=Caf\xE9\r\n",
         {{"Caf\xC3\xA9", "DIR/caf\xC3\xA9.ogg"}}},
        {"XSPF with another application's extension", "extensions.xspf",
         kXspfHead + QByteArray("<track><title>This</title><extension application=\"x\">"
                                "<title>Not this</title><location>/b.ogg</location></extension>"
                                "<location>/a.ogg</location></track></trackList></playlist>"),
         {{"This", "/a.ogg"}}},
        {"PLS in any case, numbers out of order", "mixed.pls",
         "[Playlist]\nnumberofentries=2\nfile2=http://example.org/2\ntitle2=Second\n"
         "File1=first dir/a.ogg\nTitle1=First\nversion=2\n",
         {{"First", "DIR/first dir/a.ogg"}, {"Second", "http://example.org/2"}}},
        {"XSPF in UTF-16 with a URI start", "wide.xspf",
         QByteArray("\xFF\xFE", 2) +
             [] {
                 // The text is built as a QString first, so its units can be copied out as UTF-16.
                 // The blanks around the title are there to be trimmed, and the %20 in the
                 // location to be decoded.
                 const QString xml = QString::fromUtf8(
                     "<?xml version=\"1.0\" encoding=\"UTF-16\"?><playlist version=\"1\" "
                     "xmlns=\"http://xspf.org/ns/0/\"><trackList><track><location>a%20b.ogg</location>"
                     "<title> \xE6\x97\xA5 </title></track></trackList></playlist>");
                 // utf16() gives the units in the byte order of the host, and the mark put before
                 // them says little-endian, so the two agree on a little-endian machine. Each unit
                 // is two bytes, hence the doubled size. The bytes are copied, so they outlive the
                 // QString.
                 return QByteArray(reinterpret_cast<const char*>(xml.utf16()), xml.size() * 2);
             }(),
         {{"\xE6\x97\xA5", "DIR/a b.ogg"}}},
    };
    QTemporaryDir scratch;
    // The playlists lie one level down, so "../up.ogg" still leads to a place inside the scratch
    // directory.
    ASSERT_TRUE(scratch.isValid() && QDir().mkpath(scratch.filePath("lists")));
    const QString folder = scratch.filePath("lists");
    for (const Case& c : cases) {
        const QString path = folder + "/" + c.fileName;
        ASSERT_TRUE(WriteBytes(path, c.bytes)) << c.what;
        const refhost::PlaylistImport read = refhost::ReadPlaylist(path);
        ASSERT_TRUE(read.Ok()) << c.what << ": " << read.error.toStdString();
        // Guards the indexing below. The order counts too: the PLS that lists file2 before File1
        // must come back sorted by number, First and then Second.
        ASSERT_EQ(read.entries.size(), c.expected.size()) << c.what;
        for (size_t i = 0; i < c.expected.size(); ++i) {
            EXPECT_EQ(read.entries[i].title.toStdString(), c.expected[i].first) << c.what;
            const QString expected = QString::fromUtf8(c.expected[i].second).replace("DIR", folder);
            // Locations of files come back cleaned, so "DIR/../up.ogg" is compared as "up.ogg" in
            // the parent folder. Addresses are left alone, because cleanPath would fold the two
            // slashes after the scheme into one.
            EXPECT_EQ(read.entries[i].location,
                      expected.startsWith("http") ? expected : QDir::cleanPath(expected))
                << c.what;
            // A place on an address is read as a position; a '#' in a path is part of a name.
            EXPECT_EQ(read.entries[i].positionMs,
                      expected == "http://example.org/x?a=1" ? std::optional<int64_t>(5000) : std::nullopt)
                << c.what;
        }
    }
}

// A place is the last "#t=" with a valid time after it: "01:02:03" is 3600 + 120 + 3 = 3723
// seconds, and of "npt:2.5,9" only the start counts, 2500 ms. If the time is not valid, as with 60
// seconds after a minute, a minus sign, nothing at all or a number too large, the whole text stays
// the location and no position is given.
TEST(PlaylistFileTest, PlacesSplitAndJoin) {
    struct Case {
        const char* location;
        const char* plain;
        int64_t ms;  // -1: no place
    } cases[] = {
        {"a.flac#t=10", "a.flac", 10000},
        {"a.flac#t=1:30", "a.flac", 90000},
        {"a.flac#t=01:02:03", "a.flac", 3723000},
        {"a.flac#t=npt:2.5,9", "a.flac", 2500},
        {"http://x/a#b#t=0", "http://x/a#b", 0},
        {"a.flac", "a.flac", -1},
        {"a#t=.flac", "a#t=.flac", -1},
        {"a.flac#t=1:60", "a.flac#t=1:60", -1},
        {"a.flac#t=-5", "a.flac#t=-5", -1},
        {"a.flac#t=", "a.flac#t=", -1},
        {"a.flac#t=99999999999", "a.flac#t=99999999999", -1},
    };
    for (const Case& c : cases) {
        const refhost::PlaceParts parts = refhost::SplitPlace(c.location);
        EXPECT_EQ(parts.location.toStdString(), c.plain) << c.location;
        // A place at 0 differs from no place, so the table uses -1 for the latter.
        EXPECT_EQ(parts.positionMs, c.ms < 0 ? std::nullopt : std::optional<int64_t>(c.ms)) << c.location;
    }
    // Fragments hold whole seconds, rounded down: 75400 ms gives 75.
    EXPECT_EQ(refhost::JoinPlace("a.flac", 75400).toStdString(), "a.flac#t=75");
    // An import goes back into the store's form: relative inside the library, with its place.
    EXPECT_EQ(refhost::StoredLocation({"", "/lib/media/a#b.flac", 10000}, "/lib/").toStdString(),
              "media/a#b.flac#t=10");
    // "/library2" begins with the text "/lib" but is another directory, so the comparison has to
    // end at a separator. Otherwise the stored path would be cut to something wrong.
    EXPECT_EQ(refhost::StoredLocation({"", "/library2/a.ogg", std::nullopt}, "/lib").toStdString(),
              "/library2/a.ogg");
    // An address is never made relative; it only gets its place back.
    EXPECT_EQ(refhost::StoredLocation({"", "http://x/y", 75000}, "/lib").toStdString(), "http://x/y#t=75");
    // A name that ends like a place keeps it as part of the name, not as where to start.
    EXPECT_EQ(refhost::StoredLocation({"", "/lib/b.mp3#t=30", std::nullopt}, "/lib").toStdString(),
              "b.mp3#t=30#t=0");
    // Only the last fragment is taken off, so the added "#t=0" protects the "#t=30" that belongs
    // to the name.
    EXPECT_EQ(refhost::SplitPlace("b.mp3#t=30#t=0").location.toStdString(), "b.mp3#t=30");
    // Less than a second rounds down to 0, and JoinPlace writes no fragment for that, the same as
    // for no position.
    EXPECT_EQ(refhost::JoinPlace("a.flac", 999).toStdString(), "a.flac");
    EXPECT_EQ(refhost::JoinPlace("a.flac", std::nullopt).toStdString(), "a.flac");
}

} // namespace
