#pragma once
// CTarselDlg: the program's one top-level window. It owns the device pairs, the apply workers, the
// profile store and the pages; turns button clicks into page changes, profile operations, apply
// and reset runs; handles device arrival and removal, the behaviour reports of the mouse, the tray
// icon and the exit path. Every handler runs on the UI thread; device and worker threads reach it
// only through its message target (UiMessageEvent with the window message numbers).
#include <QImage>
#include <QPointer>
#include <QWidget>
#include <array>
#include <atomic>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/app/ApplyWorker.h"
#include "core/config/KeyInfo.h"
#include "core/device/DevicePairs.h"
#include "core/device/KbMonitor.h"
#include "core/device/transport/Hotplug.h"
#include "core/platform/activeapp/ActiveApp.h"
#include "core/profiles/ProfileStore.h"
#include "gui/app/SoundPlayer.h"
#include "gui/ui/PageContainer.h"

class QAction;
class QListWidget;
class QListWidgetItem;
class QSocketNotifier;
class QSystemTrayIcon;
class QMenu;

namespace tarsel::gui {

class CPngBtn;
class CNotifyDlg;
class CAppFollow;
class CDeviceSearch;
class CMacroDlg;
class CBulletDlg;
class CMsSettingDlg;
class QtMessageTarget;

// Message numbers the window handles besides the toolkit's.
constexpr uint32_t kMsgTray = 0x46C;         // tray icon / second copy: lParam = mouse message
constexpr uint32_t kMsgListItem = 0x594;     // profile list: wParam 256, lParam = item
constexpr uint32_t kMsgKeySet = 0x59B;       // keyboard monitor: wParam = key set 0..2
constexpr uint32_t kMsgSwatchBusy = 0x66D;   // colour swatch: wParam = busy flag
constexpr uint32_t kMsgBehavior = 0x7EB;     // listener: wParam = the four report bytes
constexpr uint32_t kMsgMonitor = 0x7EE;      // monitor notice
constexpr uint32_t kMsgApplyFailed = 0x7F0;  // apply worker: the failure text waits in the window
constexpr uint32_t kCmdTrayShow = 0x6000;
constexpr uint32_t kCmdTrayExit = 0x6001;
constexpr int kTrayLeftUp = 514;
constexpr int kTrayRightUp = 517;
constexpr int kListCtrlId = 256;
constexpr int kMaxProfiles = 12;

// What the file dialog is asked for: a file to save to or one to open, of one kind.
struct FileRequest {
    bool save = false;
    QString filter;    // "bkm(*.bkm)"
    QString suffix;    // "bkm": added when the typed name has none
    QString proposed;  // proposed file name (save only)
};

// The dialogs the window asks the user with; tests replace them.
struct TarselDialogs {
    std::function<bool(QWidget*, const QString&)> confirm;  // yes/no
    // Name input: the text starts as *out (a rename's current name) and is returned there.
    std::function<bool(QWidget*, const QString&, QString*)> askText;
    std::function<void(const QString&)> openUrl;                      // web links
    std::function<bool()> trayAvailable;                              // a notification area exists
    std::function<QString(QWidget*, const FileRequest&)> chooseFile;  // the path; empty when cancelled
};

class CTarselDlg : public QWidget, private device::KeySetSwitcher {
    Q_OBJECT
  public:
    enum Tab { kTabMouse = 1, kTabKeyboard = 2, kTabPad = 3 };
    enum Page {
        kPageLight = 1,
        kPageDpi = 2,
        kPageSetting = 3,
        kPageLod = 4,
        kPageMacro = 5,
        kPageRecoil = 6
    };

    // `hotplug`: arrival/removal notices (udev or the emulator's); may be null.
    explicit CTarselDlg(std::unique_ptr<device::HotplugMonitor> hotplug = nullptr, QWidget* parent = nullptr);
    ~CTarselDlg() override;

    // Start-up, in two halves so that the window shows before the devices answer. Start: device
    // pairs, user interface, popup, tray, showing the window (its pages marked busy), then the device
    // search on the search thread. False when the window closes itself at once (a close is posted,
    // the reason has been shown). When the search ends: workers, libraries, profiles, mode sync, the
    // pages' busy mark cleared, and Started(ok) (ok false when no device was found and the window
    // closes itself).
    bool Start();
    bool Starting() const { return m_bStarting; }
    // Start, then waits (the window painting and answering meanwhile) until the search has ended.
    // Returns what Started reported.
    bool Init();

    // --- operations (also what the buttons, menus and messages do) ---
    void SelectTab(int tab);
    void SelectPage(int page);
    void ApplyRun();
    void ResetRun();
    void AddProfile();
    void DeleteProfile();
    void RenameProfile();
    void OnProfileMenu(int cmd);
    void OpenProfileMenu();
    // The profile menu's file commands: a profile with its macros (.bkm) and the mouse key
    // configuration (.kyg). Each asks for the file first; the core's messages are shown.
    void ExportProfileToFile();
    void ImportProfileFromFile();
    void ExportKeyConfigToFile();
    void ImportKeyConfigFromFile();
    void SelectProfile(profiles::ProfileRecord* record);
    void LoadProfileList();
    void OnModeButton(int mode);  // 1..3
    void ShowWindowFromTray();
    void ExitProgram();
    void OnExitButton();
    bool OnQueryEndSession();
    void OnDeviceChange(uint32_t kind, const std::string& name);
    void OnDeviceBehavior(uintptr_t wParam);
    void SyncMode();
    void SwitchMode(int mode, bool write);
    void SwitchKeyMode(int keySet);
    void RefreshPages();
    void PlaceDeviceTabs();
    // What Apply says when the device of `tab` is not connected.
    QString NoDeviceText(int tab) const;
    void SetDeviceStatus(bool connected);
    // The status button names the device of the current tab: connected or not.
    void UpdateDeviceStatus();
    void SwitchSensorByKey(int sensorCode);  // the A-key sensor switch (Debug only)
    // The links of the current profile to applications (the link button).
    void OpenAppLinks();

    // --- state, for the pages and tests ---
    device::DevicePairs& Pairs() { return m_pairs; }
    profiles::CProfileStore* Store() { return m_store.get(); }
    profiles::ProfileRecord* CurrentProfile() const;
    int CurrentTab() const { return m_nCurTab; }
    int CurrentPage() const { return m_nCurPage; }
    bool DeviceConnected() const { return m_bDevConnected; }
    int FoundMask() const { return m_nFound; }
    CNotifyDlg* Popup() const { return m_popup.get(); }
    CPageContainer* MouseContainer() const { return m_msDlg; }
    CMsSettingDlg* MsSettings() const { return m_msSettings; }  // the same page, with its sub-pages
    CPageContainer* KeyboardContainer() const { return m_kbDlg; }
    CPageContainer* PadContainer() const { return m_padDlg; }
    CPageContainer* MacroPage() const { return m_macroDlg; }
    CPageContainer* RecoilPage() const { return m_bulletDlg; }
    CMacroDlg* MacroEditor() const { return m_macroPage; }
    CBulletDlg* RecoilEditor() const { return m_bulletPage; }
    CPngBtn* NaviButton(int page) const { return m_navi[static_cast<size_t>(page - 1)].get(); }
    CPngBtn* TabButton(int tab) const { return m_tabs[static_cast<size_t>(tab - 1)].get(); }
    CPngBtn* ModeButton(int mode) const { return m_modes[static_cast<size_t>(mode - 1)].get(); }
    CPngBtn* StatusButton() const { return m_status.get(); }
    CPngBtn* ApplyButton() const { return m_apply.get(); }
    CPngBtn* ResetButton() const { return m_reset.get(); }
    CPngBtn* ExitButton() const { return m_exit.get(); }
    CPngBtn* HomeButton() const { return m_home.get(); }
    CPngBtn* AddButton() const { return m_add.get(); }
    CPngBtn* DelButton() const { return m_del.get(); }
    CPngBtn* EditButton() const { return m_edit.get(); }
    CPngBtn* LinkButton() const { return m_link.get(); }
    // Profiles that follow the application in use (made once the start-up search has ended).
    CAppFollow* Follow() const { return m_follow.get(); }
    QAction* PauseAction() const { return m_pauseAction; }
    // Where the application in use comes from; tests replace it (default: chosen for the desktop).
    std::function<std::unique_ptr<platform::ActiveAppSource>()> makeActiveAppSource;
    QListWidget* ProfileList() const { return m_list; }
    QSystemTrayIcon* Tray() const { return m_tray; }
    app::ApplyWorker* Worker(int tab) { return &m_workers[static_cast<size_t>(tab - 1)]; }
    bool Busy() const;
    device::KbMonitor& KeyboardMonitor() { return m_kbMonitor; }
    bool ShownAtStart() const { return m_bShownAtStart; }
    std::shared_ptr<QtMessageTarget> Target() const { return m_target; }
    QImage Render();
    TarselDialogs& Dialogs() { return m_dialogs; }
    // Whether closing the window ends the application (the program's window does; tests' do not).
    void SetQuitOnClose(bool on) { m_bQuitOnClose = on; }
    // Popup lines of the last device report (also when no popup is shown).
    const std::array<QString, 4>& LastPopup() const { return m_lastPopup; }
    // Whether the macro page records (keys go to it, commands are refused).
    std::function<bool()> macroRecording;
    // Set by the mouse container's lift-off page: tenths of a millimetre of level L, or -1.
    std::function<int(int)> lodValueTenths;
    // Set by the settings page: shows a report-rate code.
    std::function<void(int)> showReportRate;
    // Set by the DPI page: current level.
    std::function<void(int)> setDpiLevel;
    // Runs `fn` on the UI thread after `ms` milliseconds (the pauses between the tries of a device
    // arrival, and before a companion keyboard's mode is sent again). Default: a single-shot timer;
    // tests replace it to run the pauses on the virtual clock.
    std::function<void(uint32_t ms, std::function<void()> fn)> startTimer;
    // The pages are built after the window's first frame; this builds them now when they are not
    // yet (a click that needs them, the end of the start-up search, tests that look at them).
    void EnsurePages();
    bool PagesBuilt() const { return m_bPagesBuilt; }
    // Device searches queued or running on the search thread.
    int SearchesPending() const;

  signals:
    void Started(bool ok);

  protected:
    bool event(QEvent* e) override;
    // While the macro page records, every key of the window goes to it.
    bool eventFilter(QObject* watched, QEvent* e) override;
    void paintEvent(QPaintEvent*) override;
    void keyPressEvent(QKeyEvent* e) override;
    void keyReleaseEvent(QKeyEvent* e) override;
    void closeEvent(QCloseEvent* e) override;

  private:
    // The companion keyboard asks for a key set of mode 1 (keyboard monitor thread).
    bool SwitchKeySet(int index) override;
    bool BuildUi();  // the frame: background, left panel, buttons
    void BuildPages();
    void UsePressedBackground();
    void PreloadPagePictures();
    void OnCommand(QObject* sender, uintptr_t id);
    bool RecordingRefused();
    // The device pair of a tab (kTabMouse ..), possibly empty.
    device::DevicePair* TabPair(int tab);
    // Apply and reset write to the tab's device: without it (and without GoWithNoDev) the user is
    // told that the settings stay in the profile until the device is back. True when it is absent.
    bool RefuseWithoutDevice(int tab);
    // The failure of an apply worker, shown on the UI thread with its cause (an ApplyFailure).
    void ShowApplyFailure(int cause);
    void SetBusy(bool on);
    void StoreKbKey(int k, const keys::KeyInfo& ki);
    void PlaceNaviButtons();
    void Destroy();
    void PostClose();
    void StartWorkers();
    void PlayProfileSound();
    void StopProfileSound();
    bool RunProgress(int tab, bool request, uint32_t flags);
    void ShowText(const QString& text, const char* caption = "");
    QString ChooseFile(const FileRequest& request);
    void ShowPopup(const QString& l1, const QString& l2, const QString& l3, const QString& l4, bool show);
    // Device arrival: one run per device kind (0 mouse, 1 keyboard, 2 pad) at a time; the tries
    // wait on timers and search on the search thread. Kinds: 0 mouse, 1 keyboard, 2 pad.
    struct ArrivalRun {
        bool active = false;          // an arrival is being handled
        bool inFlight = false;        // its search runs now
        bool removeWhenBack = false;  // removed meanwhile: drop the handles once the search is back
        int tries = 0;
        uint64_t gen = 0;  // bumped when a run starts or is cancelled; stale timers and results see it
    };
    void FinishStart(int found);
    void EndStart(bool ok);
    void StartArrival(int kind);
    void NextArrivalTry(int kind);
    void OnArrivalTry(int kind, uint64_t gen, int result);
    void DropDevice(int kind);
    // Opens the companion keyboard's switch channel and sends it mode 1, on the search thread, then
    // runs `then` on the UI thread; a refused mode is sent once more after a pause on a timer.
    void OpenKeySwitchChannel(std::function<void()> then);
    // Runs `fn` on the UI thread after `ms` milliseconds (startTimer when set).
    void After(uint32_t ms, std::function<void()> fn);
    void AfterRemoval();
    bool AnyConnected();
    void AddTreeItem(profiles::ProfileRecord* r);
    void SyncTreeSelection();
    void SetupTray();
    void StartFollow();
    // True while an automatic switch must wait: an apply, a recording, a modal dialog.
    bool FollowBusy() const;
    // An automatic switch: `record` becomes current and goes to the devices; the user is told.
    void FollowSwitched(profiles::ProfileRecord* record, const QString& note);
    void OnHotplugReadable();
    int ModeCount() const;
    bool HidesInTray() const { return m_bTrayMode; }
    QString ModeLine(int b0, bool variant4) const;

    device::DevicePairs m_pairs;
    std::shared_ptr<QtMessageTarget> m_target;
    std::unique_ptr<device::HotplugMonitor> m_hotplug;
    std::unique_ptr<CDeviceSearch> m_search;
    std::array<ArrivalRun, 3> m_arrivals;
    bool m_bStarting = false;  // the start-up search has not ended yet
    bool m_bStartOk = false;
    QSocketNotifier* m_hotplugNotifier = nullptr;
    std::array<app::ApplyWorker, 3> m_workers;  // mouse, keyboard, pad
    device::KbMonitor m_kbMonitor;              // companion keyboard's key-set switches
    std::unique_ptr<profiles::CProfileStore> m_store;
    bool m_bProfilesLoaded = false;
    TarselDialogs m_dialogs;

    QImage m_bgNormal, m_bgDown;
    QImage m_icon;
    std::unique_ptr<CPngBtn> m_min, m_exit, m_reset, m_apply, m_home, m_facebook, m_twitter, m_status;
    std::array<std::unique_ptr<CPngBtn>, 6> m_navi;  // indexed by page - 1
    std::array<std::unique_ptr<CPngBtn>, 3> m_tabs;  // indexed by tab - 1
    std::array<std::unique_ptr<CPngBtn>, 3> m_modes;
    std::unique_ptr<CPngBtn> m_add, m_del, m_edit, m_link;
    QListWidget* m_list = nullptr;
    CPageContainer* m_msDlg = nullptr;
    CMsSettingDlg* m_msSettings = nullptr;  // the same page as m_msDlg
    CPageContainer* m_kbDlg = nullptr;
    CPageContainer* m_padDlg = nullptr;
    CPageContainer* m_macroDlg = nullptr;
    CPageContainer* m_bulletDlg = nullptr;
    CMacroDlg* m_macroPage = nullptr;
    CBulletDlg* m_bulletPage = nullptr;
    std::unique_ptr<CNotifyDlg> m_popup;
    QSystemTrayIcon* m_tray = nullptr;
    QMenu* m_trayMenu = nullptr;
    QAction* m_pauseAction = nullptr;
    std::unique_ptr<CAppFollow> m_follow;

    int m_nCurTab = kTabMouse;
    int m_nCurPage = kPageDpi;
    int m_nLastMousePage = kPageDpi;
    int m_nFound = 0;
    bool m_bDevConnected = false;
    bool m_bStatusShown = false;  // the status was set once (its log line says what it shows)
    bool m_bShownAtStart = true;
    bool m_bUiBuilt = false;
    bool m_bPagesBuilt = false;
    bool m_bPagesQueued = false;  // queued after the first frame
    bool m_bDestroyed = false;
    bool m_bClosing = false;
    CSoundPlayer m_sound;  // the looping profile sound
    bool m_bQuitOnClose = true;
    // Set when the exit sends the attached keyboard its mode 0; true once that has been done.
    std::shared_ptr<std::atomic<bool>> m_exitMode;
    bool m_bTrayMode = false;  // TrayIcon 1 or 3 and a notification area to put the icon in
    std::array<QString, 4> m_lastPopup;
    std::vector<QRect> m_naviCaptionRects;
};

// Installs the message and question hooks that show the skinned boxes over the active window.
void InstallGuiHooks();

}  // namespace tarsel::gui
