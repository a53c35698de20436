// SPDX-License-Identifier: MIT
// The strip of the main window that the presets bar lives in, and the title strip above it.
// The panel's children are children of the panel area; the panel paints what is left of
// it, and a right click there asks the panel for its menu.
#pragma once

#include <QCoreApplication>
#include <QIcon>
#include <QPixmap>
#include <QString>
#include <QWidget>

#include <functional>

class QPainter;

namespace refhost {

class PanelArea final : public QWidget {
    Q_DECLARE_TR_FUNCTIONS(PanelArea)

public:
    explicit PanelArea(QWidget* parent = nullptr);

    // While the bar floats, the area says where it went.
    void SetFloating(bool floating);
    bool Floating() const { return floating; }
    // Where the frame floats over the area itself (no room beside the window), in the area's
    // coordinates: the words go beside it. Empty: the frame is elsewhere.
    void SetFrameOver(const QRect& frame);

    std::function<void(const QSize&)> onResized;
    // Paints the area's background; false leaves it to the area's own face colour.
    std::function<bool(QPainter&)> onPaint;
    std::function<void(const QPoint& globalPosition)> onContextMenu;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    bool floating = false;
    QRect frameOver;
};

// The panel's bitmap and caption, as a host shows a panel's title.
class TitleStrip final : public QWidget {
public:
    explicit TitleStrip(QWidget* parent = nullptr);
    // The picture's side in device-independent pixels, whatever its own size.
    static constexpr int kIconSide = 18;
    void SetTitle(const QIcon& icon, const QString& caption);
    QSize sizeHint() const override;
    // The picture as painted: its own pixels over kIconSide device-independent pixels.
    const QPixmap& Picture() const { return picture; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QIcon icon;
    QPixmap picture;
    QString caption;
};

} // namespace refhost
