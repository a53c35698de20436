// The bar's place: docked in the panel area or floating in its own frame, and where it
// floats again after a restart, kept on the desktop there is then.
#include "refhost/app/HostApplication.h"

#include <QApplication>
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

// Where the bar floats: close to the panel area it leaves, kept on the work area by the
// toolkit's rule for frames, and with its corner outside the panel area, which would dock it
// again at once. Below the area first, then above it, then beside the main window.
CKQxPoint FloatingPlace(const QWidget& window, const QWidget& area, const QSize& outer) {
    const QRect dockZone(area.mapToGlobal(QPoint(0, 0)), area.size());
    const QRect frame = window.frameGeometry();
    const QPoint candidates[] = {
        QPoint(dockZone.left() + 24, dockZone.bottom() + 8),
        QPoint(dockZone.left() + 24, dockZone.top() - outer.height() - 8),
        QPoint(frame.right() + 8, dockZone.top()),
        QPoint(frame.left() - outer.width() - 8, dockZone.top()),
    };
    QPoint chosen = KqKeepOnWorkArea(QRect(candidates[0], outer));
    for (const QPoint& candidate : candidates) {
        const QPoint kept = KqKeepOnWorkArea(QRect(candidate, outer));
        if (!dockZone.contains(kept)) {
            chosen = kept;
            break;
        }
    }
    return CKQxPoint{chosen.x(), chosen.y()};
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
        at = FloatingPlace(*window, *window->panelArea, inner + frameBorder);
    }
    const HRESULT32 opened = panel->OpenFrame(&at);
    if (opened != KQ_OK) {
        Status(tr("The presets bar could not float."));
        return;
    }
    if (again && inner != QSize(design.cx, design.cy)) {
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
    SaveBarPlace();
    Status(tr("The presets bar floats."));
}

void HostApplication::Dock() {
    if (!panel || !floating)
        return;
    frameWatcher.reset();
    floatingFrame = nullptr;
    panel->CloseFrame();
    floating = false;
    window->panelArea->SetFloating(false);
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
    return dockZone.contains(frame->geometry().topLeft());
}

QWidget* HostApplication::FloatingFrame() const {
    for (QWidget* top : QApplication::topLevelWidgets())
        if (top != window.get() && top->isVisible() && top->windowType() != Qt::Popup &&
            top->windowType() != Qt::ToolTip)
            return top;
    return nullptr;
}

} // namespace refhost
