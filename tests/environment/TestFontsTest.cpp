// SPDX-License-Identifier: MIT
// The Qt tests run with the DejaVu fonts alone, whatever else the machine has installed:
// a fixture that measures text was written for those fonts.
#include <gtest/gtest.h>

#include <QApplication>
#include <QFontDatabase>
#include <QFontInfo>

#include <cstdlib>

namespace {

int argc = 1;
char name[] = "environment_tests";
char* argv[] = {name, nullptr};

class TestFonts : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        if (!QApplication::instance())
            new QApplication(argc, argv);
    }
};

TEST_F(TestFonts, OnlyThePinnedFontsAreSeen) {
#ifndef PB_TEST_FONTS_PINNED
    GTEST_SKIP() << "no DejaVu fonts on this machine; the tests use the machine's fonts";
#else
    ASSERT_NE(std::getenv("FONTCONFIG_FILE"), nullptr);
    const QStringList families = QFontDatabase::families();
    ASSERT_FALSE(families.isEmpty());
    // Qt lists the generic names too, as families of their own.
    const QStringList generic{"Sans Serif", "Serif", "Monospace"};
    for (const QString& family : families)
        EXPECT_TRUE(family.startsWith(QLatin1String("DejaVu")) || generic.contains(family))
            << family.toStdString();
    // The default font and a family nobody has both end on the sans.
    EXPECT_EQ(QFontInfo(QApplication::font()).family(), QLatin1String("DejaVu Sans"));
    EXPECT_EQ(QFontInfo(QFont(QStringLiteral("No Such Family"))).family(),
              QLatin1String("DejaVu Sans"));
    // No font writes Chinese, Japanese or Korean, as a fallback font for them would.
    for (QFontDatabase::WritingSystem system :
         {QFontDatabase::Japanese, QFontDatabase::SimplifiedChinese, QFontDatabase::Korean})
        EXPECT_TRUE(QFontDatabase::families(system).isEmpty());
#endif
}

} // namespace
