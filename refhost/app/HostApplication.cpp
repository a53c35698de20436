#include "refhost/app/HostApplication.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDBusConnection>
#include <QContextMenuEvent>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QMessageBox>
#include <QPainter>
#include <QPushButton>
#include <QScreen>
#include <QSlider>
#include <QStatusBar>
#include <QToolButton>
#include <QUrl>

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
#include "refhost/ui/MainWindow.h"
#include "refhost/ui/PanelArea.h"
#include "refhost/player/SampleClips.h"
#include "refhost/player/TransportBar.h"

namespace refhost {

namespace {

// The host's own number for the presets bar; the panel hands it back in its calls.
constexpr uint32_t kPresetsPanelKey = 7;

const char* const kModuleFile = "yrse3260.so";

QString Clock(int64_t milliseconds) {
    const int64_t seconds = milliseconds / 1000;
    return QStringLiteral("%1:%2").arg(seconds / 60).arg(seconds % 60, 2, 10, QLatin1Char('0'));
}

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

// The main window's first size: the size it was drawn for, cut to the work area of its
// screen (a small screen, or one shown at twice the size, has fewer device-independent
// pixels than the window wants), never below what its layout needs.
QSize FirstWindowSize(const QWidget& w) {
    QSize size(720, 440);
    if (const QScreen* screen = w.screen() ? w.screen() : QGuiApplication::primaryScreen()) {
        const QSize room = screen->availableGeometry().size();
        size = size.boundedTo(room).expandedTo(w.minimumSizeHint().boundedTo(room));
    }
    return size;
}

// The host's own settings for the bar's place, kept beside the bar's numbered preferences.
const char* const kBarFloatsKey = "barFloats";
const char* const kFloatingPositionKey = "floatingPosition";  // the frame's outer corner
const char* const kFloatingSizeKey = "floatingSize";          // the bar's size inside it
const char* const kDockedHeightKey = "dockedHeight";

// The corner that puts a window of the outer size inside the work area, moved as little as
// it can; a window larger than the area starts at its near edge.
QPoint KeptInside(const QRect& work, QPoint p, const QSize& outer) {
    p.setX(std::max(work.left(), std::min(p.x(), work.right() + 1 - outer.width())));
    p.setY(std::max(work.top(), std::min(p.y(), work.bottom() + 1 - outer.height())));
    return p;
}

// The work areas of the screens there are now: the toolkit's for the main screen (which a
// test may set), and each other screen's own.
QList<QRect> WorkAreas() {
    CKQxRect main{0, 0, 0, 0};
    CKQSystemInfo::GetWorkArea(&main);
    QList<QRect> areas{QRect(QPoint(main.left, main.top), QPoint(main.right - 1, main.bottom - 1))};
    const QScreen* primary = QGuiApplication::primaryScreen();
    for (const QScreen* screen : QGuiApplication::screens())
        if (screen != primary)
            areas.append(screen->availableGeometry());
    return areas;
}

// The work area a window belongs on: the one it overlaps most, or, when it is off every
// one (its screen gone, or the desktop smaller than when it was saved), the nearest.
QRect AreaFor(const QRect& outer) {
    const QList<QRect> areas = WorkAreas();
    QRect best;
    qint64 bestOverlap = 0;
    for (const QRect& area : areas) {
        const QRect common = area.intersected(outer);
        const qint64 overlap = common.isEmpty() ? 0 : qint64(common.width()) * common.height();
        if (overlap > bestOverlap) {
            bestOverlap = overlap;
            best = area;
        }
    }
    if (bestOverlap > 0)
        return best;
    qint64 nearest = -1;
    const QPoint c = outer.center();
    for (const QRect& area : areas) {
        if (area.isEmpty())
            continue;
        const qint64 dx = c.x() < area.left() ? area.left() - c.x()
                                               : (c.x() > area.right() ? c.x() - area.right() : 0);
        const qint64 dy = c.y() < area.top() ? area.top() - c.y()
                                              : (c.y() > area.bottom() ? c.y() - area.bottom() : 0);
        if (nearest < 0 || dx * dx + dy * dy < nearest) {
            nearest = dx * dx + dy * dy;
            best = area;
        }
    }
    return best;
}

// Where the bar floats: close to the panel area it leaves, on the work area of the main
// window's screen, and with its corner outside the panel area, which would dock it again
// at once. Below the area first, then above it, then beside the main window.
CKQxPoint FloatingPlace(const QWidget& window, const QWidget& area, const QSize& outer) {
    const QScreen* screen = window.screen() ? window.screen() : QGuiApplication::primaryScreen();
    const QRect work = screen ? screen->availableGeometry() : QRect(0, 0, 640, 480);
    const QRect dockZone(area.mapToGlobal(QPoint(0, 0)), area.size());
    const QRect frame = window.frameGeometry();
    const QPoint candidates[] = {
        QPoint(dockZone.left() + 24, dockZone.bottom() + 8),
        QPoint(dockZone.left() + 24, dockZone.top() - outer.height() - 8),
        QPoint(frame.right() + 8, dockZone.top()),
        QPoint(frame.left() - outer.width() - 8, dockZone.top()),
    };
    QPoint chosen = KeptInside(work, candidates[0], outer);
    for (const QPoint& candidate : candidates) {
        const QPoint kept = KeptInside(work, candidate, outer);
        if (!dockZone.contains(kept)) {
            chosen = kept;
            break;
        }
    }
    return CKQxPoint{chosen.x(), chosen.y()};
}

// Tells of the floating frame's moves and resizes, which the host keeps for the next start.
class FrameWatcher final : public QObject {
public:
    explicit FrameWatcher(std::function<void()> onChange) : changed(std::move(onChange)) {}

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Move || event->type() == QEvent::Resize)
            changed();
        return QObject::eventFilter(watched, event);
    }

private:
    std::function<void()> changed;
};

} // namespace

HostApplication::HostApplication(HostOptions hostOptions)
    : options(std::move(hostOptions)), player(engine) {
    clock.setInterval(250);
    QObject::connect(&clock, &QTimer::timeout, [this] { UpdateDisplay(); });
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
    const bool libraryReadOnly = database.IsReadOnly();
    if (libraryReadOnly)
        std::fprintf(stderr, "refhost: the preset library %s is read-only; changes will not be saved\n",
                     qPrintable(QDir::toNativeSeparators(libraryFile)));
    store = std::make_unique<PresetStore>(database, *dialogs);
    store->SetLibraryDirectory(data.absolutePath());
    player.SetBaseDirectory(data.absolutePath());
    folderEditing = std::make_unique<FolderEditing>(*store, *dialogs);
    preferences = std::make_unique<Preferences>(data.filePath("preferences.ini"));
    preferences->SetProblemHandler([this](const QString& message) {
        dialogs->ShowError(window.get(), message);
    });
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

    window = std::make_unique<MainWindow>();
    store->SetDefaultParent(window.get());
    folderEditing->SetDefaultParent(window.get());
    commands.SetMainMenus(window->Submenus());
    siteWindow.Attach(_KQxWindow{window->panelArea});
    commands.SetOwnerWindow(&siteWindow);
    font = KqCreateFontHandle(QApplication::font());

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

    w->resize(FirstWindowSize(*w));
    w->show();
    LoadPanel();
    // A bar that floated when the host last ended floats again where it was.
    if (panel && preferences->HostValue(QString::fromLatin1(kBarFloatsKey)).toBool())
        Float(true);
    if (options.mediaControls)
        StartMediaControls();
    UpdateDisplay();
    if (!options.open.isEmpty()) {
        const QStringList items = options.open;
        QTimer::singleShot(0, window.get(), [this, items] { Open(items); });
    }
    if (libraryReadOnly)
        Status(tr("The preset library is read-only: changes to presets cannot be saved."));
    // Folders renamed while the library was opened are told once, over the window.
    const QString renamed = store->FolderRenamesMessage();
    if (!renamed.isEmpty())
        QTimer::singleShot(0, window.get(), [this, renamed] { dialogs->ShowNotice(window.get(), renamed); });
    return true;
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
    window->titleStrip->SetTitle(titleIcon, hosttext::FromCodePage(caption).remove(QLatin1Char('&')));
}

_KQxWindow HostApplication::PanelWindow() {
    return _KQxWindow{window ? static_cast<QWidget*>(window->panelArea) : nullptr};
}

void HostApplication::PlaceDocked() {
    if (!panel)
        return;
    CKQxSize size{window->panelArea->width(), window->panelArea->height()};
    CKQxPoint origin{0, 0};
    panel->SetSize(&size);
    panel->SetPosition(&origin);
}

void HostApplication::Float(bool whereItWas) {
    if (!panel || floating)
        return;
    CKQxSize design{0, 0}, border{0, 0};
    panel->GetDesignSize(&design);
    CKQSystemInfo::GetFrameSize(&border, 0);
    const QSize frameBorder(border.cx, border.cy);
    QSize inner(design.cx, design.cy);
    CKQxPoint at{0, 0};
    const QVariant savedAt = preferences->HostValue(QString::fromLatin1(kFloatingPositionKey));
    const QVariant savedSize = preferences->HostValue(QString::fromLatin1(kFloatingSizeKey));
    const bool again = whereItWas && savedAt.typeId() == QMetaType::QPoint;
    if (again) {
        // The desktop may have changed since: a screen gone, panels of the desktop moved, the
        // screens shown at another scale. The frame comes back onto the work area nearest to
        // where it was, no larger than that area, and moved no more than it must.
        if (savedSize.typeId() == QMetaType::QSize && !savedSize.toSize().isEmpty())
            inner = savedSize.toSize();
        QRect outer(savedAt.toPoint(), inner + frameBorder);
        const QRect work = AreaFor(outer);
        if (!work.isEmpty()) {
            outer.setSize(outer.size().boundedTo(work.size()));
            outer.moveTopLeft(KeptInside(work, outer.topLeft(), outer.size()));
        }
        inner = (outer.size() - frameBorder).expandedTo(QSize(1, 1));
        at = CKQxPoint{outer.left(), outer.top()};
    } else {
        at = FloatingPlace(*window, *window->panelArea, inner + frameBorder);
    }
    const HRESULT32 opened = panel->OpenFrame(&at);
    if (opened != KQ_OK) {
        Status(tr("The presets bar could not float."));
        return;
    }
    if (again && inner != QSize(design.cx, design.cy)) {
        const CKQxSize size{inner.width(), inner.height()};
        panel->SetSize(&size);
    }
    floating = true;
    window->panelArea->SetFloating(true);
    window->floatAction->setEnabled(false);
    window->dockAction->setEnabled(true);
    panel->Show(barShown ? 1 : 0);
    // The frame is the window that has just appeared; its moves and resizes are kept.
    floatingFrame = FloatingFrame();
    if (floatingFrame) {
        frameWatcher = std::make_unique<FrameWatcher>([this] {
            // The frame tells the panel of the change after this; it is read once it has.
            if (placeSavePending)
                return;
            placeSavePending = true;
            QTimer::singleShot(0, window.get(), [this] {
                placeSavePending = false;
                if (floating)
                    SaveBarPlace();
            });
        });
        floatingFrame->installEventFilter(frameWatcher.get());
    }
    SaveBarPlace();
    Status(tr("The presets bar floats."));
}

void HostApplication::Dock() {
    if (!panel || !floating)
        return;
    frameWatcher.reset();
    floatingFrame = nullptr;
    panel->CloseFrame();
    floating = false;
    window->panelArea->SetFloating(false);
    window->floatAction->setEnabled(true);
    window->dockAction->setEnabled(false);
    PlaceDocked();
    SetBarShown(barShown);
    SaveBarPlace();
    Status(tr("The presets bar is docked."));
}

void HostApplication::SaveBarPlace() {
    if (!panel || !preferences || !window || ending)
        return;
    preferences->SetHostValue(QString::fromLatin1(kBarFloatsKey), floating);
    if (!floating) {
        preferences->SetHostValue(QString::fromLatin1(kDockedHeightKey),
                                  window->panelArea->minimumHeight());
        return;
    }
    if (!floatingFrame)
        return;
    CKQxSize size{0, 0};
    panel->GetSize(&size);
    preferences->SetHostValue(QString::fromLatin1(kFloatingPositionKey), floatingFrame->pos());
    if (size.cx > 0 && size.cy > 0)
        preferences->SetHostValue(QString::fromLatin1(kFloatingSizeKey), QSize(size.cx, size.cy));
}

void HostApplication::SetBarShown(bool show) {
    if (!panel)
        return;
    barShown = show;
    if (!floating) {
        window->titleStrip->setVisible(show);
        window->panelArea->setVisible(show);
    }
    panel->Show(show ? 1 : 0);
    window->showBarAction->setChecked(show);
    commands.RefreshEnabled();
}

void HostApplication::ShowPanel(uint32_t panelKey, bool show) {
    if (panelKey != kPresetsPanelKey)
        return;
    // Asked from inside the panel's own calls; carried out once they have returned.
    QTimer::singleShot(0, window.get(), [this, show] { SetBarShown(show); });
}

void HostApplication::DockPanel(uint32_t panelKey) {
    if (panelKey != kPresetsPanelKey)
        return;
    // The frame asks from inside its own event, which must not see itself destroyed.
    QTimer::singleShot(0, window.get(), [this] { Dock(); });
}

void HostApplication::PanelSizeChanged(uint32_t panelKey, const CKQxSize& size) {
    if (panelKey != kPresetsPanelKey || floating || size.cy <= 0)
        return;
    CKQxSize initial{0, 0};
    panel->GetInitialSize(&initial);
    window->panelArea->setFixedHeight(std::max(initial.cy, size.cy));
    SaveBarPlace();
}

bool HostApplication::ShouldDock(uint32_t panelKey) {
    if (panelKey != kPresetsPanelKey || !panel || !floating)
        return false;
    // The frame asks while it moves, before the panel has taken its new position, so the
    // frame's window itself tells where it is now.
    QWidget* frame = FloatingFrame();
    if (!frame)
        return false;
    const QRect dockZone(window->panelArea->mapToGlobal(QPoint(0, 0)), window->panelArea->size());
    return dockZone.contains(frame->geometry().topLeft());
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
    window->playButton->setEnabled(player.HasClip() && (state == kStopped || state == kPaused));
    window->pauseButton->setEnabled(state == kPlaying);
    window->stopButton->setEnabled(player.HasClip() && state != kStopped);
}

void HostApplication::StartMediaControls() {
    MprisHooks hooks;
    hooks.next = [this] { StepPreset(1, true); };
    hooks.previous = [this] { StepPreset(-1, true); };
    hooks.canGoNext = [this] { return StepPreset(1, false); };
    hooks.canGoPrevious = [this] { return StepPreset(-1, false); };
    hooks.raise = [this] {
        window->showNormal();
        window->raise();
        window->activateWindow();
    };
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
    bool played = false;
    for (const QString& item : items) {
        if (item.trimmed().isEmpty())
            continue;
        const QUrl url(item.trimmed());
        const bool address = url.isValid() && url.scheme().size() > 1 && !url.isLocalFile();
        if (address) {
            if (!played) {
                player.Open(QString(), item.trimmed(), false);
                played = true;
            }
            continue;
        }
        QString path = url.isLocalFile() ? url.toLocalFile() : item;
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

QWidget* HostApplication::FloatingFrame() const {
    for (QWidget* top : QApplication::topLevelWidgets())
        if (top != window.get() && top->isVisible() && top->windowType() != Qt::Popup &&
            top->windowType() != Qt::ToolTip)
            return top;
    return nullptr;
}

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

bool HostApplication::RunAction(const QString& action) {
    const QString verb = action.section(QLatin1Char(' '), 0, 0);
    const QString rest = action.section(QLatin1Char(' '), 1);
    if (verb == QLatin1String("folder")) {
        auto* combo = qobject_cast<QComboBox*>(FindInBar("QComboBox"));
        const int index = combo ? combo->findText(rest) : -1;
        if (index < 0)
            return false;
        combo->setCurrentIndex(index);
        emit combo->activated(index);
    } else if (verb == QLatin1String("select") || verb == QLatin1String("activate")) {
        auto* list = qobject_cast<QListWidget*>(FindInBar("QListWidget"));
        if (!list)
            return false;
        if (verb == QLatin1String("select")) {
            list->setCurrentRow(rest.toInt());
        } else {
            QKeyEvent press(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
            QCoreApplication::sendEvent(list, &press);
        }
    } else if (verb == QLatin1String("rightclick") && rest == QLatin1String("folders")) {
        // A right click on the folder list opens its menu on the folder it shows.
        QWidget* combo = FindInBar("QComboBox");
        if (!combo)
            return false;
        const QPoint at = combo->rect().center();
        QContextMenuEvent request(QContextMenuEvent::Mouse, at, combo->mapToGlobal(at));
        QCoreApplication::sendEvent(combo, &request);
    } else if (verb == QLatin1String("rightclick")) {
        // A right click on a line of the preset list, as the mouse gives it.
        auto* list = qobject_cast<QListWidget*>(FindInBar("QListWidget"));
        QListWidgetItem* item = list ? list->item(rest.toInt()) : nullptr;
        if (!item)
            return false;
        const QPoint at = list->visualItemRect(item).center();
        QContextMenuEvent request(QContextMenuEvent::Mouse, at, list->viewport()->mapToGlobal(at));
        QCoreApplication::sendEvent(list->viewport(), &request);
    } else if (verb == QLatin1String("closeframe") || verb == QLatin1String("moveframe")) {
        QWidget* frame = FloatingFrame();
        if (!frame)
            return false;
        if (verb == QLatin1String("closeframe"))
            frame->close();
        else if (rest == QLatin1String("area"))
            frame->move(window->panelArea->mapToGlobal(QPoint(20, 10)));
        else
            frame->move(rest.section(QLatin1Char(' '), 0, 0).toInt(),
                        rest.section(QLatin1Char(' '), 1, 1).toInt());
    } else if (verb == QLatin1String("click")) {
        auto* button = qobject_cast<QPushButton*>(FindInBar("QPushButton"));
        if (!button)
            return false;
        button->click();
    } else if (verb == QLatin1String("context")) {
        const QPoint at(rest.section(QLatin1Char(' '), 0, 0).toInt(),
                        rest.section(QLatin1Char(' '), 1, 1).toInt());
        const QPoint global = window->panelArea->mapToGlobal(at);
        return commands.ShowContextMenuAt(CKQxPoint{global.x(), global.y()});
    } else if (verb == QLatin1String("choose")) {
        menuChoices.push_back(rest.toUInt());
    } else if (verb == QLatin1String("answer") || verb == QLatin1String("cancel")) {
        answerer.Queue({rest.section(QLatin1Char(' '), 0, 0), verb == QLatin1String("answer"),
                        Fields(rest.section(QLatin1Char(' '), 1))});
    } else if (verb == QLatin1String("tools")) {
        const QList<QAction*> actions = window->toolsMenu->actions();
        const int index = rest.toInt();
        commands.RefreshEnabled();
        if (index < 0 || index >= actions.size() || !actions[index]->isEnabled())
            return false;
        actions[index]->trigger();
    } else if (verb == QLatin1String("menu")) {
        // A command of the main window's menus, by its object name, when it is enabled.
        auto* command = window->findChild<QAction*>(rest);
        if (!command || !command->isEnabled())
            return false;
        command->trigger();
    } else if (verb == QLatin1String("open")) {
        player.Open(rest.section(QLatin1Char('|'), 0, 0), rest.section(QLatin1Char('|'), 1), false);
    } else if (verb == QLatin1String("float")) {
        Float();
    } else if (verb == QLatin1String("dock")) {
        Dock();
    } else if (verb == QLatin1String("hide") || verb == QLatin1String("show")) {
        SetBarShown(verb == QLatin1String("show"));
    } else if (verb == QLatin1String("seek")) {
        // To a position in seconds.
        if (!player.Seekable())
            return false;
        player.Seek(static_cast<int64_t>(rest.toDouble() * 1000));
    } else if (verb == QLatin1String("volume")) {
        window->transportBar->volumeSlider->setValue(rest.toInt());
    } else if (verb == QLatin1String("mute")) {
        window->transportBar->muteButton->setChecked(rest != QLatin1String("off"));
    } else if (verb == QLatin1String("play")) {
        player.Play();
    } else if (verb == QLatin1String("pause")) {
        player.Pause();
    } else if (verb == QLatin1String("stop")) {
        player.Stop();
    } else if (verb == QLatin1String("expect")) {
        // What the bar lists now: its folders, or the presets of the folder it shows.
        const QString what = rest.section(QLatin1Char(' '), 0, 0);
        const QStringList wanted = rest.section(QLatin1Char(' '), 1).split(QLatin1Char('|'), Qt::SkipEmptyParts);
        QStringList shown;
        if (what == QLatin1String("folders")) {
            auto* combo = qobject_cast<QComboBox*>(FindInBar("QComboBox"));
            for (int i = 0; combo && i < combo->count(); ++i)
                shown << combo->itemText(i);
        } else if (what == QLatin1String("presets")) {
            auto* list = qobject_cast<QListWidget*>(FindInBar("QListWidget"));
            for (int i = 0; list && i < list->count(); ++i)
                shown << list->item(i)->text();
        } else {
            return false;
        }
        if (shown != wanted) {
            std::fprintf(stderr, "refhost: the bar lists %s\n", qPrintable(shown.join(QLatin1Char('|'))));
            return false;
        }
    } else if (verb == QLatin1String("wait")) {
        // The pause comes from the step timer.
    } else {
        return false;
    }
    return true;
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
