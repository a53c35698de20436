// The host's player. It models the transport of a clip without decoding anything: opening a
// clip connects, buffers and plays it in timed steps, and the position runs while it plays.
// States, as the sinks hear them:
//   0 stopped, 1 connecting, 2 buffering, 3 playing, 4 paused, 5 closed (the clip is gone).
#pragma once

#include <QByteArray>
#include <QElapsedTimer>
#include <QString>
#include <QTimer>

#include <cstdint>
#include <functional>
#include <vector>

#include "host/HostServices.h"
#include "refhost/HostObject.h"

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
    ~Player();

    REFHOST_COUNTED
    HRESULT32 QueryInterface(const KQIID& id, void** out) override;
    ICurrentClip* GetCurrentClip() override { return hasClip ? &clip : nullptr; }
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
    QString Source() const;
    bool PlayingPreset() const { return hasClip && fromPreset && state != kStopped; }
    int64_t PositionMilliseconds() const;
    // What a transport opens: the source without its place fragment, and where it starts.
    QString MediaLocation() const { return hasClip ? mediaLocation : QString(); }
    int64_t StartMilliseconds() const { return hasClip ? startMs : 0; }
    // For the host's own display; called after the sinks at every change.
    void SetListener(std::function<void()> listener) { onChange = std::move(listener); }

private:
    void Enter(int32_t newState);
    void Advance();

    int stepMs;
    QTimer stepTimer;
    CurrentClip clip;
    bool hasClip = false;
    bool fromPreset = false;
    int32_t state = kStopped;
    int64_t positionBefore = 0;  // played before the current run
    QString mediaLocation;
    int64_t startMs = 0;
    QElapsedTimer running;
    std::vector<IUnknown*> sinks;  // not counted: the module unregisters
    std::function<void()> onChange;
};

} // namespace refhost
