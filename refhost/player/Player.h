// SPDX-License-Identifier: MIT
// The host's player: the current clip and its transport, as the bar and the host's window see
// them. With an engine it plays for real and its states are the engine's; without one (tests
// of the store, which need a clip but no sound) it steps through the states on a timer and
// decodes nothing. States, as the sinks hear them:
//   0 stopped, 1 connecting, 2 buffering, 3 playing, 4 paused, 5 closed (the clip is gone).
// Besides the states the sinks hear a PlayerEvent through OnOtherEvent: a new title, and why
// a clip stopped on its own (just after the state 0 it stopped in).
#pragma once

#include <QByteArray>
#include <QElapsedTimer>
#include <QString>
#include <QTimer>

#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

#include "host/HostServices.h"
#include "refhost/HostObject.h"
#include "refhost/player/PlaybackEngine.h"

namespace refhost {

enum PlayerState : int32_t {
    kStopped = 0,
    kConnecting = 1,
    kBuffering = 2,
    kPlaying = 3,
    kPaused = 4,
    kClosed = 5,
};

// A text of the current clip, in the process code page.
class ClipText final : public IClipText {
public:
    REFHOST_COUNTED
    HRESULT32 QueryInterface(const KQIID& id, void** out) override;
    const char* GetText() override { return text.isNull() ? nullptr : text.constData(); }
    QByteArray text;
};

class CurrentClip final : public ICurrentClip {
public:
    REFHOST_COUNTED
    HRESULT32 QueryInterface(const KQIID& id, void** out) override;
    int32_t IsSaveBlocked() override;
    IClipText* GetTitle() override;
    IClipText* GetSource() override;

    ClipText title;
    ClipText source;
};

class Player final : public IPlayer, public IPlayerSinkRegistry {
public:
    // How long connecting and buffering take each; 0 runs them through at once.
    explicit Player(int stepMilliseconds = 250);
    // Plays through the engine, which the player uses alone while it lives.
    explicit Player(PlaybackEngine& engine);
    ~Player();

    REFHOST_COUNTED
    HRESULT32 QueryInterface(const KQIID& id, void** out) override;
    // Without a clip: one with nothing in it, whose save is blocked, so that what listens to
    // the player can tell that there is nothing to save rather than keep what it showed.
    ICurrentClip* GetCurrentClip() override { return hasClip ? &clip : &noClip; }
    // A new sink that hears no change before the event loop runs next is told the state the
    // player is in then, as if it had just been entered: one that comes up while nothing
    // plays learns it without waiting for a change.
    HRESULT32 AddStateSink(IUnknown* sink) override;
    HRESULT32 RemoveStateSink(IUnknown* sink) override;

    // Makes the clip current and plays it. `fromPreset` marks a clip the preset store gave.
    // A saved place ("...#t=75") plays from its position, and each later Play from stopped
    // starts there again; the clip's source stays the place as given, so that the bar and the
    // store see the preset they know.
    void Open(const QString& title, const QString& source, bool fromPreset);
    void Play();
    void Pause();
    void Stop();
    // Lets go of the clip.
    void Close();

    int32_t State() const { return state; }
    bool HasClip() const { return hasClip; }
    QString Title() const;
    // The artist and the song title apart, when the clip's tags name both; else the artist
    // is empty and the song title is the title.
    QString Artist() const;
    QString SongTitle() const;
    QString Source() const;
    bool PlayingPreset() const { return hasClip && fromPreset && state != kStopped; }
    int64_t PositionMilliseconds() const;
    // What a transport opens: the source without its place fragment, and where it starts.
    QString MediaLocation() const { return hasClip ? mediaLocation : QString(); }
    int64_t StartMilliseconds() const { return hasClip ? startMs : 0; }
    // Why the clip stopped on its own, in words for the user; empty while all is well.
    const QString& Problem() const { return problem; }
    // The clip's length, when it has one (a live stream has none).
    std::optional<int64_t> DurationMilliseconds() const;
    bool Seekable() const;
    // Where a saved place of the clip starts: its position, or 0 for a live stream.
    int64_t PlaceMilliseconds() const;
    void Seek(int64_t positionMs);
    void SetVolume(int percent);
    void SetMuted(bool muted);
    int Volume() const;
    bool Muted() const;
    // Where relative locations (the library's own media) are opened from.
    void SetBaseDirectory(const QString& directory) { baseDirectory = directory; }
    // For the host's own display; called after the sinks at every change.
    void SetListener(std::function<void()> listener) { onChange = std::move(listener); }

private:
    void Enter(int32_t newState);
    void Advance();
    void OnEngine(PlaybackEngine::Event event);
    // Calls each registered state sink, also when one unregisters itself or another meanwhile.
    void EachStateSink(const std::function<void(IPlayerStateSink&)>& tell);
    void TellSinks(int32_t event);
    void RefreshTitle();

    PlaybackEngine* engine = nullptr;
    QString givenTitle;  // the preset's or the opener's name, when the clip names nothing
    QString baseDirectory;
    QString problem;

    int stepMs;
    QTimer stepTimer;
    CurrentClip clip;
    CurrentClip noClip;
    bool hasClip = false;
    bool fromPreset = false;
    int32_t state = kStopped;
    int64_t positionBefore = 0;  // played before the current run
    QString mediaLocation;
    int64_t startMs = 0;
    QElapsedTimer running;
    std::vector<IUnknown*> sinks;  // not counted: the module unregisters
    std::vector<IUnknown*> unannounced;  // registered since the last state was told
    std::function<void()> onChange;
};

} // namespace refhost
