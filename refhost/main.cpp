// SPDX-License-Identifier: MIT
// The reference host: a media-player host that embeds the presets bar.
//
//   refhost [--data DIR] [--lang de] [--script ACTION]... [--quit] [--screenshot FILE] [FILE|URL]...
//   refhost --help | --version
//
// Help and version are texts only, given without a display; anything else needs one and
// ends with a line saying so, and exit code 1, when there is none.
//
// A media file or address given plays; a playlist file is imported, into a folder the user
// is asked for. One host runs per user and library: a later start over the same data folder
// hands what it was given to the running one over the session bus and ends (a scripted
// session runs on its own).
//
// --lang names the language of the host's texts and of the bar's language pack; without it
// the locale (LANGUAGE, LC_ALL, LC_MESSAGES, LANG) chooses the host's, and the bar follows
// unless KQ_LANGUAGE chooses its pack. Script actions name commands, dialogs and fields,
// never translated texts, so a script runs the same in every language.
//
// Sound goes to the engine's own choice of output (PipeWire, PulseAudio or ALSA);
// REFHOST_AUDIO_OUTPUT names another ("null" plays into nothing, as the tests and the
// scripted demo do).
//
// Actions, each as a person would do it:
//   folder NAME        pick the folder in the bar's folder list
//   select N, activate pick line N of the preset list; press Enter on it
//   rightclick N       right click on line N of the preset list
//   rightclick folders right click on the folder list (its menu is for the folder shown)
//   click              press the bar's button
//   context X Y        right click at (X, Y) of the panel area
//   choose COMMAND     the next menu shown is answered with the command
//   answer DIALOG key=value|key=value, cancel DIALOG
//                      the next dialog is filled and accepted, or cancelled
//   tools N            the Nth item of the Tools menu, when it is enabled
//   menu NAME          the main menus' command of that object name (importPlaylist, ...)
//   open TITLE|SOURCE  play a clip of the host's own
//   float, dock, hide, show, closeframe, moveframe X Y (screen), moveframe area
//   play, pause, stop, wait MS
//   seek SECONDS, volume PERCENT, mute on|off
//   geometry           print where the window, its controls and the floating frame are
//   expect folders A|B|..., expect presets A|B|...
//                      fail the script unless the bar lists these folders, or these
//                      presets in the folder it shows, in this order
//
// An import, a scan or an export is a long task: right after the dialog that starts it,
// "cancel progress" stops it at its first step and "cancel progress stage=NAME|step=N" at the
// Nth step of a stage (finding, reading, checking, writing), leaving nothing behind;
// "answer progress" lets it run. A script that says nothing of it sees no progress dialog.
//
// The organize dialog takes one answer per action, in these fields: search (typed into its
// search field), found (a found preset to pick; empty: the first), folder and preset (the
// pick in its tree), newName, moveTarget, key (pressed on the tree, e.g. Alt+Up, Ctrl+Z) and
// action (the button to press: rename, delete, moveUp, moveDown, moveTo, undo, play, edit).
#include <QApplication>
#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDBusConnection>
#include <QDir>
#include <QStandardPaths>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>

#include "refhost/app/HostApplication.h"
#include "refhost/app/HostLanguage.h"
#include "refhost/app/SingleInstance.h"

namespace {

// The host's options, their help in the language installed now.
void AddOptions(QCommandLineParser& parser) {
    // The script's actions come from the host's verb table, so the help lists every verb a
    // script may use and no other.
    QString description =
        QCoreApplication::translate("CommandLine", "The reference host of the presets bar.") +
        QStringLiteral("\n\n") +
        QCoreApplication::translate("CommandLine", "Script actions (--script ACTION):");
    for (const refhost::VerbUsage& action : refhost::HostApplication::ScriptActions()) {
        description += QStringLiteral("\n  ") + QString::fromLatin1(action.verb);
        if (*action.arguments)
            description += QLatin1Char(' ') + QString::fromLatin1(action.arguments);
    }
    parser.setApplicationDescription(description);
    parser.addHelpOption();
    parser.addVersionOption();
    parser.addOptions({
        {QStringLiteral("data"),
         QCoreApplication::translate("CommandLine", "Keep the library and preferences in DIR."),
         QCoreApplication::translate("CommandLine", "DIR")},
        {QStringLiteral("lang"),
         QCoreApplication::translate(
             "CommandLine", "Language of the host's and the bar's texts (for example de)."),
         QCoreApplication::translate("CommandLine", "LANGUAGE")},
        {QStringLiteral("modules"),
         QCoreApplication::translate("CommandLine",
                                     "Load the modules from DIR (default: beside the host)."),
         QCoreApplication::translate("CommandLine", "DIR")},
        {QStringLiteral("script"),
         QCoreApplication::translate("CommandLine", "Run ACTION after startup (repeatable)."),
         QCoreApplication::translate("CommandLine", "ACTION")},
        {QStringLiteral("quit"),
         QCoreApplication::translate("CommandLine", "Quit after the script.")},
        {QStringLiteral("screenshot"),
         QCoreApplication::translate(
             "CommandLine", "After the script, save a PNG of the windows to FILE and quit."),
         QCoreApplication::translate("CommandLine", "FILE")},
    });
    parser.addPositionalArgument(
        QStringLiteral("items"),
        QCoreApplication::translate("CommandLine", "Media files or addresses to play, playlists to import."),
        QCoreApplication::translate("CommandLine", "[FILE|URL...]"));
}

// True when the command line asks only for a text (help or version), which needs no window.
// The value of an option that takes one ("--data -v") is no option of its own.
bool AsksForTextOnly(int argc, char** argv) {
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--") == 0)
            return false;
        for (const char* option : {"-h", "--help", "-?", "--help-all", "-v", "--version"})
            if (std::strcmp(argv[i], option) == 0)
                return true;
        for (const char* takesValue : {"--data", "--lang", "--modules", "--script", "--screenshot"})
            if (std::strcmp(argv[i], takesValue) == 0)
                ++i;
    }
    return false;
}

// Whether the platform Qt will open has a display to open on. The platforms that draw
// without a server (offscreen, minimal, a frame buffer) always do; the X and Wayland ones
// only with the variable that names their server. A variable that names a server that does
// not answer is found out when the application starts (see StartGui).
bool HasDisplay() {
    const bool x = !qEnvironmentVariableIsEmpty("DISPLAY");
    const bool wayland = !qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY");
    const QString platforms = qEnvironmentVariable("QT_QPA_PLATFORM");
    if (platforms.trimmed().isEmpty())
        return x || wayland;
    // A list is tried in order: one usable platform is enough.
    for (const QString& entry : platforms.split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
        const QString name = entry.section(QLatin1Char(':'), 0, 0).trimmed();
        if (name == QLatin1String("xcb")) {
            if (x)
                return true;
        } else if (name.startsWith(QLatin1String("wayland"))) {
            if (wayland)
                return true;
        } else {
            return true;
        }
    }
    return false;
}

const char* const kNoDisplay =
    "refhost: no display to open the window on (DISPLAY and WAYLAND_DISPLAY are unset); "
    "only --help and --version work without one\n";

// While the window system is being opened, Qt's complaints are held back: when it cannot
// open one it ends the process with a page of advice about plug-ins, where one line says
// what is wrong. When it opens after all, the held messages are told as they came.
bool openingDisplay = false;
QtMessageHandler previousHandler = nullptr;
QList<std::pair<QtMsgType, QString>> heldMessages;

void HoldWhileOpening(QtMsgType type, const QMessageLogContext& context, const QString& text) {
    if (!openingDisplay) {
        previousHandler(type, context, text);
        return;
    }
    if (type == QtFatalMsg) {
        std::fprintf(stderr,
                     "refhost: the display could not be opened (DISPLAY=%s, WAYLAND_DISPLAY=%s)\n",
                     qPrintable(qEnvironmentVariable("DISPLAY")),
                     qPrintable(qEnvironmentVariable("WAYLAND_DISPLAY")));
        std::fflush(stderr);
        std::_Exit(1);
    }
    heldMessages.append({type, text});
}

std::unique_ptr<QCoreApplication> StartGui(int& argc, char** argv) {
    previousHandler = qInstallMessageHandler(HoldWhileOpening);
    openingDisplay = true;
    auto app = std::make_unique<QApplication>(argc, argv);
    openingDisplay = false;
    qInstallMessageHandler(previousHandler);
    for (const auto& [type, text] : heldMessages)
        previousHandler(type, QMessageLogContext(), text);
    heldMessages.clear();
    return app;
}

} // namespace

int main(int argc, char** argv) {
    const bool textOnly = AsksForTextOnly(argc, argv);
    if (!textOnly && !HasDisplay()) {
        std::fputs(kNoDisplay, stderr);
        return 1;
    }
    std::unique_ptr<QCoreApplication> application =
        textOnly ? std::make_unique<QCoreApplication>(argc, argv) : StartGui(argc, argv);
    QCoreApplication& app = *application;
    QCoreApplication::setApplicationName(QStringLiteral("refhost"));
    QCoreApplication::setApplicationVersion(QStringLiteral(REFHOST_VERSION));

    // The language is read first, by a parser of the same options, so that the help and
    // the errors of the real one speak it.
    QString requested;
    {
        QCommandLineParser first;
        AddOptions(first);
        first.parse(QCoreApplication::arguments());
        requested = first.value(QStringLiteral("lang"));
    }
    refhost::HostTranslation translation;
    const QString hostLanguage =
        translation.Install(refhost::HostTranslation::LocaleFor(requested));

    QCommandLineParser parser;
    AddOptions(parser);
    parser.process(app);
    const auto value = [&parser](const char* name) {
        return parser.value(QString::fromLatin1(name));
    };

    refhost::HostOptions options;
    options.dataDirectory = parser.isSet(QStringLiteral("data"))
                                ? value("data")
                                : QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
    // The library stays among the user's data, the preferences go among the configuration;
    // --data keeps both in the directory it names.
    if (!parser.isSet(QStringLiteral("data")))
        options.configDirectory =
            QStandardPaths::writableLocation(QStandardPaths::AppConfigLocation);
    options.moduleDirectory = value("modules");
    options.language = value("lang");
    // Without --lang the bar speaks the language the locale gave the host, unless the
    // environment chose the bar's pack itself.
    if (options.language.isEmpty() && qEnvironmentVariableIsEmpty("KQ_LANGUAGE"))
        options.language = hostLanguage;
    options.script = parser.values(QStringLiteral("script"));
    options.quitAfterScript = parser.isSet(QStringLiteral("quit"));
    options.screenshot = value("screenshot");

    options.open = parser.positionalArguments();

    // A scripted session is its own: it neither lands in a running host nor takes one's place.
    const bool scripted = !options.script.isEmpty() || !options.screenshot.isEmpty() || options.quitAfterScript;
    refhost::SingleInstance instance;
    if (!scripted) {
        const QDBusConnection bus = QDBusConnection::sessionBus();
        if (instance.Claim(bus, options.dataDirectory, options.open, QDir::currentPath()) ==
            refhost::SingleInstance::Outcome::HandedOver)
            return 0;
    }

    refhost::HostApplication host(options);
    if (!host.Start())
        return 2;
    instance.SetReceiver([&host](const QStringList& items, const QString& directory) {
        host.Open(items, directory);
        host.Raise();
    });
    if (!options.script.isEmpty() || !options.screenshot.isEmpty() || options.quitAfterScript)
        host.RunScript();
    const int result = app.exec();
    const int kept = host.Shutdown();
    if (result != 0)
        return result;
    if (kept != 0)
        return 3;
    return host.ExitCode();
}
