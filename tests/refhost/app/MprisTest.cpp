// SPDX-License-Identifier: MIT
// The host under the desktop's media controls: a real client (playerctl) on a session bus of
// the test's own (dbus-run-session), driving the player and walking the presets of the bar's
// folder, and hearing the changes it seekText.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDBusConnection>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QRegularExpression>
#include <QUrl>
#include <QProcess>
#include <QProcessEnvironment>
#include <QSlider>
#include <QTemporaryDir>
#include <QToolButton>

#include <cmath>
#include <memory>

#include "platform/kernel/kqkernel.h"
#include "refhost/app/HostApplication.h"
#include "refhost/app/MprisService.h"
#include "refhost/app/SingleInstance.h"
#include "refhost/player/TransportBar.h"
#include "refhost/ui/MainWindow.h"
#include "tests/refhost/player/MediaTools.h"
#include "tests/refhost/store/StoreFixture.h"

namespace {

using refhosttest::FindTool;
using refhosttest::WaitUntil;

// A session bus for this test program alone. dbus-run-session ends its bus when its child
// does; the child waits for a line on its input, which closes when the test program ends,
// however it ends.
class PrivateBus {
public:
    // The shell that dbus-run-session starts prints the address of the new bus and then blocks in
    // read, which keeps the bus up. The first line of output is therefore the address, and it goes
    // into this program's environment, where the session bus connection and child processes find
    // it. If the tool is missing or no line comes, problem says why.
    bool Start() {
        const QString runner = FindTool(QStringLiteral("dbus-run-session"));
        if (runner.isEmpty()) {
            problem = QStringLiteral("dbus-run-session is not installed");
            return false;
        }
        session.setProgram(runner);
        session.setArguments({QStringLiteral("--"), QStringLiteral("sh"), QStringLiteral("-c"),
                              QStringLiteral("echo \"$DBUS_SESSION_BUS_ADDRESS\"; read line")});
        session.start();
        // An early end of the process also ends the wait, so a failed start does not cost the full
        // ten seconds. The second canReadLine tells the two outcomes apart.
        if (!WaitUntil([&] { return session.canReadLine() || session.state() == QProcess::NotRunning; }, 10000) ||
            !session.canReadLine()) {
            problem = QStringLiteral("dbus-run-session did not start a bus: ") +
                      QString::fromLocal8Bit(session.readAllStandardError());
            Stop();
            return false;
        }
        address = QString::fromLocal8Bit(session.readLine()).trimmed();
        // Before the first use of the session bus in this program, which connects once.
        qputenv("DBUS_SESSION_BUS_ADDRESS", address.toLocal8Bit());
        return !address.isEmpty();
    }
    // The newline lets the shell's read return; the shell ends, and the bus with it. Killing is
    // left for when that has not worked within five seconds. A second call finds the process ended
    // and returns, so the destructor may follow a Stop made by Start.
    void Stop() {
        if (session.state() == QProcess::NotRunning)
            return;
        session.write("\n");
        session.closeWriteChannel();
        if (!session.waitForFinished(5000)) {
            session.kill();
            session.waitForFinished(2000);
        }
    }
    ~PrivateBus() { Stop(); }

    // Tests that need further connections beside the program's one session bus connection open
    // them at this address.
    QString address;
    QString problem;

private:
    QProcess session;
};

// Owned by BusEnvironment. It is null when a tool is missing, so a test looks at skipWhy before it
// uses the bus.
PrivateBus* bus = nullptr;
// Any text here means that there is no bus to test on, and is the reason the skipped tests give.
std::string skipWhy;

// One bus for the whole program: the session bus is connected once and kept.
class BusEnvironment : public ::testing::Environment {
public:
    // An environment is set up before the first test runs, so the private address is in place
    // before any host connects to the session bus.
    void SetUp() override {
        refhosttest::EnsureApplication();
        if (FindTool(QStringLiteral("playerctl")).isEmpty() || FindTool(QStringLiteral("ffmpeg")).isEmpty()) {
            skipWhy = "playerctl or ffmpeg is not installed";
            return;
        }
        bus = new PrivateBus;
        if (!bus->Start())
            skipWhy = bus->problem.toStdString();
    }
    // Deleting the bus stops its process. After a skip for missing tools the pointer is null and
    // the delete does nothing.
    void TearDown() override {
        delete bus;
        bus = nullptr;
    }
};

// The registration has to happen before the tests are run, so it is done by initialising a global.
// The test framework owns the environment from then on and deletes it; the variable is there only
// for its initialiser.
[[maybe_unused]] ::testing::Environment* const busEnvironment =
    ::testing::AddGlobalTestEnvironment(new BusEnvironment);

// Runs a client of the bus, with the event loop turning so that the host can answer it.
QString RunTool(const QString& tool, const QStringList& arguments, int* exitCode = nullptr) {
    QProcess process;
    process.start(FindTool(tool), arguments);
    // The host lives in this thread. A plain waitForFinished would block it, and the client would
    // wait for a reply that could not be sent until the client itself was given up.
    const bool done = WaitUntil([&] { return process.state() == QProcess::NotRunning; }, 10000);
    if (!done) {
        process.kill();
        process.waitForFinished(2000);
    }
    // A client that ran out of time or crashed gives -1, which no test can take for the 0 of
    // success.
    if (exitCode)
        *exitCode = done && process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    return QString::fromLocal8Bit(process.readAllStandardOutput()).trimmed();
}

// Naming the player keeps playerctl to the first host. Only standard output is returned, so a
// command that fails, or a clip without the value asked for, reads as an empty string, and a
// polling caller simply asks again.
QString Ctl(const QStringList& arguments) {
    return RunTool(QStringLiteral("playerctl"), QStringList{QStringLiteral("-p"), QStringLiteral("refhost")} + arguments);
}

refhost::MainWindow* MainWindowNow() {
    for (QWidget* top : QApplication::topLevelWidgets())
        if (auto* window = dynamic_cast<refhost::MainWindow*>(top))
            return window;
    return nullptr;
}

class MprisTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (!skipWhy.empty())
            GTEST_SKIP() << skipWhy;
        ASSERT_TRUE(dir.isValid());
        KqSetCodePage(65001);
        refhost::HostOptions options;
        options.dataDirectory = dir.filePath(QStringLiteral("data"));
        options.quitAfterScript = true;  // nothing may wait for a person
        host = std::make_unique<refhost::HostApplication>(options);
        ASSERT_TRUE(host->Start());
        window = MainWindowNow();
        ASSERT_NE(window, nullptr);
        // The tests share one bus, so the base name is free here only if the host of the test
        // before has given it up. This is why TearDown shuts each host down fully.
        ASSERT_EQ(host->MediaControlsName(), QString::fromLatin1(refhost::MprisService::kBaseName));
    }
    void TearDown() override {
        if (host) {
            if (window)
                window->close();
            host->Shutdown();
            host.reset();
        }
        KqSetCodePage(0);
    }

    // A folder of tones the bar shows, with its presets in this order.
    void MakeToneFolder(const QStringList& titles) {
        // File name, preset name and title tag are all the same word, so the title read over the
        // bus tells which preset plays. The presets are added first, as it is AddPreset that names
        // the folder; only then is the folder made the current one, by the name it is shown under.
        refhost::PresetStore& store = *host->Store();
        for (const QString& title : titles) {
            const QString path = dir.filePath(title + QStringLiteral(".ogg"));
            ASSERT_TRUE(refhosttest::MakeTone(path, 30, title, QStringLiteral("Band")));
            ASSERT_NE(store.AddPreset(QStringLiteral("Tones"), title, path), nullptr) << qPrintable(store.LastProblem());
        }
        ASSERT_EQ(store.SetCurrentFolder(store.ShownNameOf(QStringLiteral("Tones")).constData()), KQ_OK);
    }
    // Asks again and again, each time with a new playerctl, because a command to the player may
    // return before the clip it starts is open.
    bool TitleBecomes(const QString& title) {
        return WaitUntil([&] { return Ctl({QStringLiteral("metadata"), QStringLiteral("xesam:title")}) == title; },
                         10000);
    }
    bool StatusBecomes(const QString& status) {
        return WaitUntil([&] { return Ctl({QStringLiteral("status")}) == status; }, 10000);
    }
    // In seconds. An empty answer becomes 0, so a wait for a later position just goes on.
    double PositionSeconds() { return Ctl({QStringLiteral("position")}).toDouble(); }

    QTemporaryDir dir;
    std::unique_ptr<refhost::HostApplication> host;
    refhost::MainWindow* window = nullptr;
};


TEST_F(MprisTest, TheMediaKeysWalkThePresetsOfTheBarsFolderAndStopAtItsEnds) {
    MakeToneFolder({QStringLiteral("One"), QStringLiteral("Two"), QStringLiteral("Three")});
    EXPECT_EQ(Ctl({QStringLiteral("status")}), QStringLiteral("Stopped"));

    // Nothing of the folder plays: Next starts at its first preset, Previous at its last.
    Ctl({QStringLiteral("previous")});
    ASSERT_TRUE(TitleBecomes(QStringLiteral("Three")));
    Ctl({QStringLiteral("next")});  // the last has no next: it plays on
    // This also proves the line before it. Had "next" wrapped from Three to One, going back from
    // One could not lead to Two.
    Ctl({QStringLiteral("previous")});
    ASSERT_TRUE(TitleBecomes(QStringLiteral("Two")));
    Ctl({QStringLiteral("previous")});
    ASSERT_TRUE(TitleBecomes(QStringLiteral("One")));
    EXPECT_TRUE(host->MediaPlayer().PlayingPreset() || host->MediaPlayer().State() != refhost::kStopped);
    // Taken while One is the clip, to compare with the id of Two further down: a client tells
    // tracks apart by this id.
    const QString before = Ctl({QStringLiteral("metadata"), QStringLiteral("mpris:trackid")});
    Ctl({QStringLiteral("previous")});  // the first has none before it
    // The same proof at the other end: had "previous" wrapped from One to Three, the last preset,
    // "next" would have stayed there and Two would not come.
    Ctl({QStringLiteral("next")});
    ASSERT_TRUE(TitleBecomes(QStringLiteral("Two")));
    EXPECT_NE(Ctl({QStringLiteral("metadata"), QStringLiteral("mpris:trackid")}), before);
    // The address is the source the preset was stored with, here a plain path.
    EXPECT_EQ(Ctl({QStringLiteral("metadata"), QStringLiteral("xesam:url")}), dir.filePath(QStringLiteral("Two.ogg")));
}

TEST_F(MprisTest, PlayerctlDrivesTheTransportAndReadsTheClip) {
    MakeToneFolder({QStringLiteral("Tone")});
    // Nothing plays yet, so this starts the first preset of the folder, which is its only one.
    Ctl({QStringLiteral("next")});
    ASSERT_TRUE(StatusBecomes(QStringLiteral("Playing")));
    ASSERT_TRUE(TitleBecomes(QStringLiteral("Tone")));
    EXPECT_EQ(Ctl({QStringLiteral("metadata"), QStringLiteral("xesam:artist")}), QStringLiteral("Band"));
    // The length may become known later than the title, so it has a wait of its own.
    ASSERT_TRUE(WaitUntil([&] { return !Ctl({QStringLiteral("metadata"), QStringLiteral("mpris:length")}).isEmpty(); },
                          5000));
    // The bus gives lengths in microseconds: 30 seconds are 30000000, and the margin is 0.3
    // seconds.
    EXPECT_NEAR(Ctl({QStringLiteral("metadata"), QStringLiteral("mpris:length")}).toLongLong(), 30000000, 300000);

    // The controls call connecting "Playing" too; a pause is for a clip that sounds.
    ASSERT_TRUE(WaitUntil([&] { return host->MediaPlayer().State() == refhost::kPlaying; }, 10000));
    Ctl({QStringLiteral("pause")});
    ASSERT_TRUE(StatusBecomes(QStringLiteral("Paused")));
    EXPECT_EQ(host->MediaPlayer().State(), refhost::kPaused);
    Ctl({QStringLiteral("play-pause")});
    ASSERT_TRUE(StatusBecomes(QStringLiteral("Playing")));

    // To a position (SetPosition with the track's id), then by an offset (Seek).
    Ctl({QStringLiteral("position"), QStringLiteral("20")});
    ASSERT_TRUE(WaitUntil([&] { return PositionSeconds() >= 19.5; }, 5000)) << PositionSeconds();
    // "10-" means ten seconds back, so from about 20 to about 10. The upper bound of 15 leaves
    // room for playing on between the polls, and still shuts out the position before the jump,
    // which was at least 19.5.
    Ctl({QStringLiteral("position"), QStringLiteral("10-")});
    ASSERT_TRUE(WaitUntil([&] { const double at = PositionSeconds(); return at >= 9.5 && at < 15; }, 5000))
        << PositionSeconds();

    // The volume moves the window's own control.
    Ctl({QStringLiteral("volume"), QStringLiteral("0.4")});
    ASSERT_TRUE(WaitUntil([&] { return window->transportBar->volumeSlider->value() == 40; }, 5000));
    EXPECT_EQ(host->MediaPlayer().Volume(), 40);
    EXPECT_NEAR(Ctl({QStringLiteral("volume")}).toDouble(), 0.4, 0.001);

    Ctl({QStringLiteral("stop")});
    ASSERT_TRUE(StatusBecomes(QStringLiteral("Stopped")));
    EXPECT_EQ(host->MediaPlayer().State(), refhost::kStopped);
}

TEST_F(MprisTest, TheClientHearsTheChangesWithoutAsking) {
    MakeToneFolder({QStringLiteral("Tone")});
    // playerctl --follow prints what PropertiesChanged tells it, and a seek from Seeked.
    QProcess follow;
    follow.start(FindTool(QStringLiteral("playerctl")),
                 {QStringLiteral("-p"), QStringLiteral("refhost"), QStringLiteral("--follow"), QStringLiteral("status")});
    ASSERT_TRUE(follow.waitForStarted(5000));
    QProcess seeks;
    seeks.start(FindTool(QStringLiteral("dbus-monitor")),
                {QStringLiteral("--session"), QStringLiteral("type='signal',member='Seeked'")});
    // dbus-monitor is not among the tools the environment asks for. Without it the test still
    // checks the status changes and leaves out the part about Seeked.
    const bool monitored = seeks.waitForStarted(5000);
    // The condition is never true, so this is a pause of half a second with events running. It
    // gives both clients time to subscribe; a change made before that would pass them unheard.
    WaitUntil([] { return false; }, 500);

    // Changed by the window, not through the bus.
    host->MediaPlayer().Open(QStringLiteral("Tone"), dir.filePath(QStringLiteral("Tone.ogg")), false);
    QString heard;
    // Reading drains the process's output, so each piece is added to what was heard before. The
    // word may come in any of them.
    ASSERT_TRUE(WaitUntil([&] { heard += QString::fromLocal8Bit(follow.readAllStandardOutput());
                                return heard.contains(QStringLiteral("Playing")); }, 10000)) << qPrintable(heard);
    // The bus calls a clip that is still connecting "Playing" too, so the word alone does not mean
    // that a seek can be made.
    ASSERT_TRUE(WaitUntil([&] { return host->MediaPlayer().Seekable(); }, 5000));
    host->MediaPlayer().Seek(15000);
    host->MediaPlayer().Pause();
    ASSERT_TRUE(WaitUntil([&] { heard += QString::fromLocal8Bit(follow.readAllStandardOutput());
                                return heard.contains(QStringLiteral("Paused")); }, 10000)) << qPrintable(heard);
    if (monitored) {
        // The position the seek reached, in microseconds: where the engine could land near 15 s.
        QString seekText;
        // dbus-monitor prints the argument of the signal as its type followed by the number, on a
        // line such as "int64 15020000".
        const QRegularExpression seeked(QStringLiteral("int64 (\\d+)"));
        const auto landed = [&] {
            seekText += QString::fromLocal8Bit(seeks.readAllStandardOutput());
            // The whole text is searched on each call, not only the new piece, so a number split
            // between two reads is found once its rest has come.
            for (const QRegularExpressionMatch& match : seeked.globalMatch(seekText)) {
                const qlonglong at = match.captured(1).toLongLong();
                // Within two seconds of the 15 asked for. 15020000 passes; a signal for some other
                // place, such as 0, is passed over and the search goes on.
                if (at > 13000000 && at < 17000000)
                    return true;
            }
            return false;
        };
        EXPECT_TRUE(WaitUntil(landed, 5000)) << qPrintable(seekText);
    }
    // Both clients run until they are stopped. Waiting after the kill lets them end before their
    // QProcess objects are destroyed.
    for (QProcess* process : {&follow, &seeks}) {
        process->kill();
        process->waitForFinished(2000);
    }
}

TEST_F(MprisTest, ASecondHostTakesANameOfItsOwnAndQuitClosesTheWindow) {
    // The bus gives names to connections, not to programs, so another connection from this process
    // can stand for a second host.
    QDBusConnection second = QDBusConnection::connectToBus(bus->address, QStringLiteral("second host"));
    ASSERT_TRUE(second.isConnected());
    {
        // The second service works on the same player. The inner block ends it before its
        // connection is closed below.
        refhost::MprisService other(host->MediaPlayer(), {});
        ASSERT_TRUE(other.Publish(second));
        // With process id 4321, for example, the name ends in ".instance4321", so hosts in
        // different processes do not collide.
        EXPECT_EQ(other.BusName(), QString::fromLatin1(refhost::MprisService::kBaseName) + QStringLiteral(".instance") +
                                       QString::number(QCoreApplication::applicationPid()));
        EXPECT_TRUE(RunTool(QStringLiteral("playerctl"), {QStringLiteral("-l")}).contains(QStringLiteral("refhost.instance")));
    }
    QDBusConnection::disconnectFromBus(QStringLiteral("second host"));

    Ctl({QStringLiteral("metadata")});  // the first still answers
    int code = -1;
    // With --print-reply the tool waits for the answer, so exit code 0 means that Quit was
    // accepted. The window may close after that answer, which is why its closing is polled for.
    RunTool(QStringLiteral("dbus-send"), {QStringLiteral("--session"), QStringLiteral("--print-reply"),
                                      QStringLiteral("--dest=org.mpris.MediaPlayer2.refhost"),
                                      QStringLiteral("/org/mpris/MediaPlayer2"), QStringLiteral("org.mpris.MediaPlayer2.Quit")},
        &code);
    EXPECT_EQ(code, 0);
    EXPECT_TRUE(WaitUntil([&] { return !window->isVisible(); }, 5000));
}

TEST_F(MprisTest, OpeningPlaysTheMediaAndImportsThePlaylistIntoTheFolderTheUserNames) {
    const QString tone = dir.filePath(QStringLiteral("Opened.ogg"));
    ASSERT_TRUE(refhosttest::MakeTone(tone, 30, QStringLiteral("Opened"), QStringLiteral("Band")));
    QFile list(dir.filePath(QStringLiteral("evening.m3u")));
    ASSERT_TRUE(list.open(QIODevice::WriteOnly));
    // The entry is relative to the playlist, and the tone lies in the same folder.
    list.write("#EXTM3U\n#EXTINF:30,Opened\nOpened.ogg\n");
    list.close();
    // The import asks which folder to use. The answer has to be queued before Open, as nobody is
    // there to give it.
    host->Answers().Queue({QStringLiteral("importFolder"), true, {{QStringLiteral("folder"), QStringLiteral("Evening")}}});

    // Relative to the folder the other start ran in; the playlist is no media to play.
    host->Open({QStringLiteral("evening.m3u"), QStringLiteral("Opened.ogg")}, dir.path());
    ASSERT_TRUE(TitleBecomes(QStringLiteral("Opened")));
    // The relative name has been joined to the directory given to Open and not to this program's
    // own, so the source is the full path.
    EXPECT_EQ(host->MediaPlayer().Source(), tone);
    const std::vector<PresetRecord*> imported = host->Store()->RecordsOf(QStringLiteral("Evening"));
    ASSERT_EQ(imported.size(), 1u);
    EXPECT_EQ(host->Store()->CopyOfPreset(imported[0])->name, QStringLiteral("Opened"));

    // An address plays as given, through the media controls too.
    Ctl({QStringLiteral("open"), QUrl::fromLocalFile(tone).toString()});
    ASSERT_TRUE(WaitUntil([&] { return host->MediaPlayer().Source() == tone; }, 5000));
    // Nothing has to answer at this address. The source is read straight after the call and has to
    // be the text as given.
    host->Open({QStringLiteral("http://127.0.0.1:9/none.mp3")});
    EXPECT_EQ(host->MediaPlayer().Source(), QStringLiteral("http://127.0.0.1:9/none.mp3"));
}

TEST(SingleInstanceName, EverySpellingOfAFolderIsOneNameAndEachFolderItsOwn) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // a/b has to exist so that the spelling through "b/.." leads over a real folder.
    ASSERT_TRUE(QDir(dir.path()).mkpath(QStringLiteral("a/b")));
    const QString name = refhost::SingleInstance::NameFor(dir.filePath(QStringLiteral("a")));
    for (const QString& spelling : {dir.filePath(QStringLiteral("a/")), dir.filePath(QStringLiteral("a/b/..")),
                                    dir.filePath(QStringLiteral("./a"))})
        EXPECT_EQ(refhost::SingleInstance::NameFor(spelling), name) << qPrintable(spelling);
    EXPECT_NE(refhost::SingleInstance::NameFor(dir.filePath(QStringLiteral("a/b"))), name);
    // "c" was not created: a folder has a name before it exists, which a first start over a new
    // library needs.
    EXPECT_NE(refhost::SingleInstance::NameFor(dir.filePath(QStringLiteral("c"))), name);
    // A name the bus takes: its elements start with no digit and hold nothing but these.
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^org\\.refhost\\.Instance\\.h[0-9a-f]{32}$")).match(name).hasMatch())
        << qPrintable(name);
}

TEST(SingleInstance, ASecondStartOverTheSameLibraryHandsItsArgumentsToTheFirst) {
    if (!skipWhy.empty())
        GTEST_SKIP() << skipWhy;
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // Two connections stand for two starts of the program. Both use the private bus directly,
    // beside the session connection.
    QDBusConnection firstBus = QDBusConnection::connectToBus(bus->address, QStringLiteral("first start"));
    QDBusConnection secondBus = QDBusConnection::connectToBus(bus->address, QStringLiteral("second start"));
    {
        refhost::SingleInstance first;
        ASSERT_EQ(first.Claim(firstBus, dir.path(), {}, QString()), refhost::SingleInstance::Outcome::First);
        refhost::SingleInstance second;
        // The added slash spells the same folder, so the name is already taken and this start
        // hands over its argument, together with the directory that a relative name counts from.
        ASSERT_EQ(second.Claim(secondBus, dir.path() + QStringLiteral("/"), {QStringLiteral("song.ogg")},
                               QStringLiteral("/where/it/ran")),
                  refhost::SingleInstance::Outcome::HandedOver);
        // What came before the host was ready is kept for it.
        QStringList items;
        QString directory;
        // Set only after the hand-over. The kept items have to arrive during this call, as they
        // are checked next with no wait between.
        first.SetReceiver([&](const QStringList& i, const QString& d) {
            items = i;
            directory = d;
        });
        EXPECT_EQ(items, QStringList{QStringLiteral("song.ogg")});
        EXPECT_EQ(directory, QStringLiteral("/where/it/ran"));

        // Another library is another host.
        QTemporaryDir other;
        // The second connection can claim here because its earlier start handed over and took no
        // name. The folder is another one, so the name is too.
        refhost::SingleInstance third;
        EXPECT_EQ(third.Claim(secondBus, other.path(), {}, QString()), refhost::SingleInstance::Outcome::First);
    }
    // Without a bus a start runs alone.
    refhost::SingleInstance unconnected;
    // A connection that was never made is not connected. Claim reports this as Alone, an outcome a
    // host can run with, although no later start can find it.
    EXPECT_EQ(unconnected.Claim(QDBusConnection(QStringLiteral("no such connection")), dir.path(), {}, QString()),
              refhost::SingleInstance::Outcome::Alone);
    // Closed only after the block above has ended the objects that used these connections.
    QDBusConnection::disconnectFromBus(QStringLiteral("first start"));
    QDBusConnection::disconnectFromBus(QStringLiteral("second start"));
}

TEST(SingleInstance, TheHostProgramStartedTwiceOpensTheFileInTheFirstAndTheSecondEnds) {
    if (!skipWhy.empty())
        GTEST_SKIP() << skipWhy;
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    ASSERT_TRUE(refhosttest::MakeTone(dir.filePath(QStringLiteral("Handed.ogg")), 30, QStringLiteral("Handed")));
    // Copied after the bus environment has set the address, so both programs join the private bus.
    // The two values added let them run without a display and without sound hardware.
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    environment.insert(QStringLiteral("REFHOST_AUDIO_OUTPUT"), QStringLiteral("null"));
    // Both starts get the same data folder; this is what makes the second one hand over.
    const QStringList data{QStringLiteral("--data"), dir.filePath(QStringLiteral("data"))};
    QProcess first;
    first.setProcessEnvironment(environment);
    first.start(QStringLiteral(PB_REFHOST_PROGRAM), data);
    ASSERT_TRUE(first.waitForStarted(5000));
    // Ends the first program if it still runs. Left alone, it would keep its name on the bus the
    // other tests share.
    const auto stopFirst = [&] {
        if (first.state() != QProcess::NotRunning) {
            first.kill();
            first.waitForFinished(5000);
        }
    };
    // The list is split into lines and "refhost" has to be a whole line; a search in the text
    // would also be content with "refhost.instance" and a number.
    const bool up = WaitUntil([&] { return RunTool(QStringLiteral("playerctl"), {QStringLiteral("-l")})
                                               .split(QLatin1Char('\n')).contains(QStringLiteral("refhost")); },
                              20000);
    // Stopped before the assertion, which leaves the test at once when it fails.
    if (!up)
        stopFirst();
    ASSERT_TRUE(up) << first.readAllStandardError().constData();

    QProcess second;
    second.setProcessEnvironment(environment);
    // The file is named relative to this folder, where only the second program runs. The first can
    // report the full path below only if the directory was handed over with the name.
    second.setWorkingDirectory(dir.path());
    second.start(QStringLiteral(PB_REFHOST_PROGRAM), data + QStringList{QStringLiteral("Handed.ogg")});
    const bool ended = WaitUntil([&] { return second.state() == QProcess::NotRunning; }, 15000);
    if (!ended) {
        second.kill();
        second.waitForFinished(5000);
    }
    EXPECT_TRUE(ended);
    // A program that had to be killed above has no normal exit, so running out of time shows here
    // as well.
    EXPECT_EQ(second.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(second.exitCode(), 0) << second.readAllStandardError().constData();
    EXPECT_TRUE(WaitUntil([&] { return Ctl({QStringLiteral("metadata"), QStringLiteral("xesam:url")}) ==
                                       dir.filePath(QStringLiteral("Handed.ogg")); }, 10000));

    int code = -1;
    RunTool(QStringLiteral("dbus-send"), {QStringLiteral("--session"), QStringLiteral("--print-reply"),
                                          QStringLiteral("--dest=org.mpris.MediaPlayer2.refhost"),
                                          QStringLiteral("/org/mpris/MediaPlayer2"), QStringLiteral("org.mpris.MediaPlayer2.Quit")},
            &code);
    EXPECT_EQ(code, 0);
    EXPECT_TRUE(WaitUntil([&] { return first.state() == QProcess::NotRunning; }, 10000));
    // Does nothing if Quit has worked. Otherwise it makes sure that the process has ended before
    // its exit code is read.
    stopFirst();
    EXPECT_EQ(first.exitCode(), 0) << first.readAllStandardError().constData();
}

} // namespace
