// SPDX-License-Identifier: MIT
// The host driven by a script: its verbs, one table, and the run of the actions in turn,
// with the screenshot and the check that every answer was asked for at the end.
#include "refhost/app/HostApplication.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QListView>
#include <QFontMetrics>
#include <QMenu>
#include <QMenuBar>
#include <QPainter>
#include <QPixmap>
#include <QPushButton>
#include <QSlider>
#include <QToolButton>
#include <QStatusBar>

#include <cstdio>
#include <utility>

#include "refhost/app/BarPlace.h"
#include "refhost/ui/MainWindow.h"
#include "refhost/ui/PanelArea.h"
#include "refhost/player/TransportBar.h"

namespace refhost {

namespace {

// "key=value|key=value" as an answer's fields.
QMap<QString, QString> Fields(const QString& text) {
    QMap<QString, QString> fields;
    for (const QString& pair : text.split(QLatin1Char('|'), Qt::SkipEmptyParts)) {
        const int equals = pair.indexOf(QLatin1Char('='));
        if (equals > 0)
            fields.insert(pair.left(equals), pair.mid(equals + 1));
    }
    return fields;
}

} // namespace

const std::vector<VerbUsage>& HostApplication::ScriptActions() {
    static const std::vector<VerbUsage> actions = {
        {"folder", "NAME"},          {"select", "N"},
        {"activate", ""},            {"rightclick", "N|folders"},
        {"click", ""},               {"expect", "folders A|B|... | presets A|B|..."},
        {"closeframe", ""},          {"moveframe", "X Y | area"},
        {"geometry", ""},
        {"context", "X Y"},          {"tools", "N"},
        {"menu", "NAME (importPlaylist, undo, redo, play, ...)"},
        {"float", ""},               {"dock", ""},
        {"hide", ""},                {"show", ""},
        {"open", "TITLE|SOURCE"},    {"play", ""},
        {"pause", ""},               {"stop", ""},
        {"seek", "SECONDS"},         {"volume", "PERCENT"},
        {"mute", "on|off"},          {"choose", "COMMAND"},
        {"answer", "DIALOG key=value|..."}, {"cancel", "DIALOG"},
        {"wait", "MS"},
    };
    return actions;
}

// The bar's own controls, found as a person finds them on the screen.
void HostApplication::AddBarVerbs() {
    verbs.Add(QStringLiteral("folder"), [this](const QString& name) {
        auto* combo = qobject_cast<QComboBox*>(FindInBar("QComboBox"));
        const int index = combo ? combo->findText(name) : -1;
        if (index < 0)
            return false;
        combo->setCurrentIndex(index);
        emit combo->activated(index);
        return true;
    });
    verbs.Add(QStringLiteral("select"), [this](const QString& row) {
        auto* list = qobject_cast<QListView*>(FindInBar("QListView"));
        if (list)
            list->setCurrentIndex(list->model()->index(row.toInt(), 0));
        return list != nullptr;
    });
    verbs.Add(QStringLiteral("activate"), [this](const QString&) {
        auto* list = qobject_cast<QListView*>(FindInBar("QListView"));
        if (!list)
            return false;
        QKeyEvent press(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
        QCoreApplication::sendEvent(list, &press);
        return true;
    });
    verbs.Add(QStringLiteral("rightclick"), [this](const QString& what) {
        return what == QLatin1String("folders") ? RightClickFolders() : RightClickPreset(what.toInt());
    });
    verbs.Add(QStringLiteral("click"), [this](const QString&) {
        auto* button = qobject_cast<QPushButton*>(FindInBar("QPushButton"));
        if (button)
            button->click();
        return button != nullptr;
    });
    verbs.Add(QStringLiteral("expect"), [this](const QString& what) { return Expect(what); });
}

bool HostApplication::RightClickFolders() {
    // A right click on the folder list opens its menu on the folder it shows.
    QWidget* combo = FindInBar("QComboBox");
    if (!combo)
        return false;
    const QPoint at = combo->rect().center();
    QContextMenuEvent request(QContextMenuEvent::Mouse, at, combo->mapToGlobal(at));
    QCoreApplication::sendEvent(combo, &request);
    return true;
}

bool HostApplication::RightClickPreset(int row) {
    // A right click on a line of the preset list, as the mouse gives it.
    auto* list = qobject_cast<QListView*>(FindInBar("QListView"));
    const QModelIndex line = list ? list->model()->index(row, 0) : QModelIndex();
    if (!line.isValid())
        return false;
    const QPoint at = list->visualRect(line).center();
    QContextMenuEvent request(QContextMenuEvent::Mouse, at, list->viewport()->mapToGlobal(at));
    QCoreApplication::sendEvent(list->viewport(), &request);
    return true;
}

bool HostApplication::Expect(const QString& what) {
    // What the bar lists now: its folders, or the presets of the folder it shows.
    const QString which = what.section(QLatin1Char(' '), 0, 0);
    const QStringList wanted =
        what.section(QLatin1Char(' '), 1).split(QLatin1Char('|'), Qt::SkipEmptyParts);
    QStringList shown;
    if (which == QLatin1String("folders")) {
        auto* combo = qobject_cast<QComboBox*>(FindInBar("QComboBox"));
        for (int i = 0; combo && i < combo->count(); ++i)
            shown << combo->itemText(i);
    } else if (which == QLatin1String("presets")) {
        auto* list = qobject_cast<QListView*>(FindInBar("QListView"));
        for (int i = 0; list && i < list->model()->rowCount(); ++i)
            shown << list->model()->index(i, 0).data().toString();
    } else {
        return false;
    }
    if (shown != wanted) {
        std::fprintf(stderr, "refhost: the bar lists %s\n", qPrintable(shown.join(QLatin1Char('|'))));
        return false;
    }
    return true;
}

// The host's window: the floating frame, its menus, and the bar's place.
void HostApplication::AddWindowVerbs() {
    verbs.Add(QStringLiteral("closeframe"), [this](const QString&) {
        QWidget* frame = FloatingFrame();
        if (frame)
            frame->close();
        return frame != nullptr;
    });
    verbs.Add(QStringLiteral("moveframe"), [this](const QString& where) {
        QWidget* frame = FloatingFrame();
        if (!frame)
            return false;
        if (where == QLatin1String("area")) {
            // A drag from where the frame is onto the area, wherever it started.
            openedInDockZone = false;
            frame->move(window->panelArea->mapToGlobal(QPoint(20, 10)));
        } else {
            frame->move(where.section(QLatin1Char(' '), 0, 0).toInt(),
                        where.section(QLatin1Char(' '), 1, 1).toInt());
        }
        return true;
    });
    verbs.Add(QStringLiteral("geometry"), [this](const QString&) {
        ReportGeometry();
        return true;
    });
    verbs.Add(QStringLiteral("context"), [this](const QString& point) {
        const QPoint at(point.section(QLatin1Char(' '), 0, 0).toInt(),
                        point.section(QLatin1Char(' '), 1, 1).toInt());
        const QPoint global = window->panelArea->mapToGlobal(at);
        return commands.ShowContextMenuAt(CKQxPoint{global.x(), global.y()});
    });
    verbs.Add(QStringLiteral("tools"), [this](const QString& item) {
        const QList<QAction*> actions = window->toolsMenu->actions();
        const int index = item.toInt();
        commands.RefreshEnabled();
        if (index < 0 || index >= actions.size() || !actions[index]->isEnabled())
            return false;
        actions[index]->trigger();
        return true;
    });
    verbs.Add(QStringLiteral("menu"), [this](const QString& name) {
        // A command of the main window's menus, by its object name, when it is enabled.
        auto* command = window->findChild<QAction*>(name);
        if (!command || !command->isEnabled())
            return false;
        command->trigger();
        return true;
    });
    verbs.Add(QStringLiteral("float"), [this](const QString&) { Float(); return true; });
    verbs.Add(QStringLiteral("dock"), [this](const QString&) { Dock(); return true; });
    verbs.Add(QStringLiteral("hide"), [this](const QString&) { SetBarShown(false); return true; });
    verbs.Add(QStringLiteral("show"), [this](const QString&) { SetBarShown(true); return true; });
}

// The player, and the answers a script gives ahead of the menus and dialogs that ask.
void HostApplication::AddPlayerAndAnswerVerbs() {
    verbs.Add(QStringLiteral("open"), [this](const QString& clip) {
        player.Open(clip.section(QLatin1Char('|'), 0, 0), clip.section(QLatin1Char('|'), 1), false);
        return true;
    });
    verbs.Add(QStringLiteral("play"), [this](const QString&) { player.Play(); return true; });
    verbs.Add(QStringLiteral("pause"), [this](const QString&) { player.Pause(); return true; });
    verbs.Add(QStringLiteral("stop"), [this](const QString&) { player.Stop(); return true; });
    // To a position in seconds, where the clip can seek.
    verbs.Add(QStringLiteral("seek"), [this](const QString& seconds) {
        if (!player.Seekable())
            return false;
        player.Seek(static_cast<int64_t>(seconds.toDouble() * 1000));
        return true;
    });
    verbs.Add(QStringLiteral("volume"), [this](const QString& percent) {
        window->transportBar->volumeSlider->setValue(percent.toInt());
        return true;
    });
    verbs.Add(QStringLiteral("mute"), [this](const QString& on) {
        window->transportBar->muteButton->setChecked(on != QLatin1String("off"));
        return true;
    });
    verbs.Add(QStringLiteral("choose"), [this](const QString& item) {
        menuChoices.push_back(item.toUInt());
        return true;
    });
    for (const bool accept : {true, false})
        verbs.Add(accept ? QStringLiteral("answer") : QStringLiteral("cancel"),
                  [this, accept](const QString& answer) {
                      answerer.Queue({answer.section(QLatin1Char(' '), 0, 0), accept,
                                      Fields(answer.section(QLatin1Char(' '), 1))});
                      return true;
                  });
    // The pause comes from the step timer.
    verbs.Add(QStringLiteral("wait"), [](const QString&) { return true; });
}

bool HostApplication::RunAction(const QString& action) { return verbs.RunAction(action); }

QWidget* HostApplication::FindInBar(const char* className) const {
    // Docked, the bar's controls are in the panel area; floating, in the frame.
    std::vector<QWidget*> places{window->panelArea};
    for (QWidget* top : QApplication::topLevelWidgets())
        if (top != window.get() && top->isVisible())
            places.push_back(top);
    for (QWidget* place : places)
        for (QWidget* child : place->findChildren<QWidget*>())
            if (child->inherits(className) && child->isVisible())
                return child;
    return nullptr;
}

void HostApplication::RunScript() {
    pendingActions.assign(options.script.begin(), options.script.end());
    // Let the window come up and lay out before the first action.
    QTimer::singleShot(300, window.get(), [this] { NextAction(); });
}

void HostApplication::NextAction() {
    if (!pendingActions.empty()) {
        const QString action = pendingActions.front();
        pendingActions.pop_front();
        if (!RunAction(action)) {
            std::fprintf(stderr, "refhost: script action failed: %s\n", qPrintable(action));
            exitCode = 1;
        }
        int delay = 150;
        if (action.startsWith(QLatin1String("wait ")))
            delay = action.section(QLatin1Char(' '), 1, 1).toInt();
        QTimer::singleShot(delay, window.get(), [this] { NextAction(); });
        return;
    }
    if (!options.screenshot.isEmpty()) {
        UpdateDisplay();
        if (!SaveScreenshot(options.screenshot)) {
            std::fprintf(stderr, "refhost: cannot write %s\n", qPrintable(options.screenshot));
            exitCode = 1;
        }
    }
    // A script whose answers were never asked for did not go the way its author meant.
    if (!menuChoices.empty() || answerer.Pending()) {
        std::fprintf(stderr, "refhost: the script left answers that nothing asked for\n");
        exitCode = 1;
    }
    const QStringList& asked = answerer.Asked();
    for (qsizetype i = 0; i < asked.size(); ++i) {
        const QString message = answerer.Shown().value(i).value(QStringLiteral("message"));
        if (asked[i].endsWith(QLatin1String("(cancelled)"))) {
            // A message nobody expected is a failure the script did not plan for.
            std::fprintf(stderr, "refhost: unanswered dialog %s%s%s\n", qPrintable(asked[i]),
                         message.isEmpty() ? "" : ": ", qPrintable(message));
            exitCode = 1;
        } else if (asked[i] == QLatin1String("notice")) {
            std::fprintf(stderr, "refhost: notice: %s\n", qPrintable(message));
        }
    }
    if (!panel)
        exitCode = 1;
    if (options.quitAfterScript || !options.screenshot.isEmpty())
        window->close();
}

void HostApplication::ReportGeometry() const {
    // One line per rectangle, in device-independent screen coordinates:
    //   refhost: geometry NAME x y width height [title]
    const auto line = [](const char* name, const QRect& r, const QString& title = QString()) {
        std::fprintf(stderr, "refhost: geometry %s %d %d %d %d%s%s\n", name, r.x(), r.y(),
                     r.width(), r.height(), title.isEmpty() ? "" : " ", qPrintable(title));
    };
    const auto global = [](const QWidget* w) {
        return QRect(w->mapToGlobal(QPoint(0, 0)), w->size());
    };
    line("work", barplace::AreaFor(window->frameGeometry()));
    line("window", window->frameGeometry(), window->windowTitle());
    const std::pair<const char*, const QWidget*> controls[] = {
        {"menuBar", window->menuBar()},
        {"display", window->findChild<QWidget*>(QStringLiteral("display"))},
        {"playButton", window->playButton},
        {"pauseButton", window->pauseButton},
        {"stopButton", window->stopButton},
        {"titleStrip", window->titleStrip},
        {"panelArea", window->panelArea},
        {"statusBar", window->statusBar()}};
    for (const auto& [name, widget] : controls)
        if (widget && widget->isVisible())
            line(name, global(widget));
    if (QWidget* frame = FloatingFrame()) {
        // The frame's outer rectangle, with a title bar of a line's height above it where
        // no window manager drew one.
        QRect outer = frame->frameGeometry();
        if (outer == frame->geometry())
            outer.setTop(outer.top() - (window->fontMetrics().height() + 6));
        line("frame", outer, frame->windowTitle());
        // What the title needs: its width in the bold face of titles, and a line's height.
        QFont bold = QApplication::font();
        bold.setBold(true);
        const QFontMetrics metrics(bold);
        line("caption",
             QRect(0, 0, metrics.horizontalAdvance(frame->windowTitle()), metrics.height()));
        for (const char* kind : {"QComboBox", "QListView", "QPushButton"})
            for (const QWidget* child : frame->findChildren<QWidget*>())
                if (child->inherits(kind) && child->isVisible())
                    line(kind, global(child));
    }
}

bool HostApplication::SaveScreenshot(const QString& path) {
    // The main window and every other window the host shows now (the floating bar), placed
    // as they are on the screen. Without a window manager no window has a title bar, so the
    // picture gives each one a plain band with its title.
    std::vector<QWidget*> shots{window.get()};
    for (QWidget* top : QApplication::topLevelWidgets())
        if (top != window.get() && top->isVisible() && top->windowType() != Qt::Popup &&
            top->windowType() != Qt::ToolTip)
            shots.push_back(top);
    const int band = window->fontMetrics().height() + 6;
    QRect bounds;
    for (QWidget* shot : shots)
        bounds |= shot->geometry().adjusted(0, -band, 0, 0);
    // In the screen's own pixels, so a picture of a screen shown at twice the size is sharp.
    const qreal ratio = window->devicePixelRatioF();
    QPixmap canvas(bounds.size() * ratio);
    canvas.setDevicePixelRatio(ratio);
    canvas.fill(QColor(0x3c, 0x3f, 0x41));
    QPainter painter(&canvas);
    for (QWidget* shot : shots) {
        const QPoint at = shot->geometry().topLeft() - bounds.topLeft();
        const QRect title(at.x(), at.y() - band, shot->width(), band);
        painter.fillRect(title, QColor(0x2b, 0x57, 0x97));
        painter.setPen(Qt::white);
        painter.drawText(title.adjusted(8, 0, -8, 0), Qt::AlignVCenter | Qt::AlignLeft,
                         shot->windowTitle());
        painter.drawPixmap(at, shot->grab());
    }
    painter.end();
    return canvas.save(path, "PNG");
}

} // namespace refhost
