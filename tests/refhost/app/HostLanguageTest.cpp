// SPDX-License-Identifier: MIT
// The host's own texts in German: the main window's menus, buttons and status line and every
// dialog of the host, each shown once with no translation and once with the German one, and
// the German translation file against the sources.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QDialogButtonBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFileDialog>
#include <QFileInfo>
#include <QLabel>
#include <QLibraryInfo>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QSet>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QTimer>
#include <QTreeWidget>
#include <QXmlStreamReader>

#include <algorithm>
#include <functional>
#include <map>
#include <memory>
#include <ostream>
#include <vector>

#include "refhost/ui/DialogAnswerer.h"
#include "refhost/ui/HostDialogs.h"
#include "refhost/app/HostLanguage.h"
#include "refhost/ui/MainWindow.h"
#include "refhost/library/PresetDatabase.h"
#include "refhost/store/PresetStore.h"
#include "tests/refhost/store/StoreFixture.h"

// Failures show the texts as text.
void PrintTo(const QString& text, std::ostream* out) {
    *out << '"' << text.toStdString() << '"';
}

namespace {

// A text a person sees, and where: the same places are compared across languages.
struct Shown {
    QString where;
    QString text;
};
using Texts = std::vector<Shown>;

// Texts that are the same word in German, and only these: each is checked to stay so.
const QSet<QString> kSameInGerman = {
    QStringLiteral("Pause"),  // the transport button
    QStringLiteral("&Name:"), // the preset dialog's field
    QStringLiteral("Name"),   // the organize dialog's column
    QStringLiteral("OK"),     // Qt's standard button
};

// The letter after a single '&', or a null character.
QChar Mnemonic(const QString& text) {
    for (qsizetype i = 0; i + 1 < text.size(); ++i) {
        if (text[i] != QLatin1Char('&'))
            continue;
        if (text[i + 1] != QLatin1Char('&'))
            return text[i + 1].toLower();
        ++i;
    }
    return QChar();
}

void AddMenu(const QString& path, const QList<QAction*>& actions, Texts& texts) {
    for (QAction* action : actions) {
        if (action->isSeparator())
            continue;
        QMenu* menu = action->menu();
        const QString where =
            path + QLatin1Char('/') + (menu ? menu->objectName() : action->objectName());
        texts.push_back({where, action->text()});
        if (menu)
            AddMenu(where, menu->actions(), texts);
    }
}

// Each menu's items, and the menu bar's, can be picked by a letter of their own.
void ExpectOwnMnemonics(const QString& path, const QList<QAction*>& actions) {
    std::map<QChar, QString> taken;
    for (QAction* action : actions) {
        if (action->isSeparator())
            continue;
        const QChar letter = Mnemonic(action->text());
        EXPECT_FALSE(letter.isNull()) << qPrintable(path) << ": " << qPrintable(action->text());
        const auto [it, fresh] = taken.emplace(letter, action->text());
        EXPECT_TRUE(fresh) << qPrintable(path) << ": " << qPrintable(action->text()) << " and "
                           << qPrintable(it->second) << " share '" << qPrintable(QString(letter))
                           << "'";
        if (QMenu* menu = action->menu())
            ExpectOwnMnemonics(path + QLatin1Char('/') + action->text(), menu->actions());
    }
}

Texts WindowTexts(refhost::MainWindow& window) {
    Texts texts{{QStringLiteral("title"), window.windowTitle()},
                {QStringLiteral("status"), window.statusBar()->currentMessage()},
                {QStringLiteral("clip"), window.titleLabel->text()},
                {QStringLiteral("state"), window.stateLabel->text()}};
    AddMenu(QStringLiteral("menus"), window.menuBar()->actions(), texts);
    for (QPushButton* button : {window.playButton, window.pauseButton, window.stopButton})
        texts.push_back({button->objectName(), button->text()});
    for (int32_t state = 0; state <= 5; ++state)
        texts.push_back(
            {QStringLiteral("state %1").arg(state), refhost::MainWindow::StateName(state)});
    return texts;
}

// What a dialog shows of the host's: its title, labels, buttons, hints and column heads. A
// file dialog is Qt's own but for its title and filters.
Texts DialogTexts(QWidget* dialog) {
    Texts texts{{QStringLiteral("title"), dialog->windowTitle()}};
    if (auto* files = qobject_cast<QFileDialog*>(dialog)) {
        for (const QString& filter : files->nameFilters())
            texts.push_back({QStringLiteral("filter"), filter});
        return texts;
    }
    int n = 0;
    for (QWidget* child : dialog->findChildren<QWidget*>()) {
        // Qt's standard buttons are told apart from the host's own.
        const bool standard = qobject_cast<QDialogButtonBox*>(child->parentWidget()) ||
                              qobject_cast<QMessageBox*>(child->parentWidget());
        const QString where =
            QStringLiteral("%1%2 %3")
                .arg(standard ? "standard " : "", child->metaObject()->className())
                .arg(n++);
        if (auto* label = qobject_cast<QLabel*>(child); label && !label->text().isEmpty())
            texts.push_back({where, label->text()});
        else if (auto* button = qobject_cast<QAbstractButton*>(child);
                 button && !button->text().isEmpty())
            texts.push_back({where, button->text()});
        else if (auto* edit = qobject_cast<QLineEdit*>(child);
                 edit && !edit->placeholderText().isEmpty())
            texts.push_back({where, edit->placeholderText()});
        else if (auto* tree = qobject_cast<QTreeWidget*>(child))
            for (int column = 0; column < tree->columnCount(); ++column)
                texts.push_back({where, tree->headerItem()->text(column)});
    }
    return texts;
}

// Opens a dialog of the host as a person would meet it, reads it and closes it unanswered.
Texts OpenAndRead(const std::function<void()>& open) {
    Texts texts;
    bool read = false;
    QTimer poll;
    poll.setInterval(10);
    QObject::connect(&poll, &QTimer::timeout, [&] {
        QWidget* dialog = QApplication::activeModalWidget();
        if (!dialog || read)
            return;
        read = true;
        texts = DialogTexts(dialog);
        dialog->close();
    });
    poll.start();
    open();
    EXPECT_TRUE(read) << "no dialog came up";
    return texts;
}

// The same places in both languages; in German each text differs from its English one,
// unless it is one of the words that are the same.
void ExpectGerman(const Texts& english, const Texts& german, const char* what) {
    ASSERT_EQ(english.size(), german.size()) << what;
    for (size_t i = 0; i < english.size(); ++i) {
        ASSERT_EQ(english[i].where, german[i].where) << what;
        const QString& text = english[i].text;
        EXPECT_FALSE(text.isEmpty()) << what << " " << qPrintable(english[i].where);
        if (kSameInGerman.contains(text))
            EXPECT_EQ(german[i].text, text) << what << " " << qPrintable(english[i].where);
        else
            EXPECT_NE(german[i].text, text)
                << what << " " << qPrintable(english[i].where) << " is not translated";
    }
}

// A dialog's labels and buttons each have a letter of their own.
void ExpectOwnMnemonics(const Texts& texts, const char* what) {
    std::map<QChar, QString> taken;
    for (const Shown& shown : texts) {
        const QChar letter = Mnemonic(shown.text);
        if (letter.isNull())
            continue;
        const auto [it, fresh] = taken.emplace(letter, shown.text);
        EXPECT_TRUE(fresh) << what << ": " << qPrintable(shown.text) << " and "
                           << qPrintable(it->second) << " share a letter";
    }
}

class HostLanguageTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { refhosttest::EnsureApplication(); }
    void TearDown() override { translation.reset(); }

    void German() {
        translation = std::make_unique<refhost::HostTranslation>();
        ASSERT_EQ(translation->Install(QLocale(QStringLiteral("de"))), QStringLiteral("de"));
    }

    std::unique_ptr<refhost::HostTranslation> translation;
};

TEST_F(HostLanguageTest, TheMainWindowSpeaksGermanWithTheGermanTranslation) {
    Texts english;
    {
        refhost::MainWindow window;
        english = WindowTexts(window);
    }
    German();
    refhost::MainWindow window;
    const Texts german = WindowTexts(window);
    ExpectGerman(english, german, "main window");
    // File, Edit, View, Play and Tools.
    EXPECT_EQ(window.menuBar()->actions().size(), 5);
    ExpectOwnMnemonics(QStringLiteral("menu bar"), window.menuBar()->actions());
    // The menus keep their names, which scripts and the module's items go by.
    EXPECT_EQ(window.toolsMenu->objectName(), QStringLiteral("toolsMenu"));
    EXPECT_EQ(window.Submenus().at(3), window.toolsMenu);
}

TEST_F(HostLanguageTest, EveryDialogOfTheHostSpeaksGermanWithTheGermanTranslation) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    refhost::PresetDatabase database;
    ASSERT_TRUE(database.Open(dir.filePath("library.sqlite").toStdString(), true))
        << database.LastError();
    refhost::HostDialogs dialogs;
    refhost::PresetStore store(database, dialogs);
    QString text;
    QString other;
    refhost::PresetFields fields;
    refhost::PlaylistFormat format = refhost::PlaylistFormat::M3u8;
    const std::vector<std::pair<const char*, std::function<void()>>> opens = {
        {"new folder", [&] { dialogs.AskNewFolder(nullptr, text); }},
        {"rename folder", [&] { dialogs.AskRenameFolder(nullptr, QStringLiteral("Radio"), text); }},
        {"add preset", [&] { dialogs.AskPreset(nullptr, true, fields, {}); }},
        {"edit preset", [&] { dialogs.AskPreset(nullptr, false, fields, {}); }},
        {"open location", [&] { dialogs.AskOpenLocation(nullptr, text, other); }},
        {"confirm delete", [&] { dialogs.ConfirmDelete(nullptr, QString()); }},
        {"error", [&] { dialogs.ShowError(nullptr, QString()); }},
        {"notice", [&] { dialogs.ShowNotice(nullptr, QString()); }},
        {"organize", [&] { dialogs.Organize(nullptr, store); }},
        {"export", [&] { dialogs.AskExportFile(nullptr, QStringLiteral("x"), text, format); }},
        {"import", [&] { dialogs.AskImportFile(nullptr, text); }},
        {"import folder", [&] { dialogs.AskImportFolder(nullptr, text, {}); }},
        {"duplicates", [&] { dialogs.AskDuplicates(nullptr, QString(), {}, 1); }},
        {"saved place", [&] { dialogs.AskSavedPlace(nullptr, QString(), QString()); }},
        {"scan", [&] { bool deep = true; dialogs.AskScanDirectory(nullptr, QString(), text, deep); }},
    };
    std::vector<Texts> english;
    for (const auto& [what, open] : opens)
        english.push_back(OpenAndRead(open));
    German();
    // Qt's own buttons (Yes, No, Cancel, Close) follow when the system has Qt's German texts.
    const bool qtGerman = QFile::exists(QLibraryInfo::path(QLibraryInfo::TranslationsPath) +
                                        QStringLiteral("/qtbase_de.qm"));
    for (size_t i = 0; i < opens.size(); ++i) {
        const char* what = opens[i].first;
        const Texts german = OpenAndRead(opens[i].second);
        Texts hostOnly = english[i], germanHostOnly = german;
        if (!qtGerman) {
            const auto isQt = [](const Shown& s) { return s.where.startsWith("standard "); };
            hostOnly.erase(std::remove_if(hostOnly.begin(), hostOnly.end(), isQt), hostOnly.end());
            germanHostOnly.erase(std::remove_if(germanHostOnly.begin(), germanHostOnly.end(), isQt),
                                 germanHostOnly.end());
        }
        ExpectGerman(hostOnly, germanHostOnly, what);
        ExpectOwnMnemonics(german, what);
    }
}

// The question's buttons follow its count, as its text does.
TEST_F(HostLanguageTest, TheDuplicatesButtonsFollowTheCount) {
    refhost::HostDialogs dialogs;
    const auto skipText = [&](int total) {
        for (const Shown& shown : OpenAndRead([&] { dialogs.AskDuplicates(nullptr, "Jazz", {"a"}, total); }))
            if (shown.text.contains(QStringLiteral("Skip")))
                return shown.text;
        return QString();
    };
    EXPECT_EQ(skipText(1), QStringLiteral("&Skip It"));
    EXPECT_EQ(skipText(3), QStringLiteral("&Skip Them"));
}

// What the store and its library say goes through the same translation: whole sentences,
// a plural that follows the number, and a refused file's reason inside its frame.
TEST_F(HostLanguageTest, TheStoreAndTheLibrarySpeakGermanWithTheGermanTranslation) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    German();
    refhost::PresetDatabase closed;
    EXPECT_FALSE(closed.Begin());
    EXPECT_EQ(QString::fromStdString(closed.LastError()),
              QStringLiteral("Die Bibliothek ist nicht geöffnet."));
    const QString notALibrary = dir.filePath("notes.txt");
    {
        QFile file(notALibrary);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(QByteArray(2048, 'x'));
    }
    refhost::PresetDatabase refused;
    EXPECT_FALSE(refused.Open(notALibrary.toStdString(), true));
    EXPECT_EQ(QString::fromStdString(refused.LastError()),
              QStringLiteral("Diese Datei kann nicht als Voreinstellungsbibliothek verwendet werden: "
                             "sie ist keine SQLite-Datenbank. Sie wurde nicht verändert."));

    refhost::PresetDatabase database;
    ASSERT_TRUE(database.Open(dir.filePath("library.sqlite").toStdString(), true))
        << database.LastError();
    refhost::DialogAnswerer answerer;
    refhost::HostDialogs dialogs(&answerer);
    refhost::PresetStore store(database, dialogs);
    ASSERT_TRUE(store.AddPreset(QStringLiteral("Solo"), QStringLiteral("One"),
                                QStringLiteral("media/one.ogg")));
    EXPECT_FALSE(store.CreateFolder(QString()));
    EXPECT_EQ(store.LastProblem(), QStringLiteral("Ein Ordner braucht einen Namen."));
    // Asked and left unanswered, so nothing goes.
    for (const char* folder : {"Solo", "Podcasts", "Workout"})
        EXPECT_EQ(store.DeleteFolder(nullptr, folder), KQ_OK) << folder;
    QStringList questions;
    for (const QMap<QString, QString>& shown : answerer.Shown())
        questions << shown.value(QStringLiteral("message"));
    EXPECT_EQ(questions, (QStringList{
                             QStringLiteral("Den Ordner „Solo“ und seine 1 Voreinstellung löschen?"),
                             QStringLiteral("Den Ordner „Podcasts“ und seine 2 Voreinstellungen löschen?"),
                             QStringLiteral("Den Ordner „Workout“ löschen?")}));
    EXPECT_EQ(store.FolderNames().size(), 5);
}

TEST_F(HostLanguageTest, TheLocaleChoosesTheLanguageAndEnglishKeepsTheHostsOwnTexts) {
    const struct {
        const char* locale;
        const char* found;
    } cases[] = {
        {"de", "de"},  {"de_DE", "de"}, {"de_AT", "de"}, {"de_CH", "de"},
        {"fr_FR", "fr"}, {"fr_CA", "fr"}, {"en_US", ""}, {"en_GB", ""}, {"it_IT", ""}, {"C", ""},
    };
    for (const auto& c : cases) {
        refhost::HostTranslation chosen;
        EXPECT_EQ(chosen.Install(QLocale(QString::fromLatin1(c.locale))),
                  QString::fromLatin1(c.found))
            << c.locale;
        EXPECT_EQ(refhost::MainWindow::tr("&File") != QStringLiteral("&File"), *c.found != 0)
            << c.locale;
    }
    // Gone with the translation: the host speaks English again.
    EXPECT_EQ(refhost::MainWindow::tr("&File"), QStringLiteral("&File"));
    // A later choice replaces an earlier one.
    refhost::HostTranslation chosen;
    chosen.Install(QLocale(QStringLiteral("de_DE")));
    chosen.Install(QLocale(QStringLiteral("en_US")));
    EXPECT_EQ(refhost::MainWindow::tr("&File"), QStringLiteral("&File"));
}

// A partial translation shows what it has and the host's English text for the rest.
TEST_F(HostLanguageTest, TheFrenchStarterShowsItsTextsAndEnglishForTheRest) {
    refhost::HostTranslation french;
    ASSERT_EQ(french.Install(QLocale(QStringLiteral("fr_FR"))), QStringLiteral("fr"));
    EXPECT_EQ(refhost::MainWindow::tr("&File"), QStringLiteral("&Fichier"));
    EXPECT_EQ(refhost::MainWindow::tr("&Play", "menu"), QStringLiteral("&Lecture"));
    EXPECT_EQ(refhost::MainWindow::tr("&Play", "command"), QStringLiteral("&Lire"));
    EXPECT_EQ(refhost::PresetStore::tr("A folder needs a name."),
              QStringLiteral("A folder needs a name."))
        << "not translated yet: the English text stands";
}

// Writes a .ts file of one language with the given translations and compiles it with
// lrelease into `folder`, as a translator who drops a language into an installed host does.
bool DropLanguage(const QString& folder, const QString& language,
                  const std::vector<std::pair<QString, QString>>& mainWindowTexts) {
    const QString ts = folder + QStringLiteral("/refhost_") + language + QStringLiteral(".ts");
    QFile file(ts);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    QString xml = QStringLiteral("<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<!DOCTYPE TS>\n"
                                 "<TS version=\"2.1\" language=\"%1\">\n<context>\n"
                                 "<name>MainWindow</name>\n")
                      .arg(language);
    for (const auto& [source, translation] : mainWindowTexts)
        xml += QStringLiteral("<message><source>%1</source><translation>%2</translation></message>\n")
                   .arg(source.toHtmlEscaped(), translation.toHtmlEscaped());
    xml += QStringLiteral("</context>\n</TS>\n");
    file.write(xml.toUtf8());
    file.close();
    QProcess lrelease;
    lrelease.start(QStringLiteral(PB_LRELEASE),
                   {ts, QStringLiteral("-qm"),
                    folder + QStringLiteral("/refhost_") + language + QStringLiteral(".qm")});
    return lrelease.waitForFinished(60000) && lrelease.exitCode() == 0;
}

// The folders are searched in order: a language the host was not built with is found in the
// share folder, and a file there comes before the one built in.
TEST_F(HostLanguageTest, ALanguageDroppedIntoTheShareFolderIsFoundFirst) {
    QTemporaryDir share;
    ASSERT_TRUE(share.isValid());
    ASSERT_TRUE(DropLanguage(share.path(), QStringLiteral("nl"),
                             {{QStringLiteral("&File"), QStringLiteral("&Bestand")}}));
    ASSERT_TRUE(DropLanguage(share.path(), QStringLiteral("de"),
                             {{QStringLiteral("&File"), QStringLiteral("&Datei (neu)")}}));
    const QStringList folders{share.path(), QStringLiteral(":/refhost/translations")};
    {
        refhost::HostTranslation dutch(folders);
        EXPECT_EQ(dutch.Install(QLocale(QStringLiteral("nl_NL"))), QStringLiteral("nl"));
        EXPECT_EQ(refhost::MainWindow::tr("&File"), QStringLiteral("&Bestand"));
        EXPECT_EQ(refhost::MainWindow::tr("&Quit"), QStringLiteral("&Quit"));
    }
    {
        refhost::HostTranslation german(folders);
        EXPECT_EQ(german.Install(QLocale(QStringLiteral("de"))), QStringLiteral("de"));
        EXPECT_EQ(refhost::MainWindow::tr("&File"), QStringLiteral("&Datei (neu)"));
    }
    {
        refhost::HostTranslation builtIn({QStringLiteral(":/refhost/translations")});
        EXPECT_EQ(builtIn.Install(QLocale(QStringLiteral("nl_NL"))), QString());
    }
    // By default the host looks in the share folder of its install, found from its own
    // directory, before its built-in translations.
    const QStringList defaults = refhost::HostTranslation::DefaultFolders();
    ASSERT_EQ(defaults.size(), 2);
    EXPECT_TRUE(defaults.first().endsWith(QStringLiteral("/share/presetsbar/refhost/translations")))
        << qPrintable(defaults.first());
    EXPECT_TRUE(QDir(QCoreApplication::applicationDirPath())
                    .relativeFilePath(defaults.first())
                    .startsWith(QStringLiteral("../../")))
        << qPrintable(defaults.first()) << " is not the share folder beside the host's directory";
    EXPECT_EQ(defaults.last(), QStringLiteral(":/refhost/translations"));
}

// lupdate as the translators' steps run it reads every source without a warning: a warning
// means a text it could not place in its context.
TEST(HostTranslationFile, LupdateReadsTheSourcesWithoutAWarning) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    for (const QFileInfo& ts : QDir(QStringLiteral(PB_REFHOST_TRANSLATIONS))
                                   .entryInfoList({QStringLiteral("refhost_*.ts")}, QDir::Files)) {
        const QString copy = dir.filePath(ts.fileName());
        ASSERT_TRUE(QFile::copy(ts.filePath(), copy));
        QFile::setPermissions(copy, QFile::ReadOwner | QFile::WriteOwner);
        // English holds only the forms of counted texts, as the build makes it.
        QStringList options{QStringLiteral("-locations"), QStringLiteral("none"),
                            QStringLiteral("-no-obsolete")};
        if (ts.fileName() == QStringLiteral("refhost_en.ts"))
            options << QStringLiteral("-pluralonly") << QStringLiteral("-source-language")
                    << QStringLiteral("en");
        QProcess lupdate;
        lupdate.setProcessChannelMode(QProcess::MergedChannels);
        lupdate.start(QStringLiteral(PB_LUPDATE),
                      options + QStringList{QStringLiteral("-I"), QStringLiteral(PB_SOURCE_ROOT),
                                            QStringLiteral(PB_REFHOST_SOURCES),
                                            QStringLiteral("-ts"), copy});
        ASSERT_TRUE(lupdate.waitForFinished(60000));
        const QString said = QString::fromLocal8Bit(lupdate.readAll());
        ASSERT_EQ(lupdate.exitCode(), 0) << qPrintable(said);
        for (const QString& line : said.split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
            const QString text = line.trimmed();
            EXPECT_TRUE(text.startsWith(QStringLiteral("Scanning ")) ||
                        text.startsWith(QStringLiteral("Updating ")) ||
                        text.startsWith(QStringLiteral("Found ")) ||
                        text.startsWith(QStringLiteral("Same-text heuristic")) ||
                        text.startsWith(QStringLiteral("Stripping non plural forms")))
                << qPrintable(ts.fileName()) << ": " << qPrintable(text);
        }
        QFile before(ts.filePath()), after(copy);
        ASSERT_TRUE(before.open(QIODevice::ReadOnly) && after.open(QIODevice::ReadOnly));
        EXPECT_EQ(before.readAll(), after.readAll())
            << qPrintable(ts.fileName())
            << " is not up to date with the sources: build the target update_translations";
    }
}

// The %-numbers of a text, in order of their numbers.
QStringList Placeholders(const QString& text) {
    QStringList found;
    static const QRegularExpression number(QStringLiteral("%(n|\\d+)"));
    for (const QRegularExpressionMatch& m : number.globalMatch(text))
        found << m.captured();
    found.sort();
    return found;
}

// A copy of the translation file in `dir`, brought up to date with the host's sources by
// lupdate (with `options` besides the project's own); what lupdate said goes to `said`.
void UpdatedCopy(const QTemporaryDir& dir, const QString& file, const QStringList& options,
                 QString* copy, QString* said) {
    ASSERT_TRUE(dir.isValid());
    *copy = dir.filePath(QFileInfo(file).fileName());
    ASSERT_TRUE(QFile::copy(file, *copy));
    QFile::setPermissions(*copy, QFile::ReadOwner | QFile::WriteOwner);
    QProcess lupdate;
    lupdate.setProcessChannelMode(QProcess::MergedChannels);
    lupdate.start(QStringLiteral(PB_LUPDATE),
                  QStringList{QStringLiteral("-locations"), QStringLiteral("none")} + options +
                      QStringList{QStringLiteral("-I"), QStringLiteral(PB_SOURCE_ROOT),
                                  QStringLiteral(PB_REFHOST_SOURCES), QStringLiteral("-ts"),
                                  *copy});
    ASSERT_TRUE(lupdate.waitForFinished(60000));
    *said = QString::fromLocal8Bit(lupdate.readAll());
    ASSERT_EQ(lupdate.exitCode(), 0) << qPrintable(*said);
}

// lupdate over the host's sources, into a copy of the German file: every text of the
// sources is there and translated, and none is there that the sources no longer have.
TEST(HostTranslationFile, TheGermanFileHasEveryTextOfTheSourcesTranslatedAndNoOther) {
    QTemporaryDir dir;
    QString copy, said;
    UpdatedCopy(dir, QStringLiteral(PB_REFHOST_TS), {}, &copy, &said);
    if (HasFatalFailure())
        return;

    struct Message {
        QString source;
        QString type;
        QStringList forms; // the translation, or each of its plural forms
    };
    std::vector<Message> messages;
    QString language;
    QFile file(copy);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    QXmlStreamReader xml(&file);
    while (!xml.atEnd()) {
        if (xml.readNext() != QXmlStreamReader::StartElement)
            continue;
        if (xml.name() == QLatin1String("TS")) {
            language = xml.attributes().value(QLatin1String("language")).toString();
        } else if (xml.name() == QLatin1String("message")) {
            messages.emplace_back();
        } else if (xml.name() == QLatin1String("source") && !messages.empty()) {
            messages.back().source = xml.readElementText();
        } else if (xml.name() == QLatin1String("translation") && !messages.empty()) {
            Message& message = messages.back();
            message.type = xml.attributes().value(QLatin1String("type")).toString();
            // A plain translation is text; a plural one holds a form for each kind of number.
            QString text;
            while (!xml.atEnd()) {
                xml.readNext();
                if (xml.isCharacters())
                    text += xml.text();
                else if (xml.isStartElement() && xml.name() == QLatin1String("numerusform"))
                    message.forms << xml.readElementText();
                else if (xml.isEndElement() && xml.name() == QLatin1String("translation"))
                    break;
            }
            if (message.forms.isEmpty())
                message.forms << text;
        }
    }
    ASSERT_FALSE(xml.hasError()) << qPrintable(xml.errorString());
    EXPECT_EQ(language, QStringLiteral("de"));
    EXPECT_GT(messages.size(), 40u) << qPrintable(said);
    for (const Message& message : messages) {
        EXPECT_TRUE(message.type.isEmpty())
            << qPrintable(message.source) << " is " << qPrintable(message.type);
        ASSERT_FALSE(message.forms.isEmpty()) << qPrintable(message.source);
        for (const QString& form : message.forms) {
            EXPECT_FALSE(form.isEmpty()) << qPrintable(message.source);
            EXPECT_EQ(Placeholders(form), Placeholders(message.source))
                << qPrintable(message.source);
            // A text with a letter to pick it by keeps one in German.
            EXPECT_EQ(Mnemonic(form).isNull(), Mnemonic(message.source).isNull())
                << qPrintable(form);
        }
    }
}

// Counts come out in the number's own form, in English as in German: the sources say
// "%n preset(s)" and leave the form to the language.
TEST(HostTranslationPlurals, OnePresetAndTwelvePresetsInEnglishAndGerman) {
    refhosttest::EnsureApplication();
    struct Case {
        const char* language;
        const char* context;
        const char* source;
        int count;
        const char* shown;
    } cases[] = {
        {"en_US", "PresetStore", "%n preset(s) imported into \"%1\".", 1,
         "1 preset imported into \"Jazz\"."},
        {"en_US", "PresetStore", "%n preset(s) imported into \"%1\".", 12,
         "12 presets imported into \"Jazz\"."},
        {"en_US", "PresetStore", "Delete the folder \"%1\" and its %n preset(s)?", 1,
         "Delete the folder \"Jazz\" and its 1 preset?"},
        {"en_US", "Playlist", "%n entry(s) without a location left out.", 12,
         "12 entries without a location left out."},
        {"de", "PresetStore", "%n preset(s) imported into \"%1\".", 1,
         "1 Voreinstellung nach \u201EJazz\u201C importiert."},
        {"de", "PresetStore", "%n preset(s) imported into \"%1\".", 12,
         "12 Voreinstellungen nach \u201EJazz\u201C importiert."},
        {"de", "Playlist", "The %n entry(s) before it were read.", 1,
         "Der 1 Eintrag davor wurde gelesen."},
    };
    for (const Case& c : cases) {
        refhost::HostTranslation chosen;
        chosen.Install(QLocale(QString::fromLatin1(c.language)));
        QString shown = QCoreApplication::translate(c.context, c.source, nullptr, c.count);
        if (shown.contains(QStringLiteral("%1")))
            shown = shown.arg(QStringLiteral("Jazz"));
        EXPECT_EQ(shown.toStdString(), c.shown) << c.language << ": " << c.source;
    }
}

// lupdate over the host's sources, into a copy of the English file: every counted text of
// the sources has its English forms, and no form keeps the sources' "(s)".
TEST(HostTranslationFile, TheEnglishFileGivesEveryCountedTextItsForms) {
    QTemporaryDir dir;
    QString copy, said;
    UpdatedCopy(dir, QStringLiteral(PB_REFHOST_EN_TS), {QStringLiteral("-pluralonly")}, &copy,
                &said);
    if (HasFatalFailure())
        return;
    QFile file(copy);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    QXmlStreamReader xml(&file);
    int counted = 0;
    QString source;
    QStringList forms;
    bool finished = true;
    auto check = [&]() {
        if (source.isEmpty())
            return;
        ++counted;
        EXPECT_TRUE(finished) << qPrintable(source);
        ASSERT_EQ(forms.size(), 2) << qPrintable(source);
        for (const QString& form : forms) {
            EXPECT_FALSE(form.contains(QStringLiteral("(s)"))) << qPrintable(form);
            EXPECT_EQ(Placeholders(form), Placeholders(source)) << qPrintable(source);
        }
    };
    while (!xml.atEnd()) {
        if (xml.readNext() != QXmlStreamReader::StartElement)
            continue;
        if (xml.name() == QLatin1String("message")) {
            check();
            source.clear();
            forms.clear();
            finished = xml.attributes().value(QLatin1String("numerus")) == QLatin1String("yes");
        } else if (xml.name() == QLatin1String("source")) {
            source = xml.readElementText();
        } else if (xml.name() == QLatin1String("translation")) {
            finished = finished && xml.attributes().value(QLatin1String("type")).isEmpty();
        } else if (xml.name() == QLatin1String("numerusform")) {
            forms << xml.readElementText();
        }
    }
    check();
    ASSERT_FALSE(xml.hasError()) << qPrintable(xml.errorString());
    EXPECT_GT(counted, 10) << qPrintable(said);
}

} // namespace
