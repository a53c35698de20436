// SPDX-License-Identifier: MIT
#include "tests/refhost/player/MediaTools.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QStandardPaths>
#include <QThread>
#include <QUrl>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <unistd.h>

#include <cstring>

namespace refhosttest {

namespace {

// Loopback, whatever the machine's resolver says.
sockaddr_in Loopback(uint16_t port) {
    // Zeroed first, so no padding byte goes to the kernel unset. The port comes in host order and
    // is swapped to network order here, as is the address.
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(port);
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    return address;
}

// Sixteen random bytes become 32 hex digits, so the result needs no escaping in the XML
// configuration or in a "user:password" pair.
QString RandomSecret() {
    QByteArray bytes(16, '\0');
    // The upper bound is exclusive: values run from 0 to 255.
    for (char& c : bytes)
        c = static_cast<char>(QRandomGenerator::system()->bounded(256));
    return QString::fromLatin1(bytes.toHex());
}

// Ends a process within a bound: asked first, then made to.
void End(QProcess& process) {
    // Lets callers end a process that was never started or has already ended.
    if (process.state() == QProcess::NotRunning)
        return;
    process.terminate();
    if (!process.waitForFinished(3000)) {
        process.kill();
        process.waitForFinished(3000);
    }
}

} // namespace

// Empty when the tool is not on the PATH; callers test for that before starting anything.
QString FindTool(const QString& name) { return QStandardPaths::findExecutable(name); }

// The condition is tried before the clock is read, so it is tried at least once, even with a limit
// of 0. A slow condition is not interrupted: the wait can overrun by as long as one call takes.
bool WaitUntil(const std::function<bool()>& done, int milliseconds) {
    QElapsedTimer timer;
    timer.start();
    while (!done()) {
        if (timer.elapsed() > milliseconds)
            return false;
        // QProcess learns of a child's exit through the event loop. Without this, a condition that
        // reads state() could go on seeing Running after the child had died.
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        QThread::msleep(5);
    }
    return true;
}

// Binding to port 0 makes the kernel choose a port, which getsockname then reads back. Returns 0
// on failure. The socket is closed before returning, so the port is not reserved for the caller.
uint16_t FreePort() {
    const int s = ::socket(AF_INET, SOCK_STREAM, 0);
    if (s < 0)
        return 0;
    sockaddr_in address = Loopback(0);
    socklen_t size = sizeof address;
    uint16_t port = 0;
    if (::bind(s, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 &&
        ::getsockname(s, reinterpret_cast<sockaddr*>(&address), &size) == 0)
        port = ntohs(address.sin_port);
    ::close(s);
    return port;
}

// Arguments go to ffmpeg as a list with no shell between, so spaces and quotes in a title or path
// need no escaping. An existing file at the path is overwritten.
bool MakeTone(const QString& path, double seconds, const QString& title, const QString& artist) {
    const QString ffmpeg = FindTool(QStringLiteral("ffmpeg"));
    if (ffmpeg.isEmpty())
        return false;
    QStringList arguments{QStringLiteral("-nostdin"), QStringLiteral("-hide_banner"),
                          QStringLiteral("-loglevel"), QStringLiteral("error"),
                          QStringLiteral("-y"), QStringLiteral("-f"), QStringLiteral("lavfi"),
                          QStringLiteral("-i"),
                          QStringLiteral("sine=frequency=440:sample_rate=44100:duration=%1").arg(seconds)};
    if (!title.isEmpty())
        arguments << QStringLiteral("-metadata") << QStringLiteral("title=") + title;
    if (!artist.isEmpty())
        arguments << QStringLiteral("-metadata") << QStringLiteral("artist=") + artist;
    // The output path comes last because ffmpeg applies options to the file that follows them; the
    // metadata must precede it.
    arguments << path;
    QProcess process;
    process.start(ffmpeg, arguments);
    return process.waitForFinished(30000) && process.exitStatus() == QProcess::NormalExit &&
           process.exitCode() == 0 && QFile::exists(path);
}

// Returns the status code, or -1 when no HTTP status line was obtained. The path must start with a
// slash and be percent-encoded already; basicAuth is plain "user:password", encoded here. Only the
// status line is awaited, never the body, so a live mount, whose body has no end, can be asked
// too.
int HttpStatus(uint16_t port, const QString& pathAndQuery, const QString& basicAuth) {
    const int s = ::socket(AF_INET, SOCK_STREAM, 0);
    if (s < 0)
        return -1;
    // Three seconds for each blocking call, not for the whole exchange.
    timeval limit{3, 0};
    ::setsockopt(s, SOL_SOCKET, SO_RCVTIMEO, &limit, sizeof limit);
    ::setsockopt(s, SOL_SOCKET, SO_SNDTIMEO, &limit, sizeof limit);
    sockaddr_in address = Loopback(port);
    if (::connect(s, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
        ::close(s);
        return -1;
    }
    QByteArray request = "GET " + pathAndQuery.toUtf8() + " HTTP/1.0\r\nHost: 127.0.0.1\r\n";
    if (!basicAuth.isEmpty())
        request += "Authorization: Basic " + basicAuth.toUtf8().toBase64() + "\r\n";
    request += "\r\n";
    int status = -1;
    // MSG_NOSIGNAL turns a connection closed by the peer into an error return; otherwise SIGPIPE
    // would end the test process.
    if (::send(s, request.constData(), static_cast<size_t>(request.size()), MSG_NOSIGNAL) ==
        request.size()) {
        QByteArray answer;
        char chunk[512];
        // The status line may arrive in pieces, so reading goes on until its line end, a close, an
        // error or the timeout.
        while (!answer.contains("\r\n")) {
            const ssize_t got = ::recv(s, chunk, sizeof chunk, 0);
            if (got <= 0)
                break;
            answer.append(chunk, static_cast<int>(got));
        }
        // "HTTP/1.0 200 OK"
        const QList<QByteArray> words = answer.left(answer.indexOf("\r\n")).split(' ');
        if (words.size() >= 2 && words[0].startsWith("HTTP/"))
            status = words[1].toInt();
    }
    ::close(s);
    return status;
}

StreamServer::StreamServer() = default;

// Runs before the members are destroyed, so both processes are ended while the scratch directory
// object still exists.
StreamServer::~StreamServer() { Stop(); }

// The order is fixed: the server must listen before the feed connects, and the mount must be live
// before a title can be set on it. The mount name needs its leading slash, since it is appended
// directly to the port in URLs.
bool StreamServer::Start(const QString& mountName, const QString& firstTitle) {
    const QString icecast = FindTool(QStringLiteral("icecast2"));
    const QString ffmpeg = FindTool(QStringLiteral("ffmpeg"));
    if (icecast.isEmpty() || ffmpeg.isEmpty()) {
        problem = QStringLiteral("icecast2 or ffmpeg is not installed");
        return false;
    }
    if (!dir.isValid()) {
        problem = QStringLiteral("no scratch directory");
        return false;
    }
    mount = mountName;
    // Must be set before StartServer writes it into the configuration; StartFeed and SetTitle then
    // log in with the same value.
    sourcePassword = RandomSecret();
    // A port found free may be taken by another test before the server binds it: each start
    // that does not come up is tried again on another port, a few times.
    bool up = false;
    for (int attempt = 0; attempt < 3 && !up; ++attempt)
        up = StartServer(icecast);
    if (!up)
        return false;
    // The feed connects once and gives up when refused; it is started again if it does.
    for (int attempt = 0; attempt < 3; ++attempt)
        if (StartFeed(ffmpeg))
            break;
    // The loop above also ends after three failures, each of which leaves the feed stopped, so the
    // outcome is tested here.
    if (feed.state() == QProcess::NotRunning || HttpStatus(port, mount) != 200)
        return false;
    if (!firstTitle.isEmpty() && !SetTitle(firstTitle)) {
        problem = QStringLiteral("the server took no title");
        return false;
    }
    return true;
}

// Each call ends the previous server and picks a new port, so a feed or URL from before the call
// no longer matches.
bool StreamServer::StartServer(const QString& icecast) {
    End(server);
    port = FreePort();
    const QString logs = dir.filePath(QStringLiteral("log"));
    QDir().mkpath(logs);
    // The server will not run as root; as root it changes to nobody, and logs to its output
    // (which nobody can still write) instead of into the scratch directory.
    const bool root = ::geteuid() == 0;
    // The admin password is random and not kept, as title updates log in as the source. For the
    // last value, a program at /usr/bin/icecast2 gives /usr/share/icecast2, where the status page
    // polled below is found.
    const QString config = QStringLiteral(
        "<icecast>\n"
        "  <limits><clients>20</clients><sources>4</sources><source-timeout>10</source-timeout></limits>\n"
        "  <authentication><source-password>%1</source-password><admin-user>admin</admin-user>"
        "<admin-password>%2</admin-password></authentication>\n"
        "  <hostname>127.0.0.1</hostname>\n"
        "  <listen-socket><port>%3</port><bind-address>127.0.0.1</bind-address></listen-socket>\n"
        "  <paths><basedir>%4</basedir><logdir>%5</logdir>"
        "<webroot>%7/web</webroot><adminroot>%7/admin</adminroot></paths>\n"
        "  <logging><accesslog>-</accesslog><errorlog>-</errorlog><loglevel>2</loglevel></logging>\n"
        "  <security><chroot>0</chroot>%6</security>\n"
        "</icecast>\n")
        .arg(sourcePassword, RandomSecret(), QString::number(port), dir.path(), logs,
             root ? QStringLiteral("<changeowner><user>nobody</user><group>nogroup</group></changeowner>")
                  : QString(),
             // The server's pages are shared data of its package, beside its program.
             QDir::cleanPath(QFileInfo(icecast).absolutePath() + QStringLiteral("/../share/icecast2")));
    const QString configFile = dir.filePath(QStringLiteral("icecast.xml"));
    QFile file(configFile);
    if (!file.open(QIODevice::WriteOnly) || file.write(config.toUtf8()) < 0) {
        problem = QStringLiteral("cannot write the server's configuration");
        return false;
    }
    // Flushes the buffered text to disk before the server is started to read it.
    file.close();
    server.setProcessChannelMode(QProcess::MergedChannels);
    server.start(icecast, {QStringLiteral("-c"), configFile});
    // Up once its own status page answers: then the port is this server's. A server that
    // could not bind the port ends at once, and is not waited for.
    const auto answers = [&] { return HttpStatus(port, QStringLiteral("/status-json.xsl")) == 200; };
    // The wait ends on either an exit or an answer, so both are checked again afterwards to tell
    // which it was.
    const bool up = server.waitForStarted(5000) &&
                    WaitUntil([&] { return server.state() != QProcess::Running || answers(); }, 10000) &&
                    server.state() == QProcess::Running && answers();
    if (!up) {
        // Ended first, so that the message below can include its last output.
        End(server);
        problem = QStringLiteral("icecast2 did not come up on port %1: ").arg(port) +
                  QString::fromLocal8Bit(server.readAll());
    }
    return up;
}

// Needs the port and password of a server already up. The tone has no duration, so the feed runs
// until ended, and -re holds it to real time instead of encoding as fast as possible.
bool StreamServer::StartFeed(const QString& ffmpeg) {
    End(feed);
    feed.setProcessChannelMode(QProcess::MergedChannels);
    feed.start(ffmpeg, {QStringLiteral("-nostdin"), QStringLiteral("-hide_banner"),
                        QStringLiteral("-loglevel"), QStringLiteral("error"), QStringLiteral("-re"),
                        QStringLiteral("-f"), QStringLiteral("lavfi"), QStringLiteral("-i"),
                        QStringLiteral("sine=frequency=330:sample_rate=44100"),
                        QStringLiteral("-c:a"), QStringLiteral("libmp3lame"), QStringLiteral("-b:a"),
                        QStringLiteral("64k"), QStringLiteral("-content_type"),
                        QStringLiteral("audio/mpeg"), QStringLiteral("-ice_name"),
                        QStringLiteral("Loopback Radio"), QStringLiteral("-password"),
                        sourcePassword, QStringLiteral("-f"), QStringLiteral("mp3"),
                        QStringLiteral("icecast://source@127.0.0.1:%1%2").arg(port).arg(mount)});
    // The mount answers 200 once the source is connected. Each poll is a listener that hangs up
    // after the status line.
    const bool live = feed.waitForStarted(5000) && WaitUntil([&] {
        return feed.state() != QProcess::Running || HttpStatus(port, mount) == 200;
    }, 10000) && feed.state() == QProcess::Running;
    if (!live) {
        End(feed);
        problem = QStringLiteral("the feed did not reach the server: ") + QString::fromLocal8Bit(feed.readAll());
    }
    return live;
}

// Both values go in through one arg() call. An encoded mount such as "%2Flive" contains "%2",
// which a second, chained arg() would take for the title's placeholder.
bool StreamServer::SetTitle(const QString& title) {
    const QString query = QStringLiteral("/admin/metadata?mount=%1&mode=updinfo&song=%2")
                              .arg(QString::fromLatin1(QUrl::toPercentEncoding(mount)),
                                   QString::fromLatin1(QUrl::toPercentEncoding(title)));
    return HttpStatus(port, query, QStringLiteral("source:") + sourcePassword) == 200;
}

// The server stays up on the same port, so the loss of a stream can be told apart from the loss of
// the server.
void StreamServer::StopFeed() { End(feed); }

void StreamServer::Stop() {
    // The feed goes first, as it is a client of the server and would otherwise lose its
    // connection.
    End(feed);
    End(server);
}

QString StreamServer::Url() const { return UrlOf(mount); }

// Takes any mount name, including one that is not being fed. The port is that of the latest
// StartServer call, so a URL should be fetched anew after each Start.
QString StreamServer::UrlOf(const QString& mountName) const {
    return QStringLiteral("http://127.0.0.1:%1%2").arg(port).arg(mountName);
}

} // namespace refhosttest
