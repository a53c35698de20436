// SPDX-License-Identifier: MIT
// The host as the desktop's media controls see it: the two remote-control interfaces of the
// session bus (the application's and its player's) on the object /org/mpris/MediaPlayer2,
// under the name org.mpris.MediaPlayer2.refhost, or that name with ".instance<pid>" when
// another host holds it. Calls land in the player; what the player cannot do alone (the next
// and previous preset, raising and quitting the window, opening an address) goes to the
// host through the hooks. The object is answered by hand, message by message, so that its
// properties and their change signals are exactly the ones the controls read.
#pragma once

#include <QDBusConnection>
#include <QDBusVirtualObject>
#include <QElapsedTimer>
#include <QString>
#include <QVariantMap>

#include <cstdint>
#include <functional>

namespace refhost {

class Player;

struct MprisHooks {
    std::function<void()> next;
    std::function<void()> previous;
    std::function<bool()> canGoNext;
    std::function<bool()> canGoPrevious;
    std::function<void()> raise;
    std::function<void()> quit;
    std::function<void(const QString& uri)> openUri;
    // Moves the host's own volume control, which sets the player's; 0 to 100.
    std::function<void(int percent)> setVolume;
};

class MprisService final : public QDBusVirtualObject {
public:
    static constexpr const char* kObjectPath = "/org/mpris/MediaPlayer2";
    static constexpr const char* kBaseName = "org.mpris.MediaPlayer2.refhost";

    MprisService(Player& player, MprisHooks hooks);
    ~MprisService() override;
    MprisService(const MprisService&) = delete;
    MprisService& operator=(const MprisService&) = delete;

    // Takes a name on the connection and serves the object there. False (and nothing
    // served) when the connection is not up or refuses both names.
    bool Publish(const QDBusConnection& connection);
    // The name taken, or empty.
    const QString& BusName() const { return busName; }

    // Called after every change of the player or of the bar's folder: tells the controls
    // which of the player's properties moved, and a jump of the position.
    void PlayerChanged();

    // The player's properties as they stand, by their names on the bus.
    QVariantMap PlayerProperties() const;
    QVariantMap Metadata() const;

    // QDBusVirtualObject
    QString introspect(const QString& path) const override;
    bool handleMessage(const QDBusMessage& message, const QDBusConnection& connection) override;

private:
    QVariantMap RootProperties() const;
    QString TrackId() const;
    int64_t PositionMicroseconds() const;
    bool CallPlayer(const QDBusMessage& message, const QDBusConnection& connection);
    bool CallRoot(const QDBusMessage& message, const QDBusConnection& connection);
    bool CallProperties(const QDBusMessage& message, const QDBusConnection& connection);
    void SeekTo(int64_t microseconds);
    void EmitSeeked(int64_t microseconds);

    Player& player;
    MprisHooks hooks;
    QDBusConnection bus;
    QString busName;
    QVariantMap told;  // the player's properties the controls last heard
    QString trackSource;
    uint64_t trackNumber = 0;
    // Where the position should be now when nothing jumped: the last one seen and when.
    int64_t lastPositionMs = 0;
    int32_t lastState = 0;
    QElapsedTimer sinceLast;
};

} // namespace refhost
