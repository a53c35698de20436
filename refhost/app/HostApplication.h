// SPDX-License-Identifier: MIT
// The reference host as a whole: its services, its main window, and the presets bar that it
// loads from the module beside its executable and embeds, floats and docks. A script of
// actions can drive it the way a person would, with every dialog and menu answered from
// the script, and it can leave a picture of itself behind.
#pragma once

#include <QCoreApplication>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QTimer>

#include <cstdint>
#include <deque>
#include <memory>

#include "host/PanelInterfaces.h"
#include "host/toolkit/CKQWindow.h"
#include "refhost/ui/DialogAnswerer.h"
#include "refhost/app/FolderEditing.h"
#include "refhost/app/HostCommands.h"
#include "refhost/ui/HostDialogs.h"
#include "refhost/app/ModuleLoader.h"
#include "refhost/app/MprisService.h"
#include "refhost/app/PanelSite.h"
#include "refhost/player/Player.h"
#include "refhost/app/Preferences.h"
#include "refhost/library/PresetDatabase.h"
#include "refhost/store/PresetStore.h"
#include "refhost/player/PlaybackEngine.h"
#include "refhost/ui/ScriptVerbs.h"

class CKQMenu;

namespace refhost {

class MainWindow;
class SaveProblems;

struct HostOptions {
    QString dataDirectory;
    // Where the preferences are kept; empty: beside the library, in the data directory.
    QString configDirectory;
    QString moduleDirectory;
    QString language;  // empty: the environment's or the modules' own texts
    QString screenshot;  // empty: none
    QStringList script;  // actions, in order
    bool quitAfterScript = false;
    QStringList open;  // media files, addresses and playlists given on the command line
    // Whether the host speaks to the desktop's media controls on the session bus.
    bool mediaControls = true;
};

class HostApplication final : public PanelHost {
    Q_DECLARE_TR_FUNCTIONS(HostApplication)

public:
    explicit HostApplication(HostOptions options);
    // The script's actions, in the order of the verb table, as --help lists them: every verb
    // the host runs is here, and nothing else.
    static const std::vector<VerbUsage>& ScriptActions();
    // The verbs the table runs, in its order.
    QStringList ScriptVerbNames() const { return verbs.Names(); }
    ~HostApplication() override;

    // Opens the library, shows the window and loads and shows the bar. False when the host
    // cannot run at all; a module that does not load leaves the host running without it.
    bool Start();
    // Plays the media file or address among `items` (the first of them) and imports each
    // playlist file, asking for its folder. Relative paths are taken from `directory`.
    void Open(const QStringList& items, const QString& directory = QString());
    // Brings the window to the front, as a second start or the media controls ask.
    void Raise();
    // The name the host took on the session bus for the media controls, or empty.
    QString MediaControlsName() const;
    // Runs the script, then the screenshot; the application then quits when asked to.
    void RunScript();
    // Closes and releases the bar and unloads the module. Returns the number of references
    // to host objects that the module did not give back.
    int Shutdown();

    bool PanelLoaded() const { return panel != nullptr; }
    bool BarFloats() const { return floating; }
    // The bar's own window while it floats, or null.
    QWidget* FloatingFrame() const;
    int ExitCode() const { return exitCode; }
    // The player, for tests that drive it as the window's transport does.
    Player& MediaPlayer() { return player; }
    // The library as the bar sees it, for tests that set it up as a person would.
    PresetStore* Store() { return store.get(); }
    // What answers the dialogs of a scripted session in place of a person.
    DialogAnswerer& Answers() { return answerer; }

    // PanelHost
    _KQxWindow PanelWindow() override;
    KQxFontHandle PanelFont() override { return font; }
    // The bar keeps this to know its site, never shows it: it is the same in every language.
    QString SiteText() override { return QStringLiteral("Reference Host"); }
    void ShowPanel(uint32_t panelKey, bool show) override;
    void DockPanel(uint32_t panelKey) override;
    void PanelSizeChanged(uint32_t panelKey, const CKQxSize& size) override;
    bool ShouldDock(uint32_t panelKey) override;
    void ScanFolder(const QString& folder) override;

private:
    // Opens the library in the data directory; false, said why, when the host cannot use it.
    // What the status line and the log say of a library open for reading only.
    QString LibraryReadOnlyMessage() const;
    bool OpenLibrary(bool scripted);
    // The store, the folder editor, the preferences and the panel site over the library.
    void MakeServices();
    // The main window's commands and the panel area's callbacks.
    void ConnectWindow();
    void LoadPanel();
    void ShowTitle();
    void PlaceDocked();
    // Floats the bar near the panel area, or, again, where it floated when the host last ended.
    void Float(bool whereItWas = false);
    void Dock();
    // Tells the panel area where the frame covers it, so its words go beside the frame.
    void ShowFrameOverArea();
    // Keeps whether the bar floats, the frame's place and size, and the docked height.
    void SaveBarPlace();
    void SetBarShown(bool show);
    void UpdateDisplay();
    void Status(const QString& text);
    // The preset `step` places from the one playing in the bar's folder (the first or the
    // last when none of it plays); plays it when `play`. False when there is none.
    bool StepPreset(int step, bool play);
    void StartMediaControls();

    // The script's verbs (HostScript.cpp).
    void AddBarVerbs();
    void AddWindowVerbs();
    void AddPlayerAndAnswerVerbs();
    bool RightClickFolders();
    bool RightClickPreset(int row);
    bool Expect(const QString& what);
    bool RunAction(const QString& action);
    void NextAction();
    bool SaveScreenshot(const QString& path);
    // Tells where the window, its controls and the floating frame are, on standard error.
    void ReportGeometry() const;
    QWidget* FindInBar(const char* className) const;

    static uint32_t AnswerMenu(CKQMenu* menu, const CKQxPoint& point, void* context);

    HostOptions options;
    PresetDatabase database;
    DialogAnswerer answerer;
    std::unique_ptr<HostDialogs> dialogs;
    // Before the store, which may tell of a failed write as it goes.
    std::unique_ptr<SaveProblems> saveProblems;
    std::unique_ptr<PresetStore> store;
    // Works through the store, so it is made after it and goes before it.
    std::unique_ptr<FolderEditing> folderEditing;
    // The engine goes after the player that drives it.
    PlaybackEngine engine;
    Player player;
    QString shownProblem;  // the player's last problem the status line told
    std::unique_ptr<Preferences> preferences;
    HostCommands commands;
    std::unique_ptr<PanelSite> site;
    std::unique_ptr<HostEntry> entry;
    std::unique_ptr<MainWindow> window;
    // Speaks for the player and the window, so it goes before them.
    std::unique_ptr<MprisService> mpris;
    CKQWindow siteWindow;
    ModuleLoader loader;
    IPanelElement* panel = nullptr;
    ICommandHandler* panelCommands = nullptr;  // the panel's, for forgetting its menu items
    KQxFontHandle font = nullptr;
    KQxBitmapHandle bitmap = nullptr;

    bool floating = false;
    bool barShown = false;
    QPointer<QWidget> floatingFrame;
    std::unique_ptr<QObject> frameWatcher;
    bool placeSavePending = false;
    // The frame was opened with its corner in the panel area and has not left it since.
    bool openedInDockZone = false;
    QString barCaption;  // as the title strip and the floating frame show it
    bool ending = false;  // the main window has closed: the host is on its way out
    QTimer clock;
    QTimer libraryWatch;  // looks for another program's changes to the library
    ScriptVerbs verbs;
    // Puts the library's saved changes into its file while the host is idle.
    QTimer libraryCheckpoint;
    std::deque<QString> pendingActions;
    std::deque<uint32_t> menuChoices;
    int exitCode = 0;
    bool answersMenus = false;
};

} // namespace refhost
