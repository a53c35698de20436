// The host's main window: a menu bar whose fourth submenu (number 3, "Tools") receives the
// panels' items, the player's display and transport, and the panel area with its title.
#pragma once

#include <QMainWindow>

#include <vector>

class QAction;
class QLabel;
class QMenu;
class QPushButton;

namespace refhost {

class PanelArea;
class TitleStrip;

class MainWindow final : public QMainWindow {
public:
    MainWindow();

    // By number, as IMenuSource::GetMainSubmenu counts them.
    std::vector<QMenu*> Submenus() const { return {fileMenu, viewMenu, playMenu, toolsMenu}; }
    // The player's display: title, source and a state word with the position.
    void ShowClip(const QString& title, const QString& source, const QString& state);

    QMenu* fileMenu;
    QMenu* viewMenu;
    QMenu* playMenu;
    QMenu* toolsMenu;
    QAction* openLocationAction;
    QAction* quitAction;
    QAction* showBarAction;
    QAction* floatAction;
    QAction* dockAction;
    QAction* playAction;
    QAction* pauseAction;
    QAction* stopAction;

    QPushButton* playButton;
    QPushButton* pauseButton;
    QPushButton* stopButton;
    QLabel* titleLabel;
    QLabel* sourceLabel;
    QLabel* stateLabel;
    TitleStrip* titleStrip;
    PanelArea* panelArea;

protected:
    // The host ends with its main window, whatever other windows (a floating bar) are open.
    void closeEvent(QCloseEvent* event) override;
};

} // namespace refhost
