// The main window on the emulated demo mouse: start-up outcomes, device reports and popups,
// arrival and removal, profiles, apply and reset runs, navigation, keys, and screenshots of every
// tab and navigation state (build/screens/app_*.png).
#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QKeyEvent>
#include <QListWidget>
#include <QTemporaryDir>
#include <QTest>
#include <thread>

#include "core/app/Startup.h"
#include "core/config/GlobalVars.h"
#include "core/config/SensorTable.h"
#include "core/device/transport/HidTransport.h"
#include "core/keys/MacroList.h"
#include "core/keys/MacroRecord.h"
#include "core/platform/Clock.h"
#include "core/platform/Hooks.h"
#include "core/platform/Log.h"
#include "core/platform/Texts.h"
#include "core/profiles/ProfileExport.h"
#include "core/profiles/ProfileStore.h"
#include "gui/app/TarselDlg.h"
#include "gui/ui/MsgDlg.h"
#include "gui/ui/PngBtn.h"
#include "gui/ui/SkinPaths.h"
#include "gui/ui/UiMessage.h"
#include "gui/ui/UiTestUtil.h"
#include "sim/SimHub.h"
#include "sim/SimSetup.h"
#include "sim/VeskEmulator.h"
#include "support/WindowFixture.h"

namespace tarsel::gui {
namespace {

const std::string kMouseName = "USB#VID_258a&PID_1007&MI_01#sim-vesk";

uintptr_t Pack(int b0, int b1, int b2, int b3) {
    return static_cast<uintptr_t>(b0 | (b1 << 8) | (b2 << 16) | (b3 << 24));
}

class MainWindowTest : public test::WindowFixture {
  protected:
    void SetUp() override {
        WindowFixture::SetUp();
        Start();
        ASSERT_TRUE(start.ok);
        SetProgramFolder(start.programFolder);
        SetSkinFolder("");
        app::SetupLog(0, tmp.path().toStdString() + "/");
        app::SetLogObserver([this](const std::string& l) { log.push_back(l); });
    }
    // Start-up on the demo product with the user data and the desktop in the temporary folder.
    void Start() { start = StartProgram(TARSEL_SOURCE_DIR "/data/", tmp.path().toStdString()); }
    void TearDown() override {
        WindowFixture::TearDown();
        app::SetLogObserver(nullptr);
    }
    // Builds and initialises the window on an emulated mouse (plugged or not).
    bool Make(bool plugged = true) {
        Build(plugged);
        return dlg->Init();
    }
    // Builds the window and its emulated mouse without starting it.
    void Build(bool plugged = true) {
        MakeWindow(MouseHub("", plugged));  // the previous window and transport go first
        dlg->Dialogs().confirm = [this](QWidget*, const QString& t) {
            asked.push_back(t.toStdString());
            return yes;
        };
        dlg->Dialogs().askText = [this](QWidget*, const QString& t, QString* out) {
            asked.push_back(t.toStdString());
            *out = nextName;
            return !nextName.isEmpty();
        };
        dlg->Dialogs().openUrl = [this](const QString& u) { opened.push_back(u.toStdString()); };
        dlg->Dialogs().trayAvailable = [this] { return trayAvailable; };
        dlg->Dialogs().chooseFile = [this](QWidget*, const FileRequest& r) {
            requests.push_back(r);
            return nextFile;
        };
        // The pauses of device arrivals run on the virtual clock, when the test says so.
        timers.clear();
        dlg->startTimer = [this](uint32_t ms, std::function<void()> fn) {
            timers.push_back({ms, std::move(fn)});
        };
    }
    // Lets the queued events and hotplug notices reach the window, and the device searches end.
    void Settle() {
        for (int i = 0; i < 20; ++i) QCoreApplication::processEvents();
        while (dlg && dlg->SearchesPending() > 0)
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    }
    // Lets the next arrival pause pass on the virtual clock; false when none is waiting.
    bool NextPause(uint32_t* ms = nullptr) {
        if (timers.empty()) return false;
        Pause t = std::move(timers.front());
        timers.erase(timers.begin());
        if (ms) *ms = t.ms;
        clock.clock.Advance(t.ms);
        t.fn();
        Settle();
        return true;
    }
    // A left click on the window at `at` (window coordinates), as the user gives it. The empty page
    // container still lies over the left panel on this branch: it steps aside for the click.
    void ClickAt(QPoint at) {
        ASSERT_TRUE(QTest::qWaitForWindowExposed(dlg->windowHandle()));
        if (CPageContainer* c = dlg->MouseContainer();
            c && c->geometry().contains(at) && !c->mask().contains(at))
            c->hide();
        QTest::mouseClick(dlg->windowHandle(), Qt::LeftButton, Qt::NoModifier, at);
        for (int i = 0; i < 5; ++i) QCoreApplication::processEvents();
    }
    int Count(const std::string& prefix) const {
        int n = 0;
        for (const auto& l : log) n += l.rfind(prefix, 0) == 0;
        return n;
    }
    bool Logged(const std::string& prefix) const {
        for (const auto& l : log)
            if (l.rfind(prefix, 0) == 0) return true;
        return false;
    }
    int Popups() const {
        int n = 0;
        for (const auto& l : log) n += l.rfind("Popup:", 0) == 0;
        return n;
    }
    std::vector<std::string> Shown() const {
        std::vector<std::string> out;
        for (const auto& m : messages.shown) out.push_back(m.first);
        return out;
    }
    void Screen(const char* name) { SaveScreen(QString("app_") + name); }
    profiles::ProfileRecord* Profile() { return dlg->CurrentProfile(); }
    // Distinct DPI values so that the popup shows which level was taken.
    void NumberLevels() {
        for (auto& mode : Profile()->ms.modes)
            for (int i = 0; i < device::kVeskDpiLevels; ++i) {
                mode.dpi[i].x = 400 * (i + 1);
                mode.dpi[i].y = 100 * (i + 1);
                mode.dpi[i].disabled = 0;
            }
    }

    app::StartupResult start;
    std::vector<std::string> log;
    struct Pause {
        uint32_t ms;
        std::function<void()> fn;
    };
    std::vector<Pause> timers;  // arrival pauses asked for and not yet run
    bool yes = true;
    bool trayAvailable = true;
    QString nextName;
    QString nextFile;  // what the file dialog returns; empty: cancelled
    std::vector<FileRequest> requests;
    std::vector<std::string> asked;
    std::vector<std::string> opened;
};

TEST_F(MainWindowTest, StartsOnTheMouseWithProfilesStatusAndThePages) {
    app::gVar.opt.rcDevStatusBtn = {560, 769, 760, 796};
    ASSERT_TRUE(Make());
    EXPECT_EQ(dlg->FoundMask(), 1);
    EXPECT_TRUE(dlg->DeviceConnected());
    ASSERT_NE(dlg->StatusButton(), nullptr);
    EXPECT_EQ(dlg->StatusButton()->Text().toStdString(), app::Text("tc_msg14"));
    EXPECT_FALSE(dlg->StatusButton()->Checked());
    EXPECT_TRUE(dlg->isVisible());
    EXPECT_EQ(dlg->windowTitle().toStdString(), app::gVar.pszTitle);
    ASSERT_NE(dlg->Store(), nullptr);
    EXPECT_EQ(dlg->Store()->List().Count(), 3u);
    EXPECT_EQ(dlg->ProfileList()->count(), 3);
    EXPECT_EQ(dlg->ProfileList()->item(0)->text().toStdString(), app::Text("tc_proname") + "1");
    EXPECT_NE(dlg->Popup(), nullptr);
    EXPECT_TRUE(dlg->Worker(CTarselDlg::kTabMouse)->Running());
    EXPECT_FALSE(dlg->Worker(CTarselDlg::kTabKeyboard)->Running());
    // Mode buttons: as many as the sensor has modes.
    const int modes = config::pSensorCfg.load() ? config::pSensorCfg.load()->nModes : 3;
    for (int m = 1; m <= 3; ++m) EXPECT_EQ(dlg->ModeButton(m)->isVisibleTo(dlg.get()), m <= modes) << m;
    EXPECT_EQ(dlg->CurrentPage(), CTarselDlg::kPageDpi);
    EXPECT_TRUE(dlg->MouseContainer()->isVisibleTo(dlg.get()));
    EXPECT_TRUE(Logged("SyncMode: g_nCurMode="));
    Screen("main_mouse_dpi");
}

TEST_F(MainWindowTest, StartUpRefusals) {
    {  // No device and Suwnd 0: the user is told and the window closes.
        ASSERT_FALSE(Make(false));
        EXPECT_EQ(Shown(), std::vector<std::string>{app::Text("tc_msg13")});
        QCoreApplication::sendPostedEvents();
        EXPECT_FALSE(dlg->isVisible());
        dlg.reset();
    }
    messages.shown.clear();
    {  // Suwnd 1: the window opens without the device.
        app::gVar.opt.Suwnd = 1;
        app::gVar.opt.rcDevStatusBtn = {560, 769, 760, 796};
        ASSERT_TRUE(Make(false));
        EXPECT_TRUE(messages.shown.empty());
        EXPECT_FALSE(dlg->DeviceConnected());
        EXPECT_TRUE(dlg->StatusButton()->Checked());
        EXPECT_EQ(dlg->StatusButton()->Text().toStdString(), app::Text("tc_msg13"));
        Screen("main_no_device");
        dlg.reset();
    }
    messages.shown.clear();
    {  // A keyboard family without an object of its own.
        app::gVar.opt.KbFw = 21;
        EXPECT_FALSE(Make());
        EXPECT_EQ(Shown(), std::vector<std::string>{"No Keyboard Assigned"});
        app::gVar.opt.KbFw = 0;
    }
}

TEST_F(MainWindowTest, BrokenSkinFolderLeavesAWindowWithoutControls) {
    QTemporaryDir empty;
    SetSkinFolder(empty.path().toStdString() + "/");
    EXPECT_TRUE(Make());
    ASSERT_EQ(messages.shown.size(), 1u);
    EXPECT_EQ(messages.shown[0], std::make_pair(std::string("Load skins failed."), std::string("Error")));
    EXPECT_EQ(dlg->ApplyButton(), nullptr);
    EXPECT_TRUE(dlg->isVisible());  // the rest of the start-up still runs
    EXPECT_TRUE(dlg->Worker(CTarselDlg::kTabMouse)->Running());
    EXPECT_EQ(dlg->Store()->List().Count(), 3u);
    dlg->RefreshPages();
    dlg->SelectTab(CTarselDlg::kTabMouse);
    (void)dlg->Render();  // paints without pictures
}

TEST_F(MainWindowTest, BehaviourReportsDecodeLevelsModesAndPopups) {
    ASSERT_TRUE(Make());
    NumberLevels();
    Profile()->ms.modes[1].dpi[1].disabled = 1;
    Profile()->ms.modes[1].dpi[2].disabled = 1;
    struct Case {
        uintptr_t w;
        const char* title;
        const char* value;
        int mode;   // profile mode afterwards
        int level;  // g_nCurDpiLevel of that mode
    };
    const Case cases[] = {
        {Pack(1, 0x02, 0, 0), "DPI-2", "800", 0, 1},
        // levels 2 and 3 of mode 2 are off: the third enabled level is level 5
        {Pack(2, 0x03, 0, 0), "DPI-5", "2000", 1, 4},
        {Pack(2, 0x31, 0, 0), "DPI-1", "400", 1, 0},  // only the low four bits count
    };
    for (const Case& c : cases) {
        dlg->OnDeviceBehavior(c.w);
        EXPECT_EQ(dlg->LastPopup()[0].toStdString(), c.title);
        EXPECT_EQ(dlg->LastPopup()[1].toStdString(), c.value);
        EXPECT_EQ(static_cast<int>(Profile()->ms.currentMode), c.mode);
        EXPECT_EQ(app::g_nCurDpiLevel[c.mode], c.level);
    }
    EXPECT_TRUE(Logged("SwitchMode to 1"));
    EXPECT_TRUE(dlg->ModeButton(2)->Checked());
    EXPECT_NE(dlg->Popup()->Line(0), QString());  // Pop=1: the popup shows

    const int before = Popups();
    dlg->OnDeviceBehavior(Pack(1, 0, 0, 0));     // no level: nothing
    dlg->OnDeviceBehavior(Pack(1, 0x0B, 0, 0));  // 11th enabled level does not exist
    EXPECT_EQ(Popups(), before);

    // X and Y with ShowXY for the sensors that have both; the mode line with PopByte1 1.
    app::gVar.ms.ShowXY = 1;
    app::gVar.ms.PopByte1 = 1;
    const int sensor = config::g_nCurSensor.load();
    dlg->OnDeviceBehavior(Pack(1, 0x01, 0, 0));
    if (sensor == 0x3360 || sensor == 0x3389 || sensor == 0x9800) {
        EXPECT_EQ(dlg->LastPopup()[1].toStdString(), "X 400");
        EXPECT_EQ(dlg->LastPopup()[2].toStdString(), "Y 100");
    }
    // Gun variants name the two game modes; the others show "mode N".
    EXPECT_EQ(dlg->LastPopup()[3].toStdString(),
              (app::gVar.opt.MsFw & 0xF0) ? app::Text("tc_chiji17") : app::Text("tc_ms7") + " 1");
    app::gVar.ms.PopByte1 = 0;

    // Without a connected mouse a report is dropped.
    hub->Unplug("vesk", nullptr);
    dlg->OnDeviceChange(device::kDbtDeviceRemoveComplete, kMouseName);
    dlg->OnDeviceBehavior(Pack(1, 0x02, 0, 0));
    EXPECT_TRUE(Logged("589"));
}

TEST_F(MainWindowTest, TypeFourReportsKindModeAndValue) {
    ASSERT_TRUE(Make());
    NumberLevels();
    const int msFw = app::gVar.opt.MsFw;
    app::gVar.opt.MsFw = 4;
    dlg->lodValueTenths = [](int level) { return 5 + level; };
    int rateShown = 0;
    dlg->showReportRate = [&](int code) { rateShown = code; };

    dlg->OnDeviceBehavior(Pack(16, 3, 2, 0));  // mode 3 is not reported here
    EXPECT_TRUE(Logged("nProIndex = 2"));
    EXPECT_EQ(Popups(), 0);

    dlg->OnDeviceBehavior(Pack(16, 2, 3, 0));
    EXPECT_EQ(dlg->LastPopup()[0].toStdString(), "DPI-3");
    EXPECT_EQ(dlg->LastPopup()[1].toStdString(), "1200");
    EXPECT_EQ(Profile()->ms.currentMode, 1u);
    EXPECT_EQ(app::g_nCurDpiLevel[1], 2);

    dlg->OnDeviceBehavior(Pack(32, 1, 5, 0));
    EXPECT_TRUE(Logged("Wrong rate value"));
    EXPECT_EQ(Popups(), 1);
    dlg->OnDeviceBehavior(Pack(32, 1, 4, 0));
    EXPECT_EQ(dlg->LastPopup()[1].toStdString(), "1000 Hz");
    EXPECT_EQ(rateShown, 4);

    dlg->OnDeviceBehavior(Pack(48, 1, 2, 0));
    EXPECT_EQ(dlg->LastPopup()[0].toStdString(), "LOD");
    EXPECT_EQ(dlg->LastPopup()[1].toStdString(), "0.6 mm");
    EXPECT_EQ(app::g_nCurLODLevel[0], 1);

    dlg->OnDeviceBehavior(Pack(16, 1, 0x0F, 0));  // level 15 does not exist
    EXPECT_TRUE(Logged("nCurDpiLevel = 14"));
    app::gVar.opt.MsFw = msFw;
}

TEST_F(MainWindowTest, RemovalAndArrivalFollowTheMouse) {
    app::gVar.opt.rcDevStatusBtn = {560, 769, 760, 796};
    ASSERT_TRUE(Make());
    hub->Unplug("vesk", nullptr);
    Settle();  // the notices of the emulated bus reach the window
    EXPECT_TRUE(Logged("Device MS OUT"));
    EXPECT_FALSE(dlg->DeviceConnected());
    EXPECT_TRUE(dlg->StatusButton()->Checked());
    log.clear();
    EXPECT_TRUE(dlg->isVisible());  // TrayIcon 2: the window stays
    EXPECT_EQ(dlg->Pairs().ms.drv->GetCmdHandle(), device::kNoHandle);
    Screen("main_unplugged");

    // An arrival before the device answers: three tries a second apart (each after its pause on a
    // timer), then nothing.
    dlg->OnDeviceChange(device::kDbtDeviceArrival, kMouseName);
    EXPECT_TRUE(Logged("arrive device:  " + kMouseName));
    EXPECT_TRUE(Logged("Device MS IN"));
    std::vector<uint32_t> pauses;
    for (uint32_t ms = 0; NextPause(&ms);) pauses.push_back(ms);
    EXPECT_EQ(pauses, (std::vector<uint32_t>{1000, 1000, 1000}));
    EXPECT_EQ(Count("m_hCmd=0x"), 3);  // one search per try
    EXPECT_FALSE(dlg->DeviceConnected());

    // Unplugged again while an arrival waits: the pause ends without a search.
    dlg->OnDeviceChange(device::kDbtDeviceArrival, kMouseName);
    dlg->OnDeviceChange(device::kDbtDeviceRemoveComplete, kMouseName);
    EXPECT_TRUE(NextPause());
    EXPECT_EQ(Count("m_hCmd=0x"), 3);
    EXPECT_TRUE(timers.empty());

    hub->Plug("vesk", nullptr);
    Settle();
    EXPECT_FALSE(dlg->DeviceConnected());  // not before the pause and the search
    ASSERT_TRUE(NextPause());
    EXPECT_TRUE(dlg->DeviceConnected());
    EXPECT_FALSE(dlg->StatusButton()->Checked());
    EXPECT_TRUE(timers.empty());

    // Names of other devices change nothing.
    log.clear();
    dlg->OnDeviceChange(device::kDbtDeviceRemoveComplete, "USB#VID_1234&PID_5678&MI_00#x");
    EXPECT_FALSE(Logged("Device MS OUT"));
    EXPECT_TRUE(dlg->DeviceConnected());
}

// Plugging the mouse as the system reports it (one arrival per interface, three for the mouse):
// one arrival is handled, its pause runs on a timer while the window takes a click on a mode
// button at its place on screen, and the mouse is then opened and read once.
TEST_F(MainWindowTest, PlugAnswersClicksDuringTheArrivalPauseAndOpensTheMouseOnce) {
    ASSERT_TRUE(Make());
    hub->Unplug("vesk", nullptr);
    Settle();
    ASSERT_TRUE(Logged("Device MS OUT"));
    ASSERT_FALSE(dlg->DeviceConnected());
    log.clear();

    hub->Plug("vesk", nullptr);
    for (int i = 0; i < 100 && Count("arrive device:") < 3; ++i) QCoreApplication::processEvents();
    EXPECT_EQ(Count("arrive device:"), 3);
    EXPECT_EQ(Count("Device MS IN: already being handled"), 2);
    ASSERT_EQ(timers.size(), 1u);
    EXPECT_EQ(timers[0].ms, 1000u);
    EXPECT_EQ(Count("m_hCmd=0x"), 0);  // nothing opened before the pause

    // During the pause: the second mode button, clicked where the user sees it.
    ClickAt(dlg->ModeButton(2)->geometry().center());
    EXPECT_TRUE(Logged("SwitchMode to 1"));
    EXPECT_EQ(Profile()->ms.currentMode, 1u);
    EXPECT_TRUE(dlg->ModeButton(2)->Checked());
    Screen("arrival_pause");

    ASSERT_TRUE(NextPause());
    EXPECT_TRUE(dlg->DeviceConnected());
    EXPECT_EQ(Count("m_hCmd=0x"), 1);  // opened once
    EXPECT_EQ(Count("FindDev: GetMode="), 1);
    EXPECT_TRUE(timers.empty());
    // Arrivals after the handling ended start a new one.
    dlg->OnDeviceChange(device::kDbtDeviceArrival, kMouseName);
    EXPECT_EQ(timers.size(), 1u);
}

// Start-up shows the window before the devices answer: the pages are busy and commands wait until
// the search, run on the search thread, has ended. Messages the search raises are shown on the UI
// thread afterwards.
TEST_F(MainWindowTest, WindowShowsFirstAndTheDeviceSearchRunsOnItsOwnThread) {
    app::gVar.opt.rcDevStatusBtn = {560, 769, 760, 796};
    const std::thread::id ui = std::this_thread::get_id();
    std::vector<std::thread::id> searchedOn;
    app::SetLogObserver([&](const std::string& l) {
        log.push_back(l);
        if (l.rfind("FindDev: GetMode=", 0) == 0) searchedOn.push_back(std::this_thread::get_id());
    });
    Build();
    bool started = false, startedOk = false;
    QObject::connect(dlg.get(), &CTarselDlg::Started, [&](bool ok) { started = true, startedOk = ok; });
    // The emulated bus stays locked meanwhile: the search waits for the mouse's answers.
    hub->WithDevice("vesk", [&](sim::SimDevice*) {
        ASSERT_TRUE(dlg->Start());
        EXPECT_TRUE(dlg->isVisible());
        EXPECT_TRUE(dlg->Starting());
        EXPECT_TRUE(dlg->Busy());
        EXPECT_EQ(dlg->CurrentProfile(), nullptr);
        ClickAt(dlg->AddButton()->geometry().center());
        EXPECT_TRUE(Logged("Command ignored: the devices are still being searched"));
        EXPECT_TRUE(dlg->Starting());
        Screen("starting");
    });

    Settle();
    EXPECT_TRUE(started);
    EXPECT_TRUE(startedOk);
    EXPECT_FALSE(dlg->Starting());
    EXPECT_FALSE(dlg->Busy());
    EXPECT_TRUE(dlg->DeviceConnected());
    EXPECT_NE(dlg->CurrentProfile(), nullptr);
    EXPECT_EQ(dlg->ProfileList()->count(), 3);
    ASSERT_EQ(searchedOn.size(), 1u);
    EXPECT_NE(searchedOn[0], ui);
    dlg.reset();

    // A mouse whose identity is refused: its warning, then the closing message, both on the UI thread.
    std::vector<std::thread::id> shownOn;
    platform::SetMessageHook([&](const std::string& t, const std::string&) {
        messages.shown.emplace_back(t, "");
        shownOn.push_back(std::this_thread::get_id());
    });
    Build();
    app::gVar.ms.PSD[0] = 0x11;  // the emulated mouse answers another code
    EXPECT_FALSE(dlg->Init());
    app::gVar.ms.PSD[0] = 0;
    EXPECT_EQ(Shown(), (std::vector<std::string>{"Psd Unmatch", app::Text("tc_msg13")}));
    for (const auto& id : shownOn) EXPECT_EQ(id, ui);
}

TEST_F(MainWindowTest, LastDeviceGoneHidesInTrayModeOrEndsWithExitOnPlugOut) {
    app::gVar.opt.TrayIcon = 1;
    ASSERT_TRUE(Make());
    EXPECT_FALSE(dlg->isVisible());  // tray mode 1 starts hidden
    dlg->ShowWindowFromTray();
    EXPECT_TRUE(dlg->isVisible());
    hub->Unplug("vesk", nullptr);
    dlg->OnDeviceChange(device::kDbtDeviceRemoveComplete, kMouseName);
    EXPECT_FALSE(dlg->isVisible());
    EXPECT_TRUE(messages.shown.empty());
    dlg.reset();

    // Without a notification area tray mode 1 keeps the window reachable.
    trayAvailable = false;
    ASSERT_TRUE(Make());
    EXPECT_TRUE(dlg->isVisible());
    EXPECT_TRUE(Logged("TrayIcon: no notification area"));
    hub->Unplug("vesk", nullptr);
    dlg->OnDeviceChange(device::kDbtDeviceRemoveComplete, kMouseName);
    EXPECT_TRUE(dlg->isVisible());
    dlg.reset();

    app::gVar.opt.TrayIcon = 2;
    app::gVar.opt.ExitOnPlugOut = 1;
    ASSERT_TRUE(Make());
    hub->Unplug("vesk", nullptr);
    dlg->OnDeviceChange(device::kDbtDeviceRemoveComplete, kMouseName);
    EXPECT_EQ(Shown(), std::vector<std::string>{app::Text("tc_msg13")});
    QCoreApplication::sendPostedEvents();
    EXPECT_FALSE(dlg->isVisible());
    EXPECT_TRUE(Logged("DestroyWindow END"));
}

TEST_F(MainWindowTest, ProfilesAddDeleteRenameAndTheirRefusals) {
    ASSERT_TRUE(Make());
    nextName = "profile 2";  // another's name in other letters
    dlg->AddProfile();
    EXPECT_EQ(Shown().back(), app::Text("tc_msg20"));
    EXPECT_EQ(dlg->Store()->List().Count(), 3u);

    for (int i = 4; i <= 12; ++i) {
        nextName = QString("Game %1").arg(i);
        dlg->AddProfile();
    }
    EXPECT_EQ(dlg->Store()->List().Count(), 12u);
    EXPECT_EQ(dlg->ProfileList()->count(), 12);
    EXPECT_EQ(Profile()->Name(), "Game 12");
    EXPECT_EQ(dlg->ProfileList()->currentItem()->text(), "Game 12");
    asked.clear();
    nextName = "Game 13";
    dlg->AddProfile();
    EXPECT_EQ(Shown().back(), "The number of profile has reached it's maximum");
    EXPECT_TRUE(asked.empty());
    EXPECT_EQ(dlg->Store()->List().Count(), 12u);

    // Saved: a new store over the same folder reads the twelve back.
    profiles::CProfileStore again(app::gPaths.userDataFolder);
    EXPECT_EQ(again.Load(), 12);

    // Rename: another profile's name is refused; a long one is cut to 19 characters.
    nextName = "GAME 4";
    dlg->OnProfileMenu(7);
    EXPECT_EQ(Shown().back(), app::Text("tc_msg20"));
    nextName = "A very long profile name";
    SendUiMessage(dlg.get(), kMsgMenuChoice, 7, 2);
    EXPECT_EQ(Profile()->Name(), "A very long profile");
    EXPECT_EQ(dlg->ProfileList()->currentItem()->text(), "A very long profile");
    messages.shown.clear();
    SendUiMessage(dlg.get(), kMsgMenuChoice, 3, 5);  // other lParam values are not the profile menu's
    EXPECT_TRUE(messages.shown.empty());
    dlg->OnProfileMenu(3);  // export with the file dialog cancelled: nothing written, nothing said
    EXPECT_TRUE(messages.shown.empty());
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].proposed, "A very long profile.bkm");

    // Delete: asks, removes the current one, the first becomes current.
    yes = false;
    dlg->DeleteProfile();
    EXPECT_EQ(dlg->Store()->List().Count(), 12u);
    yes = true;
    dlg->DeleteProfile();
    EXPECT_EQ(dlg->Store()->List().Count(), 11u);
    EXPECT_EQ(dlg->ProfileList()->count(), 11);
    EXPECT_EQ(Profile(), dlg->Store()->First());
    while (dlg->Store()->List().Count() > 1) dlg->DeleteProfile();
    dlg->DeleteProfile();
    EXPECT_EQ(Shown().back(), app::Text("tc_msg6"));
    EXPECT_EQ(dlg->Store()->List().Count(), 1u);

    // A click on a list item selects its profile; an item of no profile is reported.
    SendUiMessage(dlg.get(), kMsgListItem, kListCtrlId, 0);
    EXPECT_EQ(Shown().back(), "OnListItemClick: pItem=0");
}

QByteArray FileBytes(const std::string& path) {
    QFile f(QString::fromStdString(path));
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

void WriteBytes(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(bytes);
}

TEST_F(MainWindowTest, ProfileExportAndImportThroughTheMenu) {
    ASSERT_TRUE(Make());
    keys::MacroList.Clear();
    keys::BulletList.Clear();
    const uint32_t macroId = keys::MacroList.Add(keys::NewMacro("Reload"))->dwID;
    keys::KeyInfo& key = Profile()->ms.modes[0].keySets[0][1];
    key = {};
    key.FunID = 0x05000000;  // group 5: a macro
    key.MacroID = macroId;
    const std::string exported = Profile()->Name();

    nextFile = tmp.path() + "/Shared.bkm";
    SendUiMessage(dlg.get(), kMsgMenuChoice, 3, 2);
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_TRUE(requests[0].save);
    EXPECT_EQ(requests[0].filter, "bkm(*.bkm)");
    EXPECT_EQ(requests[0].suffix, "bkm");
    EXPECT_EQ(requests[0].proposed.toStdString(), exported + ".bkm");
    EXPECT_EQ(FileBytes(nextFile.toStdString()).size(), static_cast<qsizetype>(profiles::kBkmSize));
    EXPECT_TRUE(messages.shown.empty());

    // Import: a new profile named after the file, current, selected in the list, saved, with its
    // macro in a folder of its own.
    SendUiMessage(dlg.get(), kMsgMenuChoice, 4, 2);
    ASSERT_EQ(requests.size(), 2u);
    EXPECT_FALSE(requests[1].save);
    EXPECT_EQ(requests[1].filter, "bkm(*.bkm)");
    EXPECT_TRUE(messages.shown.empty()) << Shown().front();
    EXPECT_EQ(dlg->Store()->List().Count(), 4u);
    EXPECT_EQ(dlg->ProfileList()->count(), 4);
    EXPECT_EQ(Profile()->Name(), "Shared");
    ASSERT_NE(dlg->ProfileList()->currentItem(), nullptr);
    EXPECT_EQ(dlg->ProfileList()->currentItem()->text(), "Shared");
    EXPECT_NE(Profile()->ms.modes[0].keySets[0][1].MacroID, 0u);
    EXPECT_TRUE(QFile::exists(QString::fromStdString(app::gPaths.userDataFolder + "Mac/Shared/Reload.mcf")));
    {
        profiles::CProfileStore again(app::gPaths.userDataFolder);
        EXPECT_EQ(again.Load(), 4);
    }

    // Refused imports: a message, the store on disk and in the window unchanged.
    WriteBytes(tmp.path() + "/Short.bkm", QByteArray(100, 1));
    WriteBytes(tmp.path() + "/Zero.bkm", QByteArray(static_cast<qsizetype>(profiles::kBkmSize), 0));
    const struct {
        const char* file;
        std::string message;
    } refused[] = {
        {"/Shared.bkm", app::Text("tc_msg20")},  // a profile of that name exists
        {"/SHARED.bkm", app::Text("tc_msg20")},  // in other letters, before the file is opened
        {"/Short.bkm", "Check profile failed."}, {"/Zero.bkm", "This is not a valid profile"},
        {"/Missing.bkm", "Open profile failed"},
    };
    const QByteArray storeBefore = FileBytes(dlg->Store()->ProFilePath());
    ASSERT_FALSE(storeBefore.isEmpty());
    profiles::ProfileRecord* const current = Profile();
    for (const auto& c : refused) {
        messages.shown.clear();
        nextFile = tmp.path() + c.file;
        dlg->OnProfileMenu(4);
        ASSERT_EQ(messages.shown.size(), 1u) << c.file;
        EXPECT_EQ(Shown().back(), c.message) << c.file;
        EXPECT_EQ(dlg->Store()->List().Count(), 4u) << c.file;
        EXPECT_EQ(dlg->ProfileList()->count(), 4) << c.file;
        EXPECT_EQ(Profile(), current) << c.file;
        EXPECT_EQ(FileBytes(dlg->Store()->ProFilePath()), storeBefore) << c.file;
    }

    // An export that cannot be written says so.
    messages.shown.clear();
    nextFile = tmp.path();  // a folder
    dlg->OnProfileMenu(3);
    EXPECT_EQ(Shown(), std::vector<std::string>{"Create profile failed."});

    // Cancelled: nothing happens.
    messages.shown.clear();
    nextFile.clear();
    dlg->OnProfileMenu(4);
    EXPECT_TRUE(messages.shown.empty());
    EXPECT_EQ(dlg->Store()->List().Count(), 4u);

    // A macro file of the same name is there: the question goes through the hook; answered no, the
    // file stays and the key that used the macro gets the default key.
    const QString kept = QString::fromStdString(app::gPaths.userDataFolder + "Mac/Other/Reload.mcf");
    ASSERT_TRUE(QDir().mkpath(QFileInfo(kept).path()));
    WriteBytes(kept, "kept");
    ASSERT_TRUE(QFile::copy(tmp.path() + "/Shared.bkm", tmp.path() + "/Other.bkm"));
    std::vector<std::string> questions;
    platform::SetQuestionHook([&questions](const std::string& text, const std::string&) {
        questions.push_back(text);
        return false;
    });
    nextFile = tmp.path() + "/Other.bkm";
    dlg->OnProfileMenu(4);
    platform::SetQuestionHook(nullptr);
    EXPECT_EQ(questions.size(), 1u);
    EXPECT_TRUE(messages.shown.empty());
    EXPECT_EQ(Profile()->Name(), "Other");
    EXPECT_EQ(dlg->ProfileList()->count(), 5);
    EXPECT_EQ(FileBytes(kept.toStdString()), "kept");
    EXPECT_EQ(Profile()->ms.modes[0].keySets[0][1].FunID, app::gVar.keys.msKeys[0][1].FunID);
    keys::MacroList.Clear();
}

TEST_F(MainWindowTest, KeyConfigurationExportAndImportThroughTheMenu) {
    ASSERT_TRUE(Make());
    constexpr uint32_t kMarked = 0x01000015;
    const uint32_t activeSet = Profile()->ms.modes[0].activeKeySet;
    Profile()->ms.modes[0].keySets[activeSet][2].FunID = kMarked;

    nextFile = tmp.path() + "/mine.kyg";
    SendUiMessage(dlg.get(), kMsgMenuChoice, 5, 2);
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_TRUE(requests[0].save);
    EXPECT_EQ(requests[0].filter, "kyg(*.kyg)");
    EXPECT_EQ(requests[0].proposed, "keycfg.kyg");
    EXPECT_TRUE(messages.shown.empty());
    EXPECT_EQ(FileBytes(nextFile.toStdString()).size(), 27748);

    // Reset the key, then import: the file's tables become the defaults and the profile takes them.
    Profile()->ms.modes[0].keySets[activeSet][2].FunID = 0;
    const int refreshes = dlg->MouseContainer()->Refreshes();
    SendUiMessage(dlg.get(), kMsgMenuChoice, 6, 2);
    ASSERT_EQ(requests.size(), 2u);
    EXPECT_FALSE(requests[1].save);
    EXPECT_EQ(requests[1].filter, "kyg(*.kyg)");
    EXPECT_TRUE(messages.shown.empty()) << Shown().front();
    EXPECT_EQ(Profile()->ms.modes[0].keySets[0][2].FunID, kMarked);
    EXPECT_EQ(app::gVar.keys.msKeys[0][2].FunID, kMarked);
    EXPECT_GT(dlg->MouseContainer()->Refreshes(), refreshes);
    EXPECT_EQ(FileBytes(app::gPaths.userDataFolder + "keycfg.kyg"), FileBytes(nextFile.toStdString()));
    {
        profiles::CProfileStore again(app::gPaths.userDataFolder);
        ASSERT_GT(again.Load(), 0);
        const profiles::ProfileRecord* saved = again.List().FindById(Profile()->dwID);
        ASSERT_NE(saved, nullptr);
        EXPECT_EQ(saved->ms.modes[0].keySets[0][2].FunID, kMarked);
    }

    // A file of the wrong size: the message, the profile and the store left as they were.
    Profile()->ms.modes[0].keySets[0][2].FunID = 0x01000016;
    const QByteArray storeBefore = FileBytes(dlg->Store()->ProFilePath());
    nextFile = tmp.path() + "/short.kyg";
    WriteBytes(nextFile, QByteArray(10, 7));
    dlg->OnProfileMenu(6);
    EXPECT_EQ(Shown(), std::vector<std::string>{"Read keycfg failed."});
    EXPECT_EQ(Profile()->ms.modes[0].keySets[0][2].FunID, 0x01000016u);
    EXPECT_EQ(FileBytes(dlg->Store()->ProFilePath()), storeBefore);
}

TEST_F(MainWindowTest, UnwritableStoreKeepsTheProfilesAndSaysSo) {
    ASSERT_TRUE(Make());
    ASSERT_TRUE(QDir().mkpath(QString::fromStdString(dlg->Store()->ProFilePath())) ||
                QFile::remove(QString::fromStdString(dlg->Store()->ProFilePath())));
    QFile::remove(QString::fromStdString(dlg->Store()->ProFilePath()));
    ASSERT_TRUE(QDir().mkpath(QString::fromStdString(dlg->Store()->ProFilePath())));  // a folder in its place
    nextName = "Kept";
    dlg->AddProfile();
    ASSERT_FALSE(messages.shown.empty());
    EXPECT_NE(Shown().back().find("Saving the profiles failed"), std::string::npos);
    EXPECT_EQ(dlg->Store()->List().Count(), 4u);
    EXPECT_EQ(Profile()->Name(), "Kept");
}

// A store whose records do not check out: the window tells the user as it loads the profiles, lists
// what was sound, and the file as it was is kept beside the store.
TEST_F(MainWindowTest, DamagedProfileRecordsAreToldAtLoadAndTheFileIsKept) {
    std::vector<profiles::ProfileRecord> records(profiles::kProfileSlots);
    for (uint32_t i = 0; i < 3; ++i) {
        records[i].dwMagic = profiles::kProfileMagic;
        records[i].dwID = 0x100 + i;
        records[i].SetName(i == 0 ? "Work" : i == 1 ? "Games" : "Night");
    }
    records[1].dwMagic = 0x41414141;  // bytes 4-7 overwritten
    const std::string pro = app::gPaths.userDataFolder + "pro.dct";
    QFile f(QString::fromStdString(pro));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    const QByteArray bytes(reinterpret_cast<const char*>(records.data()),
                           static_cast<qsizetype>(records.size() * sizeof records[0]));
    f.write(bytes);
    f.close();
    QFile cur(QString::fromStdString(app::gPaths.userDataFolder + "curid.dct"));
    ASSERT_TRUE(cur.open(QIODevice::WriteOnly));
    cur.write(QByteArray("\x00\x01\x00\x00", 4));
    cur.close();

    ASSERT_TRUE(Make());
    ASSERT_EQ(messages.shown.size(), 1u);
    EXPECT_EQ(messages.shown[0].second, "Error");
    EXPECT_NE(
        Shown()[0].find("holds 1 damaged profile record(s); they were left out and 2 profile(s) were read"),
        std::string::npos)
        << Shown()[0];
    ASSERT_EQ(dlg->ProfileList()->count(), 2);
    EXPECT_EQ(dlg->ProfileList()->item(0)->text().toStdString(), "Work");
    EXPECT_EQ(dlg->ProfileList()->item(1)->text().toStdString(), "Night");
    const QStringList kept = QDir(QString::fromStdString(app::gPaths.userDataFolder))
                                 .entryList({"pro.dct.damaged-*"}, QDir::Files);
    ASSERT_EQ(kept.size(), 1);
    QFile copy(QString::fromStdString(app::gPaths.userDataFolder) + kept[0]);
    ASSERT_TRUE(copy.open(QIODevice::ReadOnly));
    EXPECT_EQ(copy.readAll(), bytes);
}

TEST_F(MainWindowTest, ApplyAndResetRunThroughTheWorkerAndSave) {
    ASSERT_TRUE(Make());
    const std::string pro = dlg->Store()->ProFilePath();
    QFile::remove(QString::fromStdString(pro));
    dlg->ApplyRun();  // runs the progress window until the worker closes it
    dlg->Worker(CTarselDlg::kTabMouse)->WaitCompleted(1);
    EXPECT_TRUE(Logged("Start Apply: hDevice=0x1, nFlag=0x806f"));
    EXPECT_TRUE(Logged("Apply Over"));
    EXPECT_TRUE(QFile::exists(QString::fromStdString(pro)));
    EXPECT_FALSE(dlg->Busy());

    // Reset: asks, puts the profile back, writes every mode on the next apply.
    Profile()->ms.currentMode = 1;
    dlg->ResetRun();
    EXPECT_EQ(asked.back(), app::Text("tc_msg7"));
    dlg->Worker(CTarselDlg::kTabMouse)->WaitCompleted(2);
    // The reset's own apply wrote every mode and used the request up.
    EXPECT_EQ(dlg->Pairs().ms.dev->m_bWriteAllModes, 0);
    EXPECT_NE(Profile()->SoundPath().find("DrvSound.wav"), std::string::npos);

    // A failed apply (the worker's notice) is shown once; the profiles stay.
    SendUiMessage(dlg.get(), kMsgApplyFailed, 0, 0);  // no cause known
    ASSERT_EQ(messages.shown.size(), 1u);
    EXPECT_EQ(messages.shown[0],
              std::make_pair(std::string("   Update settings failed!      "), std::string("Error")));
    EXPECT_EQ(dlg->Store()->List().Count(), 3u);
    messages.shown.clear();

    // Device gone: nothing is sent, and the user is told that the profile keeps the settings.
    hub->Unplug("vesk", nullptr);
    dlg->OnDeviceChange(device::kDbtDeviceRemoveComplete, kMouseName);
    log.clear();
    dlg->ApplyRun();
    EXPECT_FALSE(Logged("Start Apply"));
    EXPECT_EQ(dlg->Worker(CTarselDlg::kTabMouse)->Completed(), 2);
    ASSERT_EQ(messages.shown.size(), 1u);
    EXPECT_EQ(messages.shown[0], std::make_pair(app::Text("tc_nodev_apply"), std::string("Error")));
}

TEST_F(MainWindowTest, NavigationShowsOnePageAtATimeWithScreens) {
    ASSERT_TRUE(Make());
    struct Step {
        int page;
        const char* screen;
        CPageContainer* (CTarselDlg::*shown)() const;
    };
    const Step steps[] = {
        {CTarselDlg::kPageLight, "main_mouse_lighting", &CTarselDlg::MouseContainer},
        {CTarselDlg::kPageDpi, "main_mouse_dpi_page", &CTarselDlg::MouseContainer},
        {CTarselDlg::kPageSetting, "main_mouse_settings", &CTarselDlg::MouseContainer},
        {CTarselDlg::kPageLod, "main_mouse_liftoff", &CTarselDlg::MouseContainer},
        {CTarselDlg::kPageMacro, "main_mouse_macro", &CTarselDlg::MacroPage},
    };
    for (const Step& s : steps) {
        // Through the button, as a click sends it.
        SendUiMessage(dlg.get(), kMsgCommand, 0, SenderParam(dlg->NaviButton(s.page)));
        EXPECT_EQ(dlg->CurrentPage(), s.page);
        EXPECT_TRUE(dlg->NaviButton(s.page)->Checked());
        CPageContainer* want = (dlg.get()->*s.shown)();
        for (CPageContainer* c : {dlg->MouseContainer(), dlg->MacroPage(), dlg->RecoilPage()})
            EXPECT_EQ(c->isVisibleTo(dlg.get()), c == want) << s.screen;
        if (want == dlg->MouseContainer()) {
            EXPECT_EQ(dlg->MouseContainer()->Page(), s.page);
        }
        Screen(s.screen);
    }
    // The recoil button is there only for the gun variants.
    EXPECT_EQ(dlg->NaviButton(CTarselDlg::kPageRecoil)->isVisibleTo(dlg.get()),
              (app::gVar.opt.MsFw & 0xF0) != 0);

    // Lighting switched off: its command shows the DPI page.
    app::gVar.ms.ShowLED = 0;
    dlg->SelectPage(CTarselDlg::kPageLight);
    EXPECT_EQ(dlg->CurrentPage(), CTarselDlg::kPageDpi);
    app::gVar.ms.ShowLED = 255;

    // A recording macro page refuses every command.
    dlg->macroRecording = [] { return true; };
    dlg->SelectPage(CTarselDlg::kPageMacro);
    EXPECT_EQ(dlg->CurrentPage(), CTarselDlg::kPageDpi);
    EXPECT_EQ(Shown().back(), app::Text("tc_macro_msg17"));
}

TEST_F(MainWindowTest, CombinedModeTabsAndTheirPages) {
    app::gVar.opt.PadFw = 40;
    app::gVar.opt.bCombined = true;
    app::gVar.opt.Debug = 1;  // the pad tab shows without a pad
    ASSERT_TRUE(Make());
    EXPECT_TRUE(dlg->TabButton(CTarselDlg::kTabMouse)->isVisibleTo(dlg.get()));
    EXPECT_FALSE(dlg->TabButton(CTarselDlg::kTabKeyboard)->isVisibleTo(dlg.get()));
    ASSERT_TRUE(dlg->TabButton(CTarselDlg::kTabPad)->isVisibleTo(dlg.get()));
    EXPECT_EQ(dlg->TabButton(CTarselDlg::kTabPad)->pos(), QPoint(356, 32));  // packed after the mouse tab
    Screen("main_tabs_mouse");

    dlg->SelectPage(CTarselDlg::kPageSetting);
    SendUiMessage(dlg.get(), kMsgCommand, 0, SenderParam(dlg->TabButton(CTarselDlg::kTabPad)));
    EXPECT_EQ(dlg->CurrentTab(), CTarselDlg::kTabPad);
    EXPECT_EQ(dlg->CurrentPage(), CTarselDlg::kPageLight);
    EXPECT_TRUE(dlg->PadContainer()->isVisibleTo(dlg.get()));
    EXPECT_FALSE(dlg->MouseContainer()->isVisibleTo(dlg.get()));
    EXPECT_TRUE(dlg->NaviButton(CTarselDlg::kPageLight)->isVisibleTo(dlg.get()));
    EXPECT_FALSE(dlg->NaviButton(CTarselDlg::kPageMacro)->isVisibleTo(dlg.get()));  // the pad has no macros
    EXPECT_FALSE(dlg->NaviButton(CTarselDlg::kPageDpi)->isVisibleTo(dlg.get()));
    Screen("main_tabs_pad");

    dlg->SelectTab(CTarselDlg::kTabMouse);  // back to the last mouse page
    EXPECT_EQ(dlg->CurrentPage(), CTarselDlg::kPageSetting);
    app::gVar.opt.Debug = 0;
    app::gVar.opt.PadFw = 0;
    app::gVar.opt.bCombined = false;
}

TEST_F(MainWindowTest, KeysModeButtonsLinksAndExit) {
    ASSERT_TRUE(Make());
    const int page = dlg->CurrentPage();
    for (int key : {Qt::Key_Return, Qt::Key_Escape, Qt::Key_Space, Qt::Key_F1}) {
        QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
        QApplication::sendEvent(dlg.get(), &press);
    }
    EXPECT_TRUE(dlg->isVisible());
    EXPECT_EQ(dlg->CurrentPage(), page);

    // The A key changes the DPI sensor only with Debug on.
    const int sensor = config::g_nCurSensor.load();
    QKeyEvent a(QEvent::KeyRelease, Qt::Key_A, Qt::NoModifier);
    QApplication::sendEvent(dlg.get(), &a);
    EXPECT_EQ(config::g_nCurSensor.load(), sensor);
    EXPECT_FALSE(Logged("Set to "));
    dlg->SwitchSensorByKey(0x3325);  // no section describes it: the sensor stays
    EXPECT_EQ(config::g_nCurSensor.load(), sensor);

    // Mode buttons switch the profile's mode (and ask the device).
    SendUiMessage(dlg.get(), kMsgCommand, 0, SenderParam(dlg->ModeButton(2)));
    EXPECT_EQ(Profile()->ms.currentMode, 1u);
    EXPECT_TRUE(dlg->ModeButton(2)->Checked());
    EXPECT_FALSE(dlg->ModeButton(1)->Checked());
    EXPECT_TRUE(Logged("SwitchMode to 1"));

    // The home-page link opens the text tc_web.
    SendUiMessage(dlg.get(), kMsgCommand, 0, SenderParam(dlg->HomeButton()));
    EXPECT_EQ(opened, std::vector<std::string>{app::Text("tc_web")});

    // Second copy / tray click while visible: brought to the front, profiles not reloaded.
    const size_t count = dlg->Store()->List().Count();
    SendUiMessage(dlg.get(), kMsgTray, 0, kTrayLeftUp);
    EXPECT_EQ(dlg->Store()->List().Count(), count);

    // Exit (TrayIcon 2): saves and closes.
    QFile::remove(QString::fromStdString(dlg->Store()->ProFilePath()));
    SendUiMessage(dlg.get(), kMsgCommand, 0, SenderParam(dlg->ExitButton()));
    QCoreApplication::sendPostedEvents();
    EXPECT_TRUE(QFile::exists(QString::fromStdString(dlg->Store()->ProFilePath())));
    EXPECT_FALSE(dlg->isVisible());
    EXPECT_TRUE(Logged("DestroyWindow START"));
}

TEST_F(MainWindowTest, KeyboardKeySetRequestSwitchesToModeTwoAndItsSet) {
    ASSERT_TRUE(Make());
    Profile()->ms.currentMode = 0;
    SendUiMessage(dlg.get(), kMsgKeySet, 2, 0);
    EXPECT_EQ(Profile()->ms.currentMode, 1u);
    EXPECT_EQ(Profile()->ms.modes[1].activeKeySet, 2u);
    EXPECT_TRUE(Logged("SwitchMode to 1"));
    EXPECT_TRUE(Logged("SwitchKeyMode to 0x2"));
    SendUiMessage(dlg.get(), kMsgKeySet, 7, 0);  // no such set
    EXPECT_EQ(Profile()->ms.modes[1].activeKeySet, 2u);
    SendUiMessage(dlg.get(), kMsgMonitor, 0x0201, 0);
    EXPECT_TRUE(Logged("OnMonitorNotify  nMajor=1, nMinor=2"));
}

TEST_F(MainWindowTest, TrayModeThreeHidesOnExitAndTheTrayCommandsShowAndEnd) {
    app::gVar.opt.TrayIcon = 3;
    app::gVar.lists.PlaySound = 1;
    ASSERT_TRUE(Make());
    ASSERT_NE(dlg->Tray(), nullptr);
    EXPECT_TRUE(dlg->isVisible());  // mode 3 starts shown
    SendUiMessage(dlg.get(), kMsgCommand, 0, SenderParam(dlg->ExitButton()));
    EXPECT_FALSE(dlg->isVisible());  // Exit hides
    EXPECT_FALSE(Logged("DestroyWindow START"));

    // Shown again from the tray menu; the profile's sound file is missing and the user is told.
    Profile()->SetSoundPath(tmp.path().toStdString() + "/missing.wav");
    SendUiMessage(dlg.get(), kMsgCommand, kCmdTrayShow, 0);
    EXPECT_TRUE(dlg->isVisible());
    ASSERT_FALSE(messages.shown.empty());
    EXPECT_EQ(Shown().back(), "Open file failed, " + tmp.path().toStdString() + "/missing.wav");

    // The tray's Exit saves and ends.
    const QString pro = QString::fromStdString(dlg->Store()->ProFilePath());
    QFile::remove(pro);
    SendUiMessage(dlg.get(), kMsgCommand, kCmdTrayExit, 0);
    QCoreApplication::sendPostedEvents();
    EXPECT_TRUE(QFile::exists(pro));
    EXPECT_TRUE(Logged("DestroyWindow END"));
    EXPECT_EQ(dlg->Tray(), nullptr);
}

TEST_F(MainWindowTest, GameModeWithAnOpenPresetRefusesToApply) {
    ASSERT_TRUE(Make());
    app::gVar.opt.MsFw = 0x12;  // a gun variant
    Profile()->ms.modes[1].gunValue = 1;
    Profile()->ms.modes[1].keySets[0][3].FunID = 0x080000C0;
    dlg->ApplyRun();
    EXPECT_EQ(Shown().back(), app::Text("tc_chiji7"));
    EXPECT_FALSE(Logged("Start Apply"));
    Profile()->ms.modes[1].keySets[0][4].FunID = 0x080000C2;  // the preset is closed: applies
    messages.shown.clear();
    dlg->ApplyRun();
    dlg->Worker(CTarselDlg::kTabMouse)->WaitCompleted(1);
    EXPECT_TRUE(Logged("Start Apply"));
    EXPECT_TRUE(messages.shown.empty());
}

TEST_F(MainWindowTest, EndOfSessionSavesTheProfiles) {
    ASSERT_TRUE(Make());
    const QString pro = QString::fromStdString(dlg->Store()->ProFilePath());
    QFile::remove(pro);
    EXPECT_TRUE(dlg->OnQueryEndSession());  // the logon ends: nothing the user changed is lost
    EXPECT_TRUE(QFile::exists(pro));
    EXPECT_TRUE(dlg->isVisible());  // the session closes the window itself
    QFile::remove(pro);
    app::gVar.opt.ApplyNow = 1;
    EXPECT_TRUE(dlg->OnQueryEndSession());
    EXPECT_TRUE(QFile::exists(pro));
    app::gVar.opt.ApplyNow = 0;
}

}  // namespace
}  // namespace tarsel::gui

namespace tarsel::gui {
namespace {

// lang.ini chooses the second language; the window speaks German and plays the profile sound
// (or says in one log line that there is no audio output) until it closes.
TEST_F(MainWindowTest, SecondLanguageAndProfileSound) {
    QDir().mkpath(tmp.path() + "/TarselDemo");
    QFile ini(tmp.path() + "/TarselDemo/lang.ini");
    ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
    ini.write("[OPT]\nLangIndex=1\nPlaySound=1\n");
    ini.close();
    Start();
    ASSERT_TRUE(start.ok);
    EXPECT_EQ(start.textPath, start.programFolder + "Text/de/text.xml");
    ASSERT_TRUE(Make());
    EXPECT_EQ(dlg->windowTitle().toStdString(), "Tarsel Demo-Maus");
    EXPECT_EQ(app::Text("tc_apply"), "Übernehmen");
    Screen("german");

    std::vector<std::string> sound;
    for (const auto& l : log)
        if (l.rfind("PlaySound:", 0) == 0) sound.push_back(l);
    ASSERT_EQ(sound.size(), 1u);
    const bool playing = sound[0].find("(looping)") != std::string::npos;
    EXPECT_TRUE(playing || sound[0].find("no audio output") != std::string::npos) << sound[0];
    dlg.reset();
    EXPECT_EQ(Logged("PlaySound: stopped"), playing);
}

}  // namespace
}  // namespace tarsel::gui
