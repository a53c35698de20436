// SPDX-License-Identifier: MIT
#include "refhost/player/Player.h"

#include <QDir>

#include <algorithm>

#include "refhost/HostText.h"
#include "refhost/PlaylistPlace.h"

namespace refhost {

namespace {

// What the engine opens for a location: a relative path is taken from the base directory,
// addresses and absolute paths as they are.
QString OpenedLocation(const QString& location, const QString& base) {
    // QDir counts an address as a relative path, so without the "://" test it would be joined to
    // the base directory. With the base "/srv/media", "songs/a.ogg" becomes
    // "/srv/media/songs/a.ogg", while "/tmp/a.ogg" stays as it is.
    if (base.isEmpty() || location.isEmpty() || location.contains(QLatin1String("://")) ||
        !QDir::isRelativePath(location))
        return location;
    return QDir(base).absoluteFilePath(location);
}

} // namespace

HRESULT32 ClipText::QueryInterface(const KQIID& id, void** out) {
    return AnswerQuery(id, out, {{&IUnknown::iid, this}, {&IClipText::iid, this}});
}

HRESULT32 CurrentClip::QueryInterface(const KQIID& id, void** out) {
    return AnswerQuery(id, out, {{&IUnknown::iid, this}, {&ICurrentClip::iid, this}});
}

// Without a source there is nothing to come back to.
int32_t CurrentClip::IsSaveBlocked() { return source.text.isEmpty() ? 1 : 0; }

// Null when the clip has no title, unlike GetSource, which hands out its text even when that is
// empty. The returned text carries a reference that the caller has to release.
IClipText* CurrentClip::GetTitle() {
    if (title.text.isEmpty())
        return nullptr;
    title.AddRef();
    return &title;
}

IClipText* CurrentClip::GetSource() {
    source.AddRef();
    return &source;
}

Player::Player(int stepMilliseconds) : stepMs(stepMilliseconds) {
    stepTimer.setSingleShot(true);
    QObject::connect(&stepTimer, &QTimer::timeout, [this] { Advance(); });
}

Player::Player(PlaybackEngine& playbackEngine) : engine(&playbackEngine), stepMs(0) {
    engine->SetListener([this](PlaybackEngine::Event event) { OnEngine(event); });
}

Player::~Player() {
    stepTimer.stop();
    if (engine) {
        // The listener goes first, since it captures this player: nothing the engine reports from
        // here on may reach an object being destroyed.
        engine->SetListener({});
        engine->Stop();
    }
}

void Player::EachStateSink(const std::function<void(IPlayerStateSink&)>& tell) {
    std::vector<IUnknown*> snapshot = sinks;  // a sink may unregister while called
    for (IUnknown* sink : snapshot) {
        // The sinks are not counted, so one that unregistered during this round may already be
        // gone; its pointer is compared with the live list before it is used. A sink added during
        // the round is not in the snapshot and is not called in it.
        if (std::find(sinks.begin(), sinks.end(), sink) == sinks.end())
            continue;
        void* answer = nullptr;
        if (sink->QueryInterface(IPlayerStateSink::iid, &answer) != KQ_OK || !answer)
            continue;
        auto* stateSink = static_cast<IPlayerStateSink*>(answer);
        tell(*stateSink);
        stateSink->Release();
    }
}

void Player::TellSinks(int32_t event) {
    EachStateSink([event](IPlayerStateSink& sink) { sink.OnOtherEvent(event); });
}

// The clip's own title while it names one, else the name it was opened with.
void Player::RefreshTitle() {
    // The comparison below is made on the code page bytes the sinks would read, so an engine event
    // that leaves them equal announces no title.
    const QString tagged = engine ? engine->TagTitle() : QString();
    const QByteArray now = hosttext::ToCodePage(tagged.isEmpty() ? givenTitle : tagged);
    if (now == clip.title.text)
        return;
    clip.title.text = now;
    TellSinks(kTitleChanged);
    if (onChange)
        onChange();
}

void Player::OnEngine(PlaybackEngine::Event event) {
    if (!hasClip)
        return;
    RefreshTitle();
    if (event == PlaybackEngine::Event::Ended) {
        // Set before the state is entered, so that a sink or the host's listener called from Enter
        // can already read why. Enter keeps the problem for kStopped and clears it for other
        // states.
        problem = PlaybackEngine::EndMessage(engine->EndReason(), engine->EndDetail());
        Enter(kStopped);
        TellSinks(PlayerEventOf(engine->EndReason()));
        if (onChange)
            onChange();
        return;
    }
    int32_t now = state;
    switch (engine->Activity()) {
    case EngineActivity::Idle: return;
    case EngineActivity::Connecting: now = kConnecting; break;
    case EngineActivity::Buffering: now = kBuffering; break;
    case EngineActivity::Playing: now = kPlaying; break;
    case EngineActivity::Paused: now = kPaused; break;
    }
    // Without a new state the sinks hear nothing more, but the duration or seekability may have
    // moved, so the host's display is still told.
    if (now != state)
        Enter(now);
    else if (onChange)
        onChange();
}

std::optional<int64_t> Player::DurationMilliseconds() const {
    return engine && hasClip ? engine->Duration() : std::nullopt;
}

bool Player::Seekable() const { return engine && hasClip && engine->Seekable(); }

int64_t Player::PlaceMilliseconds() const {
    return engine && engine->Live() ? 0 : PositionMilliseconds();
}

void Player::Seek(int64_t positionMs) {
    if (engine && hasClip)
        engine->Seek(positionMs);
}

void Player::SetVolume(int percent) {
    if (engine)
        engine->SetVolume(percent);
}

void Player::SetMuted(bool muted) {
    if (engine)
        engine->SetMuted(muted);
}

int Player::Volume() const { return engine ? engine->Volume() : 100; }
bool Player::Muted() const { return engine && engine->Muted(); }

HRESULT32 Player::QueryInterface(const KQIID& id, void** out) {
    // The two interface bases lie at different addresses and the caller gets a bare void pointer,
    // so each identifier must be paired with the pointer to its own base.
    return AnswerQuery(id, out,
                       {{&IUnknown::iid, static_cast<IPlayer*>(this)},
                        {&IPlayer::iid, static_cast<IPlayer*>(this)},
                        {&IPlayerSinkRegistry::iid, static_cast<IPlayerSinkRegistry*>(this)}});
}

HRESULT32 Player::AddStateSink(IUnknown* sink) {
    if (!sink)
        return KQ_E_FAIL;
    // Registering twice keeps one entry, so a sink is told once per change and one RemoveStateSink
    // is enough.
    if (std::find(sinks.begin(), sinks.end(), sink) != sinks.end())
        return KQ_OK;
    sinks.push_back(sink);
    unannounced.push_back(sink);
    // Not from inside the registration: the sink may still be setting itself up. The timer is
    // the player's, so nothing is told once the player is gone.
    QTimer::singleShot(0, &stepTimer, [this, sink] {
        // Enter and RemoveStateSink both take sinks off this list, so one that has heard a state
        // or has left is not touched here. The entry is erased before the call because the sink
        // may change the list and invalidate the iterator.
        const auto waiting = std::find(unannounced.begin(), unannounced.end(), sink);
        if (waiting == unannounced.end())
            return;
        unannounced.erase(waiting);
        void* answer = nullptr;
        if (sink->QueryInterface(IPlayerStateSink::iid, &answer) != KQ_OK || !answer)
            return;
        auto* stateSink = static_cast<IPlayerStateSink*>(answer);
        stateSink->OnStateChange(0, state);
        stateSink->Release();
    });
    return KQ_OK;
}

HRESULT32 Player::RemoveStateSink(IUnknown* sink) {
    auto it = std::find(sinks.begin(), sinks.end(), sink);
    if (it == sinks.end())
        return KQ_E_FAIL;
    sinks.erase(it);
    unannounced.erase(std::remove(unannounced.begin(), unannounced.end(), sink), unannounced.end());
    return KQ_OK;
}

QString Player::Title() const { return hosttext::FromCodePage(clip.title.text.constData()); }
QString Player::Artist() const { return engine && hasClip ? engine->TagArtist() : QString(); }
QString Player::SongTitle() const {
    return engine && hasClip && !engine->TagArtist().isEmpty() ? engine->TagSong() : Title();
}
QString Player::Source() const { return hosttext::FromCodePage(clip.source.text.constData()); }

int64_t Player::PositionMilliseconds() const {
    if (engine)
        return hasClip && state != kStopped && state != kConnecting ? engine->Position() : 0;
    // The time of finished runs plus the current one. With startMs at 75000 and 10 seconds played,
    // this gives 75000 + 10000 = 85000; pausing moves the 10000 into positionBefore, so the result
    // stays 85000.
    return positionBefore + (state == kPlaying && running.isValid() ? running.elapsed() : 0);
}

void Player::Enter(int32_t newState) {
    // The elapsed time must be banked before the clock is invalidated and the state replaced, or
    // the run that ends here would be lost from the position.
    if (state == kPlaying && running.isValid())
        positionBefore += running.elapsed();
    running.invalidate();
    if (newState == kPlaying)
        running.start();
    state = newState;
    unannounced.clear();  // every sink hears this state now
    if (newState != kStopped)
        problem.clear();
    EachStateSink([newState](IPlayerStateSink& sink) { sink.OnStateChange(0, newState); });
    if (onChange)
        onChange();
}

void Player::Advance() {
    if (state == kConnecting)
        Enter(kBuffering);
    else if (state == kBuffering)
        Enter(kPlaying);
    // The state is read again because a sink may have stopped or closed the player during Enter;
    // then no further step is due. With stepMs at 250, playing begins about 500 ms after Play;
    // with 0, both steps run inside the one call.
    if (state == kConnecting || state == kBuffering) {
        if (stepMs > 0)
            stepTimer.start(stepMs);
        else
            Advance();
    }
}

void Player::Open(const QString& title, const QString& source, bool preset) {
    stepTimer.stop();
    if (engine)
        engine->Stop();
    // Play returns at once while a clip plays and resumes when paused, so the old clip has to be
    // left in kStopped before the new one can load.
    if (state != kStopped && state != kClosed)
        Enter(kStopped);
    problem.clear();
    givenTitle = title.trimmed();
    clip.title.text = hosttext::ToCodePage(givenTitle);
    clip.source.text = hosttext::ToCodePage(source.trimmed());
    const PlaceParts place = SplitPlace(source.trimmed());
    mediaLocation = place.location;
    startMs = place.positionMs.value_or(0);
    // Needed before Play, which does nothing without a clip, as OnEngine ignores events without
    // one.
    hasClip = true;
    fromPreset = preset;
    positionBefore = startMs;
    Play();
}

void Player::Play() {
    if (!hasClip || state == kPlaying || state == kConnecting || state == kBuffering)
        return;
    // With an engine no state is entered here: it changes when OnEngine hears what the engine
    // does.
    if (engine) {
        if (state == kPaused)
            engine->SetPaused(false);
        else
            engine->Load(OpenedLocation(mediaLocation, baseDirectory), startMs);
        return;
    }
    if (state == kPaused) {
        Enter(kPlaying);
        return;
    }
    positionBefore = startMs;
    Enter(kConnecting);
    if (stepMs > 0)
        stepTimer.start(stepMs);
    else
        Advance();
}

void Player::Pause() {
    // An engine can be paused while still buffering; the timed steps can be paused only once
    // playing. While connecting, neither reacts.
    if (engine && (state == kPlaying || state == kBuffering))
        engine->SetPaused(true);
    else if (state == kPlaying)
        Enter(kPaused);
}

void Player::Stop() {
    stepTimer.stop();
    if (engine)
        engine->Stop();
    // The engine sends no Ended for a requested stop, so the state is entered here. A closed or
    // already stopped player announces nothing.
    if (hasClip && state != kStopped) {
        Enter(kStopped);
        // After Enter, which adds the last run to this value; cleared earlier, that run would
        // remain as the position.
        positionBefore = 0;
    }
}

void Player::Close() {
    stepTimer.stop();
    if (engine)
        engine->Stop();
    problem.clear();
    if (!hasClip)
        return;
    // Cleared before kClosed is told, so that a sink asking for the current clip during the call
    // gets the empty one. A second Close finds no clip and tells nobody.
    hasClip = false;
    fromPreset = false;
    positionBefore = 0;
    startMs = 0;
    mediaLocation.clear();
    Enter(kClosed);
}

} // namespace refhost
