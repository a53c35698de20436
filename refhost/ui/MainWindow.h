// SPDX-License-Identifier: MIT
// The host's main window: a menu bar (File, Edit, View, Play, Tools) whose submenu number 3
// of the module's count ("Tools"; Edit is the host's own and not counted) receives the
// panels' items, the player's display and transport, and the panel area with its title.
#pragma once

#include <QCoreApplication>
#include <QLabel>
#include <QMainWindow>

#include <cstdint>
#include <functional>
#include <vector>

class QAction;
class QFrame;
class QMenu;
class QPushButton;

namespace refhost {

class PanelArea;
class TitleStrip;
class TransportBar;

// A line of text that never widens its window: it shows as much as its width holds, with an
// ellipsis where it was cut, and the whole text in its tooltip.
class ElidedLabel final : public QLabel {
public:
    explicit ElidedLabel(Qt::TextElideMode mode, QWidget* parent = nullptr);
    void SetFullText(const QString& text);
    const QString& FullText() const { return full; }

protected:
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void Elide();

    Qt::TextElideMode mode;
    QString full;
};

class MainWindow final : public QMainWindow {
    Q_DECLARE_TR_FUNCTIONS(MainWindow)

public:
    MainWindow();
    // The name of a player state, as the display shows it.
    static QString StateName(int32_t state);

    // By number, as IMenuSource::GetMainSubmenu counts them.
    std::vector<QMenu*> Submenus() const { return {fileMenu, viewMenu, playMenu, toolsMenu}; }
    // The player's display: title, source and a state word with the position.
    void ShowClip(const QString& title, const QString& source, const QString& state);

    QMenu* fileMenu;
    QMenu* editMenu;
    QMenu* viewMenu;
    QMenu* playMenu;
    QMenu* toolsMenu;
    QAction* openLocationAction;
    QAction* importPlaylistAction;
    QAction* quitAction;
    QAction* undoAction;
    QAction* redoAction;
    QAction* showBarAction;
    QAction* floatAction;
    QAction* dockAction;
    QAction* playAction;
    QAction* pauseAction;
    QAction* stopAction;

    QPushButton* playButton;
    QPushButton* pauseButton;
    QPushButton* stopButton;
    ElidedLabel* titleLabel;
    ElidedLabel* sourceLabel;
    QLabel* stateLabel;
    TransportBar* transportBar;
    TitleStrip* titleStrip;
    PanelArea* panelArea;
    // Called when the window has agreed to close, before the host's other windows are.
    std::function<void()> onClosing;
    // A key that no control of the window used; true when it was taken.
    std::function<bool(int key)> onKey;

protected:
    void keyPressEvent(QKeyEvent* event) override;
    // The host ends with its main window, whatever other windows (a floating bar) are open.
    void closeEvent(QCloseEvent* event) override;

private:
    // The menus and their commands, named for scripts; the player's display.
    void AddMenus();
    QFrame* MakeDisplay();
};

} // namespace refhost
