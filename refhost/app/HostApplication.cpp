// SPDX-License-Identifier: MIT
#include "refhost/app/HostApplication.h"

#include <QUndoStack>

#include <QAction>
#include <QApplication>
#include <QCoreApplication>
#include <QDBusConnection>
#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QLabel>
#include <QMenu>
#include <QMessageBox>
#include <QPainter>
#include <QPushButton>
#include <QScreen>
#include <QSlider>
#include <QStatusBar>
#include <QToolButton>
#include <QUndoStack>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <utility>

#include "host/IResourceManager.h"
#include "host/toolkit/CKQFont.h"
#include "host/toolkit/CKQIcon.h"
#include "host/toolkit/CKQMenu.h"
#include "host/toolkit/CKQSystemInfo.h"
#include "platform/toolkit/QtBridge.h"
#include "refhost/HostText.h"
#include "refhost/app/BarPlace.h"
#include "refhost/app/SaveProblems.h"
#include "refhost/playlist/Location.h"
#include "refhost/store/StoreCommands.h"
#include "refhost/ui/MainWindow.h"
#include "refhost/ui/PanelArea.h"
#include "refhost/player/SampleClips.h"
#include "refhost/player/TransportBar.h"

namespace refhost {

using namespace barplace;

namespace {

const char* const kModuleFile = "yrse3260.so";

QString Clock(int64_t milliseconds) {
    const int64_t seconds = milliseconds / 1000;
    return QStringLiteral("%1:%2").arg(seconds / 60).arg(seconds % 60, 2, 10, QLatin1Char('0'));
}

// The main window's first size: the size it was drawn for, cut to the work area of its
// screen (a small screen, or one shown at twice the size, has fewer device-independent
// pixels than the window wants), never below what its layout needs.
QSize FirstWindowSize(const QWidget& w) {
    QSize size(720, 440);
    const QRect work = AreaFor(w.frameGeometry());
    if (!work.isEmpty()) {
        const QSize room = work.size();
        size = size.boundedTo(room).expandedTo(w.minimumSizeHint().boundedTo(room));
    }
    return size;
}

// Brings the shown window, with the frame the window manager gave it, inside the work area
// of its screen: smaller when it must be (never below what its layout needs), then moved no
// more than it must.
void KeepOnWorkArea(QWidget& w) {
    const QRect outer = w.frameGeometry();
    const QRect work = AreaFor(outer);
    if (work.isEmpty() || work.contains(outer))
        return;
    const QSize decoration = outer.size() - w.geometry().size();
    const QSize fitted = w.size()
                             .boundedTo(work.size() - decoration)
                             .expandedTo(w.minimumSizeHint());
    if (fitted != w.size())
        w.resize(fitted);
    const QPoint corner = KqKeepOnWorkArea(QRect(outer.topLeft(), fitted + decoration));
    if (corner != outer.topLeft())
        w.move(corner);
}

} // namespace

HostApplication::HostApplication(HostOptions hostOptions)
    : options(std::move(hostOptions)), player(engine) {
    clock.setInterval(250);
    QObject::connect(&clock, &QTimer::timeout, [this] { UpdateDisplay(); });
    AddBarVerbs();
    AddWindowVerbs();
    AddPlayerAndAnswerVerbs();
}

HostApplication::~HostApplication() {
    Shutdown();
    if (answersMenus)
        CKQMenu::SetTrackHook(nullptr, nullptr);
}

bool HostApplication::Start() {
    const bool scripted = !options.script.isEmpty() || !options.screenshot.isEmpty() ||
                          options.quitAfterScript;
    // Under a script nothing may wait for a person: every dialog and menu is answered.
    dialogs = std::make_unique<HostDialogs>(scripted ? &answerer : nullptr);
    if (scripted) {
        CKQMenu::SetTrackHook(&HostApplication::AnswerMenu, this);
        answersMenus = true;
    }
    if (!OpenLibrary(scripted))
        return false;
    const bool libraryReadOnly = database.IsReadOnly();
    MakeServices();

    window = std::make_unique<MainWindow>();
    store->SetDefaultParent(window.get());
    folderEditing->SetDefaultParent(window.get());
    commands.SetMainMenus(window->Submenus());
    siteWindow.Attach(_KQxWindow{window->panelArea});
    commands.SetOwnerWindow(&siteWindow);
    font = KqCreateFontHandle(QApplication::font());
    ConnectWindow();

    window->resize(FirstWindowSize(*window));
    window->show();
    // The window manager's title bar and borders are known only now: the window, with them,
    // is brought onto the work area.
    QTimer::singleShot(0, window.get(), [w = window.get()] { KeepOnWorkArea(*w); });
    LoadPanel();
    // A bar that floated when the host last ended floats again where it was.
    if (panel && preferences->HostValue(QString::fromLatin1(kBarFloatsKey)).toBool())
        Float(true);
    if (options.mediaControls)
        StartMediaControls();
    // Another host over the same folder, or a sync tool, may change the library: a look at
    // its data version is cheap, so it is taken often enough that the user never acts on
    // what is gone.
    libraryWatch.setInterval(250);
    QObject::connect(&libraryWatch, &QTimer::timeout, window.get(), [this] {
        // The bar's folder may have changed, and with it where Next and Previous lead.
        if (mpris)
            mpris->PlayerChanged();
        // A dialog holds the records it shows; it works on the library as it is when it
        // changes it, and the rest is read once it is closed.
        if (QApplication::activeModalWidget())
            return;
        QStringList changed;
        if (store->NoticeOtherWriters(&changed) && !changed.isEmpty())
            Status(tr("Another program changed the library: %1 read again.")
                       .arg(changed.join(QStringLiteral(", "))));
    });
    libraryWatch.start();
    UpdateDisplay();
    if (!options.open.isEmpty()) {
        const QStringList items = options.open;
        QTimer::singleShot(0, window.get(), [this, items] { Open(items); });
    }
    if (libraryReadOnly)
        Status(LibraryReadOnlyMessage());
    // Folders renamed while the library was opened are told once, over the window.
    const QString renamed = store->FolderRenamesMessage();
    if (!renamed.isEmpty())
        QTimer::singleShot(0, window.get(), [this, renamed] { dialogs->ShowNotice(window.get(), renamed); });
    return true;
}

bool HostApplication::OpenLibrary(bool scripted) {
    if (!QDir().mkpath(options.dataDirectory)) {
        std::fprintf(stderr, "refhost: cannot make the data directory %s\n",
                     qPrintable(options.dataDirectory));
        return false;
    }
    const QDir data(options.dataDirectory);
    const QString libraryFile = data.filePath("presets.sqlite");
    const bool newLibrary = !QFileInfo::exists(libraryFile);
    if (!database.Open(QFile::encodeName(libraryFile).toStdString(), true)) {
        // The host stops rather than run on a library it cannot keep; the file is untouched.
        const QString message = tr("The preset library %1 cannot be opened.\n\n%2")
                                    .arg(QDir::toNativeSeparators(libraryFile),
                                         QString::fromStdString(database.LastError()));
        std::fprintf(stderr, "refhost: %s\n", qPrintable(message));
        if (!scripted && QGuiApplication::platformName() != QLatin1String("offscreen") &&
            QGuiApplication::platformName() != QLatin1String("minimal"))
            QMessageBox::critical(nullptr, tr("Reference Host"), message);
        return false;
    }
    // A new library is the sample library: its local clips come along.
    if (newLibrary)
        InstallSampleClips(SampleClipsDirectory(), data.absolutePath());
    // The library's own word says why when it knows (a full disk, a read-only folder).
    if (database.IsReadOnly())
        std::fprintf(stderr, "refhost: %s: %s\n", qPrintable(QDir::toNativeSeparators(libraryFile)),
                     qPrintable(LibraryReadOnlyMessage()));
    // A change is saved when it is in the library's log; the file alone holds it once a
    // checkpoint copied it there, which a large change does at once and idle time does for
    // the small ones, so a copy of the file (a backup, a power loss) lacks little.
    libraryCheckpoint.setInterval(3000);
    QObject::connect(&libraryCheckpoint, &QTimer::timeout, [this] { database.Checkpoint(); });
    if (!database.IsReadOnly())
        libraryCheckpoint.start();
    return true;
}

QString HostApplication::LibraryReadOnlyMessage() const {
    return database.OpenNotice().empty()
               ? tr("The preset library is read-only: changes to presets cannot be saved.")
               : QString::fromStdString(database.OpenNotice());
}

void HostApplication::MakeServices() {
    const QDir data(options.dataDirectory);
    store = std::make_unique<PresetStore>(database, *dialogs);
    store->SetLibraryDirectory(data.absolutePath());
    player.SetBaseDirectory(data.absolutePath());
    folderEditing = std::make_unique<FolderEditing>(*store, *dialogs);
    preferences = std::make_unique<Preferences>(Preferences::SettleFile(
        options.configDirectory.isEmpty() ? data.absolutePath() : options.configDirectory,
        data.absolutePath()));
    // A pick writes the library and the preferences; when both fail (a full disk), one
    // dialog says so.
    saveProblems = std::make_unique<SaveProblems>(
        [this](const QString& message) { dialogs->ShowError(window.get(), message); });
    preferences->SetProblemHandler([this](const QString& message) { saveProblems->Tell(message); });
    store->SetSettingsProblemHandler([this](const QString& message) { saveProblems->Tell(message); });
    site = std::make_unique<PanelSite>(
        *this, HostServices{store.get(), &player, preferences.get(), &commands, folderEditing.get()});
    entry = std::make_unique<HostEntry>(*site, commands);

    store->SetPlayHandler([this](const QString& title, const QString& location) {
        player.Open(title, location, true);
    });
    store->SetPresetActiveQuery([this] { return player.PlayingPreset(); });
    // A live stream has no place to come back to.
    store->SetPositionQuery([this] { return player.PlaceMilliseconds(); });
    folderEditing->SetPositionQuery([this] { return player.PlaceMilliseconds(); });
    player.SetListener([this] { UpdateDisplay(); });

}

void HostApplication::ConnectWindow() {
    MainWindow* w = window.get();
    w->transportBar->Attach(&player);
    w->onKey = [this](int key) { return window->transportBar->HandleKey(key); };
    if (!engine.Ready())
        Status(engine.StartProblem());
    QObject::connect(w->quitAction, &QAction::triggered, w, &QWidget::close);
    QObject::connect(w->openLocationAction, &QAction::triggered, w, [this] {
        QString title, location;
        if (dialogs->AskOpenLocation(window.get(), title, location))
            player.Open(title, location, false);
    });
    QObject::connect(w->importPlaylistAction, &QAction::triggered, w, [this] {
        QString folder;
        const int added = store->ImportPlaylist(window.get(), &folder);
        if (added >= 0)
            Status(tr("%n preset(s) imported into \"%1\".", nullptr, added).arg(folder));
    });
    // The Edit menu follows the history: enabled when there is something to take back or to
    // make again, and named for it.
    QUndoStack& history = store->History().Stack();
    const auto followHistory = [this, w] {
        QUndoStack& stack = store->History().Stack();
        w->undoAction->setEnabled(stack.canUndo());
        w->redoAction->setEnabled(stack.canRedo());
        w->undoAction->setText(stack.undoText().isEmpty() ? tr("&Undo") : tr("&Undo %1").arg(stack.undoText()));
        w->redoAction->setText(stack.redoText().isEmpty() ? tr("&Redo") : tr("&Redo %1").arg(stack.redoText()));
    };
    QObject::connect(&history, &QUndoStack::indexChanged, w, followHistory);
    QObject::connect(&history, &QUndoStack::cleanChanged, w, followHistory);
    followHistory();
    QObject::connect(w->undoAction, &QAction::triggered, w, [this] {
        if (!store->History().Undo())
            dialogs->ShowError(window.get(), store->LastProblem());
    });
    QObject::connect(w->redoAction, &QAction::triggered, w, [this] {
        if (!store->History().Redo())
            dialogs->ShowError(window.get(), store->LastProblem());
    });
    QObject::connect(w->showBarAction, &QAction::triggered, w, [this](bool on) { SetBarShown(on); });
    QObject::connect(w->floatAction, &QAction::triggered, w, [this] { Float(); });
    QObject::connect(w->dockAction, &QAction::triggered, w, [this] { Dock(); });
    QObject::connect(w->playButton, &QPushButton::clicked, w->playAction, &QAction::trigger);
    QObject::connect(w->pauseButton, &QPushButton::clicked, w->pauseAction, &QAction::trigger);
    QObject::connect(w->stopButton, &QPushButton::clicked, w->stopAction, &QAction::trigger);
    QObject::connect(w->playAction, &QAction::triggered, w, [this] { player.Play(); });
    QObject::connect(w->pauseAction, &QAction::triggered, w, [this] { player.Pause(); });
    QObject::connect(w->stopAction, &QAction::triggered, w, [this] { player.Stop(); });
    // Quitting closes the floating frame too, which docks the bar but is no wish to: the
    // bar's place is kept as it was before.
    w->onClosing = [this] {
        SaveBarPlace();
        ending = true;
    };
    w->panelArea->onResized = [this](const QSize&) {
        if (panel && !floating)
            PlaceDocked();
    };
    w->panelArea->onPaint = [this](QPainter& painter) {
        // The bar paints the background of its own area.
        if (!panel || floating)
            return false;
        KQxDCHandle dc = KqCreatePainterDC(&painter);
        const bool painted = dc && panel->PaintBackground(&dc) == KQ_OK;
        KqDestroyPainterDC(dc);
        return painted;
    };
    w->panelArea->onContextMenu = [this](const QPoint& global) {
        commands.ShowContextMenuAt(CKQxPoint{global.x(), global.y()});
    };

}

void HostApplication::LoadPanel() {
    const QString directory = options.moduleDirectory.isEmpty()
                                  ? QCoreApplication::applicationDirPath()
                                  : options.moduleDirectory;
    if (!loader.Load(directory, kModuleFile, options.language) ||
        !(panel = loader.CreatePanel())) {
        std::fprintf(stderr, "refhost: the presets bar is not available: %s\n",
                     qPrintable(loader.Error()));
        Status(tr("The presets bar is not available: %1").arg(loader.Error()));
        window->titleStrip->hide();
        window->panelArea->hide();
        window->viewMenu->setEnabled(false);
        return;
    }
    if (!loader.Error().isEmpty())
        std::fprintf(stderr, "refhost: %s\n", qPrintable(loader.Error()));
    void* handler = nullptr;
    if (panel->QueryInterface(ICommandHandler::iid, &handler) == KQ_OK && handler) {
        panelCommands = static_cast<ICommandHandler*>(handler);
        panelCommands->Release();  // only the pointer is kept, to forget its items later
    }
    const HRESULT32 bound = panel->Init(entry.get(), kPresetsPanelKey);
    if (bound != KQ_OK)
        std::fprintf(stderr, "refhost: the presets bar did not bind: 0x%08x\n",
                     static_cast<unsigned>(bound));
    ShowTitle();
    // The bar stretches across the window; it gets the height its layout was drawn for, or
    // the height it asks for at first, whichever is more, so its list shows several lines.
    CKQxSize initial{0, 0}, design{0, 0};
    panel->GetInitialSize(&initial);
    panel->GetDesignSize(&design);
    // A height kept from the last run stands instead, never below what the bar needs nor
    // above half the work area (a hand-edited file, a smaller screen).
    int height = std::max({initial.cy, design.cy, 40});
    bool known = false;
    const int kept = preferences->HostValue(QString::fromLatin1(kDockedHeightKey)).toInt(&known);
    if (known && kept > 0) {
        const int room = AreaFor(window->frameGeometry()).height() / 2;
        height = std::max({std::min(kept, std::max(room, 40)), initial.cy, 40});
    }
    window->panelArea->setFixedHeight(height);
    window->panelArea->setMinimumWidth(std::max({initial.cx, design.cx, 160}));
    PlaceDocked();
    SetBarShown(true);
}

void HostApplication::ShowTitle() {
    char caption[256] = {0};
    panel->GetCaption(caption, sizeof caption);
    QIcon titleIcon;
    // The panel's bitmap is the resource manager's record of a bitmap file, read by the
    // toolkit into a bitmap of its own.
    if (auto* record = static_cast<const KQxBitmap*>(panel->GetBitmap())) {
        bitmap = CKQBitmap::CreateFromFile(record->fileBytes, record->fileSize);
        const QImage image = KqImageOfBitmap(bitmap);
        if (!image.isNull())
            titleIcon = QIcon(QPixmap::fromImage(image));
    }
    barCaption = hosttext::FromCodePage(caption).remove(QLatin1Char('&'));
    window->titleStrip->SetTitle(titleIcon, barCaption);
}

_KQxWindow HostApplication::PanelWindow() {
    return _KQxWindow{window ? static_cast<QWidget*>(window->panelArea) : nullptr};
}







void HostApplication::ScanFolder(const QString& folder) {
    // The store takes back the bar's own bytes for the folder, which name it alone.
    const QByteArray shown = hosttext::ToCodePage(folder);
    QString name;
    const int added = store->ScanFolder(window.get(), shown.constData(), &name);
    if (added >= 0)
        Status(tr("%n preset(s) added to \"%1\".", nullptr, added).arg(name));
}

void HostApplication::UpdateDisplay() {
    if (!window)
        return;
    const int32_t state = player.State();
    if (state == kPlaying && !clock.isActive())
        clock.start();
    else if (state != kPlaying && clock.isActive())
        clock.stop();
    QString stateText = MainWindow::StateName(state);
    if (player.HasClip() && state != kStopped)
        stateText += QStringLiteral("   ") + Clock(player.PositionMilliseconds());
    if (player.PlayingPreset())
        stateText += QStringLiteral("   ") + tr("(preset)");
    if (state == kStopped && !player.Problem().isEmpty())
        stateText += QStringLiteral(" — ") + player.Problem();
    // Why a clip stopped is told once in the status line, when it happens.
    if (player.Problem() != shownProblem) {
        shownProblem = player.Problem();
        if (!shownProblem.isEmpty())
            Status(shownProblem);
    }
    window->transportBar->Refresh();
    if (mpris)
        mpris->PlayerChanged();
    window->ShowClip(player.HasClip() ? player.Title() : QString(),
                     player.HasClip() ? player.Source() : QString(), stateText);
    // The Play menu's commands can act exactly when their buttons can.
    const bool canPlay = player.HasClip() && (state == kStopped || state == kPaused);
    const bool canPause = state == kPlaying;
    const bool canStop = player.HasClip() && state != kStopped;
    window->playButton->setEnabled(canPlay);
    window->pauseButton->setEnabled(canPause);
    window->stopButton->setEnabled(canStop);
    window->playAction->setEnabled(canPlay);
    window->pauseAction->setEnabled(canPause);
    window->stopAction->setEnabled(canStop);
}

void HostApplication::StartMediaControls() {
    MprisHooks hooks;
    hooks.next = [this] { StepPreset(1, true); };
    hooks.previous = [this] { StepPreset(-1, true); };
    hooks.canGoNext = [this] { return StepPreset(1, false); };
    hooks.canGoPrevious = [this] { return StepPreset(-1, false); };
    hooks.raise = [this] { Raise(); };
    // Later, so that the call's reply leaves before the window closes.
    hooks.quit = [this] { QTimer::singleShot(0, window.get(), [this] { window->close(); }); };
    hooks.openUri = [this](const QString& uri) { Open({uri}); };
    hooks.setVolume = [this](int percent) {
        window->transportBar->muteButton->setChecked(false);
        window->transportBar->volumeSlider->setValue(percent);
    };
    mpris = std::make_unique<MprisService>(player, std::move(hooks));
    // Without a session bus the host plays on alone.
    const QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected() || !mpris->Publish(bus))
        mpris.reset();
}

void HostApplication::Raise() {
    if (!window)
        return;
    if (window->isMinimized())
        window->showNormal();
    window->raise();
    window->activateWindow();
}

QString HostApplication::MediaControlsName() const { return mpris ? mpris->BusName() : QString(); }

bool HostApplication::StepPreset(int step, bool play) {
    if (!store)
        return false;
    const std::vector<PresetRecord*> records = store->RecordsOf(store->CurrentFolderName());
    if (records.empty())
        return false;
    int current = -1;
    if (player.HasClip()) {
        const QString playing = player.Source();
        for (size_t i = 0; i < records.size(); ++i) {
            const std::optional<PresetStore::PresetCopy> copy = store->CopyOfPreset(records[i]);
            if (copy && copy->location == playing) {
                current = static_cast<int>(i);
                break;
            }
        }
    }
    int target;
    if (current < 0)
        target = step > 0 ? 0 : static_cast<int>(records.size()) - 1;
    else
        target = current + step;
    if (target < 0 || target >= static_cast<int>(records.size()))
        return false;
    if (play)
        store->Play(records[static_cast<size_t>(target)]);
    return true;
}

namespace {

// A playlist is opened into the library; everything else is played.
bool IsPlaylistFile(const QString& path) {
    static const QStringList kinds = {QStringLiteral("m3u"), QStringLiteral("m3u8"),
                                      QStringLiteral("pls"), QStringLiteral("xspf")};
    return kinds.contains(QFileInfo(path).suffix().toLower()) && QFileInfo(path).isFile();
}

} // namespace

void HostApplication::Open(const QStringList& items, const QString& directory) {
    if (!window || !store)
        return;
    // Handed over (by another start of the host, or the bus) while a long task runs between
    // its steps: opened once it is done, not inside it.
    if (store->Busy()) {
        QTimer::singleShot(250, window.get(), [this, items, directory] { Open(items, directory); });
        return;
    }
    bool played = false;
    for (const QString& item : items) {
        if (item.trimmed().isEmpty())
            continue;
        const QString text = item.trimmed();
        if (IsAddress(text)) {
            if (!played) {
                player.Open(QString(), text, false);
                played = true;
            }
            continue;
        }
        QString path = LocalPath(text);
        if (QFileInfo(path).isRelative() && !directory.isEmpty())
            path = QDir(directory).filePath(path);
        path = QFileInfo(path).absoluteFilePath();
        if (IsPlaylistFile(path)) {
            QString folder;
            const int added = store->ImportPlaylistFile(window.get(), path, &folder);
            if (added >= 0)
                Status(tr("%n preset(s) imported into \"%1\".", nullptr, added).arg(folder));
        } else if (!played) {
            player.Open(QFileInfo(path).completeBaseName(), path, false);
            played = true;
        }
    }
}

void HostApplication::Status(const QString& text) {
    if (window)
        window->statusBar()->showMessage(text);
}

int HostApplication::Shutdown() {
    if (!window)
        return 0;
    int kept = 0;
    if (panel) {
        // Where the bar is now is where the next start puts it.
        SaveBarPlace();
        frameWatcher.reset();
        floatingFrame = nullptr;
        if (floating)
            panel->CloseFrame();
        floating = false;
        panel->Close();
        if (panelCommands)
            commands.ForgetHandler(panelCommands);
        panelCommands = nullptr;
        panel->Release();
        panel = nullptr;
        // Widgets the toolkit let go of while delivering events are deleted now, while the
        // module that owned their windows is still loaded.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        struct Count {
            const char* name;
            uint32_t references;
        } counts[] = {{"preset store", store->References()},
                      {"player", player.References()},
                      {"folder editor", folderEditing->References()},
                      {"preferences", preferences->References()},
                      {"command registry", commands.References()},
                      {"panel site", site->References()},
                      {"host object", entry->References()}};
        for (const Count& c : counts)
            if (c.references != 1) {
                std::fprintf(stderr, "refhost: the module kept %d reference(s) to the %s\n",
                             static_cast<int>(c.references) - 1, c.name);
                kept += static_cast<int>(c.references) - 1;
            }
        if (store->SinkCount() != 0 || commands.HandlerCount() != 0) {
            std::fprintf(stderr, "refhost: the module left a registration behind\n");
            ++kept;
        }
    }
    // What the bar wrote last is still waiting for its idle moment: written now, while the
    // window is there to tell of a failure.
    store->FlushSettings();
    preferences->Flush();
    siteWindow.Detach();
    loader.Unload();
    if (bitmap)
        CKQBitmap::Destroy(bitmap);
    if (font)
        CKQFont::DestroyNativeFont(font);
    bitmap = font = nullptr;
    libraryWatch.stop();
    mpris.reset();
    player.Close();
    window.reset();
    return kept;
}

// ---- The script ------------------------------------------------------------------------------

uint32_t HostApplication::AnswerMenu(CKQMenu* menu, const CKQxPoint&, void* context) {
    auto* self = static_cast<HostApplication*>(context);
    if (self->menuChoices.empty())
        return 0;
    const uint32_t choice = self->menuChoices.front();
    self->menuChoices.pop_front();
    // Only what the menu offers, and only while it is enabled, can be picked.
    for (int32_t i = 0; menu && i < menu->GetItemCount(); ++i)
        if (menu->GetItemId(i) == choice && menu->IsItemEnabled(choice))
            return choice;
    std::fprintf(stderr, "refhost: the menu offers no command %u\n", choice);
    self->exitCode = 1;
    return 0;
}

} // namespace refhost
