// SPDX-License-Identifier: MIT
#include "tests/support/TestHostFixture.h"

#include <QApplication>
#include <QByteArray>
#include <QWidget>

namespace testhost {

namespace {

// Gives one line such as QWidget "host window" for a failure message; the name and the title are
// each left out when empty.
std::string Describe(const QWidget* widget) {
    std::string text = widget->metaObject()->className();
    if (!widget->objectName().isEmpty())
        text += " \"" + widget->objectName().toStdString() + "\"";
    if (!widget->windowTitle().isEmpty())
        text += " titled \"" + widget->windowTitle().toStdString() + "\"";
    return text;
}

}  // namespace

void EnsureApplication() {
    if (QCoreApplication::instance())
        return;
    // Qt picks its platform plugin while QApplication is constructed, so the variable has to be
    // set before that. A value already in the environment wins.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", QByteArray("offscreen"));
    // QApplication keeps references to both for its whole life, which is the process's.
    static int argc = 1;
    static char name[] = "pb_tests";
    static char* argv[] = {name, nullptr};
    new QApplication(argc, argv);
}

void FlushDeferredDeletes() {
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCoreApplication::processEvents();
    // Handling ordinary events can queue further deleteLater calls, so a second pass removes those
    // too.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

std::vector<std::string> LeftoverTopLevelWidgets() {
    FlushDeferredDeletes();
    std::vector<std::string> lines;
    for (const QWidget* widget : QApplication::topLevelWidgets())
        lines.push_back(Describe(widget));
    return lines;
}

std::vector<std::string> LeftoverChildWidgets(const QWidget* window) {
    std::vector<std::string> lines;
    if (!window)
        return lines;
    // Only direct children are listed; a nested widget goes with its parent, so one leaked control
    // gives one line.
    for (const QWidget* child : window->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
        lines.push_back(Describe(child));
    return lines;
}

void TestHostFixture::SetUp() {
    EnsureApplication();
    hostWindow = new QWidget;
    hostWindow->setObjectName(QStringLiteral("host window"));
    hostWindow->resize(640, 480);
    hostWindow->show();
    host.site.windowHandle = hostWindow;
}

void TestHostFixture::TearDown() {
    std::vector<std::string> leaks = ReferenceImbalances(host);
    EXPECT_TRUE(leaks.empty()) << ::testing::PrintToString(leaks) << "\ncalls:\n"
                               << host.log.Dump();
    // Controls released through deleteLater stay children of the host window until this runs and
    // would be reported as leftovers.
    FlushDeferredDeletes();
    if (expectEmptyHostWindow) {
        std::vector<std::string> children = LeftoverChildWidgets(hostWindow);
        EXPECT_TRUE(children.empty()) << "left in the host window: "
                                      << ::testing::PrintToString(children);
    }
    delete hostWindow;
    hostWindow = nullptr;
    host.site.windowHandle = nullptr;
    // This check has to follow the deletion of the host window, which is itself a top-level widget
    // and would be listed.
    std::vector<std::string> windows = LeftoverTopLevelWidgets();
    EXPECT_TRUE(windows.empty()) << "top-level windows left: "
                                 << ::testing::PrintToString(windows);
}

}  // namespace testhost
