// SPDX-License-Identifier: MIT
// The one rule that tells an address from a path, as the import, the export and the store's
// duplicate check all use it.
#include <gtest/gtest.h>

#include <QString>

#include "refhost/playlist/Location.h"

namespace {

// An address has a scheme the player opens; any other text of a scheme's form is a name.
TEST(LocationTest, AnAddressHasASchemeThePlayerOpensAndNamesNoLocalFile) {
    struct Case {
        const char* text;
        bool scheme;
        bool address;
        const char* local;  // what LocalPath gives
    } cases[] = {
        {"http://radio.example.org/jazz", true, true, ""},
        {"rtsp://example.org/live", true, true, ""},
        {"RTMP://example.org/live", true, true, ""},
        {"svn+ssh.x-y://host/a", true, false, "svn+ssh.x-y://host/a"},
        {"spotify:track:1", true, false, "spotify:track:1"},
        {"Name:", true, false, "Name:"},
        {"file:///music/a%20b.ogg", true, false, "/music/a b.ogg"},
        // One letter is a drive or a name beside the playlist, never a scheme.
        {"c:tune.ogg", false, false, "c:tune.ogg"},
        {"C:\\Music\\tune.ogg", false, false, "C:\\Music\\tune.ogg"},
        {"/music/tune.ogg", false, false, "/music/tune.ogg"},
        {"music/tune.ogg", false, false, "music/tune.ogg"},
        {"1http://x", false, false, "1http://x"},
        {"#t=10", false, false, "#t=10"},
        {"", false, false, ""},
    };
    for (const Case& c : cases) {
        const QString text = QString::fromUtf8(c.text);
        EXPECT_EQ(refhost::HasScheme(text), c.scheme) << c.text;
        EXPECT_EQ(refhost::IsAddress(text), c.address) << c.text;
        EXPECT_EQ(refhost::LocalPath(text).toStdString(), c.local) << c.text;
    }
}

} // namespace
