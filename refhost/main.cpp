// The reference host: a media-player host that embeds the presets bar.
//
//   refhost [--data DIR] [--lang de] [--script ACTION]... [--quit] [--screenshot FILE]
//
// Actions, each as a person would do it:
//   folder NAME        pick the folder in the bar's folder list
//   select N, activate pick line N of the preset list; press Enter on it
//   rightclick N       right click on line N of the preset list
//   click              press the bar's button
//   context X Y        right click at (X, Y) of the panel area
//   choose COMMAND     the next menu shown is answered with the command
//   answer DIALOG key=value|key=value, cancel DIALOG
//                      the next dialog is filled and accepted, or cancelled
//   tools N            the Nth item of the Tools menu, when it is enabled
//   open TITLE|SOURCE  play a clip of the host's own
//   float, dock, hide, show, closeframe, moveframe X Y (screen), moveframe area
//   play, pause, stop, wait MS
#include <QApplication>
#include <QCommandLineParser>
#include <QDir>
#include <QStandardPaths>

#include <cstdio>

#include "refhost/HostApplication.h"

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("refhost"));

    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("The reference host of the presets bar."));
    parser.addHelpOption();
    QCommandLineOption data(QStringLiteral("data"), QStringLiteral("Keep the library and preferences in DIR."),
                            QStringLiteral("DIR"));
    QCommandLineOption lang(QStringLiteral("lang"), QStringLiteral("Language pack of the modules' texts."),
                            QStringLiteral("LANGUAGE"));
    QCommandLineOption modules(QStringLiteral("modules"),
                               QStringLiteral("Load the modules from DIR (default: beside the host)."),
                               QStringLiteral("DIR"));
    QCommandLineOption script(QStringLiteral("script"), QStringLiteral("Run ACTION after startup (repeatable)."),
                              QStringLiteral("ACTION"));
    QCommandLineOption quit(QStringLiteral("quit"), QStringLiteral("Quit after the script."));
    QCommandLineOption screenshot(QStringLiteral("screenshot"),
                                  QStringLiteral("After the script, save a PNG of the windows to FILE and quit."),
                                  QStringLiteral("FILE"));
    parser.addOptions({data, lang, modules, script, quit, screenshot});
    parser.process(app);

    refhost::HostOptions options;
    options.dataDirectory = parser.isSet(data)
                                ? parser.value(data)
                                : QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
    options.moduleDirectory = parser.value(modules);
    options.language = parser.value(lang);
    options.script = parser.values(script);
    options.quitAfterScript = parser.isSet(quit);
    options.screenshot = parser.value(screenshot);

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
