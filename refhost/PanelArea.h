// The strip of the main window that the presets bar lives in, and the title strip above it.
// The panel's children are children of the panel area; what is left of the area shows the
// face colour, and a right click there asks the panel for its menu.
#pragma once

#include <QIcon>
#include <QString>
#include <QWidget>

#include <functional>

namespace refhost {

class PanelArea final : public QWidget {
public:
    explicit PanelArea(QWidget* parent = nullptr);

    // While the bar floats, the area says where it went.
    void SetFloating(bool floating);
    bool Floating() const { return floating; }

    std::function<void(const QSize&)> onResized;
    std::function<void(const QPoint& globalPosition)> onContextMenu;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    bool floating = false;
};

// The panel's bitmap and caption, as a host shows a panel's title.
class TitleStrip final : public QWidget {
public:
    explicit TitleStrip(QWidget* parent = nullptr);
    void SetTitle(const QIcon& icon, const QString& caption);
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QIcon icon;
    QString caption;
};

} // namespace refhost
