// SPDX-License-Identifier: MIT
#include "platform/toolkit/ListWidget.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QScrollBar>
#include <QToolTip>

#include "host/toolkit/CKQControl.h"
#include "platform/toolkit/Gestures.h"
#include "platform/toolkit/LineFitting.h"

KqListWidget::KqListWidget(QWidget* parent) : QListView(parent) {
    setModel(lines.Model());
    setEditTriggers(NoEditTriggers);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setUniformItemSizes(true);
    viewport()->setMouseTracking(true);
    KqFitLinesToWidth(this);
    for (QScrollBar* bar : {verticalScrollBar(), horizontalScrollBar()})
        connect(bar, &QScrollBar::rangeChanged, this, [this]() {
            LayoutMayMove();
            LinesLaidOut();
        });
    QAbstractItemModel* lineModel = model();
    auto moved = [this]() { LayoutMayMove(); };
    connect(lineModel, &QAbstractItemModel::dataChanged, this, moved);
    connect(lineModel, &QAbstractItemModel::rowsInserted, this, moved);
    connect(lineModel, &QAbstractItemModel::rowsRemoved, this, moved);
    connect(lineModel, &QAbstractItemModel::rowsMoved, this, moved);
    connect(lineModel, &QAbstractItemModel::layoutChanged, this, moved);
    connect(lineModel, &QAbstractItemModel::modelReset, this, moved);
}

KqListWidget::~KqListWidget() {
    // Scroll bars go after this part of the widget; nothing they say may reach it.
    QObject::disconnect(verticalScrollBar(), nullptr, this, nullptr);
    QObject::disconnect(horizontalScrollBar(), nullptr, this, nullptr);
    peer = nullptr;
    // The model is a member and goes before the view's own parts, which must not read it.
    QObject::disconnect(model(), nullptr, this, nullptr);
    setModel(nullptr);
}

int KqListWidget::CurrentRow() const {
    const QModelIndex index = currentIndex();
    return index.isValid() ? index.row() : -1;
}

int KqListWidget::SelectedRow() const {
    const QModelIndexList selected = selectionModel()->selectedIndexes();
    return selected.isEmpty() ? -1 : selected.first().row();
}

int32_t KqListWidget::ChildId() const {
    CKQWindow* w = peer ? peer->Window() : nullptr;
    return w ? static_cast<CKQControl*>(w)->GetId() : 0;
}

bool KqListWidget::event(QEvent* event) {
    lines.Flush();
    if (event->type() == KqListLines::FlushEvent())
        return true;
    return QListView::event(event);
}

bool KqListWidget::viewportEvent(QEvent* event) {
    lines.Flush();
    return QListView::viewportEvent(event);
}

void KqListWidget::mouseDoubleClickEvent(QMouseEvent* event) {
    QListView::mouseDoubleClickEvent(event);
    if (event->button() == Qt::LeftButton)
        kqgesture::DoubleClicked(peer, ChildId());
}

void KqListWidget::mouseMoveEvent(QMouseEvent* event) {
    QListView::mouseMoveEvent(event);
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
    int before = CurrentRow();
    QListView::keyPressEvent(event);
    if (CurrentRow() != before)
        ShowToolTipOfCurrent();
}

// Below the selected line, so the menu opens where the keyboard user looks.
void KqListWidget::ContextKeyPressed() {
    const int row = SelectedRow();
    QPoint at(0, 0);
    if (row >= 0) {
        QRect r = visualRect(Index(row));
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

void KqListWidget::changeEvent(QEvent* event) {
    LayoutMayMove();
    QListView::changeEvent(event);
}

bool KqListWidget::LinesMeasured() {
    // A layout still due would move the lines (and the scroll range) under the measure.
    executeDelayedItemsLayout();
    const int count = model()->rowCount();
    if (measured.layout == layout && measured.count == count &&
        measured.viewport == viewport()->size() && measured.font == font())
        return measured.uniform;
    measured = Lines{};
    measured.layout = layout;
    measured.count = count;
    measured.viewport = viewport()->size();
    measured.font = font();
    // Only a plain column of uniform lines is stepped; the last line checks the step, so any
    // layout the view makes otherwise is asked line by line.
    if (count < 2 || !uniformItemSizes() || viewMode() != ListMode || flow() != TopToBottom ||
        isWrapping() || gridSize().isValid())
        return false;
    const QPoint place = ViewPlace();
    auto at = [&](int row) { return visualRect(model()->index(row, 0)).translated(place); };
    measured.first = at(0);
    measured.step = at(1).top() - measured.first.top();
    const QRect last = at(count - 1);
    measured.uniform = measured.step > 0 &&
                       last == measured.first.translated(0, measured.step * (count - 1));
    return measured.uniform;
}

QRect KqListWidget::LineRect(int row) {
    if (!LinesMeasured())
        return visualRect(model()->index(row, 0));
    return measured.first.translated(-horizontalOffset(), measured.step * row - verticalOffset());
}

void KqListWidget::resizeEvent(QResizeEvent* event) {
    LayoutMayMove();
    // A new scroll range from the new size is part of the resize, reported once.
    resizing = true;
    QListView::resizeEvent(event);
    resizing = false;
    kqgesture::Resized(peer);
}

void KqListWidget::focusInEvent(QFocusEvent* event) {
    QListView::focusInEvent(event);
    kqgesture::FocusChanged(peer, true);
}

void KqListWidget::focusOutEvent(QFocusEvent* event) {
    QListView::focusOutEvent(event);
    kqgesture::FocusChanged(peer, false);
}

void KqListWidget::LinesLaidOut() {
    if (!resizing)
        kqgesture::Scrolled(peer);
}

// A line reached by keyboard shows the tooltip a mouse over it would show.
void KqListWidget::ShowToolTipOfCurrent() {
    if (!peer || CurrentRow() < 0)
        return;
    QRect r = visualRect(currentIndex());
    if (const KqWindowPeer::Tip* tip = peer->RectTipAt(r.center()))
        QToolTip::showText(viewport()->mapToGlobal(r.bottomLeft()), peer->TipText(*tip), viewport(), r);
}
