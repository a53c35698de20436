// SPDX-License-Identifier: MIT
#include "refhost/ui/MainWindow.h"

#include <QAction>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QFrame>
#include <QKeyEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QResizeEvent>
#include <QStatusBar>
#include <QStyle>
#include <QVBoxLayout>

#include <algorithm>
#include <utility>

#include "refhost/ui/PanelArea.h"
#include "refhost/player/TransportBar.h"

namespace refhost {

// Builds the host's main window and turns its key and close events into calls of handlers set from
// outside. The constructor makes the menus first, since the transport buttons take their icons
// from the menu's actions, then the display, the transport row and the panel area, and ends by
// showing an empty clip. ShowClip feeds the display from then on. Two of its labels keep their
// full text apart from the text they show and cut it again when their width or font changes. An
// unset onKey or onClosing is skipped.
ElidedLabel::ElidedLabel(Qt::TextElideMode elideMode, QWidget* parent)
    : QLabel(parent), mode(elideMode) {
    // The layout gives the label its width; the text's own width asks for nothing.
    setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
}

// The whole text is kept in `full`, and each cut is made from it, so a label that grows again gets
// back what it had lost.
void ElidedLabel::SetFullText(const QString& text) {
    full = text;
    // Before the label has a width of its own it holds the whole text; it is cut once the
    // window lays it out.
    if (!testAttribute(Qt::WA_Resized) && !isVisible()) {
        setText(full);
        setToolTip(QString());
        return;
    }
    Elide();
}

// Elide sets a new text, which changes the label's size hint, but the Ignored width policy keeps
// that hint from changing the width again.
void ElidedLabel::resizeEvent(QResizeEvent* event) {
    QLabel::resizeEvent(event);
    Elide();
}

void ElidedLabel::changeEvent(QEvent* event) {
    QLabel::changeEvent(event);
    // A font set before the label has a size, as MakeDisplay does, leaves the whole text in place;
    // the first resize cuts it.
    if (event->type() == QEvent::FontChange && testAttribute(Qt::WA_Resized))
        Elide();
}

void ElidedLabel::Elide() {
    // QLabel's indent() is negative while it is unset and then counts as nothing here. A contents
    // width of 200 with a margin of 2 and an indent of 10 leaves 186; a very narrow label can go
    // below zero, which the next line raises to 0.
    const int room = contentsRect().width() - 2 * margin() - (indent() > 0 ? indent() : 0);
    const QString shown = fontMetrics().elidedText(full, mode, std::max(room, 0));
    setText(shown);
    // elidedText returns a text that fits unchanged, so equality means nothing was cut and the
    // tooltip is cleared.
    setToolTip(shown == full ? QString() : full);
}

MainWindow::MainWindow() {
    setObjectName(QStringLiteral("mainWindow"));
    setWindowTitle(tr("Reference Host"));
    // This must come before the buttons below, which read the icons of playAction, pauseAction and
    // stopAction.
    AddMenus();

    auto* central = new QWidget;
    auto* layout = new QVBoxLayout(central);
    layout->setContentsMargins(8, 8, 8, 8);
    layout->setSpacing(6);
    // The stretch of 1 gives the display the spare height; the panel area below has a fixed height
    // policy.
    layout->addWidget(MakeDisplay(), 1);

    // This row has no parent yet. addLayout below hands its buttons and bar to `central`, which
    // then owns them.
    auto* transport = new QHBoxLayout;
    playButton = new QPushButton(playAction->icon(), tr("Play", "button"));
    pauseButton = new QPushButton(pauseAction->icon(), tr("Pause", "button"));
    stopButton = new QPushButton(stopAction->icon(), tr("Stop", "button"));
    playButton->setObjectName(QStringLiteral("playButton"));
    pauseButton->setObjectName(QStringLiteral("pauseButton"));
    stopButton->setObjectName(QStringLiteral("stopButton"));
    for (QPushButton* button : {playButton, pauseButton, stopButton})
        transport->addWidget(button);
    transportBar = new TransportBar;
    transport->addWidget(transportBar, 1);
    layout->addLayout(transport);

    titleStrip = new TitleStrip;
    layout->addWidget(titleStrip);
    panelArea = new PanelArea;
    panelArea->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    layout->addWidget(panelArea);

    setCentralWidget(central);
    statusBar()->showMessage(tr("Ready"));
    // MakeDisplay must have run by now, as this writes to its three labels. State 0 is "Stopped".
    ShowClip(QString(), QString(), StateName(0));
}

void MainWindow::AddMenus() {
    fileMenu = menuBar()->addMenu(tr("&File"));
    openLocationAction = fileMenu->addAction(tr("Open &Location..."));
    importPlaylistAction = fileMenu->addAction(tr("&Import Playlist..."));
    fileMenu->addSeparator();
    quitAction = fileMenu->addAction(tr("&Quit"));
    quitAction->setShortcut(QKeySequence::Quit);

    // The host's one history: whatever window made a change, Undo here takes it back.
    editMenu = menuBar()->addMenu(tr("&Edit"));
    undoAction = editMenu->addAction(tr("&Undo"));
    undoAction->setShortcut(QKeySequence::Undo);
    undoAction->setEnabled(false);
    redoAction = editMenu->addAction(tr("&Redo"));
    redoAction->setShortcut(QKeySequence::Redo);
    redoAction->setEnabled(false);

    viewMenu = menuBar()->addMenu(tr("&View"));
    showBarAction = viewMenu->addAction(tr("Presets &Bar"));
    showBarAction->setCheckable(true);
    showBarAction->setChecked(true);
    floatAction = viewMenu->addAction(tr("&Float Presets Bar"));
    dockAction = viewMenu->addAction(tr("&Dock Presets Bar"));
    dockAction->setEnabled(false);

    // The second argument of tr tells equal texts apart, so "Play" can be translated differently
    // as a menu, a command and a button.
    playMenu = menuBar()->addMenu(tr("&Play", "menu"));
    playAction =
        playMenu->addAction(style()->standardIcon(QStyle::SP_MediaPlay), tr("&Play", "command"));
    pauseAction = playMenu->addAction(style()->standardIcon(QStyle::SP_MediaPause), tr("P&ause"));
    stopAction = playMenu->addAction(style()->standardIcon(QStyle::SP_MediaStop), tr("&Stop"));

    toolsMenu = menuBar()->addMenu(tr("&Tools"));

    // Scripts and tests find the menus and commands by these names, whatever the language.
    const std::pair<QObject*, const char*> names[] = {
        {fileMenu, "fileMenu"},         {openLocationAction, "openLocation"},
        {importPlaylistAction, "importPlaylist"},
        {quitAction, "quit"},           {editMenu, "editMenu"},
        {undoAction, "undo"},           {redoAction, "redo"},
        {viewMenu, "viewMenu"},
        {showBarAction, "showBar"},     {floatAction, "floatBar"},
        {dockAction, "dockBar"},        {playMenu, "playMenu"},
        {playAction, "play"},           {pauseAction, "pause"},
        {stopAction, "stop"},           {toolsMenu, "toolsMenu"}};
    for (const auto& [object, name] : names)
        object->setObjectName(QString::fromLatin1(name));
}

QFrame* MainWindow::MakeDisplay() {
    auto* display = new QFrame;
    display->setObjectName(QStringLiteral("display"));
    display->setFrameShape(QFrame::StyledPanel);
    display->setMinimumHeight(80);
    auto* displayLayout = new QVBoxLayout(display);
    titleLabel = new ElidedLabel(Qt::ElideRight);
    titleLabel->setObjectName(QStringLiteral("clipTitle"));
    QFont big = titleLabel->font();
    // The font is scaled in a copy and set back: 10 points become 15.
    big.setPointSizeF(big.pointSizeF() * 1.5);
    big.setBold(true);
    titleLabel->setFont(big);
    // Addresses and paths differ mostly at their ends: both ends stay.
    sourceLabel = new ElidedLabel(Qt::ElideMiddle);
    sourceLabel->setObjectName(QStringLiteral("clipSource"));
    sourceLabel->setTextInteractionFlags(Qt::TextSelectableByMouse);
    stateLabel = new QLabel;
    displayLayout->addWidget(titleLabel);
    displayLayout->addWidget(sourceLabel);
    displayLayout->addStretch(1);
    displayLayout->addWidget(stateLabel);
    return display;
}

QString MainWindow::StateName(int32_t state) {
    // In the order of the player's states, from kStopped to kClosed.
    static const char* const names[] = {
        QT_TR_NOOP("Stopped"), QT_TR_NOOP("Connecting"), QT_TR_NOOP("Buffering"),
        QT_TR_NOOP("Playing"), QT_TR_NOOP("Paused"),     QT_TR_NOOP("Closed")};
    // The table holds untranslated texts, and tr looks them up at each call. State 5 gives
    // "Closed", while 6 or -1 gives "?". A state added to the table needs the bound raised with
    // it.
    return state >= 0 && state <= 5 ? tr(names[state]) : QStringLiteral("?");
}

// An empty title is replaced by a notice, but an empty source stays empty. The state is shown as
// given, so the caller passes it translated.
void MainWindow::ShowClip(const QString& title, const QString& source, const QString& state) {
    titleLabel->SetFullText(title.isEmpty() ? tr("Nothing playing") : title);
    sourceLabel->SetFullText(source);
    stateLabel->setText(state);
}

// A key with a modifier, which includes those of the number pad, skips onKey and goes to the base
// class, as does a key onKey returns false for.
void MainWindow::keyPressEvent(QKeyEvent* event) {
    // Only keys the focused control passed on arrive here: the bar's lists keep theirs.
    if (event->modifiers() == Qt::NoModifier && onKey && onKey(event->key())) {
        event->accept();
        return;
    }
    QMainWindow::keyPressEvent(event);
}

void MainWindow::closeEvent(QCloseEvent* event) {
    // The base class decides first, so that onClosing does not run for a close that was turned
    // down.
    QMainWindow::closeEvent(event);
    if (!event->isAccepted())
        return;
    if (onClosing)
        onClosing();
    QCoreApplication::quit();
}

} // namespace refhost
