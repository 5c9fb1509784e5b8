// The main window's rules across its pages, driven where a user clicks: one state of the lift-off
// values on the two pages that show them, only controls whose settings reach the mouse, refusals
// while a macro records, every way out saving, the button list's place, Apply and Reset without
// the device, the device status on every product and the rename box. Screens go to
// build/screens/mouse_*.png.
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QListWidget>
#include <QPainter>
#include <QTimer>
#include <filesystem>

#include "core/config/KeyTables.h"
#include "core/config/SensorTable.h"
#include "core/platform/Texts.h"
#include "core/profiles/ProfileStore.h"
#include "gui/keys/MacroDlg.h"
#include "gui/mouse/MouseWindowSupport.h"
#include "gui/pages/DpiGridDlg.h"
#include "gui/pages/KeyMsDlg.h"
#include "gui/pages/LODDlg.h"
#include "gui/pages/SysDlg.h"
#include "gui/ui/DialogHooks.h"
#include "gui/ui/MsgDlg.h"
#include "gui/ui/PngBtn.h"
#include "gui/ui/PngSlider.h"
#include "gui/ui/SkinMenu.h"
#include "gui/ui/UiMessage.h"
#include "sim/SimHub.h"

namespace tarsel::gui::test {
namespace {

class WindowRulesTest : public MouseWindowTest {
  protected:
    device::VeskModeRecord& Mode() { return Profile()->ms.modes[Profile()->ms.currentMode]; }
    CLODDlg* Lod() { return qobject_cast<CLODDlg*>(Ms()->SubPage(CMsSettingDlg::kKindLod)); }
    void Navigate(int page) {
        ClickAt(CentreOf(dlg->NaviButton(page)));
        ASSERT_EQ(dlg->CurrentPage(), page);
    }
    // Clicks a slider's track where value index `i` lies.
    void Slide(CPngSliderBar* bar, int i) {
        ASSERT_NE(bar, nullptr);
        ClickAt(bar, QPoint(bar->Thumb().PixelOf(i), bar->height() / 2));
    }
    // Chooses entry `id` of the open skinned menu by clicking it.
    void ChooseInMenu(uint32_t id) {
        auto* menu = qobject_cast<CSkinMenu*>(OpenSkinMenu());
        ASSERT_NE(menu, nullptr);
        for (int i = 0; i < menu->ItemCount(); ++i)
            if (menu->ItemId(i) == id) {
                QTest::mouseClick(menu->windowHandle(), Qt::LeftButton, Qt::NoModifier,
                                  QPoint(20, i * kMenuItemHeight + kMenuItemHeight / 2));
                Pump();
                return;
            }
        FAIL() << "no menu entry " << id;
    }
    QPoint ListRow(int row) {
        QListWidget* list = dlg->ProfileList();
        return list->viewport()->mapTo(dlg.get(), list->visualItemRect(list->item(row)).center());
    }
    std::string LastShown() const { return messages.shown.empty() ? "" : messages.shown.back().first; }
    // Runs `inside` on the modal dialog as soon as one is open (the click that opens it waits).
    static void WhenModal(std::function<void(QWidget*)> inside, int tries = 200) {
        QTimer::singleShot(0, [inside, tries] {
            QWidget* m = QApplication::activeModalWidget();
            if (!m || !m->isVisible()) {
                ASSERT_GT(tries, 0) << "no dialog appeared";
                WhenModal(inside, tries - 1);
                return;
            }
            inside(m);
        });
    }
    // The profiles as they are on disk.
    std::unique_ptr<profiles::CProfileStore> StoreOnDisk() {
        auto store = std::make_unique<profiles::CProfileStore>(app::gPaths.userDataFolder);
        store->Load();
        return store;
    }
};

TEST_F(WindowRulesTest, ALiftOffValueChangedOnOnePageIsNotWrittenBackByTheOther) {
    Start();
    Make();
    CLODDlg* lod = Lod();
    ASSERT_NE(lod, nullptr);
    Navigate(CTarselDlg::kPageSetting);  // the settings page has its controls loaded now
    CSysDlg* sys = Ms()->SystemPage();

    // Lift-off page: level 0 to 3.0 mm (LODSet 10..35 on the 390-pixel slider: entry 4).
    Navigate(CTarselDlg::kPageLod);
    ClickAt(CentreOf(lod->Tile(0)));
    DragSlider(lod, lod->Slider(), average_scale_on_bar(390, 10, 6)[4]);
    ASSERT_EQ(Mode().lodValues[0], 30);
    // Settings page: it shows the new value, and touching another control keeps it.
    Navigate(CTarselDlg::kPageSetting);
    EXPECT_EQ(sys->SliderBar(CSysDlg::kLiftOff)->GetValue(), 30);
    Slide(sys->SliderBar(CSysDlg::kSpeed), 2);
    EXPECT_EQ(Mode().pointer.speed, 4);
    EXPECT_EQ(Mode().lodValues[0], 30);
    Screen(dlg->Render(), "shared_liftoff_settings");

    // The other way round: level 0 on the settings page, then the lift-off page's levels chooser.
    Slide(sys->SliderBar(CSysDlg::kLiftOff), 1);
    ASSERT_EQ(Mode().lodValues[0], 15);
    Navigate(CTarselDlg::kPageLod);
    EXPECT_EQ(lod->Tile(0)->Text(), "1.5");
    ChooseEntry(lod->LevelsChooser(), 3);
    EXPECT_EQ(Mode().lodLevelCount, 3);
    EXPECT_EQ(Mode().lodValues[0], 15);
    Screen(dlg->Render(), "shared_liftoff_levels");
}

TEST_F(WindowRulesTest, OnlyLiftOffControlsWhoseSettingsReachTheMouseAreOffered) {
    // The demo mouse (protocol 2) takes levels and values in its general block, but has no place
    // for the off switch or the calibration line.
    Start();
    Make();
    ASSERT_NE(Lod(), nullptr);
    EXPECT_EQ(Lod()->OffSwitch(), nullptr);
    EXPECT_EQ(Ms()->SystemPage()->CheckBox(CSysDlg::kCalibration), nullptr);
    EXPECT_NE(Ms()->SystemPage()->SliderBar(CSysDlg::kLiftOff), nullptr);

    // A type-4 mouse in the level layout takes the switch in its lift-off block (byte 0: 1 on).
    Start("vesk-type4");
    app::gVar.ms.LODBar = 0;
    Make();
    ASSERT_NE(Lod(), nullptr);
    ASSERT_NE(Lod()->OffSwitch(), nullptr);
    EXPECT_EQ(Ms()->SystemPage()->CheckBox(CSysDlg::kCalibration), nullptr);  // only with the bar
    Navigate(CTarselDlg::kPageLod);
    ClickAt(CentreOf(Lod()->OffSwitch()));
    EXPECT_EQ(Mode().lodOff, 1);
    const int mode = static_cast<int>(Profile()->ms.currentMode) + 1;
    ClickAt(CentreOf(dlg->ApplyButton()));
    dlg->Worker(CTarselDlg::kTabMouse)->WaitCompleted(1);
    EXPECT_EQ(OnMouse([&](sim::VeskEmulator& e) { return e.Lod(mode)[0]; }), 0);
}

TEST_F(WindowRulesTest, WhileAMacroRecordsModesProfilesTheProfileMenuAndTabsAreRefusedWhole) {
    Start("desk-combo");
    Build(true);
    ASSERT_TRUE(dlg->Init());
    ASSERT_TRUE(QTest::qWaitForWindowExposed(dlg.get()));
    Pump();
    CMacroDlg* macros = dlg->MacroEditor();
    macros->Dialogs().askText = [](const QString&, QString* out) { return *out = "rec", true; };
    Navigate(CTarselDlg::kPageMacro);
    macros->NewMacro();
    ClickAt(CentreOf(macros->RecordButton()));
    ASSERT_TRUE(macros->Recording());
    const std::string refused = app::Text("tc_macro_msg17");
    const uint32_t mode = Profile()->ms.currentMode;
    const uint32_t profile = Profile()->dwID;
    const int row = dlg->ProfileList()->currentRow();

    ClickAt(CentreOf(dlg->ModeButton(mode == 0 ? 2 : 1)));
    EXPECT_EQ(LastShown(), refused);
    EXPECT_EQ(Profile()->ms.currentMode, mode);
    messages.shown.clear();
    ClickAt(ListRow(row == 0 ? 1 : 0));
    EXPECT_EQ(LastShown(), refused);
    EXPECT_EQ(Profile()->dwID, profile);
    EXPECT_EQ(dlg->ProfileList()->currentRow(), row);  // the list shows the profile that stays
    messages.shown.clear();
    ClickAt(CentreOf(dlg->EditButton()));
    EXPECT_EQ(LastShown(), refused);
    EXPECT_EQ(OpenSkinMenu(), nullptr);
    messages.shown.clear();
    CPngBtn* kbTab = dlg->TabButton(CTarselDlg::kTabKeyboard);
    ASSERT_TRUE(kbTab->isVisible());
    ClickAt(CentreOf(kbTab));
    EXPECT_EQ(LastShown(), refused);
    // Neither the tab, its buttons nor the page moved.
    EXPECT_EQ(dlg->CurrentTab(), CTarselDlg::kTabMouse);
    EXPECT_FALSE(kbTab->Checked());
    EXPECT_TRUE(dlg->TabButton(CTarselDlg::kTabMouse)->Checked());
    EXPECT_EQ(dlg->CurrentPage(), CTarselDlg::kPageMacro);
    EXPECT_TRUE(dlg->MacroPage()->isVisible());
    EXPECT_TRUE(dlg->NaviButton(CTarselDlg::kPageDpi)->isVisible());

    ClickAt(CentreOf(macros->RecordButton()));
    ASSERT_FALSE(macros->Recording());
    ClickAt(CentreOf(kbTab));  // now the whole switch happens
    EXPECT_EQ(dlg->CurrentTab(), CTarselDlg::kTabKeyboard);
    EXPECT_TRUE(dlg->KeyboardContainer()->isVisible());
    EXPECT_FALSE(dlg->MacroPage()->isVisible());
    EXPECT_FALSE(dlg->NaviButton(CTarselDlg::kPageDpi)->isVisible());
}

TEST_F(WindowRulesTest, ClosingThroughTheWindowManagerSavesAsExitDoes) {
    Start();
    Make();
    Navigate(CTarselDlg::kPageSetting);
    Slide(Ms()->SystemPage()->SliderBar(CSysDlg::kSpeed), 8);  // 16: not saved by anything yet
    ASSERT_EQ(Mode().pointer.speed, 16);
    const uint32_t mode = Profile()->ms.currentMode, id = Profile()->dwID;
    QFile::remove(QString::fromStdString(dlg->Store()->ProFilePath()));
    dlg->windowHandle()->close();  // the window manager's close (Alt+F4, the task bar)
    Pump();
    Pump();
    EXPECT_FALSE(dlg->isVisible());
    auto store = StoreOnDisk();
    EXPECT_EQ(store->ReadCurId(), id);
    const profiles::ProfileRecord* saved = store->List().FindById(id);
    ASSERT_NE(saved, nullptr);
    EXPECT_EQ(saved->ms.modes[mode].pointer.speed, 16);
}

TEST_F(WindowRulesTest, AKeyConfigurationThatCannotBeSavedIsReportedAsAFailure) {
    Start();
    Make();
    const QString kyg = tmp.path() + "/keys.kyg";
    dlg->Dialogs().chooseFile = [&](QWidget*, const FileRequest&) { return kyg; };
    ClickAt(CentreOf(dlg->EditButton()));
    ChooseInMenu(5);  // export
    ASSERT_TRUE(QFile::exists(kyg));
    const std::string target = app::gPaths.userDataFolder + "keycfg.kyg";
    std::filesystem::create_directories(target);  // a folder in the file's place
    const keys::KeyInfo before = Mode().keySets[0][0];
    ClickAt(CentreOf(dlg->EditButton()));
    ChooseInMenu(6);  // import
    EXPECT_EQ(LastShown(), "Write keycfg failed: " + target);
    EXPECT_EQ(std::memcmp(&Mode().keySets[0][0], &before, sizeof before), 0);
}

TEST_F(WindowRulesTest, TheButtonListStandsWhereConfiguredAndIsAsHighAsItsRows) {
    // Demo sensor: KEYY 10, KEYH 6, eight keys (KM 16): 10 + 8 x 31 = 258.
    const struct {
        app::Point at;
        int viewKeyNum;
        QRect want;
    } cases[] = {
        {{790, 60}, 0, QRect(790, 60, 260, 258)}, {{700, 300}, 0, QRect(700, 300, 260, 258)},
        {{40, 120}, 0, QRect(790, 60, 260, 258)},  // under the left panel: the standard place
        {{900, 60}, 0, QRect(790, 60, 260, 258)},  // past the page's right edge
        {{790, 60}, 4, QRect(790, 60, 260, 134)},  // four rows shown
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.at.x << "," << c.at.y << " " << c.viewKeyNum);
        Start();
        app::gVar.opt.ptKeyMsDlg = c.at;
        app::gVar.opt.ViewKeyNum = c.viewKeyNum;
        config::BuildMouseKeyTables();  // the rows as a start-up with this ViewKeyNum makes them
        Make();
        CKeyMsDlg* list = Ms()->KeyPage();
        EXPECT_EQ(list->geometry(), c.want);
        if (c.viewKeyNum == 0) {  // every caption inside the list
            const config::SensorCfg* s = config::pSensorCfg.load();
            ASSERT_NE(s, nullptr);
            EXPECT_LE(list->Caption(s->nKeys - 1)->geometry().bottom(), list->height() - 1);
        }
    }
}

TEST_F(WindowRulesTest, ApplyAndResetWithoutTheDeviceOrAFailingDeviceSayWhy) {
    Start();
    Make();
    // A silent mouse: the failure says the device did not answer; a short answer: it refused.
    const struct {
        sim::FaultKind kind;
        const char* cause;
    } faults[] = {{sim::FaultKind::kNoAnswer, "tc_err_noanswer"}, {sim::FaultKind::kShort, "tc_err_refused"}};
    int runs = dlg->Worker(CTarselDlg::kTabMouse)->Completed();
    for (const auto& f : faults) {
        SCOPED_TRACE(f.cause);
        messages.shown.clear();
        sim::Fault fault;
        fault.kind = f.kind;
        fault.count = 1000;
        fault.device = "vesk";
        std::string err;
        ASSERT_TRUE(hub->AddFault(fault, &err)) << err;
        ClickAt(CentreOf(dlg->ApplyButton()));
        dlg->Worker(CTarselDlg::kTabMouse)->WaitCompleted(++runs);
        Pump();
        ASSERT_FALSE(messages.shown.empty());
        EXPECT_EQ(messages.shown.front().first,
                  std::string(app::kApplyFailedText) + "\n" + app::Text(f.cause));
        EXPECT_EQ(messages.shown.front().second, "Error");
        hub->ClearFaults();
    }

    // Unplugged: Apply and Reset say so, and what the pages changed is kept on disk.
    const std::pair<std::string, std::string> noDevice{app::Text("tc_nodev_apply"), "Error"};
    ASSERT_FALSE(noDevice.first.empty());
    hub->Unplug("vesk", nullptr);
    Pump();
    dlg->OnDeviceChange(device::kDbtDeviceRemoveComplete, "USB#VID_258a&PID_1007&MI_01#sim-vesk");
    ASSERT_FALSE(dlg->DeviceConnected());
    messages.shown.clear();
    QFile::remove(QString::fromStdString(dlg->Store()->ProFilePath()));
    ClickAt(CentreOf(dlg->ApplyButton()));
    ASSERT_EQ(messages.shown.size(), 1u);
    EXPECT_EQ(messages.shown.back(), noDevice);
    EXPECT_TRUE(QFile::exists(QString::fromStdString(dlg->Store()->ProFilePath())));
    messages.shown.clear();
    ClickAt(CentreOf(dlg->ResetButton()));
    ASSERT_EQ(messages.shown.size(), 1u);
    EXPECT_EQ(messages.shown.back(), noDevice);
    EXPECT_EQ(dlg->Worker(CTarselDlg::kTabMouse)->Completed(), runs);  // nothing was written
}

TEST_F(WindowRulesTest, FailuresShowTheErrorPicture) {
    Start();
    Make();
    InstallGuiHooks();  // the real boxes, as the program shows them
    bool error = false;
    WhenModal([&](QWidget* m) {
        auto* box = qobject_cast<CMsgDlg*>(m);
        ASSERT_NE(box, nullptr);
        error = box->ErrorIcon();
        EXPECT_EQ(box->parentWidget(), dlg.get());
        Pump();  // the box's first paint
        QImage shot = dlg->Render();
        QPainter(&shot).drawImage(box->pos() - dlg->pos(), box->grab().toImage());
        Screen(shot, "apply_failed_box");
        box->reject();
    });
    SendUiMessage(dlg.get(), kMsgApplyFailed, static_cast<uintptr_t>(app::ApplyFailure::kNoAnswer), 0);
    EXPECT_TRUE(error);
    error = false;
    WhenModal([&](QWidget* m) {
        auto* box = static_cast<CMsgDlg*>(m);
        error = box->ErrorIcon();
        Pump();
        QImage shot = dlg->Render();
        QPainter(&shot).drawImage(box->pos() - dlg->pos(), box->grab().toImage());
        Screen(shot, "apply_without_device_box");
        box->reject();
    });
    platform::ShowMessage(app::Text("tc_nodev_apply"), "Error");  // as Apply without the mouse shows it
    EXPECT_TRUE(error);
    bool info = true;
    WhenModal([&](QWidget* m) {
        info = !static_cast<CMsgDlg*>(m)->ErrorIcon();
        static_cast<QDialog*>(m)->reject();
    });
    platform::ShowMessage("Just so you know", "");
    EXPECT_TRUE(info);
    RemoveDialogHooks();
}

TEST_F(WindowRulesTest, TheDeviceStatusAndRoomForTheModeCaptionsOnEveryProduct) {
    for (const char* product : {"", "vesk-3606", "vesk-lodbar", "vesk-signature", "vesk-twozone",
                                "vesk-type4", "tolm-keyboard", "lit-pad", "desk-combo"}) {
        SCOPED_TRACE(product);
        dlg.reset();
        QDir(tmp.path() + "/prog").removeRecursively();  // each product its own program folder
        Start(product);
        Build(true);
        ASSERT_TRUE(dlg->Init());
        CPngBtn* status = dlg->StatusButton();
        ASSERT_NE(status, nullptr);
        EXPECT_TRUE(status->isVisible());
        EXPECT_EQ(status->Text().toStdString(), app::Text("tc_msg14"));
        EXPECT_FALSE(status->Checked());
        // The mode captions have room between their buttons ("Mode 1" needs more than 38 pixels).
        for (int m = 1; m < 3; ++m) {
            if (dlg->ModeButton(m + 1)->isVisible()) {
                EXPECT_GE(dlg->ModeButton(m + 1)->x() - dlg->ModeButton(m)->x(), 76) << m;
            }
        }
        Pump();
        Screen(dlg->Render(), QString("status_") + (*product ? product : "demo"));
    }
}

TEST_F(WindowRulesTest, TheRenameBoxStartsWithTheCurrentNameSelected) {
    Start();
    Make();
    dlg->Dialogs().askText = [](QWidget* p, const QString& t, QString* out) {
        return AskText(p, t, out, 19);
    };
    const QString name = QString::fromStdString(Profile()->Name());
    WhenModal([&](QWidget* m) {
        auto* box = qobject_cast<CMsgDlg*>(m);
        ASSERT_NE(box, nullptr);
        ASSERT_NE(box->Edit(), nullptr);
        EXPECT_EQ(box->Edit()->text(), name);
        EXPECT_EQ(box->Edit()->selectedText(), name);
        QTest::keyClicks(box->Edit(), "Sniper");  // typing replaces the selected name
        QTest::mouseClick(box->OkButton(), Qt::LeftButton);
    });
    ClickAt(CentreOf(dlg->EditButton()));
    ChooseInMenu(7);
    EXPECT_EQ(Profile()->Name(), "Sniper");
}

}  // namespace
}  // namespace tarsel::gui::test
