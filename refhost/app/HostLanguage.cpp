// SPDX-License-Identifier: MIT
#include "refhost/app/HostLanguage.h"

#include <QCoreApplication>
#include <QDir>
#include <QLibraryInfo>

#include <utility>

namespace refhost {

namespace {

// Where the build puts the host's compiled translations, among its resources.
const char* const kTranslations = ":/refhost/translations";

} // namespace

HostTranslation::HostTranslation() : HostTranslation(DefaultFolders()) {}

HostTranslation::HostTranslation(QStringList searched) : folders(std::move(searched)) {}

QStringList HostTranslation::DefaultFolders() {
    QStringList found;
#ifdef PB_REFHOST_TRANSLATIONS_RELATIVE
    found << QDir::cleanPath(QCoreApplication::applicationDirPath() + QLatin1Char('/') +
                             QStringLiteral(PB_REFHOST_TRANSLATIONS_RELATIVE));
#endif
    found << QString::fromLatin1(kTranslations);
    return found;
}

HostTranslation::~HostTranslation() {
    Remove();
}

void HostTranslation::Remove() {
    if (englishInstalled)
        QCoreApplication::removeTranslator(&english);
    if (hostInstalled)
        QCoreApplication::removeTranslator(&host);
    if (qtInstalled)
        QCoreApplication::removeTranslator(&qt);
    englishInstalled = hostInstalled = qtInstalled = false;
}

QLocale HostTranslation::LocaleFor(const QString& language) {
    return language.isEmpty() ? QLocale::system() : QLocale(language);
}

QString HostTranslation::Install(const QLocale& locale) {
    Remove();
    // The sources say "%n preset(s)"; the English file gives each count its own form, and
    // stands under every other language for a text that language lacks.
    if (english.load(QStringLiteral("refhost_en"), QString::fromLatin1(kTranslations)))
        englishInstalled = QCoreApplication::installTranslator(&english);
    for (QString tag : locale.uiLanguages()) {
        tag.replace(QLatin1Char('-'), QLatin1Char('_'));
        const QString language = tag.section(QLatin1Char('_'), 0, 0);
        // The host's own texts are English: a person who puts English first reads those,
        // whatever else the locale lists after it.
        if (language == QLatin1String("en") || language == QLatin1String("C") || language.isEmpty())
            return QString();
        for (const QString& name : {tag, language}) {
            bool loaded = false;
            for (const QString& folder : folders)
                if ((loaded = host.load(QStringLiteral("refhost_") + name, folder)))
                    break;
            if (!loaded)
                continue;
            hostInstalled = QCoreApplication::installTranslator(&host);
            // Qt's own texts in the same language, when the system has them; without them
            // the standard buttons stay English and the host's texts are German all the same.
            if (qt.load(QLocale(host.language()), QStringLiteral("qtbase"), QStringLiteral("_"),
                        QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
                qtInstalled = QCoreApplication::installTranslator(&qt);
            return host.language();
        }
    }
    return QString();
}

} // namespace refhost
