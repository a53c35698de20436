// SPDX-License-Identifier: MIT
// The host's texts as a person reads them in English: the sources write "%n preset(s)", and
// the host installs the English forms ("1 preset", "12 presets") at start, so a test that
// reads the words the user sees installs them too. One application and one English
// translation for the whole run.
#pragma once

#include <QApplication>
#include <QLocale>

#include "refhost/app/HostLanguage.h"

namespace refhosttest {

inline void UseHostEnglish() {
    static int argc = 1;
    static char name[] = "refhost_tests";
    static char* argv[] = {name, nullptr};
    static QApplication* app = QApplication::instance() ? nullptr : new QApplication(argc, argv);
    (void)app;
    static refhost::HostTranslation english;
    static const bool installed = (english.Install(QLocale(QStringLiteral("en"))), true);
    (void)installed;
}

} // namespace refhosttest
