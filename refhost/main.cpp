// The reference host: a media-player host that embeds the presets bar.
//
//   refhost [--data DIR] [--lang de] [--script ACTION]... [--quit] [--screenshot FILE]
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
//   expect folders A|B|..., expect presets A|B|...
//                      fail the script unless the bar lists these folders, or these
//                      presets in the folder it shows, in this order
//
// The organize dialog takes one answer per action, in these fields: search (typed into its
// search field), found (a found preset to pick; empty: the first), folder and preset (the
// pick in its tree), newName, moveTarget, key (pressed on the tree, e.g. Alt+Up, Ctrl+Z) and
// action (the button to press: rename, delete, moveUp, moveDown, moveTo, undo, play, edit).
#include <QApplication>
#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDir>
#include <QStandardPaths>

#include <cstdio>

#include "refhost/app/HostApplication.h"
#include "refhost/app/HostLanguage.h"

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
}

} // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("refhost"));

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
    options.moduleDirectory = value("modules");
    options.language = value("lang");
    // Without --lang the bar speaks the language the locale gave the host, unless the
    // environment chose the bar's pack itself.
    if (options.language.isEmpty() && qEnvironmentVariableIsEmpty("KQ_LANGUAGE"))
        options.language = hostLanguage;
    options.script = parser.values(QStringLiteral("script"));
    options.quitAfterScript = parser.isSet(QStringLiteral("quit"));
    options.screenshot = value("screenshot");

    refhost::HostApplication host(options);
    if (!host.Start())
        return 2;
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
