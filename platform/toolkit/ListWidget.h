// SPDX-License-Identifier: MIT
// The list box's widget: a view of uniform lines that fit its width, over the model of
// KqListLines, and which routes the user's gestures on it to its toolkit window.
//
// Lines are drawn in the viewport, so that is the client area: item rectangles, points and
// tooltips are all in its coordinates.
//
// Moving the view over the same lines moves every line's rectangle by the same distance,
// and the peer keeps rectangle tooltips where the lines lie in the whole list (TipOrigin is
// the view's place), so a move touches no tooltip and is not reported: a rebuild there would
// give the same tooltips, moved, after measuring every line. A new layout of the lines
// (their number or their room changed the scroll range) can change the rectangles
// themselves, so that is reported as KQ_WINDOW_SCROLLED.
#pragma once

#include <QListView>
#include <QPointer>

#include <cstdint>

#include "platform/toolkit/ListLines.h"
#include "platform/toolkit/WindowPeer.h"

class KqListWidget : public QListView {
public:
    explicit KqListWidget(QWidget* parent);
    ~KqListWidget() override;

    QPointer<KqWindowPeer> peer;
    KqListLines lines{this};

    int Count() const { return lines.Count(); }
    int CurrentRow() const;
    // The first selected line, or -1.
    int SelectedRow() const;
    QModelIndex Index(int row) const { return lines.Model()->index(row, 0); }

    // How far the lines are scrolled: item rectangles are their places in the list less this.
    QPoint ViewPlace() const { return QPoint(horizontalOffset(), verticalOffset()); }

    // The line's rectangle in the viewport, as visualRect gives it. Owners ask for the
    // rectangle of every wide line after each refill, and the view builds a whole style
    // option per question; uniform lines one under the other lie one step apart, so the
    // first line's place and the step are kept until anything can move them.
    QRect LineRect(int row);

protected:
    // Lines waiting go into the model before the list or its viewport handles anything.
    bool event(QEvent* event) override;
    bool viewportEvent(QEvent* event) override;

    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    int32_t ChildId() const;
    void LinesLaidOut();
    void ContextKeyPressed();
    void ShowToolTipOfCurrent();

    bool resizing = false;

    struct Lines {
        uint64_t layout = 0;  // `layout` when measured; 0: not measured
        int count = 0;
        QSize viewport;
        QFont font;
        QRect first;  // the first line in the content, as the view shows it
        int step = 0;
        bool uniform = false;
    };
    // Moves on with every change of the model, the size, the style or the scroll range.
    uint64_t layout = 1;
    Lines measured;
    bool LinesMeasured();
    void LayoutMayMove() { ++layout; }

protected:
    void changeEvent(QEvent* event) override;
};
