// SPDX-License-Identifier: MIT
// The language of the host's own texts: menus, dialogs, the status line and the command-line
// help. Its translations come from the install's share folder, where a language can be
// dropped in, and else from those built into the host; Qt's own (the standard buttons, the
// file dialog) come from Qt's translation folder when the system has them. The bar's texts are
// not here: the resource manager's language packs hold them.
#pragma once

#include <QLocale>
#include <QString>
#include <QStringList>
#include <QTranslator>

namespace refhost {

// The translators of the host's texts and of Qt's, installed while this lives.
class HostTranslation {
public:
    // Looks in DefaultFolders().
    HostTranslation();
    // Looks for refhost_<language>.qm in each folder in turn.
    explicit HostTranslation(QStringList folders);
    ~HostTranslation();
    HostTranslation(const HostTranslation&) = delete;
    HostTranslation& operator=(const HostTranslation&) = delete;

    // Installs the translation of the first language the locale prefers that the host has
    // one for ("de" for a German locale). English among its preferences, before any that the
    // host speaks, keeps the host's own texts. Returns the language found, empty for none.
    // The English forms of counted texts ("1 preset", "12 presets") are installed whatever
    // the language. A later call replaces what an earlier one installed.
    QString Install(const QLocale& locale);

    // The locale that a --lang value names; an empty value names the environment's.
    static QLocale LocaleFor(const QString& language);

    // The install's share folder, found from the host's own directory, then the translations
    // built into the host.
    static QStringList DefaultFolders();

private:
    void Remove();

    QStringList folders;
    QTranslator english;
    QTranslator host;
    QTranslator qt;
    bool englishInstalled = false;
    bool hostInstalled = false;
    bool qtInstalled = false;
};

} // namespace refhost
