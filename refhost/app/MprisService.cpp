// SPDX-License-Identifier: MIT
#include "refhost/app/MprisService.h"

#include <QCoreApplication>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDBusVariant>
#include <QStringList>

#include <algorithm>
#include <cmath>

#include "refhost/player/Player.h"

namespace refhost {

namespace {

const QString kRootInterface = QStringLiteral("org.mpris.MediaPlayer2");
const QString kPlayerInterface = QStringLiteral("org.mpris.MediaPlayer2.Player");
const QString kPropertiesInterface = QStringLiteral("org.freedesktop.DBus.Properties");
// The path MPRIS reserves for "no current track"; a track id has to be an object path, so it
// cannot just be left empty.
const QString kNoTrack = QStringLiteral("/org/mpris/MediaPlayer2/TrackList/NoTrack");

// A position the clock says the player should have reached may differ by this much from
// the one it reports before the controls are told of a jump.
constexpr int64_t kJumpToleranceMs = 1500;

// Sends the normal reply, with the given values if there are any. The result says that the message
// was queued, not that the caller has received it.
bool Call(const QDBusMessage& message, const QDBusConnection& connection, const QVariantList& out = {}) {
    QDBusMessage reply = message.createReply(out);
    return connection.send(reply);
}

// Sends an error reply. Its result is passed on as "handled", so a refused call is not looked up
// any further.
bool Refuse(const QDBusMessage& message, const QDBusConnection& connection, QDBusError::ErrorType type,
            const QString& why) {
    return connection.send(message.createErrorReply(type, why));
}

// Properties.Get returns a D-Bus variant. Without this wrapper a value would go out under its bare
// type, a double as "d" where "v" is declared.
QVariant Wrapped(const QVariant& value) { return QVariant::fromValue(QDBusVariant(value)); }

} // namespace

// The bus starts as an unconnected placeholder until Publish is given a real one. An empty busName
// is the mark of "not published" that the other methods test.
MprisService::MprisService(Player& p, MprisHooks h)
    : player(p), hooks(std::move(h)), bus(QString()) {}

MprisService::~MprisService() {
    // The name is kept only after the object was registered too, so this one test covers both.
    if (!busName.isEmpty()) {
        bus.unregisterObject(QString::fromLatin1(kObjectPath));
        bus.unregisterService(busName);
    }
}

// Works once per object: a second call is turned down while a name is held. A failed attempt
// leaves busName empty, so it can be repeated.
bool MprisService::Publish(const QDBusConnection& connection) {
    if (!connection.isConnected() || !busName.isEmpty())
        return false;
    bus = connection;
    // A second host on the same bus takes the name with its own process id, as the
    // controls expect of a player that runs more than once.
    const QString base = QString::fromLatin1(kBaseName);
    const QString names[] = {
        base, base + QStringLiteral(".instance") + QString::number(QCoreApplication::applicationPid())};
    // The first name that can be registered wins. With process id 4242, a second host ends up as
    // the base name followed by ".instance4242".
    for (const QString& name : names) {
        if (bus.registerService(name)) {
            busName = name;
            break;
        }
    }
    if (busName.isEmpty())
        return false;
    // As a virtual object, the calls to this path arrive in handleMessage and introspection in
    // introspect, without declared slots or adaptors. If this fails the name is given back, so no
    // name stays on the bus with nothing behind it.
    if (!bus.registerVirtualObject(QString::fromLatin1(kObjectPath), this)) {
        bus.unregisterService(busName);
        busName.clear();
        return false;
    }
    // The state at publishing is the baseline for later comparisons. Without it the first
    // PlayerChanged would signal every property as new, and a clip that is already open would be
    // counted as a change of track.
    told = PlayerProperties();
    trackSource = player.HasClip() ? player.Source() : QString();
    return true;
}

// The id follows trackNumber, which PlayerChanged raises when the source changes. That lets
// SetPosition recognise a request meant for an earlier clip.
QString MprisService::TrackId() const {
    if (!player.HasClip())
        return kNoTrack;
    return QStringLiteral("/org/refhost/track/%1").arg(trackNumber);
}

// The bus counts in microseconds and the player in milliseconds: 2500 ms is reported as 2500000.
int64_t MprisService::PositionMicroseconds() const {
    return player.HasClip() ? player.PositionMilliseconds() * 1000 : 0;
}

// Without a clip the map holds the track id alone. PlayerChanged compares whole maps to tell
// whether the track is still the same, so whatever is added here takes part in that test.
QVariantMap MprisService::Metadata() const {
    QVariantMap map;
    map.insert(QStringLiteral("mpris:trackid"), QVariant::fromValue(QDBusObjectPath(TrackId())));
    if (!player.HasClip())
        return map;
    map.insert(QStringLiteral("xesam:title"), player.SongTitle());
    const QString artist = player.Artist();
    // MPRIS declares the artist as a list of strings, so even a single name is wrapped in one.
    if (!artist.isEmpty())
        map.insert(QStringLiteral("xesam:artist"), QStringList{artist});
    map.insert(QStringLiteral("xesam:url"), player.MediaLocation());
    // An unknown or zero length is left out, not sent as 0. The cast gives the value the signed
    // 64-bit type "x" that the bus expects for times.
    if (const std::optional<int64_t> length = player.DurationMilliseconds(); length && *length > 0)
        map.insert(QStringLiteral("mpris:length"), static_cast<qlonglong>(*length * 1000));
    return map;
}

// Built afresh on each call, from the player and the hooks. It serves both the replies to Get and
// GetAll and the comparison in PlayerChanged, so the two cannot disagree about a value.
QVariantMap MprisService::PlayerProperties() const {
    const int32_t state = player.State();
    QString status = QStringLiteral("Stopped");
    // Connecting and buffering count as playing, so a control offers pause while a stream is
    // starting; CallPlayer uses the same three states for its Pause and PlayPause. Without a clip
    // the status stays Stopped, whatever the state.
    if (player.HasClip() && (state == kPlaying || state == kConnecting || state == kBuffering))
        status = QStringLiteral("Playing");
    else if (player.HasClip() && state == kPaused)
        status = QStringLiteral("Paused");
    QVariantMap map;
    map.insert(QStringLiteral("PlaybackStatus"), status);
    // Equal minimum and maximum tell the controls that the speed cannot be changed.
    map.insert(QStringLiteral("Rate"), 1.0);
    map.insert(QStringLiteral("MinimumRate"), 1.0);
    map.insert(QStringLiteral("MaximumRate"), 1.0);
    map.insert(QStringLiteral("Metadata"), Metadata());
    // The bus has no mute of its own here, so a muted player reads as 0. Otherwise the percentage
    // becomes a fraction: 45 gives 0.45.
    map.insert(QStringLiteral("Volume"), player.Muted() ? 0.0 : player.Volume() / 100.0);
    map.insert(QStringLiteral("Position"), static_cast<qlonglong>(PositionMicroseconds()));
    // A hook that was not set reads as "cannot", so the controls do not offer a step that would do
    // nothing.
    map.insert(QStringLiteral("CanGoNext"), hooks.canGoNext ? hooks.canGoNext() : false);
    map.insert(QStringLiteral("CanGoPrevious"), hooks.canGoPrevious ? hooks.canGoPrevious() : false);
    map.insert(QStringLiteral("CanPlay"), player.HasClip());
    map.insert(QStringLiteral("CanPause"), player.HasClip());
    map.insert(QStringLiteral("CanSeek"), player.Seekable());
    map.insert(QStringLiteral("CanControl"), true);
    return map;
}

// These values are constants, which is why PlayerChanged compares and signals only the player
// interface.
QVariantMap MprisService::RootProperties() const {
    QVariantMap map;
    map.insert(QStringLiteral("CanQuit"), true);
    map.insert(QStringLiteral("CanRaise"), true);
    map.insert(QStringLiteral("Fullscreen"), false);
    map.insert(QStringLiteral("CanSetFullscreen"), false);
    map.insert(QStringLiteral("HasTrackList"), false);
    map.insert(QStringLiteral("Identity"), QStringLiteral("Reference Host"));
    map.insert(QStringLiteral("DesktopEntry"), QStringLiteral("org.presetsbar.refhost"));
    map.insert(QStringLiteral("SupportedUriSchemes"),
               QStringList{QStringLiteral("file"), QStringLiteral("http"), QStringLiteral("https")});
    map.insert(QStringLiteral("SupportedMimeTypes"),
               QStringList{QStringLiteral("audio/mpeg"), QStringLiteral("audio/ogg"),
                           QStringLiteral("audio/flac"), QStringLiteral("audio/x-wav"),
                           QStringLiteral("audio/mp4"), QStringLiteral("audio/x-mpegurl"),
                           QStringLiteral("audio/x-scpls"), QStringLiteral("application/xspf+xml")});
    return map;
}

// Compares the player with what the bus was last told and sends the differences. The order
// matters: the track number is settled first because the metadata contains it, then a jump is
// looked for against the old snapshot, and only then is the snapshot replaced.
void MprisService::PlayerChanged() {
    if (busName.isEmpty())
        return;
    const QString source = player.HasClip() ? player.Source() : QString();
    // Closing the clip also counts as a change, since the source then becomes empty. Opening the
    // same source again keeps the number.
    if (source != trackSource) {
        trackSource = source;
        ++trackNumber;
    }
    // A position that is not where the running clock puts it was moved: by the window's
    // transport, a saved place, or the engine.
    const int64_t now = player.HasClip() ? player.PositionMilliseconds() : 0;
    // The clock only adds time if the player was playing at the last call. From 10000 ms with 2000
    // ms elapsed, 12000 is expected: a report of 12400 is within the tolerance, while 60000 sends
    // Seeked with 60000000. If it was paused, the expected position is still 10000.
    int64_t expected = lastPositionMs;
    if (lastState == kPlaying && sinceLast.isValid())
        expected += sinceLast.elapsed();
    // told still holds the previous metadata here. A new track starting at 0 differs in its id and
    // so is not reported as a jump within the old one.
    const bool sameTrack = told.value(QStringLiteral("Metadata")).toMap() == Metadata();
    if (sameTrack && player.HasClip() && std::llabs(now - expected) > kJumpToleranceMs)
        EmitSeeked(now * 1000);
    // Position, state and clock are taken together as the starting point for the next call's
    // expectation, whether or not a jump was found.
    lastPositionMs = now;
    lastState = player.State();
    sinceLast.start();

    const QVariantMap current = PlayerProperties();
    QVariantMap changed;
    for (auto it = current.cbegin(); it != current.cend(); ++it) {
        // The position is read when wanted, never signalled.
        if (it.key() == QLatin1String("Position"))
            continue;
        // A key that told lacks gives an invalid value, which differs from any real one and is
        // therefore sent.
        if (told.value(it.key()) != it.value())
            changed.insert(it.key(), it.value());
    }
    // Must come after the comparisons above, which need the old values.
    told = current;
    if (changed.isEmpty())
        return;
    QDBusMessage signal = QDBusMessage::createSignal(QString::fromLatin1(kObjectPath), kPropertiesInterface,
                                                     QStringLiteral("PropertiesChanged"));
    // The arguments are the interface, the changed values, and the names of properties whose
    // values are withheld. The last list is empty because each change carries its new value.
    signal << kPlayerInterface << changed << QStringList();
    bus.send(signal);
}

// The signal carries the new absolute position, not the distance moved.
void MprisService::EmitSeeked(int64_t microseconds) {
    QDBusMessage signal =
        QDBusMessage::createSignal(QString::fromLatin1(kObjectPath), kPlayerInterface, QStringLiteral("Seeked"));
    signal << static_cast<qlonglong>(microseconds);
    bus.send(signal);
}

// Takes an absolute position and holds it at 0 or above; the upper end is the callers' task. The
// remainder below a millisecond is dropped and the rounded place is announced: 1999999 becomes
// 1999 ms and Seeked says 1999000.
void MprisService::SeekTo(int64_t microseconds) {
    const int64_t ms = std::max<int64_t>(0, microseconds / 1000);
    player.Seek(ms);
    // Moving the expected position along keeps a later PlayerChanged from taking this seek for an
    // unexplained jump and announcing it a second time.
    lastPositionMs = ms;
    sinceLast.start();
    EmitSeeked(ms * 1000);
}

// Describes the object to tools that ask what it offers; another path gets an empty answer. The
// text is kept by hand, so a property or method added to the maps or the Call methods needs its
// line here too, with the matching type: "x" for a 64-bit integer, "d" for a double, "a{sv}" for a
// map.
QString MprisService::introspect(const QString& path) const {
    if (path != QLatin1String(kObjectPath))
        return {};
    return QStringLiteral(R"(<interface name="org.mpris.MediaPlayer2">
  <method name="Raise"/>
  <method name="Quit"/>
  <property name="CanQuit" type="b" access="read"/>
  <property name="Fullscreen" type="b" access="readwrite"/>
  <property name="CanSetFullscreen" type="b" access="read"/>
  <property name="CanRaise" type="b" access="read"/>
  <property name="HasTrackList" type="b" access="read"/>
  <property name="Identity" type="s" access="read"/>
  <property name="DesktopEntry" type="s" access="read"/>
  <property name="SupportedUriSchemes" type="as" access="read"/>
  <property name="SupportedMimeTypes" type="as" access="read"/>
</interface>
<interface name="org.mpris.MediaPlayer2.Player">
  <method name="Next"/>
  <method name="Previous"/>
  <method name="Pause"/>
  <method name="PlayPause"/>
  <method name="Stop"/>
  <method name="Play"/>
  <method name="Seek"><arg name="Offset" type="x" direction="in"/></method>
  <method name="SetPosition"><arg name="TrackId" type="o" direction="in"/><arg name="Position" type="x" direction="in"/></method>
  <method name="OpenUri"><arg name="Uri" type="s" direction="in"/></method>
  <signal name="Seeked"><arg name="Position" type="x"/></signal>
  <property name="PlaybackStatus" type="s" access="read"/>
  <property name="Rate" type="d" access="readwrite"/>
  <property name="Metadata" type="a{sv}" access="read"/>
  <property name="Volume" type="d" access="readwrite"/>
  <property name="Position" type="x" access="read"/>
  <property name="MinimumRate" type="d" access="read"/>
  <property name="MaximumRate" type="d" access="read"/>
  <property name="CanGoNext" type="b" access="read"/>
  <property name="CanGoPrevious" type="b" access="read"/>
  <property name="CanPlay" type="b" access="read"/>
  <property name="CanPause" type="b" access="read"/>
  <property name="CanSeek" type="b" access="read"/>
  <property name="CanControl" type="b" access="read"/>
</interface>
<interface name="org.freedesktop.DBus.Properties">
  <method name="Get"><arg name="interface_name" type="s" direction="in"/><arg name="property_name" type="s" direction="in"/><arg name="value" type="v" direction="out"/></method>
  <method name="GetAll"><arg name="interface_name" type="s" direction="in"/><arg name="properties" type="a{sv}" direction="out"/></method>
  <method name="Set"><arg name="interface_name" type="s" direction="in"/><arg name="property_name" type="s" direction="in"/><arg name="value" type="v" direction="in"/></method>
  <signal name="PropertiesChanged"><arg name="interface_name" type="s"/><arg name="changed_properties" type="a{sv}"/><arg name="invalidated_properties" type="as"/></signal>
</interface>
)");
}

// The single entry for method calls, sorted by interface. The result says whether the call was
// dealt with; a refusal counts as dealt with, since an error reply has been sent.
bool MprisService::handleMessage(const QDBusMessage& message, const QDBusConnection& connection) {
    if (message.type() != QDBusMessage::MethodCallMessage || message.path() != QLatin1String(kObjectPath))
        return false;
    const QString& interface = message.interface();
    if (interface == kPropertiesInterface)
        return CallProperties(message, connection);
    if (interface == kPlayerInterface)
        return CallPlayer(message, connection);
    if (interface == kRootInterface)
        return CallRoot(message, connection);
    // A call without an interface is looked up by its name alone, as the bus allows.
    if (interface.isEmpty())
        return CallPlayer(message, connection) || CallRoot(message, connection);
    // An interface the object does not implement.
    return false;
}

// Handles the calls to the application as a whole. A missing hook still gets a normal reply, and
// false means the name is not one of these two.
bool MprisService::CallRoot(const QDBusMessage& message, const QDBusConnection& connection) {
    const QString& member = message.member();
    // The reply goes first: quitting may end the connection before it is sent.
    if (member == QLatin1String("Raise")) {
        Call(message, connection);
        if (hooks.raise)
            hooks.raise();
        return true;
    }
    if (member == QLatin1String("Quit")) {
        Call(message, connection);
        if (hooks.quit)
            hooks.quit();
        return true;
    }
    return false;
}

// The branches that act share the one empty reply at the end, while a refusal sends its own error
// and returns at once, so a call is never answered twice. An unknown name returns false without
// replying, which lets a call without an interface go on to CallRoot.
bool MprisService::CallPlayer(const QDBusMessage& message, const QDBusConnection& connection) {
    const QString& member = message.member();
    const QVariantList args = message.arguments();
    if (member == QLatin1String("Play")) {
        player.Play();
    } else if (member == QLatin1String("Pause")) {
        // Pausing a player that is stopped or already paused does nothing, but the call is still
        // answered as a success.
        if (player.State() == kPlaying || player.State() == kConnecting || player.State() == kBuffering)
            player.Pause();
    } else if (member == QLatin1String("PlayPause")) {
        // The test matches the one behind the Playing status, so the toggle does what a control
        // showing that status leads the user to expect.
        if (player.State() == kPlaying || player.State() == kConnecting || player.State() == kBuffering)
            player.Pause();
        else
            player.Play();
    } else if (member == QLatin1String("Stop")) {
        player.Stop();
    } else if (member == QLatin1String("Next")) {
        if (hooks.next)
            hooks.next();
    } else if (member == QLatin1String("Previous")) {
        if (hooks.previous)
            hooks.previous();
    } else if (member == QLatin1String("Seek")) {
        // The arguments come from another process, so their number and type are checked before the
        // first one is read.
        if (args.size() != 1 || !args[0].canConvert<qlonglong>())
            return Refuse(message, connection, QDBusError::InvalidArgs, QStringLiteral("Seek takes an offset"));
        // A clip that cannot seek ignores the request and still replies normally.
        if (player.Seekable()) {
            // The offset is relative and may be negative; SeekTo stops at 0. At 170 s of a 180 s
            // clip, an offset of 15000000 gives 185000000, past 180000000, and moves to the next
            // track. Landing exactly on the end is still a seek, and so is any target when the
            // length is unknown.
            const int64_t target = PositionMicroseconds() + args[0].toLongLong();
            const std::optional<int64_t> length = player.DurationMilliseconds();
            // Past the end is the next track, as the controls expect.
            if (length && target > *length * 1000) {
                if (hooks.next)
                    hooks.next();
            } else {
                SeekTo(target);
            }
        }
    } else if (member == QLatin1String("SetPosition")) {
        if (args.size() != 2)
            return Refuse(message, connection, QDBusError::InvalidArgs,
                          QStringLiteral("SetPosition takes a track and a position"));
        // An argument that is not an object path yields an empty one, which does not match
        // TrackId, so the request is ignored below.
        const QString track = args[0].value<QDBusObjectPath>().path();
        const int64_t target = args[1].toLongLong();
        // With no known length only the lower bound is checked.
        const std::optional<int64_t> length = player.DurationMilliseconds();
        // A position for a track that has since changed, or outside the track, is ignored.
        if (player.Seekable() && track == TrackId() && target >= 0 && (!length || target <= *length * 1000))
            SeekTo(target);
    } else if (member == QLatin1String("OpenUri")) {
        // An empty address is refused here, so the hook is called only with text to open.
        if (args.size() != 1 || args[0].toString().isEmpty())
            return Refuse(message, connection, QDBusError::InvalidArgs, QStringLiteral("OpenUri takes an address"));
        if (hooks.openUri)
            hooks.openUri(args[0].toString());
    } else {
        return false;
    }
    // Here the reply follows the action, unlike in CallRoot, as none of these calls is meant to
    // end the program.
    Call(message, connection);
    return true;
}

// Answers Get, GetAll and Set. All three name the interface in their first argument, so it is
// checked once, ahead of the method name.
bool MprisService::CallProperties(const QDBusMessage& message, const QDBusConnection& connection) {
    const QString& member = message.member();
    const QVariantList args = message.arguments();
    if (args.isEmpty())
        return Refuse(message, connection, QDBusError::InvalidArgs, QStringLiteral("No interface named"));
    const QString interface = args[0].toString();
    // The whole map is built even for a single property, so a value is as current as the call and
    // Get knows the same names as GetAll.
    QVariantMap properties;
    if (interface == kPlayerInterface)
        properties = PlayerProperties();
    else if (interface == kRootInterface)
        properties = RootProperties();
    else
        return Refuse(message, connection, QDBusError::UnknownInterface, interface);

    // The list holds one element, the map itself; its values travel as variants already, so
    // nothing is wrapped as it is for Get.
    if (member == QLatin1String("GetAll"))
        return Call(message, connection, {properties});
    if (member == QLatin1String("Get") && args.size() == 2) {
        const QString name = args[1].toString();
        // Tested by key, as a plain lookup of an unknown name would only give an invalid value.
        if (!properties.contains(name))
            return Refuse(message, connection, QDBusError::UnknownProperty, name);
        return Call(message, connection, {Wrapped(properties.value(name))});
    }
    if (member == QLatin1String("Set") && args.size() == 3) {
        const QString name = args[1].toString();
        // The new value arrives inside a D-Bus variant and has to be unwrapped before it can be
        // converted.
        const QVariant value = args[2].value<QDBusVariant>().variant();
        if (interface == kPlayerInterface && name == QLatin1String("Volume")) {
            // Infinity and NaN are refused first, because NaN passes through the clamp and has no
            // defined rounding. After that 0.456 becomes 46 percent, 1.7 becomes 100 and -0.2
            // becomes 0.
            const double level = value.toDouble();
            if (!std::isfinite(level))
                return Refuse(message, connection, QDBusError::InvalidArgs, name);
            // The host's control goes from nothing to full; louder is full.
            const int percent = static_cast<int>(std::lround(std::clamp(level, 0.0, 1.0) * 100));
            // The hook takes the place of the direct call, so the volume is set by one of the two
            // and not by both.
            if (hooks.setVolume)
                hooks.setVolume(percent);
            else
                player.SetVolume(percent);
            Call(message, connection);
            // Tells the other controls about the new volume without waiting for the next update.
            // If the change has been signalled already, the comparison finds nothing and no second
            // signal is sent.
            PlayerChanged();
            return true;
        }
        // The rate stays 1 and the window never fills the screen: both are accepted and
        // change nothing, as the controls are told by the fixed range and CanSetFullscreen.
        if ((interface == kPlayerInterface && name == QLatin1String("Rate")) ||
            (interface == kRootInterface && name == QLatin1String("Fullscreen")))
            return Call(message, connection);
        // Reached by the names that Set does not take, such as PlaybackStatus.
        return Refuse(message, connection, QDBusError::PropertyReadOnly, name);
    }
    // A Get or Set with the wrong number of arguments ends here too, as its branch above requires
    // the exact count.
    return Refuse(message, connection, QDBusError::UnknownMethod, member);
}

} // namespace refhost
