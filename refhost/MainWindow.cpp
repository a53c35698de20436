/*
 * Builds the player's window from top to bottom: menus, display, transport row, title strip and
 * panel area. The constructor connects no action or button; they are public members, open to the
 * code that drives the window. Later changes of the display go through ShowClip, and an accepted
 * close ends the whole application.
 */
#include "refhost/MainWindow.h"

#include <QAction>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QStatusBar>
#include <QStyle>
#include <QVBoxLayout>

#include "refhost/PanelArea.h"

namespace refhost {

MainWindow::MainWindow() {
    setObjectName(QStringLiteral("mainWindow"));
    setWindowTitle(QStringLiteral("Reference Host"));

    // Submenus() hands the menus out in the order they are added here: File is 0, View 1, Play 2,
    // Tools 3. A menu inserted between them would shift the numbers after it.
    fileMenu = menuBar()->addMenu(QStringLiteral("&File"));
    openLocationAction = fileMenu->addAction(QStringLiteral("Open &Location..."));
    fileMenu->addSeparator();
    quitAction = fileMenu->addAction(QStringLiteral("&Quit"));
    quitAction->setShortcut(QKeySequence::Quit);

    viewMenu = menuBar()->addMenu(QStringLiteral("&View"));
    showBarAction = viewMenu->addAction(QStringLiteral("Presets &Bar"));
    showBarAction->setCheckable(true);
    showBarAction->setChecked(true);
    floatAction = viewMenu->addAction(QStringLiteral("&Float Presets Bar"));
    dockAction = viewMenu->addAction(QStringLiteral("&Dock Presets Bar"));
    // The bar starts docked, so docking makes sense only once it floats.
    dockAction->setEnabled(false);

    playMenu = menuBar()->addMenu(QStringLiteral("&Play"));
    playAction = playMenu->addAction(style()->standardIcon(QStyle::SP_MediaPlay), QStringLiteral("&Play"));
    pauseAction = playMenu->addAction(style()->standardIcon(QStyle::SP_MediaPause), QStringLiteral("P&ause"));
    stopAction = playMenu->addAction(style()->standardIcon(QStyle::SP_MediaStop), QStringLiteral("&Stop"));

    toolsMenu = menuBar()->addMenu(QStringLiteral("&Tools"));

    auto* central = new QWidget;
    auto* layout = new QVBoxLayout(central);
    layout->setContentsMargins(8, 8, 8, 8);
    layout->setSpacing(6);

    auto* display = new QFrame;
    display->setObjectName(QStringLiteral("display"));
    display->setFrameShape(QFrame::StyledPanel);
    display->setMinimumHeight(80);
    auto* displayLayout = new QVBoxLayout(display);
    titleLabel = new QLabel;
    QFont big = titleLabel->font();
    big.setPointSizeF(big.pointSizeF() * 1.5);
    big.setBold(true);
    titleLabel->setFont(big);
    sourceLabel = new QLabel;
    sourceLabel->setTextInteractionFlags(Qt::TextSelectableByMouse);
    stateLabel = new QLabel;
    displayLayout->addWidget(titleLabel);
    displayLayout->addWidget(sourceLabel);
    displayLayout->addStretch(1);
    displayLayout->addWidget(stateLabel);
    layout->addWidget(display, 1);

    auto* transport = new QHBoxLayout;
    // The buttons borrow the menu actions' icons, so the actions must exist by now.
    playButton = new QPushButton(playAction->icon(), QStringLiteral("Play"));
    pauseButton = new QPushButton(pauseAction->icon(), QStringLiteral("Pause"));
    stopButton = new QPushButton(stopAction->icon(), QStringLiteral("Stop"));
    for (QPushButton* button : {playButton, pauseButton, stopButton})
        transport->addWidget(button);
    transport->addStretch(1);
    layout->addLayout(transport);

    titleStrip = new TitleStrip;
    layout->addWidget(titleStrip);
    panelArea = new PanelArea;
    // A fixed vertical policy leaves spare height to the display, which was added with a stretch
    // factor.
    panelArea->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    layout->addWidget(panelArea);

    setCentralWidget(central);
    statusBar()->showMessage(QStringLiteral("Ready"));
    // Has to come after the three labels are created; the empty title makes it read "Nothing
    // playing".
    ShowClip(QString(), QString(), QStringLiteral("Stopped"));
}

void MainWindow::ShowClip(const QString& title, const QString& source, const QString& state) {
    titleLabel->setText(title.isEmpty() ? QStringLiteral("Nothing playing") : title);
    sourceLabel->setText(source);
    stateLabel->setText(state);
}

void MainWindow::closeEvent(QCloseEvent* event) {
    QMainWindow::closeEvent(event);
    // An ignored event leaves the application running. The explicit quit is needed because Qt by
    // itself ends only when the last window closes, so a floating bar would keep the program
    // alive.
    if (event->isAccepted())
        QCoreApplication::quit();
}

} // namespace refhost
