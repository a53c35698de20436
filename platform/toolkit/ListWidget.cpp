// SPDX-License-Identifier: MIT
#include "platform/toolkit/ListWidget.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QScrollBar>
#include <QToolTip>

#include "host/toolkit/CKQControl.h"
#include "platform/toolkit/Gestures.h"
#include "platform/toolkit/LineFitting.h"

KqListWidget::KqListWidget(QWidget* parent) : QListWidget(parent) {
    setSelectionMode(QAbstractItemView::SingleSelection);
    setUniformItemSizes(true);
    viewport()->setMouseTracking(true);
    KqFitLinesToWidth(this);
    for (QScrollBar* bar : {verticalScrollBar(), horizontalScrollBar()})
        connect(bar, &QScrollBar::rangeChanged, this, [this]() { LinesLaidOut(); });
}

KqListWidget::~KqListWidget() {
    lines.Unwatch();
    // Scroll bars go after this part of the widget; nothing they say may reach it.
    QObject::disconnect(verticalScrollBar(), nullptr, this, nullptr);
    QObject::disconnect(horizontalScrollBar(), nullptr, this, nullptr);
    peer = nullptr;
}

int32_t KqListWidget::ChildId() const {
    CKQWindow* w = peer ? peer->Window() : nullptr;
    return w ? static_cast<CKQControl*>(w)->GetId() : 0;
}

bool KqListWidget::event(QEvent* event) {
    lines.Flush();
    if (event->type() == KqListLines::FlushEvent())
        return true;
    return QListWidget::event(event);
}

bool KqListWidget::viewportEvent(QEvent* event) {
    lines.Flush();
    return QListWidget::viewportEvent(event);
}

void KqListWidget::mouseDoubleClickEvent(QMouseEvent* event) {
    QListWidget::mouseDoubleClickEvent(event);
    if (event->button() == Qt::LeftButton)
        kqgesture::DoubleClicked(peer, ChildId());
}

void KqListWidget::mouseMoveEvent(QMouseEvent* event) {
    QListWidget::mouseMoveEvent(event);
    KqCursorScope scope(viewport());
    kqgesture::CursorOver(peer);
}

void KqListWidget::keyPressEvent(QKeyEvent* event) {
    if (kqgesture::IsEnterKey(event)) {
        event->accept();
        kqgesture::EnterPressed(peer, ChildId());
        return;
    }
    if (kqgesture::IsContextKey(event)) {
        event->accept();
        ContextKeyPressed();
        return;
    }
    int before = currentRow();
    QListWidget::keyPressEvent(event);
    if (currentRow() != before)
        ShowToolTipOfCurrent();
}

// Below the selected line, so the menu opens where the keyboard user looks.
void KqListWidget::ContextKeyPressed() {
    QList<QListWidgetItem*> selected = selectedItems();
    int row = selected.isEmpty() ? -1 : this->row(selected.first());
    QPoint at(0, 0);
    if (row >= 0) {
        QRect r = visualItemRect(selected.first());
        at = QPoint(r.left(), r.top() + r.height());
    }
    kqgesture::ContextRequested(peer, row, at);
}

void KqListWidget::contextMenuEvent(QContextMenuEvent* event) {
    event->accept();
    // The keyboard's request was answered when the key came.
    if (event->reason() == QContextMenuEvent::Keyboard)
        return;
    QModelIndex index = indexAt(event->pos());
    kqgesture::ContextRequested(peer, index.isValid() ? index.row() : -1, event->pos());
}

void KqListWidget::resizeEvent(QResizeEvent* event) {
    // A new scroll range from the new size is part of the resize, reported once.
    resizing = true;
    QListWidget::resizeEvent(event);
    resizing = false;
    kqgesture::Resized(peer);
}

void KqListWidget::focusInEvent(QFocusEvent* event) {
    QListWidget::focusInEvent(event);
    kqgesture::FocusChanged(peer, true);
}

void KqListWidget::focusOutEvent(QFocusEvent* event) {
    QListWidget::focusOutEvent(event);
    kqgesture::FocusChanged(peer, false);
}

void KqListWidget::LinesLaidOut() {
    if (!resizing)
        kqgesture::Scrolled(peer);
}

// A line reached by keyboard shows the tooltip a mouse over it would show.
void KqListWidget::ShowToolTipOfCurrent() {
    if (!peer || currentRow() < 0)
        return;
    QRect r = visualItemRect(currentItem());
    if (const KqWindowPeer::Tip* tip = peer->RectTipAt(r.center()))
        QToolTip::showText(viewport()->mapToGlobal(r.bottomLeft()), tip->text, viewport(), r);
}
