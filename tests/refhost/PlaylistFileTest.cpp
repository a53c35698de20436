/*
 * Checks two pure text functions: one turns a list of title and location pairs into playlist text,
 * the other turns a suggested name into a file name. Both take text that may hold line breaks,
 * path separators or characters of several units, and the tests compare whole results rather than
 * fragments. No file is written and the tests share no state.
 */
#include <gtest/gtest.h>

#include "refhost/PlaylistFile.h"

namespace {

TEST(PlaylistFileTest, TitlesAndLocationsCannotAddLinesOfTheirOwn) {
    // Each line-break character becomes one space, so "\r\n" leaves two spaces after "/a" and "\n"
    // leaves one. The "./" keeps a location that starts with '#' from reading as a comment line,
    // and an entry whose location is blank is dropped along with its title.
    const QString text = refhost::PlaylistText({
        {"Two\nLines", "http://example.org/a\r\n#EXTINF:-1,Injected\nfile:///etc/passwd"},
        {"Comment-like", "#not-a-comment.ogg"},
        {"No location", "   "},
    });
    EXPECT_EQ(text.toStdString(),
              "#EXTM3U\n"
              "#EXTINF:-1,Two Lines\n"
              "http://example.org/a  #EXTINF:-1,Injected file:///etc/passwd\n"
              "#EXTINF:-1,Comment-like\n"
              "./#not-a-comment.ogg\n");
}

// Leading dots go first, then each reserved character becomes '_': "../../etc/passwd" loses its
// first ".." and keeps the inner one. A name with nothing left, such as "...", falls back to
// "playlist".
TEST(PlaylistFileTest, SuggestedFileNamesStayInTheChosenDirectory) {
    struct Case {
        const char* base;
        const char* file;
    } cases[] = {
        {"Jazz", "Jazz.m3u"},
        {"../../etc/passwd", "_.._etc_passwd.m3u"},
        {"..\\boot.ini", "_boot.ini.m3u"},
        {".hidden", "hidden.m3u"},
        {"a:b*c?\"<>|", "a_b_c_____.m3u"},
        {"", "playlist.m3u"},
        {"...", "playlist.m3u"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(refhost::PlaylistFileName(QString::fromUtf8(c.base)).toStdString(), c.file) << c.base;
}

// Long names are cut to the file-name limit at whole characters: never inside a surrogate
// pair or a base letter and its combining marks, and never past the bytes a file name may
// have on disk.
TEST(PlaylistFileTest, LongNamesAreCutAtWholeCharacters) {
    const QString emoji = QString::fromUtf8("\xF0\x9F\x8E\xB7");  // one character, two units
    const QString accented = QString::fromUtf8("e\xCC\x81");        // e and a combining acute
    // The stem holds at most 120 UTF-16 units: 1 + 59 * 2 = 119 fits, while a 60th pair would end
    // at 121. Ideographs meet the byte limit first: 83 * 3 + 4 for ".m3u" is 253, and one more
    // would make 256.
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
    for (const Case& c : cases) {
        const QString file = refhost::PlaylistFileName(c.base);
        EXPECT_EQ(file.toStdString(), (c.expectedStem + QStringLiteral(".m3u")).toStdString())
            << c.what;
        EXPECT_LE(file.toUtf8().size(), 255) << c.what;
    }
}

} // namespace
