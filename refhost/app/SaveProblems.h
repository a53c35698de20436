// SPDX-License-Identifier: MIT
// The saves that follow a gesture (the picked folder into the library, the bar's own
// preferences into their file) fail together when the disk fills or the folder turns
// read-only. The user hears of one such failure once: what could not be saved is gathered
// for a moment and told in one dialog.
#pragma once

#include <QString>
#include <QStringList>
#include <QTimer>

#include <functional>

namespace refhost {

class SaveProblems {
public:
    explicit SaveProblems(std::function<void(const QString& message)> show,
                          int gatherMilliseconds = 1000);
    SaveProblems(const SaveProblems&) = delete;
    SaveProblems& operator=(const SaveProblems&) = delete;

    // Each message once, however often it comes while the others are gathered.
    void Tell(const QString& message);

private:
    void Show();

    std::function<void(const QString& message)> show;
    QStringList gathered;
    QTimer timer;
};

} // namespace refhost
