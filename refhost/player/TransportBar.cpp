// SPDX-License-Identifier: MIT
#include "refhost/player/TransportBar.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QSignalBlocker>
#include <QSlider>
#include <QStyle>
#include <QToolButton>

#include <algorithm>
#include <limits>

#include "refhost/player/Player.h"

namespace refhost {

// Joins a seek slider, a time label and volume controls to a player the bar does not own. The
// user's moves reach the player at once through the connected signals and HandleKey, but the
// position and length shown change only in Refresh, so the owner has to call it again and again
// while a clip plays. The player pointer is checked before each use, so the bar also works with
// none attached. It has to be detached with null before the player is destroyed.
TransportBar::TransportBar(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("transportBar"));
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    seekSlider = new QSlider(Qt::Horizontal);
    seekSlider->setObjectName(QStringLiteral("seekSlider"));
    seekSlider->setToolTip(tr("Position"));
    seekSlider->setSingleStep(static_cast<int>(kSeekStepMilliseconds));
    // Slider values are milliseconds, so a page is 5000 * 6 = 30000, half a minute.
    seekSlider->setPageStep(static_cast<int>(kSeekStepMilliseconds) * 6);
    seekSlider->setEnabled(false);
    timeLabel = new QLabel(Clock(0));
    timeLabel->setObjectName(QStringLiteral("timeLabel"));
    volumeSlider = new QSlider(Qt::Horizontal);
    volumeSlider->setObjectName(QStringLiteral("volumeSlider"));
    volumeSlider->setToolTip(tr("Volume"));
    volumeSlider->setRange(0, 100);
    volumeSlider->setValue(100);
    volumeSlider->setMaximumWidth(110);
    muteButton = new QToolButton;
    muteButton->setObjectName(QStringLiteral("muteButton"));
    muteButton->setCheckable(true);
    muteButton->setIcon(style()->standardIcon(QStyle::SP_MediaVolume));
    muteButton->setToolTip(tr("Mute"));
    layout->addWidget(seekSlider, 1);
    layout->addWidget(timeLabel);
    layout->addSpacing(8);
    layout->addWidget(muteButton);
    layout->addWidget(volumeSlider);

    // A drag seeks once, where it is let go; a click or a key on the slider seeks at once.
    connect(seekSlider, &QSlider::sliderReleased, this, [this] { SeekToSlider(); });
    connect(seekSlider, &QSlider::actionTriggered, this, [this](int action) {
        if (action != QAbstractSlider::SliderMove)
            SeekToSlider();
    });
    connect(volumeSlider, &QSlider::valueChanged, this, [this](int value) {
        if (player)
            player->SetVolume(value);
    });
    connect(muteButton, &QToolButton::toggled, this, [this](bool on) {
        muteButton->setIcon(style()->standardIcon(on ? QStyle::SP_MediaVolumeMuted
                                                     : QStyle::SP_MediaVolume));
        if (player)
            player->SetMuted(on);
    });
}

QString TransportBar::Clock(int64_t milliseconds) {
    // Negative times show as 0:00 and parts of a second are dropped: 65999 ms gives "1:05", and
    // 3725000 ms gives 3725 s, shown as "1:02:05".
    const int64_t seconds = std::max<int64_t>(milliseconds, 0) / 1000;
    if (seconds >= 3600)
        return QStringLiteral("%1:%2:%3")
            .arg(seconds / 3600)
            .arg(seconds / 60 % 60, 2, 10, QLatin1Char('0'))
            .arg(seconds % 60, 2, 10, QLatin1Char('0'));
    return QStringLiteral("%1:%2").arg(seconds / 60).arg(seconds % 60, 2, 10, QLatin1Char('0'));
}

void TransportBar::Attach(Player* attached) {
    player = attached;
    if (player) {
        // The controls hold the user's choice, so a new player takes volume and mute from them;
        // the bar does not read either back from the player.
        player->SetVolume(volumeSlider->value());
        player->SetMuted(muteButton->isChecked());
    }
    Refresh();
}

void TransportBar::SeekToSlider() {
    // sliderPosition() and not value(): Qt emits actionTriggered when the position has moved but
    // the value has not, so value() would seek to where the handle was before the click.
    if (player && player->Seekable())
        player->Seek(seekSlider->sliderPosition());
}

void TransportBar::Refresh() {
    const bool clip = player && player->HasClip();
    const int64_t position = clip ? player->PositionMilliseconds() : 0;
    const std::optional<int64_t> length = clip ? player->DurationMilliseconds() : std::nullopt;
    const bool canSeek = clip && length && player->Seekable() && player->State() != kStopped;
    seekSlider->setEnabled(canSeek);
    // Where the user holds the handle, the clip's position waits.
    if (!seekSlider->isSliderDown()) {
        // Keeps setRange and setValue from emitting, so a refresh does not look like a change made
        // by the user.
        const QSignalBlocker quiet(seekSlider);
        // QSlider counts in int, so lengths past 2147483647 ms, just under 25 days, are cut to
        // that. An unknown length gives the range 0 to 0, which holds the handle at the start.
        const int most = static_cast<int>(
            std::min<int64_t>(length.value_or(0), std::numeric_limits<int>::max()));
        seekSlider->setRange(0, most);
        seekSlider->setValue(static_cast<int>(std::min<int64_t>(position, most)));
    }
    timeLabel->setText(length ? tr("%1 / %2").arg(Clock(position), Clock(*length))
                              : Clock(position));
}

bool TransportBar::HandleKey(int key) {
    if (!player || !player->HasClip())
        return false;
    const int32_t state = player->State();
    switch (key) {
    case Qt::Key_Space:
        // Buffering counts as playing, so Space pauses a clip that is still waiting for data.
        if (state == kPlaying || state == kBuffering)
            player->Pause();
        else
            player->Play();
        return true;
    case Qt::Key_Left:
    case Qt::Key_Right:
        if (!player->Seekable())
            return false;
        // Held at the start: Left at 3000 ms gives -2000, which becomes 0.
        player->Seek(std::max<int64_t>(
            0, player->PositionMilliseconds() +
                   (key == Qt::Key_Left ? -kSeekStepMilliseconds : kSeekStepMilliseconds)));
        return true;
    default:
        return false;
    }
}

} // namespace refhost
