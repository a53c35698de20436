// SPDX-License-Identifier: MIT
// The transport beside the play buttons: a seek slider with the clip's position and length,
// the volume and mute, and the keys a desktop player answers (Space plays or pauses, the
// arrows seek). It only reads the player when told to refresh and gives it the user's moves.
#pragma once

#include <QCoreApplication>
#include <QWidget>

#include <cstdint>

class QKeyEvent;
class QLabel;
class QSlider;
class QToolButton;

namespace refhost {

class Player;

class TransportBar final : public QWidget {
    Q_DECLARE_TR_FUNCTIONS(TransportBar)

public:
    explicit TransportBar(QWidget* parent = nullptr);

    // The player the bar shows and moves; null detaches it.
    void Attach(Player* player);
    // Shows where the player stands now.
    void Refresh();
    // A key the window's own controls left unused; true when the transport took it.
    bool HandleKey(int key);

    // How far an arrow key seeks.
    static constexpr int64_t kSeekStepMilliseconds = 5000;
    static QString Clock(int64_t milliseconds);

    QSlider* seekSlider;
    QLabel* timeLabel;
    QSlider* volumeSlider;
    QToolButton* muteButton;

private:
    void SeekToSlider();

    Player* player = nullptr;
};

} // namespace refhost
