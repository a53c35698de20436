// SPDX-License-Identifier: MIT
// A host window for toolkit tests: a plain widget wrapped by a toolkit window, the way a
// host hands its panel area to the module. At tear-down no top-level window may be left.
#pragma once

#include <QApplication>
#include <QToolTip>
#include <QWidget>

#include <gtest/gtest.h>

#include <memory>

#include "host/toolkit/CKQSystemInfo.h"
#include "host/toolkit/CKQWindow.h"
#include "platform/kernel/kqkernel.h"

namespace kqtest {

// Deferred deletions run only when asked outside an event loop.
inline void FlushDeletes() {
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCoreApplication::processEvents();
}

inline int LeftoverTopLevels() {
    int count = 0;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (!w->inherits("QTipLabel"))
            ++count;
    return count;
}

class ToolkitTest : public ::testing::Test {
protected:
    void SetUp() override {
        CKQSystemInfo::ClearOverrides();
        KqSetCodePage(1252);
        hostWidget = std::make_unique<QWidget>();
        hostWidget->resize(400, 300);
        hostWidget->move(50, 60);
        hostWidget->show();
        ASSERT_EQ(1, host.Attach(_KQxWindow{hostWidget.get()}));
    }

    void TearDown() override {
        host.Detach();
        hostWidget.reset();
        QToolTip::hideText();
        FlushDeletes();
        CKQSystemInfo::ClearOverrides();
        KqSetCodePage(0);
        EXPECT_EQ(0, LeftoverTopLevels()) << "a test left a top-level window behind";
    }

    std::unique_ptr<QWidget> hostWidget;
    XKQWindow host;
};

// Counts what reaches an observer and keeps the last event.
class RecordingRouter : public CKQRouter {
public:
    int HandleEvent(CKQEvent& event) override {
        ++count;
        last = event;
        return 1;
    }
    int count = 0;
    CKQEvent last;
};

} // namespace kqtest
