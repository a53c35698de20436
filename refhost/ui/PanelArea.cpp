// SPDX-License-Identifier: MIT
#include "refhost/ui/PanelArea.h"

#include <QContextMenuEvent>
#include <QPainter>
#include <QResizeEvent>

namespace refhost {

PanelArea::PanelArea(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("panelArea"));
    setAutoFillBackground(false);
}

void PanelArea::SetFloating(bool isFloating) {
    floating = isFloating;
    update();
}

void PanelArea::SetFrameOver(const QRect& frame) {
    frameOver = frame;
    update();
}

void PanelArea::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    if (!onPaint || !onPaint(painter))
        painter.fillRect(rect(), palette().color(QPalette::Button));
    if (floating) {
        painter.setPen(palette().color(QPalette::Disabled, QPalette::Text));
        // Beside a frame that floats over the area, on the wider side of it.
        QRect room = rect();
        if (!frameOver.isEmpty()) {
            const int right = width() - frameOver.right() - 1;
            room = right >= frameOver.left()
                       ? QRect(frameOver.right() + 1, 0, right, height())
                       : QRect(0, 0, frameOver.left(), height());
            room.adjust(8, 0, -8, 0);
        }
        painter.drawText(room, Qt::AlignCenter | Qt::TextWordWrap,
                         tr("The presets bar floats in its own window (View > Dock)."));
    }
}

void PanelArea::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    if (onResized)
        onResized(event->size());
}

void PanelArea::contextMenuEvent(QContextMenuEvent* event) {
    if (onContextMenu)
        onContextMenu(event->globalPos());
    event->accept();
}

TitleStrip::TitleStrip(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("titleStrip"));
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

void TitleStrip::SetTitle(const QIcon& newIcon, const QString& newCaption) {
    icon = newIcon;
    // The panel's bitmap as the resource manager chose it for the screen (18 or 36 pixels
    // square), kept at its own pixels: it covers kIconSide device-independent pixels, so a
    // large one lands pixel for pixel on a screen of twice the density.
    picture = QPixmap();
    const QList<QSize> sizes = icon.availableSizes();
    if (!sizes.isEmpty()) {
        picture = icon.pixmap(sizes.last(), 1.0);
        if (!picture.isNull())
            picture.setDevicePixelRatio(qreal(picture.width()) / kIconSide);
    }
    caption = newCaption;
    update();
}

QSize TitleStrip::sizeHint() const { return QSize(200, qMax(24, fontMetrics().height() + 8)); }

void TitleStrip::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    const QPalette pal = palette();
    painter.fillRect(rect(), pal.color(QPalette::Mid));
    int x = 6;
    if (!picture.isNull()) {
        // Between the densities the pictures were drawn for, scaling stays smooth.
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        painter.drawPixmap(QRect(x, (height() - kIconSide) / 2, kIconSide, kIconSide), picture);
        x += kIconSide + 6;
    } else if (!icon.isNull()) {
        icon.paint(&painter, QRect(x, (height() - kIconSide) / 2, kIconSide, kIconSide));
        x += kIconSide + 6;
    }
    QFont bold = font();
    bold.setBold(true);
    painter.setFont(bold);
    painter.setPen(pal.color(QPalette::BrightText));
    painter.drawText(QRect(x, 0, width() - x - 6, height()), Qt::AlignVCenter | Qt::AlignLeft,
                     caption);
}

} // namespace refhost
