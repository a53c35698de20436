// SPDX-License-Identifier: MIT
// A write that waits for the gesture to be over: changes close together are written once,
// at the latest `delay` after the first of them, and at once where no event loop runs to
// wait in. The timer is made at the first change, so a service that is never changed
// makes none.
#pragma once

#include <QCoreApplication>
#include <QTimer>

#include <functional>
#include <memory>
#include <utility>

namespace refhost {

class DeferredWrite {
public:
    DeferredWrite(int delayMilliseconds, std::function<void()> write)
        : delay(delayMilliseconds), writer(std::move(write)) {}

    // A change to write: the write runs when the wait is over (or now, without a loop).
    void Changed() {
        if (!QCoreApplication::instance()) {
            writer();
            return;
        }
        if (!timer) {
            timer = std::make_unique<QTimer>();
            timer->setSingleShot(true);
            timer->setInterval(delay);
            QObject::connect(timer.get(), &QTimer::timeout, [this] { writer(); });
        }
        if (!timer->isActive())
            timer->start();
    }
    // The write is being made now: nothing waits any more.
    void Cancel() {
        if (timer)
            timer->stop();
    }

private:
    int delay;
    std::function<void()> writer;
    std::unique_ptr<QTimer> timer;
};

} // namespace refhost
