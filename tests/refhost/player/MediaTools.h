// SPDX-License-Identifier: MIT
// Real media for the player's tests, made while they run: tones with tags from ffmpeg, and a
// live stream from an icecast2 server on loopback that ffmpeg feeds. Nothing here is checked
// in; a test whose tool is missing is skipped, saying which.
#pragma once

#include <QProcess>
#include <QString>
#include <QTemporaryDir>

#include <cstdint>
#include <functional>
#include <memory>

namespace refhosttest {

// The tool's path on PATH, or empty.
QString FindTool(const QString& name);

// Runs the Qt event loop until `done` holds or `milliseconds` pass; whether it held.
bool WaitUntil(const std::function<bool()>& done, int milliseconds);

// A port on loopback that nothing listens on just now.
uint16_t FreePort();

// A tone of `seconds` with the tags given (none when empty), written by ffmpeg to `path`;
// the format follows the extension. False when ffmpeg failed.
bool MakeTone(const QString& path, double seconds, const QString& title = QString(),
              const QString& artist = QString());

// A GET on loopback: the status code of the answer, or -1 when nobody answered.
int HttpStatus(uint16_t port, const QString& pathAndQuery, const QString& basicAuth = QString());

// An icecast2 server on a free loopback port, with passwords made for this run only, and an
// ffmpeg that feeds it a tone as MP3 on a mount. Both stop with the object.
class StreamServer {
public:
    StreamServer();
    ~StreamServer();
    StreamServer(const StreamServer&) = delete;
    StreamServer& operator=(const StreamServer&) = delete;

    // Starts the server and the feed; false (with Problem()) when either did not come up.
    bool Start(const QString& mount = QStringLiteral("/live.mp3"), const QString& firstTitle = QString());
    // Tells the server the stream's new title, as a source client's metadata update does.
    bool SetTitle(const QString& title);
    // Stops the feed: the server ends the stream for its listeners.
    void StopFeed();
    void Stop();

    QString Url() const;
    QString UrlOf(const QString& mount) const;
    uint16_t Port() const { return port; }
    const QString& Problem() const { return problem; }

private:
    bool StartServer(const QString& icecast);
    bool StartFeed(const QString& ffmpeg);

    QTemporaryDir dir;
    QProcess server;
    QProcess feed;
    uint16_t port = 0;
    QString mount;
    QString sourcePassword;
    QString problem;
};

} // namespace refhosttest
