// SPDX-License-Identifier: MIT
// The bar's place: docked in the panel area or floating in its own frame, and where it
// floats again after a restart, kept on the desktop there is then.
#include "refhost/app/HostApplication.h"

#include <QApplication>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QScreen>

#include <algorithm>
#include <functional>

#include "host/toolkit/CKQSystemInfo.h"
#include "platform/toolkit/QtBridge.h"
#include "refhost/app/BarPlace.h"
#include "refhost/ui/MainWindow.h"
#include "refhost/ui/PanelArea.h"

namespace refhost::barplace {

QRect AreaFor(const QRect& outer) { return KqWorkAreaFor(outer); }

namespace {

// Where the bar floats, and how large its frame is there: never over the host's controls or
// its status line. Beside the main window first (right, then left, level with the panel area
// it leaves), then below it or above it, on the work area of the window's screen; where the
// window leaves no room (a small screen, or one shown at twice the size), inside the panel
// area it left, cut to that area.
struct FloatingSpot {
    QPoint at;    // the frame's outer corner
    QSize outer;  // the frame's outer size
    bool inPanelArea = false;
};

FloatingSpot FloatingPlace(const QWidget& window, const QWidget& area, const QSize& outer) {
    const QRect frame = window.frameGeometry();
    QRect work = AreaFor(frame);
    if (work.isEmpty())
        work = QRect(0, 0, 640, 480);
    const QRect dockZone(area.mapToGlobal(QPoint(0, 0)), area.size());
    constexpr int kGap = 8;
    const QPoint candidates[] = {
        QPoint(frame.right() + 1 + kGap, dockZone.top()),
        QPoint(frame.left() - kGap - outer.width(), dockZone.top()),
        QPoint(dockZone.left() + 24, frame.bottom() + 1 + kGap),
        QPoint(dockZone.left() + 24, frame.top() - kGap - outer.height()),
    };
    for (const QPoint& candidate : candidates) {
        const QRect placed(KqKeepOnWorkArea(QRect(candidate, outer)), outer);
        if (work.contains(placed) && !placed.intersects(frame))
            return {placed.topLeft(), outer, false};
    }
    constexpr int kInset = 4;
    const QRect room = dockZone.adjusted(kInset, kInset, -kInset, -kInset).intersected(work);
    const QSize cut = outer.boundedTo(room.size());
    // Toward the area's left end, where the bar's own lists begin when it is docked.
    return {QPoint(room.left() + std::min(24, room.width() - cut.width()), room.top()), cut, true};
}

// The outer width a floating frame needs for its caption to show whole in a title bar: the
// title in the bold face most desktops draw titles with, and room for the bar's buttons
// (close, maximise, minimise, and the window's menu) of about a title bar's height each.
int TitleBarWidthFor(const QString& caption) {
    QFont bold = QApplication::font();
    bold.setBold(true);
    const QFontMetrics metrics(bold);
    const int button = metrics.height() + 10;
    return metrics.horizontalAdvance(caption) + 4 * button + 24;
}

// Tells of the floating frame's moves and resizes, which the host keeps for the next start.
class FrameWatcher final : public QObject {
public:
    explicit FrameWatcher(std::function<void()> onChange) : changed(std::move(onChange)) {}

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Move || event->type() == QEvent::Resize)
            changed();
        return QObject::eventFilter(watched, event);
    }

private:
    std::function<void()> changed;
};

} // namespace

} // namespace refhost::barplace

namespace refhost {

using namespace barplace;

void HostApplication::PlaceDocked() {
    if (!panel)
        return;
    CKQxSize size{window->panelArea->width(), window->panelArea->height()};
    CKQxPoint origin{0, 0};
    panel->SetSize(&size);
    panel->SetPosition(&origin);
}

void HostApplication::Float(bool whereItWas) {
    if (!panel || floating)
        return;
    CKQxSize design{0, 0}, border{0, 0};
    panel->GetDesignSize(&design);
    CKQSystemInfo::GetFrameSize(&border, 0);
    const QSize frameBorder(border.cx, border.cy);
    QSize inner(design.cx, design.cy);
    CKQxPoint at{0, 0};
    const QVariant savedAt = preferences->HostValue(QString::fromLatin1(kFloatingPositionKey));
    const QVariant savedSize = preferences->HostValue(QString::fromLatin1(kFloatingSizeKey));
    const bool again = whereItWas && savedAt.typeId() == QMetaType::QPoint;
    openedInDockZone = false;
    if (again) {
        // The desktop may have changed since: a screen gone, panels of the desktop moved, the
        // screens shown at another scale. The frame comes back onto the work area nearest to
        // where it was, no larger than that area, and moved no more than it must.
        if (savedSize.typeId() == QMetaType::QSize && !savedSize.toSize().isEmpty())
            inner = savedSize.toSize();
        QRect outer(savedAt.toPoint(), inner + frameBorder);
        const QRect work = AreaFor(outer);
        if (!work.isEmpty()) {
            outer.setSize(outer.size().boundedTo(work.size()));
            outer.moveTopLeft(KqKeepOnWorkArea(outer));
        }
        inner = (outer.size() - frameBorder).expandedTo(QSize(1, 1));
        at = CKQxPoint{outer.left(), outer.top()};
    } else {
        // Wide enough for the caption: a title bar cut to "Visu…ets" names nothing.
        inner.setWidth(std::max(inner.width(), TitleBarWidthFor(barCaption) - frameBorder.width()));
        // Without a window manager's frame to measure (none yet, or none at all) a title bar
        // of about a line is kept free above the frame all the same, so that one drawn
        // later covers nothing either.
        const int titleGuess = frameBorder.isEmpty() ? window->fontMetrics().height() + 6 : 0;
        const QSize guessed = inner + frameBorder + QSize(0, titleGuess);
        const FloatingSpot spot = FloatingPlace(*window, *window->panelArea, guessed);
        at = CKQxPoint{spot.at.x(), spot.at.y() + titleGuess};
        inner = (spot.outer - frameBorder - QSize(0, titleGuess)).expandedTo(QSize(1, 1));
        openedInDockZone = spot.inPanelArea;
    }
    const HRESULT32 opened = panel->OpenFrame(&at);
    if (opened != KQ_OK) {
        Status(tr("The presets bar could not float."));
        return;
    }
    if (inner != QSize(design.cx, design.cy)) {
        const CKQxSize size{inner.width(), inner.height()};
        panel->SetSize(&size);
    }
    floating = true;
    window->panelArea->SetFloating(true);
    window->floatAction->setEnabled(false);
    window->dockAction->setEnabled(true);
    panel->Show(barShown ? 1 : 0);
    // The frame is the window that has just appeared; its moves and resizes are kept.
    floatingFrame = FloatingFrame();
    if (floatingFrame) {
        frameWatcher = std::make_unique<FrameWatcher>([this] {
            ShowFrameOverArea();
            // The frame tells the panel of the change after this; it is read once it has.
            if (placeSavePending)
                return;
            placeSavePending = true;
            QTimer::singleShot(0, window.get(), [this] {
                placeSavePending = false;
                if (floating)
                    SaveBarPlace();
            });
        });
        floatingFrame->installEventFilter(frameWatcher.get());
    }
    ShowFrameOverArea();
    SaveBarPlace();
    Status(tr("The presets bar floats."));
}

void HostApplication::ShowFrameOverArea() {
    QRect over;
    if (floating && floatingFrame) {
        const QRect outer = floatingFrame->frameGeometry();
        const QRect area(window->panelArea->mapToGlobal(QPoint(0, 0)), window->panelArea->size());
        if (outer.intersects(area))
            over = outer.translated(-area.topLeft());
    }
    window->panelArea->SetFrameOver(over);
}

void HostApplication::Dock() {
    if (!panel || !floating)
        return;
    frameWatcher.reset();
    floatingFrame = nullptr;
    panel->CloseFrame();
    floating = false;
    window->panelArea->SetFloating(false);
    window->panelArea->SetFrameOver(QRect());
    window->floatAction->setEnabled(true);
    window->dockAction->setEnabled(false);
    PlaceDocked();
    SetBarShown(barShown);
    SaveBarPlace();
    Status(tr("The presets bar is docked."));
}

void HostApplication::SaveBarPlace() {
    if (!panel || !preferences || !window || ending)
        return;
    preferences->SetHostValue(QString::fromLatin1(kBarFloatsKey), floating);
    if (!floating) {
        preferences->SetHostValue(QString::fromLatin1(kDockedHeightKey),
                                  window->panelArea->minimumHeight());
        return;
    }
    if (!floatingFrame)
        return;
    CKQxSize size{0, 0};
    panel->GetSize(&size);
    preferences->SetHostValue(QString::fromLatin1(kFloatingPositionKey), floatingFrame->pos());
    if (size.cx > 0 && size.cy > 0)
        preferences->SetHostValue(QString::fromLatin1(kFloatingSizeKey), QSize(size.cx, size.cy));
}

void HostApplication::SetBarShown(bool show) {
    if (!panel)
        return;
    barShown = show;
    if (!floating) {
        window->titleStrip->setVisible(show);
        window->panelArea->setVisible(show);
    }
    panel->Show(show ? 1 : 0);
    window->showBarAction->setChecked(show);
    commands.RefreshEnabled();
}

void HostApplication::ShowPanel(uint32_t panelKey, bool show) {
    if (panelKey != kPresetsPanelKey)
        return;
    // Asked from inside the panel's own calls; carried out once they have returned.
    QTimer::singleShot(0, window.get(), [this, show] { SetBarShown(show); });
}

void HostApplication::DockPanel(uint32_t panelKey) {
    if (panelKey != kPresetsPanelKey)
        return;
    // The frame asks from inside its own event, which must not see itself destroyed.
    QTimer::singleShot(0, window.get(), [this] { Dock(); });
}

void HostApplication::PanelSizeChanged(uint32_t panelKey, const CKQxSize& size) {
    if (panelKey != kPresetsPanelKey || floating || size.cy <= 0)
        return;
    CKQxSize initial{0, 0};
    panel->GetInitialSize(&initial);
    window->panelArea->setFixedHeight(std::max(initial.cy, size.cy));
    SaveBarPlace();
}

bool HostApplication::ShouldDock(uint32_t panelKey) {
    if (panelKey != kPresetsPanelKey || !panel || !floating)
        return false;
    // The frame asks while it moves, before the panel has taken its new position, so the
    // frame's window itself tells where it is now.
    QWidget* frame = FloatingFrame();
    if (!frame)
        return false;
    const QRect dockZone(window->panelArea->mapToGlobal(QPoint(0, 0)), window->panelArea->size());
    // A frame opened inside the panel area (no room beside the window) docks only once it
    // has been out of the area and comes back; before that, every step of a drag that is
    // taking it out would dock it.
    if (!dockZone.contains(frame->geometry().topLeft())) {
        openedInDockZone = false;
        return false;
    }
    return !openedInDockZone;
}

QWidget* HostApplication::FloatingFrame() const {
    for (QWidget* top : QApplication::topLevelWidgets())
        if (top != window.get() && top->isVisible() && top->windowType() != Qt::Popup &&
            top->windowType() != Qt::ToolTip)
            return top;
    return nullptr;
}

} // namespace refhost
