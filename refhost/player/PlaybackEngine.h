// SPDX-License-Identifier: MIT
// The engine that really plays the host's clips: libmpv, driven from the GUI thread. libmpv
// decodes on threads of its own and only wakes us; every event is then read on the Qt event
// loop, so the player and the window see the engine's news where they live, without locks.
//
// The engine tells what it does through one listener, called on the GUI thread:
//   Changed  the state (Activity()), the position's range, seekability or the title moved;
//   Ended    the clip stopped on its own; EndReason()/EndDetail() say why.
// Position() is read when asked: it runs far too often to be announced.
#pragma once

#include <QCoreApplication>
#include <QString>

#include <atomic>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <optional>

struct mpv_handle;
struct mpv_event;
struct mpv_node;
class QObject;
class QSocketNotifier;

namespace refhost {

// What the engine is doing with the clip it was given.
enum class EngineActivity {
    Idle,        // nothing loaded: never started, stopped or ended
    Connecting,  // opening the file or the connection
    Buffering,   // opened; waiting for enough data to play
    Playing,
    Paused,
};

// Why a clip ended without being told to.
enum class EngineEnd {
    None,
    Finished,      // a file played to its end
    StreamEnded,   // a live stream stopped sending
    Missing,       // no such file
    Refused,       // nobody answered at the address
    NotFound,      // the server answered, but has no such stream (HTTP 4xx)
    Undecodable,   // opened, but nothing in it could be played
    NoOutput,      // the audio output could not be opened
    Failed,        // anything else; EndDetail() has the engine's words
};

// What the player's sinks hear through OnOtherEvent besides the states.
enum PlayerEvent : int32_t {
    kTitleChanged = 1,       // the clip's title changed (a stream's new song)
    kClipFinished = 2,       // the clip ended, as files do
    kStreamEnded = 3,        // a live stream stopped sending
    kFileMissing = 4,
    kConnectionRefused = 5,
    kStreamNotFound = 6,
    kUndecodable = 7,
    kNoAudioOutput = 8,
    kPlaybackFailed = 9,
};
int32_t PlayerEventOf(EngineEnd end);

class PlaybackEngine {
    Q_DECLARE_TR_FUNCTIONS(PlaybackEngine)

public:
    struct Options {
        // The engine's audio output ("null" plays into nothing). Empty: the engine's own
        // choice (PipeWire, PulseAudio or ALSA, whichever the desktop runs), unless the
        // environment's REFHOST_AUDIO_OUTPUT names one.
        QString audioOutput;
    };
    PlaybackEngine();
    explicit PlaybackEngine(Options options);
    ~PlaybackEngine();
    PlaybackEngine(const PlaybackEngine&) = delete;
    PlaybackEngine& operator=(const PlaybackEngine&) = delete;

    // False when libmpv could not be started; StartProblem() says why. Nothing plays then.
    bool Ready() const { return handle != nullptr; }
    const QString& StartProblem() const { return startProblem; }

    enum class Event { Changed, Ended };
    void SetListener(std::function<void(Event)> listener) { onEvent = std::move(listener); }

    // Opens the location (a path or an address) and plays it from `startMs`.
    void Load(const QString& location, int64_t startMs = 0);
    void SetPaused(bool paused);
    // Lets go of the clip; no Ended follows.
    void Stop();
    // To the position, exactly; ignored by a clip that cannot seek.
    void Seek(int64_t positionMs);
    void SetVolume(int percent);  // 0 to 100
    void SetMuted(bool muted);
    // As the engine has them now.
    int Volume() const;
    bool Muted() const;

    EngineActivity Activity() const;
    int64_t Position() const;
    // The clip's length; none for a live stream (or before the engine knows it).
    std::optional<int64_t> Duration() const;
    bool Seekable() const { return seekable; }
    // Whether the clip is a stream without an end: it has no place to come back to.
    bool Live() const;
    // What the clip calls itself: the stream's current title, or "artist – title" from
    // the file's tags, or the title alone; empty when it says nothing.
    const QString& TagTitle() const { return tagTitle; }
    // The file's artist and song title apart, when its tags name both; else empty.
    const QString& TagArtist() const { return tagArtist; }
    const QString& TagSong() const { return tagSong; }
    EngineEnd EndReason() const { return endReason; }
    const QString& EndDetail() const { return endDetail; }
    const QString& Location() const { return location; }
    // Why a clip ended, in words for the user; empty for no reason.
    static QString EndMessage(EngineEnd end, const QString& detail);

private:
    static void Wakeup(void* context);
    void Drain();
    void Handle(const mpv_event& event);
    void ReadMetadata(const mpv_node& map);
    void Finish(int reason, int error);
    EngineEnd Classify(int error) const;
    void Tell(Event event);

    Options options;
    mpv_handle* handle = nullptr;
    QString startProblem;
    std::unique_ptr<QObject> receiver;  // the engine's timers and queued calls land here
    // libmpv's threads knock here and the GUI thread drains; atomic, as libmpv's own hand-over
    // of the callback is invisible to the thread checker.
    std::atomic<int> wakeFd{-1};
    std::unique_ptr<QSocketNotifier> wakeNotifier;
    std::function<void(Event)> onEvent;

    QString location;
    bool active = false;      // a clip was loaded and has not ended
    int64_t entry = -1;       // the engine's number for the clip; -1: take any
    bool started = false;     // the engine began on it
    bool loaded = false;      // the engine opened the clip
    bool restarted = false;   // it has produced sound since the last open or seek
    bool paused = false;
    bool waitingForData = false;
    bool seekable = false;
    std::optional<int64_t> duration;
    QString tagTitle;
    QString tagArtist;
    QString tagSong;
    EngineEnd endReason = EngineEnd::None;
    QString endDetail;
    bool streamHeaders = false;  // the server sent a station's headers
    std::optional<int> pendingEnd;  // a failure waiting for the engine's words on it
    uint64_t endGeneration = 0;
    std::deque<QString> recentProblems;  // the engine's latest complaints, for the end's why
    int volume = 100;
    bool muted = false;
};

} // namespace refhost
