// SPDX-License-Identifier: MIT
#include "refhost/player/PlaybackEngine.h"

#include <QByteArray>
#include <QFileInfo>
#include <QMetaObject>
#include <QObject>
#include <QSocketNotifier>
#include <QTimer>
#include <QUrl>

#include <mpv/client.h>

#include <algorithm>
#include <clocale>
#include <utility>

#include <sys/eventfd.h>
#include <unistd.h>

namespace refhost {

namespace {

// Observed properties, told apart by their reply number.
enum Observed : uint64_t { kPause = 1, kWaitingForData, kDuration, kSeekable, kMetadata };

// The engine's complaints kept for telling why a clip ended: a few are enough, since the
// reason is among the last things it says.
constexpr size_t kProblemsKept = 40;
// How long the engine's words on a failure are waited for.
constexpr int kWordsWaitMilliseconds = 3000;

bool IsAddress(const QString& location) {
    const qsizetype colon = location.indexOf(QLatin1String("://"));
    return colon > 1 && !location.startsWith(QLatin1String("file://"), Qt::CaseInsensitive);
}

QString LocalPath(const QString& location) {
    if (location.startsWith(QLatin1String("file://"), Qt::CaseInsensitive))
        return QUrl(location).toLocalFile();
    return IsAddress(location) ? QString() : location;
}

QString NodeText(const mpv_node& node) {
    return node.format == MPV_FORMAT_STRING ? QString::fromUtf8(node.u.string) : QString();
}

} // namespace

PlaybackEngine::PlaybackEngine() : PlaybackEngine(Options{}) {}

PlaybackEngine::PlaybackEngine(Options engineOptions)
    : options(std::move(engineOptions)), receiver(std::make_unique<QObject>()) {
    if (options.audioOutput.isEmpty())
        options.audioOutput = QString::fromLocal8Bit(qgetenv("REFHOST_AUDIO_OUTPUT"));
    // libmpv reads and writes numbers the C way and refuses to start under any other numeric
    // locale, which the toolkit takes from the user's environment (a German desktop writes
    // "0,5"). The host's own texts format numbers through QLocale, which this leaves alone.
    std::setlocale(LC_NUMERIC, "C");
    handle = mpv_create();
    if (!handle) {
        startProblem = tr("The playback engine could not be started.");
        return;
    }
    // The host is a player of sound with no picture of its own, and the engine is ours
    // alone: no user configuration, scripts or web-page helpers take part.
    const std::pair<const char*, QByteArray> settings[] = {
        {"config", "no"},
        {"load-scripts", "no"},
        {"ytdl", "no"},
        {"terminal", "no"},
        {"input-default-bindings", "no"},
        {"vid", "no"},
        {"vo", "null"},
        {"audio-display", "no"},
        // Nothing is drawn, so the engine's text renderer needs no fonts from the system.
        {"sub-font-provider", "none"},
        {"idle", "yes"},
        {"keep-open", "no"},
        {"network-timeout", "20"},
        {"audio-client-name", "refhost"},
    };
    for (const auto& [name, value] : settings)
        mpv_set_option_string(handle, name, value.constData());
    if (!options.audioOutput.isEmpty())
        mpv_set_option_string(handle, "ao", options.audioOutput.toUtf8().constData());
    if (mpv_initialize(handle) < 0) {
        mpv_terminate_destroy(handle);
        handle = nullptr;
        startProblem = tr("The playback engine could not be started.");
        return;
    }
    mpv_observe_property(handle, kPause, "pause", MPV_FORMAT_FLAG);
    mpv_observe_property(handle, kWaitingForData, "paused-for-cache", MPV_FORMAT_FLAG);
    mpv_observe_property(handle, kDuration, "duration", MPV_FORMAT_DOUBLE);
    mpv_observe_property(handle, kSeekable, "seekable", MPV_FORMAT_FLAG);
    mpv_observe_property(handle, kMetadata, "metadata", MPV_FORMAT_NODE);
    // The reasons of a failure (a refused connection, an HTTP status) are said at this level.
    mpv_request_log_messages(handle, "v");
    // A knock on an event counter, not a queued call: what libmpv's thread hands over is
    // then only the counter, and the GUI thread reads it through the file it polls anyway.
    wakeFd.store(eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC), std::memory_order_release);
    if (wakeFd < 0) {
        mpv_terminate_destroy(handle);
        handle = nullptr;
        startProblem = tr("The playback engine could not be started.");
        return;
    }
    wakeNotifier = std::make_unique<QSocketNotifier>(wakeFd, QSocketNotifier::Read);
    QObject::connect(wakeNotifier.get(), &QSocketNotifier::activated, receiver.get(), [this] {
        uint64_t knocks = 0;
        while (read(wakeFd, &knocks, sizeof knocks) == static_cast<ssize_t>(sizeof knocks)) {
        }
        Drain();
    });
    mpv_set_wakeup_callback(handle, &PlaybackEngine::Wakeup, this);
}

PlaybackEngine::~PlaybackEngine() {
    if (handle) {
        // Once the callback is gone no wakeup is running or will run, so nothing queues a
        // call to this engine after the receiver is gone.
        mpv_set_wakeup_callback(handle, nullptr, nullptr);
        mpv_terminate_destroy(handle);
    }
    wakeNotifier.reset();
    if (wakeFd >= 0)
        close(wakeFd);
    receiver.reset();
}

void PlaybackEngine::Wakeup(void* context) {
    // On one of libmpv's threads: knocks while the GUI thread is busy add up to one drain.
    const uint64_t one = 1;
    [[maybe_unused]] const ssize_t written =
        write(static_cast<PlaybackEngine*>(context)->wakeFd.load(std::memory_order_acquire), &one,
              sizeof one);
}

void PlaybackEngine::Drain() {
    while (handle) {
        mpv_event* event = mpv_wait_event(handle, 0);
        if (!event || event->event_id == MPV_EVENT_NONE)
            break;
        Handle(*event);
    }
}

void PlaybackEngine::Tell(Event event) {
    if (onEvent)
        onEvent(event);
}

void PlaybackEngine::Handle(const mpv_event& event) {
    switch (event.event_id) {
    case MPV_EVENT_START_FILE: {
        const auto* start = static_cast<const mpv_event_start_file*>(event.data);
        if (!active || (entry >= 0 && start && start->playlist_entry_id != entry))
            return;
        started = true;
        Tell(Event::Changed);
        return;
    }
    case MPV_EVENT_FILE_LOADED:
        if (!active || !started)
            return;
        loaded = true;
        Tell(Event::Changed);
        return;
    case MPV_EVENT_PLAYBACK_RESTART:
        if (!active || !loaded)
            return;
        restarted = true;
        Tell(Event::Changed);
        return;
    case MPV_EVENT_END_FILE: {
        const auto* end = static_cast<const mpv_event_end_file*>(event.data);
        // The end of a clip this engine has since replaced or stopped is old news.
        if (!end || !active || !started || (entry >= 0 && end->playlist_entry_id != entry))
            return;
        if (end->reason != MPV_END_FILE_REASON_ERROR) {
            Finish(end->reason, end->error);
            return;
        }
        // The engine's words on why come after the event: the end is told once they are
        // in, or shortly without them.
        pendingEnd = end->error;
        const uint64_t waited = ++endGeneration;
        QTimer::singleShot(kWordsWaitMilliseconds, receiver.get(), [this, waited] {
            if (pendingEnd && waited == endGeneration)
                Finish(MPV_END_FILE_REASON_ERROR, *pendingEnd);
        });
        return;
    }
    case MPV_EVENT_LOG_MESSAGE: {
        const auto* message = static_cast<const mpv_event_log_message*>(event.data);
        if (!message || !active)
            return;
        const QString prefix = QString::fromUtf8(message->prefix);
        const QString text = QString::fromUtf8(message->text).trimmed();
        if (pendingEnd && prefix == QLatin1String("cplayer") &&
            text.startsWith(QLatin1String("finished playback"))) {
            Finish(MPV_END_FILE_REASON_ERROR, *pendingEnd);
            return;
        }
        if (text.isEmpty())
            return;
        recentProblems.push_back(prefix + QStringLiteral(": ") + text);
        if (recentProblems.size() > kProblemsKept)
            recentProblems.pop_front();
        return;
    }
    case MPV_EVENT_PROPERTY_CHANGE: {
        const auto* property = static_cast<const mpv_event_property*>(event.data);
        if (!property)
            return;
        const bool has = property->format != MPV_FORMAT_NONE && property->data;
        switch (event.reply_userdata) {
        case kPause:
            paused = has && *static_cast<const int*>(property->data) != 0;
            break;
        case kWaitingForData:
            waitingForData = has && *static_cast<const int*>(property->data) != 0;
            break;
        case kDuration:
            if (has && *static_cast<const double*>(property->data) > 0)
                duration = static_cast<int64_t>(*static_cast<const double*>(property->data) * 1000);
            else
                duration.reset();
            break;
        case kSeekable:
            seekable = has && *static_cast<const int*>(property->data) != 0;
            break;
        case kMetadata:
            if (has && property->format == MPV_FORMAT_NODE)
                ReadMetadata(*static_cast<const mpv_node*>(property->data));
            else
                ReadMetadata(mpv_node{});
            break;
        default:
            return;
        }
        if (active)
            Tell(Event::Changed);
        return;
    }
    default:
        return;
    }
}

void PlaybackEngine::ReadMetadata(const mpv_node& node) {
    QString title, artist, streamTitle;
    if (node.format == MPV_FORMAT_NODE_MAP && node.u.list) {
        const mpv_node_list& map = *node.u.list;
        for (int i = 0; i < map.num; ++i) {
            // Containers spell their tags in either case (Vorbis comments shout).
            const QString key = QString::fromUtf8(map.keys[i]).toLower();
            if (key == QLatin1String("title"))
                title = NodeText(map.values[i]).trimmed();
            else if (key == QLatin1String("artist"))
                artist = NodeText(map.values[i]).trimmed();
            else if (key == QLatin1String("icy-title"))
                streamTitle = NodeText(map.values[i]).trimmed();
            // A station's headers: what follows is a broadcast, whatever length it guesses.
            if (key.startsWith(QLatin1String("icy-")))
                streamHeaders = true;
        }
    }
    // A station's title names its song and artist together; a file's tags keep them apart.
    tagArtist = streamTitle.isEmpty() && !title.isEmpty() ? artist : QString();
    tagSong = tagArtist.isEmpty() ? QString() : title;
    if (!streamTitle.isEmpty())
        tagTitle = streamTitle;
    else if (!artist.isEmpty() && !title.isEmpty())
        tagTitle = artist + QStringLiteral(" \u2013 ") + title;
    else
        tagTitle = title;
}

EngineEnd PlaybackEngine::Classify(int error) const {
    const QString path = LocalPath(location);
    if (!path.isEmpty() && !QFileInfo::exists(path))
        return EngineEnd::Missing;
    if (error == MPV_ERROR_AO_INIT_FAILED)
        return EngineEnd::NoOutput;
    QString said;
    for (const QString& line : recentProblems)
        said += line.toLower() + QLatin1Char('\n');
    if (said.contains(QLatin1String("connection refused")))
        return EngineEnd::Refused;
    if (said.contains(QLatin1String("http error 4")) || said.contains(QLatin1String("server returned 4")) ||
        said.contains(QLatin1String("404 not found")))
        return EngineEnd::NotFound;
    if (error == MPV_ERROR_UNKNOWN_FORMAT || error == MPV_ERROR_NOTHING_TO_PLAY ||
        (error == MPV_ERROR_LOADING_FAILED && !path.isEmpty()))
        return EngineEnd::Undecodable;
    return EngineEnd::Failed;
}

void PlaybackEngine::Finish(int reason, int error) {
    switch (reason) {
    case MPV_END_FILE_REASON_EOF:
        endReason = Live() || (IsAddress(location) && !loaded) ? EngineEnd::StreamEnded
                                                               : EngineEnd::Finished;
        break;
    case MPV_END_FILE_REASON_ERROR:
        endReason = Classify(error);
        break;
    case MPV_END_FILE_REASON_REDIRECT:
        // A playlist: the engine goes on with its first entry.
        return;
    default:
        // Stopped from here, or the engine is going.
        endReason = EngineEnd::None;
        break;
    }
    endDetail = error < 0 ? QString::fromUtf8(mpv_error_string(error)) : QString();
    if (!recentProblems.empty() && endReason == EngineEnd::Failed)
        endDetail = recentProblems.back();
    active = started = loaded = restarted = false;
    pendingEnd.reset();
    Tell(Event::Ended);
}

void PlaybackEngine::Load(const QString& where, int64_t startMs) {
    pendingEnd.reset();
    streamHeaders = false;
    location = where;
    endReason = EngineEnd::None;
    endDetail.clear();
    recentProblems.clear();
    tagTitle.clear();
    tagArtist.clear();
    tagSong.clear();
    duration.reset();
    seekable = false;
    started = loaded = restarted = false;
    waitingForData = false;
    if (!handle) {
        endReason = EngineEnd::Failed;
        endDetail = startProblem;
        active = false;
        Tell(Event::Ended);
        return;
    }
    active = true;
    paused = false;
    mpv_set_property_string(handle, "pause", "no");
    // Where the next file starts; "none" is its own beginning.
    const QByteArray start =
        startMs > 0 ? QByteArray::number(static_cast<double>(startMs) / 1000.0, 'f', 3) : "none";
    mpv_set_property_string(handle, "start", start.constData());
    const QByteArray file = where.toUtf8();
    const char* command[] = {"loadfile", file.constData(), "replace", nullptr};
    if (mpv_command(handle, command) < 0) {
        active = false;
        endReason = EngineEnd::Failed;
        endDetail = tr("The engine refused the location.");
        Tell(Event::Ended);
        return;
    }
    // The entry just made is the whole playlist; its events are the ones that count.
    int64_t id = -1;
    entry = mpv_get_property(handle, "playlist/0/id", MPV_FORMAT_INT64, &id) >= 0 ? id : -1;
    Tell(Event::Changed);
}

void PlaybackEngine::SetPaused(bool pause) {
    if (!handle || !active)
        return;
    mpv_set_property_string(handle, "pause", pause ? "yes" : "no");
    // Told at once: the property's own news follows, but the display should not lag.
    paused = pause;
    Tell(Event::Changed);
}

void PlaybackEngine::Stop() {
    pendingEnd.reset();
    const bool was = active;
    active = started = loaded = restarted = false;
    if (handle && was) {
        const char* command[] = {"stop", nullptr};
        mpv_command(handle, command);
    }
}

void PlaybackEngine::Seek(int64_t positionMs) {
    if (!handle || !active || !loaded || !seekable)
        return;
    const QByteArray to = QByteArray::number(static_cast<double>(std::max<int64_t>(positionMs, 0)) / 1000.0, 'f', 3);
    const char* command[] = {"seek", to.constData(), "absolute+exact", nullptr};
    mpv_command(handle, command);
}

void PlaybackEngine::SetVolume(int percent) {
    volume = std::clamp(percent, 0, 100);
    if (handle) {
        double value = volume;
        mpv_set_property(handle, "volume", MPV_FORMAT_DOUBLE, &value);
    }
}

void PlaybackEngine::SetMuted(bool mute) {
    muted = mute;
    if (handle) {
        int flag = mute ? 1 : 0;
        mpv_set_property(handle, "mute", MPV_FORMAT_FLAG, &flag);
    }
}

int PlaybackEngine::Volume() const {
    double value = volume;
    if (handle)
        mpv_get_property(handle, "volume", MPV_FORMAT_DOUBLE, &value);
    return static_cast<int>(value + 0.5);
}

bool PlaybackEngine::Muted() const {
    int flag = muted ? 1 : 0;
    if (handle)
        mpv_get_property(handle, "mute", MPV_FORMAT_FLAG, &flag);
    return flag != 0;
}

EngineActivity PlaybackEngine::Activity() const {
    if (!active)
        return EngineActivity::Idle;
    if (!loaded)
        return EngineActivity::Connecting;
    if (paused)
        return EngineActivity::Paused;
    if (!restarted || waitingForData)
        return EngineActivity::Buffering;
    return EngineActivity::Playing;
}

int64_t PlaybackEngine::Position() const {
    if (!handle || !active || !loaded)
        return 0;
    double seconds = 0;
    if (mpv_get_property(handle, "time-pos", MPV_FORMAT_DOUBLE, &seconds) < 0 || seconds < 0)
        return 0;
    return static_cast<int64_t>(seconds * 1000);
}

int32_t PlayerEventOf(EngineEnd end) {
    switch (end) {
    case EngineEnd::None: return 0;
    case EngineEnd::Finished: return kClipFinished;
    case EngineEnd::StreamEnded: return kStreamEnded;
    case EngineEnd::Missing: return kFileMissing;
    case EngineEnd::Refused: return kConnectionRefused;
    case EngineEnd::NotFound: return kStreamNotFound;
    case EngineEnd::Undecodable: return kUndecodable;
    case EngineEnd::NoOutput: return kNoAudioOutput;
    case EngineEnd::Failed: return kPlaybackFailed;
    }
    return kPlaybackFailed;
}

QString PlaybackEngine::EndMessage(EngineEnd end, const QString& detail) {
    switch (end) {
    case EngineEnd::None: return QString();
    case EngineEnd::Finished: return tr("Played to the end.");
    case EngineEnd::StreamEnded: return tr("The stream ended.");
    case EngineEnd::Missing: return tr("The file does not exist.");
    case EngineEnd::Refused: return tr("The server refused the connection.");
    case EngineEnd::NotFound: return tr("The server has no such stream.");
    case EngineEnd::Undecodable: return tr("The clip holds nothing that can be played.");
    case EngineEnd::NoOutput: return tr("The audio output could not be opened.");
    case EngineEnd::Failed: break;
    }
    return detail.isEmpty() ? tr("The clip could not be played.")
                            : tr("The clip could not be played: %1").arg(detail);
}

bool PlaybackEngine::Live() const {
    return IsAddress(location) && (streamHeaders || !duration || !seekable);
}

std::optional<int64_t> PlaybackEngine::Duration() const {
    // The engine guesses a length for a stream from its rate; a broadcast has none.
    return Live() ? std::nullopt : duration;
}

} // namespace refhost
