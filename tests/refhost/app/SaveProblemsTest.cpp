// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QElapsedTimer>

#include "refhost/app/SaveProblems.h"
#include "tests/refhost/store/StoreFixture.h"

namespace {

// What waits on the event loop can only happen while events are processed, so the time is spent in
// processEvents and not in a sleep. One pass handles events for at most 10 ms before the clock is
// looked at again.
void RunEventsFor(int milliseconds) {
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < milliseconds)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
}

// A pick on a full disk: the library's write and the preferences' write fail a moment apart.
TEST(SaveProblemsTest, FailuresOfOneGestureAreToldInOneDialog) {
    refhosttest::EnsureApplication();
    QStringList shown;
    // The messages land in a list in place of a dialog. The 50 ms wait below stays inside the 200
    // given here, and the 400 ms waits go well past it.
    refhost::SaveProblems problems([&](const QString& message) { shown << message; }, 200);
    problems.Tell(QStringLiteral("The preferences could not be saved in prefs.ini."));
    RunEventsFor(50);
    problems.Tell(QStringLiteral("The current folder could not be saved in the library: full."));
    // The same text a second time: the dialog is expected to hold it once, in the place where it
    // was first told.
    problems.Tell(QStringLiteral("The preferences could not be saved in prefs.ini."));
    EXPECT_TRUE(shown.isEmpty()) << "told before the others could come";
    RunEventsFor(400);
    ASSERT_EQ(shown.size(), 1);
    EXPECT_EQ(shown[0], QStringLiteral("The preferences could not be saved in prefs.ini.\n\n"
                                       "The current folder could not be saved in the library: "
                                       "full."));
    // A later failure is a dialog of its own.
    problems.Tell(QStringLiteral("The current folder could not be saved in the library: full."));
    RunEventsFor(400);
    // Repeats are dropped within one dialog only, so this text is shown again although the first
    // dialog had it.
    ASSERT_EQ(shown.size(), 2);
    EXPECT_EQ(shown[1], QStringLiteral("The current folder could not be saved in the library: full."));
}

} // namespace
