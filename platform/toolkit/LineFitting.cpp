// SPDX-License-Identifier: MIT
#include "platform/toolkit/LineFitting.h"

#include <QListView>
#include <QPainter>
#include <QStyledItemDelegate>

namespace {

// A list lays its lines out as wide as its widest one; each is drawn cut to the visible
// width, where the view's elide mode puts the ellipsis.
class KqFittingDelegate : public QStyledItemDelegate {
public:
    explicit KqFittingDelegate(QListView* owner) : QStyledItemDelegate(owner), list(owner) {}

    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override {
        QStyleOptionViewItem fitted(option);
        const int visibleRight = list->viewport()->width() - 1;
        if (fitted.rect.right() > visibleRight)
            fitted.rect.setRight(visibleRight);
        QStyledItemDelegate::paint(painter, fitted, index);
    }

private:
    QListView* list;
};

} // namespace

void KqFitLinesToWidth(QListView* list) {
    if (!list)
        return;
    list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    list->setTextElideMode(Qt::ElideRight);
    list->setWordWrap(false);
    list->setItemDelegate(new KqFittingDelegate(list));
}
