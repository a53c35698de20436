// SPDX-License-Identifier: MIT
#include "host/toolkit/CKQFrame.h"

#include <QCloseEvent>
#include <QMenuBar>
#include <QPainter>
#include <QResizeEvent>
#include <QVBoxLayout>

#include <new>

#include "host/toolkit/CKQMenu.h"
#include "host/toolkit/CKQSystemInfo.h"
#include "platform/toolkit/CodePageText.h"
#include "platform/toolkit/Gestures.h"
#include "platform/toolkit/MenuPeer.h"
#include "platform/toolkit/ToolkitInternals.h"
#include "platform/toolkit/WindowPeer.h"

namespace {

// The frame itself, and, when it has a menu bar, the area below the bar.
class KqFrameSurface : public QWidget {
public:
    KqFrameSurface(QWidget* parent, Qt::WindowFlags flags, bool isTopLevel)
        : QWidget(parent, flags), topLevel(isTopLevel) {}

    ~KqFrameSurface() override { peer = nullptr; }

    // Null until FramePeer's constructor sets it, and null again once the peer is deleted, so
    // events can arrive while there is no peer.
    QPointer<KqWindowPeer> peer;

    void AskTrackingLimits();

    // A frame is shown on a work area: one placed off every screen, or partly off, comes
    // back onto the nearest, before it appears.
    void setVisible(bool visible) override {
        // Only the step from hidden to shown corrects the position; showing a visible frame again
        // leaves it where it is.
        if (visible && topLevel && !isVisible())
            KeepOnWorkArea();
        QWidget::setVisible(visible);
    }

protected:
    void moveEvent(QMoveEvent* event) override {
        QWidget::moveEvent(event);
        if (topLevel)
            kqgesture::FrameMoved(peer);
    }

    void paintEvent(QPaintEvent*) override {
        // Under a menu bar the outer surface is not the client widget, so it leaves the painting
        // to the inner one.
        if (!peer || peer->ClientWidget() != this)
            return;
        QPainter painter(this);
        // Published so that a CKQPaintDC built by the handler draws with it. It points to a local
        // object and has to be cleared before this method returns.
        peer->painter = &painter;
        // The handler may destroy the peer; the guard then reads null and the reset is skipped.
        QPointer<KqWindowPeer> guard(peer);
        int handled = kqgesture::FramePainted(peer);
        if (guard)
            guard->painter = nullptr;
        if (!handled)
            painter.fillRect(rect(), palette().window());
    }

    // The client area's size, whichever surface it is.
    void resizeEvent(QResizeEvent* event) override {
        QWidget::resizeEvent(event);
        // With a menu bar both surfaces get resize events, but only the inner one reports, so the
        // bar's height is not counted as client area.
        if (peer && peer->ClientWidget() == this)
            kqgesture::Resized(peer);
    }

    void closeEvent(QCloseEvent* event) override {
        // A nonzero answer keeps the frame open.
        if (topLevel && kqgesture::FrameCloseRequested(peer))
            event->ignore();
        else
            event->accept();
    }

    void showEvent(QShowEvent* event) override {
        QWidget::showEvent(event);
        if (topLevel)
            AskTrackingLimits();
    }

private:
    void KeepOnWorkArea() {
        CKQxSize frame{0, 0};
        CKQSystemInfo::GetFrameSize(&frame, 0);
        // For a top-level widget, pos() includes the window decoration while width() and height()
        // do not. A 400 by 300 widget with an 8 by 30 frame is checked as 408 by 330.
        QRect outer(pos(), QSize(width() + frame.cx, height() + frame.cy));
        QPoint kept = KqKeepOnWorkArea(outer);
        if (kept != outer.topLeft())
            move(kept);
    }

    bool topLevel;
};

void KqFrameSurface::AskTrackingLimits() {
    CKQxSize frame{0, 0};
    CKQSystemInfo::GetFrameSize(&frame, 0);
    // Starts out as no limits at all, so a handler that changes nothing leaves the frame free to
    // take any size.
    KQxMinMaxInfo limits{};
    limits.minTrackSize = CKQxPoint{0, 0};
    limits.maxTrackSize = CKQxPoint{QWIDGETSIZE_MAX, QWIDGETSIZE_MAX};
    // The handler may delete this surface, so no member is touched until self has been checked.
    QPointer<KqFrameSurface> self(this);
    kqgesture::TrackingLimits(peer, &limits);
    if (!self)
        return;
    auto clamp = [](int v) { return v < 0 ? 0 : (v > QWIDGETSIZE_MAX ? QWIDGETSIZE_MAX : v); };
    // The limits describe the outer window, Qt's sizes the inside: a minimum width of 200 with an
    // 8 pixel frame becomes 192. The default of 0 would become -8, which clamp raises to 0.
    setMinimumSize(clamp(limits.minTrackSize.x - frame.cx), clamp(limits.minTrackSize.y - frame.cy));
    // QWIDGETSIZE_MAX is Qt's value for no maximum; taking the frame off it would turn it into a
    // real limit.
    int maxW = limits.maxTrackSize.x >= QWIDGETSIZE_MAX ? QWIDGETSIZE_MAX
                                                         : clamp(limits.maxTrackSize.x - frame.cx);
    int maxH = limits.maxTrackSize.y >= QWIDGETSIZE_MAX ? QWIDGETSIZE_MAX
                                                         : clamp(limits.maxTrackSize.y - frame.cy);
    setMaximumSize(maxW, maxH);
}

class FramePeer : public KqWindowPeer {
public:
    // Without a menu bar both arguments are the same surface, which is then frame and client at
    // once.
    FramePeer(CKQWindow* ownerWindow, KqFrameSurface* frameWidget, KqFrameSurface* clientWidget)
        : KqWindowPeer(ownerWindow, frameWidget, true), frame(frameWidget), client(clientWidget) {
        frameWidget->peer = this;
        clientWidget->peer = this;
        WatchToolTips(clientWidget);
    }
    Kind WidgetKind() const override { return Frame; }
    QWidget* ClientWidget() const override { return client.data(); }

    QPointer<KqFrameSurface> frame;
    QPointer<KqFrameSurface> client;
};

} // namespace

int CKQFrame::Create(CKQWindow* parent, CKQMenu* menu, int32_t x, int32_t y, int32_t cx, int32_t cy,
                     uint32_t style, const char* title) {
    if (Exists())
        return 0;
    Destroy();
    QWidget* over = nullptr;
    // Takes the parent's top-level window, so Qt keeps the new frame above it and deletes the
    // frame along with it.
    if (parent && parent->GetPeer() && parent->GetPeer()->Widget())
        over = parent->GetPeer()->Widget()->window();
    Qt::WindowFlags flags = (style & KQ_FS_TOOLWINDOW) ? Qt::Tool : Qt::Window;
    auto* frame = new (std::nothrow) KqFrameSurface(over, flags, true);
    if (!frame)
        return 0;
    KqFrameSurface* client = frame;
    QMenu* source = menu && menu->GetPeer() ? menu->GetPeer()->Menu() : nullptr;
    if (source) {
        auto* layout = new QVBoxLayout(frame);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->setSpacing(0);
        auto* bar = new QMenuBar(frame);
        // The bar shows the menu's own actions, not copies, so a change to an action appears in
        // both.
        bar->addActions(source->actions());
        layout->setMenuBar(bar);
        client = new KqFrameSurface(frame, Qt::Widget, false);
        layout->addWidget(client);
        // The peer is read when the action fires, since none exists yet at this point. The command
        // number comes from the action's data, and the connection ends with the frame.
        QObject::connect(bar, &QMenuBar::triggered, frame, [frame](QAction* action) {
            kqgesture::ControlCommand(frame->peer, 0, action->data().toUInt());
        });
    }
    auto* framePeer = new (std::nothrow) FramePeer(this, frame, client);
    if (!framePeer) {
        // Deleting the frame also deletes its children: the bar, the layout and the inner surface.
        delete frame;
        return 0;
    }
    SetPeer(framePeer);
    frame->setWindowTitle(kqtext::ToUnicode(title));
    framePeer->UpdateAccessibleText();
    frame->move(x, y);
    framePeer->SetSize(CKQxSize{cx, cy});
    // Asked here for frames created hidden as well; showEvent asks again. Qt fits the size just
    // set into the limits it is given.
    frame->AskTrackingLimits();
    if (style & KQ_WS_VISIBLE)
        frame->show();
    return 1;
}
