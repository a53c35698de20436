/*
 * Two passive widgets that draw themselves and leave decisions to their owner. The panel area
 * reports resizes and right clicks through optional callbacks, while the title strip repaints
 * whatever icon and caption it was last given.
 */
#include "refhost/PanelArea.h"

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

void PanelArea::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    if (!onPaint || !onPaint(painter))
        painter.fillRect(rect(), palette().color(QPalette::Button));
    // Drawn after the background, so that the hint lies on top of it.
    if (floating) {
        painter.setPen(palette().color(QPalette::Disabled, QPalette::Text));
        painter.drawText(rect(), Qt::AlignCenter,
                         tr("The presets bar floats in its own window (View > Dock)."));
    }
}

void PanelArea::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    // The callback may be unset, and calling an empty std::function would throw.
    if (onResized)
        onResized(event->size());
}

void PanelArea::contextMenuEvent(QContextMenuEvent* event) {
    if (onContextMenu)
        onContextMenu(event->globalPos());
    // Accepted even without a callback, so the click does not travel on to the main window and
    // open its own context menu.
    event->accept();
}

TitleStrip::TitleStrip(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("titleStrip"));
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

void TitleStrip::SetTitle(const QIcon& newIcon, const QString& newCaption) {
    icon = newIcon;
    caption = newCaption;
    update();
}

// Fixed vertically, so this is the strip's real height: a font 20 pixels high gives 28, one of 12
// gives the minimum of 24.
QSize TitleStrip::sizeHint() const { return QSize(200, qMax(24, fontMetrics().height() + 8)); }

void TitleStrip::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    const QPalette pal = palette();
    painter.fillRect(rect(), pal.color(QPalette::Mid));
    int x = 6;
    if (!icon.isNull()) {
        const int side = 18;
        icon.paint(&painter, QRect(x, (height() - side) / 2, side, side));
        // With an icon the caption starts at 6 + 18 + 6 = 30, without one at 6.
        x += side + 6;
    }
    QFont bold = font();
    bold.setBold(true);
    painter.setFont(bold);
    painter.setPen(pal.color(QPalette::BrightText));
    painter.drawText(QRect(x, 0, width() - x - 6, height()), Qt::AlignVCenter | Qt::AlignLeft,
                     caption);
}

} // namespace refhost
