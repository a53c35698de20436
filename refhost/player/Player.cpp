#include "refhost/player/Player.h"

#include <algorithm>

#include "refhost/HostText.h"
#include "refhost/PlaylistPlace.h"

namespace refhost {

HRESULT32 ClipText::QueryInterface(const KQIID& id, void** out) {
    return AnswerQuery(id, out, {{&IUnknown::iid, this}, {&IClipText::iid, this}});
}

HRESULT32 CurrentClip::QueryInterface(const KQIID& id, void** out) {
    return AnswerQuery(id, out, {{&IUnknown::iid, this}, {&ICurrentClip::iid, this}});
}

// Without a source there is nothing to come back to.
int32_t CurrentClip::IsSaveBlocked() { return source.text.isEmpty() ? 1 : 0; }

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

Player::~Player() { stepTimer.stop(); }

HRESULT32 Player::QueryInterface(const KQIID& id, void** out) {
    return AnswerQuery(id, out,
                       {{&IUnknown::iid, static_cast<IPlayer*>(this)},
                        {&IPlayer::iid, static_cast<IPlayer*>(this)},
                        {&IPlayerSinkRegistry::iid, static_cast<IPlayerSinkRegistry*>(this)}});
}

HRESULT32 Player::AddStateSink(IUnknown* sink) {
    if (!sink)
        return KQ_E_FAIL;
    if (std::find(sinks.begin(), sinks.end(), sink) == sinks.end())
        sinks.push_back(sink);
    return KQ_OK;
}

HRESULT32 Player::RemoveStateSink(IUnknown* sink) {
    auto it = std::find(sinks.begin(), sinks.end(), sink);
    if (it == sinks.end())
        return KQ_E_FAIL;
    sinks.erase(it);
    return KQ_OK;
}

QString Player::Title() const { return hosttext::FromCodePage(clip.title.text.constData()); }
QString Player::Source() const { return hosttext::FromCodePage(clip.source.text.constData()); }

int64_t Player::PositionMilliseconds() const {
    return positionBefore + (state == kPlaying && running.isValid() ? running.elapsed() : 0);
}

void Player::Enter(int32_t newState) {
    if (state == kPlaying && running.isValid())
        positionBefore += running.elapsed();
    running.invalidate();
    if (newState == kPlaying)
        running.start();
    state = newState;
    std::vector<IUnknown*> snapshot = sinks;  // a sink may unregister while called
    for (IUnknown* sink : snapshot) {
        if (std::find(sinks.begin(), sinks.end(), sink) == sinks.end())
            continue;
        void* answer = nullptr;
        if (sink->QueryInterface(IPlayerStateSink::iid, &answer) != KQ_OK || !answer)
            continue;
        auto* stateSink = static_cast<IPlayerStateSink*>(answer);
        stateSink->OnStateChange(0, newState);
        stateSink->Release();
    }
    if (onChange)
        onChange();
}

void Player::Advance() {
    if (state == kConnecting)
        Enter(kBuffering);
    else if (state == kBuffering)
        Enter(kPlaying);
    if (state == kConnecting || state == kBuffering) {
        if (stepMs > 0)
            stepTimer.start(stepMs);
        else
            Advance();
    }
}

void Player::Open(const QString& title, const QString& source, bool preset) {
    stepTimer.stop();
    if (state != kStopped && state != kClosed)
        Enter(kStopped);
    clip.title.text = hosttext::ToCodePage(title.trimmed());
    clip.source.text = hosttext::ToCodePage(source.trimmed());
    const PlaceParts place = SplitPlace(source.trimmed());
    mediaLocation = place.location;
    startMs = place.positionMs.value_or(0);
    hasClip = true;
    fromPreset = preset;
    positionBefore = startMs;
    Play();
}

void Player::Play() {
    if (!hasClip || state == kPlaying || state == kConnecting || state == kBuffering)
        return;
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
    if (state == kPlaying)
        Enter(kPaused);
}

void Player::Stop() {
    stepTimer.stop();
    if (hasClip && state != kStopped) {
        Enter(kStopped);
        positionBefore = 0;
    }
}

void Player::Close() {
    stepTimer.stop();
    if (!hasClip)
        return;
    hasClip = false;
    fromPreset = false;
    positionBefore = 0;
    startMs = 0;
    mediaLocation.clear();
    Enter(kClosed);
}

} // namespace refhost
