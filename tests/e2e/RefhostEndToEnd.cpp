// SPDX-License-Identifier: MIT
// The real host with the real module: a scripted session that floats and docks the bar,
// hides it and shows it again from the main menu, adds a preset through the bar's menu and
// the store's dialog, plays it, exports it from the list's context menu, and leaves a
// screenshot. The host exits 0 only when every action worked and the module gave back every
// reference and registration it took.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QProcess>
#include <QProcessEnvironment>
#include <QSettings>
#include <QTemporaryDir>
#include <QStandardPaths>

#include <sqlite3.h>

#include <algorithm>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "refhost/library/PresetDatabase.h"

namespace {

struct HostRun {
    int exitCode;
    std::string output;
};

// Runs the host with the arguments, in the environment with the changes given
// ("NAME=value", or "NAME" alone to take it out), and waits for it to end.
HostRun RunHostWith(const QStringList& arguments, const QStringList& environment = {}) {
    QProcessEnvironment variables = QProcessEnvironment::systemEnvironment();
    for (const QString& change : environment) {
        const qsizetype equals = change.indexOf(QLatin1Char('='));
        if (equals < 0)
            variables.remove(change);
        else
            variables.insert(change.left(equals), change.mid(equals + 1));
    }
    QProcess host;
    host.setProgram(QStringLiteral(REFHOST_PATH));
    host.setArguments(arguments);
    host.setProcessEnvironment(variables);
    host.setProcessChannelMode(QProcess::MergedChannels);
    host.start();
    if (!host.waitForStarted(10000) || !host.waitForFinished(60000))
        return {-1, "the host did not run to its end"};
    return {host.exitStatus() == QProcess::NormalExit ? host.exitCode() : -1,
            host.readAll().toStdString()};
}

// Runs the host over the data directory with the script, and waits for it to end.
HostRun RunHost(const QString& data, const QStringList& script, const QStringList& more = {}) {
    QStringList arguments{"--data", data, "--quit"};
    for (const QString& action : script)
        arguments << "--script" << action;
    // The sessions read the host's English messages, whatever the machine's language.
    return RunHostWith(arguments + more,
                       {"LANGUAGE", "LC_ALL", "LC_MESSAGES", "LANG=C.UTF-8", "KQ_LANGUAGE"});
}

TEST(RefhostEndToEnd, AScriptedSessionEndsCleanlyAndLeavesAScreenshot) {
    QTemporaryDir work;
    ASSERT_TRUE(work.isValid());
    const QString data = work.filePath("data");
    const QString shot = work.filePath("refhost.png");

    QProcess host;
    host.setProgram(QStringLiteral(REFHOST_PATH));
    host.setArguments({"--data", data,
                       // floated, then docked by moving the frame onto the panel area
                       "--script", "float", "--script", "moveframe area",
                       // hidden, then shown again from the item the module put in Tools
                       "--script", "hide", "--script", "tools 0",
                       "--script", "folder Radio",
                       "--script", "open Harbour Lights|http://example.org/harbour",
                       "--script", "wait 700",
                       "--script", "choose 2001",
                       "--script", "answer addPreset name=Harbour Lights Live|folder=Radio",
                       "--script", "click",
                       "--script", "select 3",
                       "--script", "activate",
                       "--script", "choose 2006",
                       "--script", "answer exportFile file=" + work.filePath("one.m3u"),
                       "--script", "rightclick 3",
                       "--script", "wait 800",
                       "--screenshot", shot});
    host.setProcessChannelMode(QProcess::MergedChannels);
    host.start();
    ASSERT_TRUE(host.waitForStarted(10000));
    ASSERT_TRUE(host.waitForFinished(60000)) << "the host did not finish";
    const std::string output = host.readAll().toStdString();
    ASSERT_EQ(host.exitStatus(), QProcess::NormalExit) << output;
    EXPECT_EQ(host.exitCode(), 0) << output;

    QImage image(shot);
    ASSERT_FALSE(image.isNull()) << "no readable PNG at " << shot.toStdString();
    EXPECT_GE(image.width(), 315);
    EXPECT_GE(image.height(), 200);

    refhost::PresetDatabase library;
    ASSERT_TRUE(library.Open(QDir(data).filePath("presets.sqlite").toStdString(), false));
    bool added = false;
    for (const refhost::PresetRow& row : library.Presets())
        added |= row.name == "Harbour Lights Live" && row.folderName == "Radio" &&
                 row.location == "http://example.org/harbour";
    EXPECT_TRUE(added) << "the preset added through the bar is not in the library";

    QFile playlist(work.filePath("one.m3u"));
    ASSERT_TRUE(playlist.open(QIODevice::ReadOnly)) << "the preset was not exported";
    EXPECT_EQ(playlist.readAll().toStdString(),
              "#EXTM3U\n#EXTINF:-1,Harbour Lights Live\nhttp://example.org/harbour\n");

    QSettings preferences(QDir(data).filePath("preferences.ini"), QSettings::IniFormat);
    EXPECT_EQ(preferences.value("preferences/70").toString().toStdString(), "Radio");
}

// The organize dialog reorders folders and presets, moves a preset to another folder and
// back from its search, deletes a folder and takes the delete back, and the bar lists each
// result; the library keeps the last order.
TEST(RefhostEndToEnd, TheOrganizerReordersMovesAndUndoesAndTheBarFollows) {
    QTemporaryDir work;
    ASSERT_TRUE(work.isValid());
    const QString data = work.filePath("data");
    const QString sax = "Saxophone Sessions, Volume Two (Remastered Anniversary Edition)";
    const QString organize = "choose 2000";
    const HostRun run = RunHost(data, {
        // A folder up by its button.
        "answer organize folder=Workout|action=moveUp", organize, "click",
        "expect folders Jazz|Radio|Workout|Podcasts",
        // A preset up by Alt+Up.
        "folder Jazz",
        "answer organize folder=Jazz|preset=Cool Jazz Classics|key=Alt+Up", organize, "click",
        "expect presets Late Night Standards|Cool Jazz Classics|Blue Hour Trio - Live|" + sax,
        // A preset to another folder.
        "answer organize folder=Jazz|preset=Late Night Standards|moveTarget=Podcasts|action=moveTo",
        organize, "click",
        "expect presets Cool Jazz Classics|Blue Hour Trio - Live|" + sax,
        "folder Podcasts",
        "expect presets The Science Hour #112|Kitchen Stories|Late Night Standards",
        // Found by the search and moved back to the end of its folder.
        "answer organize search=late NIGHT|found=|moveTarget=Jazz|action=moveTo", organize, "click",
        "expect presets The Science Hour #112|Kitchen Stories",
        "folder Jazz",
        "expect presets Cool Jazz Classics|Blue Hour Trio - Live|" + sax + "|Late Night Standards",
        // A folder's delete, asked, and taken back; a move taken back by Ctrl+Z.
        "answer organize folder=Radio|action=delete", "answer confirmDelete",
        "answer organize action=undo",
        "answer organize folder=Jazz|preset=Late Night Standards|key=Alt+Up",
        "answer organize key=Ctrl+Z", organize, "click",
        "expect folders Jazz|Radio|Workout|Podcasts",
        "expect presets Cool Jazz Classics|Blue Hour Trio - Live|" + sax + "|Late Night Standards",
        "folder Radio",
        "expect presets City Talk FM|Classical Morning|World Service Relay",
    });
    EXPECT_EQ(run.exitCode, 0) << run.output;

    refhost::PresetDatabase library;
    ASSERT_TRUE(library.Open(QDir(data).filePath("presets.sqlite").toStdString(), false));
    std::string order;
    for (const refhost::FolderRow& folder : library.Folders())
        order += folder.name + ";";
    EXPECT_EQ(order, "Jazz;Radio;Workout;Podcasts;");
    std::string jazz;
    for (const refhost::PresetRow& row : library.Presets())
        if (row.folderName == "Jazz")
            jazz += row.name + ";";
    EXPECT_EQ(jazz, "Cool Jazz Classics;Blue Hour Trio - Live;" + sax.toStdString() + ";Late Night Standards;");
}

// Folder names past the bar's 128-byte buffer: the bar gets a shortened name for the longer
// folder, and exporting the folder picked in the bar exports that folder, not its namesake.
TEST(RefhostEndToEnd, TheBarExportsTheFolderItShowsWhateverItsNameWasInTheLibrary) {
    QTemporaryDir work;
    ASSERT_TRUE(work.isValid());
    const QString data = work.filePath("data");
    ASSERT_TRUE(QDir().mkpath(data));
    const std::string p127(127, 'P');
    {
        refhost::PresetDatabase library;
        ASSERT_TRUE(library.Open(QDir(data).filePath("presets.sqlite").toStdString(), true));
        for (const auto& [folder, preset] : {std::pair{p127, "First"}, {p127 + "QQQ", "Second"}}) {
            std::optional<int64_t> id = library.EnsureFolder(folder);
            ASSERT_TRUE(id && library.AddPreset(*id, preset, "media/x.ogg"));
        }
    }
    const QString playlist = work.filePath("second.m3u");
    const HostRun run = RunHost(data, {"folder " + QString(123, 'P') + " (2)", "choose 2011",
                                   "answer exportFile file=" + playlist, "click"});
    EXPECT_EQ(run.exitCode, 0) << run.output;
    EXPECT_NE(run.output.find("shortened"), std::string::npos) << "the user is told of the rename";
    QFile written(playlist);
    ASSERT_TRUE(written.open(QIODevice::ReadOnly)) << run.output;
    const std::string text = written.readAll().toStdString();
    EXPECT_NE(text.find("Second"), std::string::npos) << text;
    EXPECT_EQ(text.find("First"), std::string::npos) << text;
}

// A playlist imported through the File menu into a new folder: the bar offers the folder,
// lists the entries in the playlist's order, and its exports write them back.
TEST(RefhostEndToEnd, APlaylistImportedFromTheFileMenuIsListedInTheBar) {
    QTemporaryDir work;
    ASSERT_TRUE(work.isValid());
    const QString data = work.filePath("data");
    const QString source = work.filePath("road trip.pls");
    {
        QFile file(source);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("[playlist]\nFile1=http://example.org/one\nTitle1=First Stop\n"
                   "File2=http://example.org/two\nTitle2=Second Stop\n"
                   "File3=http://example.org/three\nTitle3=Third Stop\nNumberOfEntries=3\n");
    }
    const QString folder = work.filePath("folder");
    const QString preset = work.filePath("preset");
    const HostRun run =
        RunHost(data, {"answer importFile file=" + source, "answer importFolder folder=Road Trip",
                       "menu importPlaylist", "folder Road Trip", "choose 2011",
                       "answer exportFile file=" + folder + "|type=xspf", "click", "choose 2006",
                       "answer exportFile file=" + preset, "rightclick 1"});
    EXPECT_EQ(run.exitCode, 0) << run.output;

    refhost::PresetDatabase library;
    ASSERT_TRUE(library.Open(QDir(data).filePath("presets.sqlite").toStdString(), false));
    std::vector<std::string> names;
    for (const refhost::PresetRow& row : library.Presets())
        if (row.folderName == "Road Trip")
            names.push_back(row.name);
    EXPECT_EQ(names, (std::vector<std::string>{"First Stop", "Second Stop", "Third Stop"}));

    QFile folderFile(folder + ".xspf");
    ASSERT_TRUE(folderFile.open(QIODevice::ReadOnly)) << run.output;
    const std::string xspf = folderFile.readAll().toStdString();
    const size_t first = xspf.find("First Stop"), third = xspf.find("Third Stop");
    EXPECT_TRUE(first != std::string::npos && third != std::string::npos && first < third) << xspf;
    QFile presetFile(preset + ".m3u8");
    ASSERT_TRUE(presetFile.open(QIODevice::ReadOnly)) << run.output;
    EXPECT_EQ(presetFile.readAll().toStdString(),
              "#EXTM3U\n#EXTINF:-1,Second Stop\nhttp://example.org/two\n");
}

// The host's one history: an import from the File menu is taken back from the Edit menu,
// folder and all, and made again, the bar following each step; the library keeps the last.
TEST(RefhostEndToEnd, AnImportIsUndoneAndRedoneFromTheEditMenu) {
    QTemporaryDir work;
    ASSERT_TRUE(work.isValid());
    const QString data = work.filePath("data");
    const QString source = work.filePath("road trip.m3u");
    {
        QFile file(source);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("#EXTM3U\n#EXTINF:-1,First Stop\nhttp://example.org/one\n"
                   "#EXTINF:-1,Second Stop\nhttp://example.org/two\n");
    }
    const HostRun run = RunHost(
        data, {"answer importFile file=" + source, "answer importFolder folder=Road Trip",
               "menu importPlaylist", "expect folders Jazz|Radio|Podcasts|Workout|Road Trip",
               "menu undo", "expect folders Jazz|Radio|Podcasts|Workout",
               "menu redo", "expect folders Jazz|Radio|Podcasts|Workout|Road Trip",
               "folder Road Trip", "expect presets First Stop|Second Stop",
               "menu undo", "menu redo", "menu undo"});
    EXPECT_EQ(run.exitCode, 0) << run.output;

    refhost::PresetDatabase library;
    ASSERT_TRUE(library.Open(QDir(data).filePath("presets.sqlite").toStdString(), false));
    for (const refhost::PresetRow& row : library.Presets())
        EXPECT_NE(row.folderName, "Road Trip") << row.name;
}

// The bar's own changes are on the same history: a preset added from its menu, the edit
// that moves it into a new folder and a new folder from the folder list's menu are each
// taken back from the Edit menu and made again, the bar following each step.
TEST(RefhostEndToEnd, TheBarsAddEditAndNewFolderAreUndoneAndRedoneFromTheEditMenu) {
    QTemporaryDir work;
    ASSERT_TRUE(work.isValid());
    const QString data = work.filePath("data");
    const QString radio = "City Talk FM|Classical Morning|World Service Relay";
    const QString folders = "Jazz|Radio|Podcasts|Workout";
    const HostRun run = RunHost(
        data, {"folder Radio", "choose 2001",
               "answer addPreset name=Harbour|folder=Radio|location=http://example.org/harbour",
               "click", "expect presets " + radio + "|Harbour",
               "menu undo", "expect presets " + radio,
               "menu redo", "expect presets " + radio + "|Harbour",
               "choose 2007", "answer editPreset name=Harbour Lights|folder=Coast", "rightclick 3",
               "expect folders " + folders + "|Coast",
               "menu undo", "expect folders " + folders, "folder Radio",
               "expect presets " + radio + "|Harbour",
               "menu redo", "expect folders " + folders + "|Coast",
               "choose 2002", "answer newFolder name=Night Drive", "rightclick folders",
               "expect folders " + folders + "|Coast|Night Drive",
               "menu undo", "expect folders " + folders + "|Coast",
               "menu redo", "expect folders " + folders + "|Coast|Night Drive"});
    EXPECT_EQ(run.exitCode, 0) << run.output;

    refhost::PresetDatabase library;
    ASSERT_TRUE(library.Open(QDir(data).filePath("presets.sqlite").toStdString(), false));
    std::vector<std::string> coast;
    for (const refhost::PresetRow& row : library.Presets())
        if (row.folderName == "Coast")
            coast.push_back(row.name + " @ " + row.location);
    EXPECT_EQ(coast, (std::vector<std::string>{"Harbour Lights @ http://example.org/harbour"}));
    std::vector<std::string> names;
    for (const refhost::FolderRow& folder : library.Folders())
        names.push_back(folder.name);
    EXPECT_EQ(names, (std::vector<std::string>{"Jazz", "Radio", "Podcasts", "Workout", "Coast",
                                               "Night Drive"}));
}

// A long import in a scripted session: stopped by the script's answer at its third step of
// writing it leaves no folder; a script that says nothing of it sees no progress dialog, and
// the import goes in whole.
TEST(RefhostEndToEnd, AScriptStopsALongImportOrLetsItRunWithoutADialog) {
    QTemporaryDir work;
    ASSERT_TRUE(work.isValid());
    const QString data = work.filePath("data");
    const QString source = work.filePath("long.m3u8");
    const int count = 20000;
    {
        QByteArray bytes = "#EXTM3U\n";
        for (int i = 1; i <= count; ++i)
            bytes += "#EXTINF:-1,Entry " + QByteArray::number(i) + "\nhttp://example.org/" +
                     QByteArray::number(i) + "\n";
        QFile file(source);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }
    const auto rows = [&data] {
        refhost::PresetDatabase library;
        EXPECT_TRUE(library.Open(QDir(data).filePath("presets.sqlite").toStdString(), false));
        size_t found = 0;
        for (const refhost::PresetRow& row : library.Presets())
            found += row.folderName == "Long";
        return found;
    };
    const QStringList import{"answer importFile file=" + source, "answer importFolder folder=Long"};
    HostRun run = RunHost(data, import + QStringList{"cancel progress stage=writing|step=3",
                                                     "menu importPlaylist",
                                                     "expect folders Jazz|Radio|Podcasts|Workout"});
    EXPECT_EQ(run.exitCode, 0) << run.output;
    EXPECT_EQ(rows(), 0u);
    run = RunHost(data, import + QStringList{"menu importPlaylist",
                                             "expect folders Jazz|Radio|Podcasts|Workout|Long"});
    EXPECT_EQ(run.exitCode, 0) << run.output;
    EXPECT_EQ(rows(), size_t(count));
}

// Nothing to take back: the Edit menu's commands are disabled, and a script that asks for
// one fails.
TEST(RefhostEndToEnd, UndoWithNothingDoneIsRefused) {
    QTemporaryDir work;
    ASSERT_TRUE(work.isValid());
    EXPECT_NE(RunHost(work.filePath("data"), {"menu undo"}).exitCode, 0);
}

// Nothing open: the Play menu's commands are disabled as their buttons are, so a script
// that asks for one fails.
TEST(RefhostEndToEnd, ThePlayMenuFollowsTheButtonsWithNothingOpen) {
    QTemporaryDir work;
    ASSERT_TRUE(work.isValid());
    for (const char* command : {"menu play", "menu pause", "menu stop"})
        EXPECT_NE(RunHost(work.filePath("data"), {command}).exitCode, 0) << command;
}

// --help lists the script's actions, each with what follows it.
TEST(RefhostEndToEnd, TheHelpListsTheScriptActions) {
    const HostRun run = RunHostWith({"--help"}, {"LANGUAGE", "LC_ALL", "LC_MESSAGES", "LANG=C.UTF-8"});
    EXPECT_EQ(run.exitCode, 0) << run.output;
    for (const char* line : {"Script actions (--script ACTION):", "  folder NAME\n", "  expect folders",
                             "  menu NAME", "  answer DIALOG key=value", "  wait MS\n"})
        EXPECT_NE(run.output.find(line), std::string::npos) << line << "\n" << run.output;
}

// Another program holds the library for writing: the add is refused, the user is told, and a
// script that did not expect that message fails.
TEST(RefhostEndToEnd, AnAddTheLockedLibraryRefusesFailsTheScript) {
    QTemporaryDir work;
    ASSERT_TRUE(work.isValid());
    const QString data = work.filePath("data");
    ASSERT_TRUE(QDir().mkpath(data));
    const std::string path = QDir(data).filePath("presets.sqlite").toStdString();
    {
        refhost::PresetDatabase library;
        ASSERT_TRUE(library.Open(path, true));
    }
    sqlite3* other = nullptr;
    ASSERT_EQ(sqlite3_open(path.c_str(), &other), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(other, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);
    const HostRun run = RunHost(data, {"choose 2001",
                                   "answer addPreset name=Locked Out|folder=Radio|location=http://example.org/l",
                                   "click"});
    sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr);
    sqlite3_close(other);
    EXPECT_NE(run.exitCode, 0) << run.output;
    EXPECT_NE(run.output.find("could not be added"), std::string::npos) << run.output;

    refhost::PresetDatabase library;
    ASSERT_TRUE(library.Open(path, false));
    for (const refhost::PresetRow& row : library.Presets())
        EXPECT_NE(row.name, "Locked Out");
}

// The folder list's menu in the running host: "Edit..." renames the folder it was opened on
// and the fifth item saves the playing clip into it; a menu item that is disabled cannot be
// chosen, which would fail the script.
TEST(RefhostEndToEnd, TheFolderMenuRenamesItsFolderAndSavesTheCurrentPlaceIntoIt) {
    QTemporaryDir work;
    ASSERT_TRUE(work.isValid());
    const QString data = work.filePath("data");
    const HostRun run = RunHost(data, {"folder Radio", "choose 2009",
                                       "answer renameFolder name=Talk Radio", "rightclick folders",
                                       "open Evening News|http://news.example.org/live",
                                       "choose 2008", "answer addPreset", "rightclick folders"});
    EXPECT_EQ(run.exitCode, 0) << run.output;
    refhost::PresetDatabase library;
    ASSERT_TRUE(library.Open(QDir(data).filePath("presets.sqlite").toStdString(), false));
    std::vector<std::string> folders;
    for (const refhost::FolderRow& folder : library.Folders())
        folders.push_back(folder.name);
    EXPECT_NE(std::find(folders.begin(), folders.end(), "Talk Radio"), folders.end()) << run.output;
    EXPECT_EQ(std::find(folders.begin(), folders.end(), "Radio"), folders.end()) << run.output;
    bool saved = false;
    for (const refhost::PresetRow& row : library.Presets())
        saved |= row.name == "Evening News" && row.folderName == "Talk Radio" &&
                 row.location.rfind("http://news.example.org/live", 0) == 0;
    EXPECT_TRUE(saved) << run.output;
    QSettings preferences(QDir(data).filePath("preferences.ini"), QSettings::IniFormat);
    EXPECT_EQ(preferences.value("preferences/70").toString().toStdString(), "Talk Radio");
}

// The command line's help speaks the language --lang names or, without it, the locale's;
// English first among the locale's languages keeps the host's own texts.
TEST(RefhostEndToEnd, TheHelpSpeaksTheLanguageOfLangOrOfTheLocale) {
    const QStringList neutral{"LANGUAGE", "LC_ALL", "LC_MESSAGES", "LANG=C.UTF-8"};
    const struct {
        QStringList arguments;
        QStringList environment;
        bool german;
    } cases[] = {
        {{"--help"}, {}, false},
        {{"--lang", "de", "--help"}, {}, true},
        {{"--lang=de", "--help"}, {}, true},
        // the value of another option is no language, whatever it reads like
        {{"--data", "--lang", "de", "--help"}, {}, false},
        {{"--modules", "x", "--lang", "de", "--help"}, {}, true},
        {{"--help"}, {"LANG=de_DE.UTF-8"}, true},
        {{"--help"}, {"LC_MESSAGES=de_DE.UTF-8"}, true},
        {{"--help"}, {"LC_ALL=de_AT.UTF-8"}, true},
        {{"--lang", "en", "--help"}, {"LANG=de_DE.UTF-8"}, false},
        {{"--help"}, {"LANG=de_DE.UTF-8", "LANGUAGE=en:de"}, false},
        // a language the host has no translation for
        {{"--help"}, {"LANG=it_IT.UTF-8"}, false},
    };
    for (const auto& c : cases) {
        const HostRun run = RunHostWith(c.arguments, neutral + c.environment);
        const std::string what = (c.arguments + c.environment).join(' ').toStdString();
        EXPECT_EQ(run.exitCode, 0) << what << "\n" << run.output;
        // Qt's own words and the host's
        for (const char* german : {"Aufruf:", "Bibliothek und Einstellungen in VERZEICHNIS"})
            EXPECT_EQ(run.output.find(german) != std::string::npos, c.german)
                << what << "\n" << run.output;
        for (const char* english : {"Usage:", "Keep the library and preferences in DIR"})
            EXPECT_EQ(run.output.find(english) != std::string::npos, !c.german)
                << what << "\n" << run.output;
    }
}

// Without a display the texts still come, and anything else ends at once with one line that
// says why, and exit code 1, never with the toolkit's abort. A display named but not there
// is told in one line too.
TEST(RefhostEndToEnd, WithoutADisplayOnlyHelpAndVersionRun) {
    QTemporaryDir work;
    ASSERT_TRUE(work.isValid());
    const QString data = work.filePath("data");
    const QStringList bare{"DISPLAY", "WAYLAND_DISPLAY", "LANGUAGE", "LC_ALL", "LC_MESSAGES",
                           "LANG=C.UTF-8"};
    const struct {
        QStringList arguments;
        QString platform;  // empty: QT_QPA_PLATFORM taken out
        int exitCode;
        const char* said;
    } cases[] = {
        {{"--help"}, "", 0, "Usage:"},
        {{"--help"}, "xcb", 0, "Usage:"},
        {{"--version"}, "", 0, "refhost " REFHOST_VERSION},
        {{"-v"}, "xcb", 0, "refhost " REFHOST_VERSION},
        {{"--data", data, "--version"}, "", 0, "refhost " REFHOST_VERSION},
        {{}, "", 1, "no display"},
        {{"--data", data, "--quit"}, "xcb", 1, "no display"},
        // "-v" is the directory here, not the version
        {{"--data", "-v", "--quit"}, "", 1, "no display"},
        {{"--quit"}, "wayland;xcb", 1, "no display"},
    };
    for (const auto& c : cases) {
        QStringList environment = bare;
        environment << (c.platform.isEmpty() ? QStringLiteral("QT_QPA_PLATFORM")
                                             : QStringLiteral("QT_QPA_PLATFORM=") + c.platform);
        const HostRun run = RunHostWith(c.arguments, environment);
        const std::string what =
            (c.arguments.join(' ') + QStringLiteral(" on '") + c.platform + "'").toStdString();
        EXPECT_EQ(run.exitCode, c.exitCode) << what << "\n" << run.output;
        EXPECT_NE(run.output.find(c.said), std::string::npos) << what << "\n" << run.output;
        if (c.exitCode != 0) {
            EXPECT_EQ(std::count(run.output.begin(), run.output.end(), '\n'), 1)
                << what << "\n" << run.output;
        }
    }
    EXPECT_FALSE(QFileInfo::exists(data)) << "nothing is made without a display";

    // An X display that is named but does not answer.
    const HostRun gone = RunHostWith({"--data", data, "--quit"},
                                     bare + QStringList{"DISPLAY=:93", "QT_QPA_PLATFORM=xcb"});
    EXPECT_EQ(gone.exitCode, 1) << gone.output;
    EXPECT_NE(gone.output.find("the display could not be opened"), std::string::npos)
        << gone.output;
    EXPECT_EQ(std::count(gone.output.begin(), gone.output.end(), '\n'), 1) << gone.output;
}

// A script names commands, dialogs and fields, never texts: the same session runs in German
// as in English, through the Tools menu, the bar's menu and the store's dialog.
TEST(RefhostEndToEnd, AScriptRunsTheSameInGerman) {
    QTemporaryDir work;
    ASSERT_TRUE(work.isValid());
    const QString data = work.filePath("data");
    const HostRun run = RunHost(data,
                                {"float", "moveframe area", "hide", "tools 0", "folder Radio",
                                 "open Hafenlichter|http://example.org/hafen", "wait 700",
                                 "choose 2001",
                                 "answer addPreset name=Hafenlichter live|folder=Radio", "click"},
                                {"--lang", "de"});
    EXPECT_EQ(run.exitCode, 0) << run.output;
    refhost::PresetDatabase library;
    ASSERT_TRUE(library.Open(QDir(data).filePath("presets.sqlite").toStdString(), false));
    bool added = false;
    for (const refhost::PresetRow& row : library.Presets())
        added |= row.name == "Hafenlichter live" && row.folderName == "Radio";
    EXPECT_TRUE(added) << run.output;
}

// The bar floating when the host quits floats again at the next start where it was (quitting
// closes its frame too, which must not count as docking it); on screens shown at twice the
// size, with half the room, the frame comes back onto the smaller desktop.
TEST(RefhostEndToEnd, AFloatingBarFloatsAgainWhereItWasAfterAQuit) {
    QTemporaryDir work;
    ASSERT_TRUE(work.isValid());
    const QString data = work.filePath("data");
    const QString file = QDir(data).filePath("preferences.ini");
    auto savedPosition = [&] {
        QSettings preferences(file, QSettings::IniFormat);
        EXPECT_TRUE(preferences.value("host/barFloats").toBool());
        return QRect(preferences.value("host/floatingPosition").toPoint(),
                     preferences.value("host/floatingSize").toSize());
    };
    HostRun run = RunHost(data, {"float", "moveframe 600 520"});
    ASSERT_EQ(run.exitCode, 0) << run.output;
    EXPECT_EQ(savedPosition().topLeft(), QPoint(600, 520));
    // the frame is there to move only when the bar floats again
    run = RunHost(data, {"moveframe 650 540"});
    ASSERT_EQ(run.exitCode, 0) << run.output;
    const QRect moved = savedPosition();
    EXPECT_EQ(moved.topLeft(), QPoint(650, 540));
    ASSERT_FALSE(moved.isEmpty());

    run = RunHostWith({"--data", data, "--quit", "--script", "wait 200"},
                      {"LANG=C.UTF-8", "QT_SCALE_FACTOR=2"});
    ASSERT_EQ(run.exitCode, 0) << run.output;
    // the test screens (offscreen 800 x 800, virtual 1024 x 768) hold at most 512 x 400 at
    // twice the size
    const QRect back = savedPosition();
    EXPECT_EQ(back.size(), moved.size());
    EXPECT_GE(back.left(), 0);
    EXPECT_GE(back.top(), 0);
    EXPECT_LE(back.right() + 1, 512);
    EXPECT_LE(back.bottom() + 1, 400);
}

// Without --data the library lies among the user's data and the preferences among the
// configuration; preferences an earlier version left beside the library move over once and
// keep their values.
TEST(RefhostEndToEnd, PreferencesLiveInTheConfigurationAndMoveThereOnce) {
    QTemporaryDir work;
    ASSERT_TRUE(work.isValid());
    const QString dataHome = work.filePath("share");
    const QString configHome = work.filePath("config");
    const QString data = dataHome + "/refhost";
    const QString config = configHome + "/refhost";
    ASSERT_TRUE(QDir().mkpath(data));
    {
        QSettings old(data + "/preferences.ini", QSettings::IniFormat);
        old.setValue("preferences/70", "Podcasts");
        old.setValue("host/dockedHeight", 150);
    }
    const QStringList environment{"HOME=" + work.path(), "XDG_DATA_HOME=" + dataHome,
                                  "XDG_CONFIG_HOME=" + configHome, "LANGUAGE", "LC_ALL",
                                  "LC_MESSAGES", "LANG=C.UTF-8", "KQ_LANGUAGE"};
    // The bar shows again the folder it showed last, as the moved file says.
    HostRun run = RunHostWith(
        {"--quit", "--script", "expect presets The Science Hour #112|Kitchen Stories"},
        environment);
    ASSERT_EQ(run.exitCode, 0) << run.output;
    EXPECT_TRUE(QFileInfo::exists(data + "/presets.sqlite")) << run.output;
    EXPECT_FALSE(QFileInfo::exists(data + "/preferences.ini")) << run.output;
    ASSERT_TRUE(QFileInfo::exists(config + "/preferences.ini")) << run.output;
    {
        QSettings moved(config + "/preferences.ini", QSettings::IniFormat);
        EXPECT_EQ(moved.value("preferences/70").toString().toStdString(), "Podcasts");
        EXPECT_EQ(moved.value("host/dockedHeight").toInt(), 150);
    }
    // The next start picks a folder, which lands in the configuration's file.
    run = RunHostWith({"--quit", "--script", "folder Radio"}, environment);
    ASSERT_EQ(run.exitCode, 0) << run.output;
    QSettings now(config + "/preferences.ini", QSettings::IniFormat);
    EXPECT_EQ(now.value("preferences/70").toString().toStdString(), "Radio");
    EXPECT_FALSE(QFileInfo::exists(data + "/preferences.ini"));
}

// The rectangles a "geometry" action reported, by name.
std::map<std::string, QRect> GeometryOf(const std::string& output) {
    std::map<std::string, QRect> rects;
    std::istringstream lines(output);
    std::string line;
    while (std::getline(lines, line)) {
        std::istringstream words(line);
        std::string who, what, name;
        int x = 0, y = 0, w = 0, h = 0;
        if (words >> who >> what >> name >> x >> y >> w >> h && who == "refhost:" &&
            what == "geometry")
            rects[name] = QRect(x, y, w, h);
    }
    return rects;
}

// On a 1280 x 800 screen shown at 1, 1.5 and 2 times the size (1280 x 800, 853 x 533 and
// 640 x 400 device-independent pixels) the host fits the work area, and the bar floated
// for the first time covers none of its controls nor its status line: beside the window
// where there is room, else inside the panel area it left. Its frame is wide enough for
// its title in a title bar, and its controls lie inside it.
TEST(RefhostEndToEnd, OnALaptopScreenAtEveryScaleTheFloatingBarCoversNothing) {
    QTemporaryDir work;
    ASSERT_TRUE(work.isValid());
    const QString config = work.filePath("screen.json");
    {
        QFile file(config);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(R"({"screens": [{"name": "laptop", "x": 0, "y": 0, "width": 1280,
                       "height": 800, "logicalDpi": 96, "logicalBaseDpi": 96, "dpr": 1}]})");
    }
    struct Screen {
        const char* what;
        QString program;  // empty: the host itself
        QStringList prefix;
        QString platform;
    };
    std::vector<Screen> screens{
        {"offscreen", QString(), {}, "offscreen:configfile=" + config}};
    const QString xvfb = QStandardPaths::findExecutable(QStringLiteral("xvfb-run"));
    if (!xvfb.isEmpty())
        screens.push_back({"virtual X server", xvfb,
                           {"-a", "-s", "-screen 0 1280x800x24", QStringLiteral(REFHOST_PATH)},
                           "xcb"});
    int run = 0;
    for (const Screen& screen : screens) {
        for (const char* factor : {"1", "1.5", "2"}) {
            const std::string what = std::string(screen.what) + " at " + factor;
            SCOPED_TRACE(what);
            const QString data = work.filePath(QStringLiteral("data%1").arg(run++));
            QStringList arguments{"--data", data, "--quit", "--script", "float",
                                  "--script", "wait 200", "--script", "geometry"};
            QProcess host;
            QProcessEnvironment variables = QProcessEnvironment::systemEnvironment();
            variables.insert("QT_QPA_PLATFORM", screen.platform);
            variables.insert("QT_SCALE_FACTOR", factor);
            variables.insert("LANG", "C.UTF-8");
            for (const char* name : {"LANGUAGE", "LC_ALL", "LC_MESSAGES", "KQ_LANGUAGE",
                                     "QT_SCREEN_SCALE_FACTORS", "QT_AUTO_SCREEN_SCALE_FACTOR"})
                variables.remove(name);
            host.setProcessEnvironment(variables);
            host.setProcessChannelMode(QProcess::MergedChannels);
            if (screen.program.isEmpty())
                host.start(QStringLiteral(REFHOST_PATH), arguments);
            else
                host.start(screen.program, screen.prefix + arguments);
            ASSERT_TRUE(host.waitForStarted(10000));
            ASSERT_TRUE(host.waitForFinished(60000));
            const std::string output = host.readAll().toStdString();
            ASSERT_EQ(host.exitCode(), 0) << output;
            const auto rects = GeometryOf(output);
            for (const char* name : {"work", "window", "frame", "caption", "panelArea",
                                     "statusBar", "menuBar", "QListView"})
                ASSERT_TRUE(rects.count(name)) << name << "\n" << output;
            const QRect workArea = rects.at("work");
            const QRect window = rects.at("window");
            const QRect frame = rects.at("frame");
            const QRect panelArea = rects.at("panelArea");

            EXPECT_TRUE(workArea.contains(window)) << output;
            EXPECT_TRUE(workArea.contains(frame)) << output;
            for (const char* control : {"menuBar", "display", "playButton", "pauseButton",
                                        "stopButton", "titleStrip", "statusBar"}) {
                ASSERT_TRUE(rects.count(control)) << control << "\n" << output;
                EXPECT_FALSE(frame.intersects(rects.at(control))) << control << "\n" << output;
            }
            EXPECT_TRUE(!frame.intersects(window) || panelArea.contains(frame)) << output;
            // The title, and four buttons of a title bar (menu, minimise, maximise, close),
            // each about as wide as the bar is high: a line and some padding.
            const QRect caption = rects.at("caption");
            EXPECT_GE(frame.width(), caption.width() + 4 * (caption.height() + 8) + 16) << output;
            for (const char* control : {"QComboBox", "QListView", "QPushButton"}) {
                ASSERT_TRUE(rects.count(control)) << control << "\n" << output;
                EXPECT_TRUE(frame.contains(rects.at(control))) << control << "\n" << output;
            }
        }
    }
}

} // namespace
