#include <gtest/gtest.h>

#include "refhost/PlaylistFile.h"

namespace {

TEST(PlaylistFileTest, TitlesAndLocationsCannotAddLinesOfTheirOwn) {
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

} // namespace
