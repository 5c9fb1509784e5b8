// The DPI page, the lift-off page and the colour pickers in the main window on the emulated mouse:
// sliders dragged, boxes and tiles clicked and colours picked where a user does it, then the
// profile and the bytes the mouse received. Screenshots go to build/screens/dpi_*.png.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <functional>

#include "core/app/ColourPick.h"
#include "core/app/Startup.h"
#include "core/config/GlobalVars.h"
#include "core/config/SensorTable.h"
#include "core/device/transport/HidTransport.h"
#include "core/platform/Clock.h"
#include "core/platform/Log.h"
#include "gui/app/TarselDlg.h"
#include "gui/pages/ColorBtnDlg.h"
#include "gui/pages/ColorPanelDlg.h"
#include "gui/pages/DpiDlg.h"
#include "gui/pages/DpiGridDlg.h"
#include "gui/pages/LODDlg.h"
#include "gui/pages/MsSettingDlg.h"
#include "gui/pages/PickClrDlg.h"
#include "gui/ui/Picture.h"
#include "gui/ui/PngBtn.h"
#include "gui/ui/PngSlider.h"
#include "gui/ui/SkinMenu.h"
#include "gui/ui/SkinPaths.h"
#include "gui/ui/UiTestUtil.h"
#include "gui/ui/WindowInput.h"
#include "sim/SimControl.h"
#include "sim/SimHub.h"
#include "sim/SimSetup.h"
#include "sim/VeskEmulator.h"
#include "support/WindowFixture.h"

namespace tarsel::gui {
namespace {

using Bytes = std::vector<uint8_t>;

class DpiPages : public test::WindowFixture {
  protected:
    void TearDown() override {
        control.reset();
        WindowFixture::TearDown();
    }

    // Starts the window on the emulated mouse of a product ("" = the demo product).
    void Start(const char* product = "", const std::function<void()>& tweak = {}) {
        StartOnMouse(product, tweak);
        if (HasFatalFailure()) return;
        AttachPages();
    }

    // The mouse pages, in the window's mouse container.
    void AttachPages() {
        dpi = qobject_cast<CDpiDlg*>(dlg->MsSettings()->SubPage(CMsSettingDlg::kKindDpi));
        lod = qobject_cast<CLODDlg*>(dlg->MsSettings()->SubPage(CMsSettingDlg::kKindLod));
        ASSERT_NE(dpi, nullptr);
        ASSERT_EQ(lod != nullptr, app::gVar.ms.ShowLOD != 0);
        ShowPage(CTarselDlg::kPageDpi);
    }
    // What the navigation button does.
    void ShowPage(int page) {
        ClickOn(dlg->NaviButton(page));
        ASSERT_EQ(dlg->CurrentPage(), page);
    }

    // --- input where the user gives it: through the window, at window coordinates ---
    QWindow* Win(QWidget* w) { return w->window()->windowHandle(); }
    QPoint At(QWidget* w, QPoint local) { return w->mapTo(w->window(), local); }
    void ClickOn(QWidget* w, QPoint local) { test::ClickOn(w, local); }
    void ClickOn(QWidget* w) { test::ClickOn(w); }
    std::vector<test::Msg> Drag(QWidget* page, CPngSliderBar* s, int x) {
        return test::DragSlider(page, s, x);
    }
    void Choose(CComboBtn* combo, int id) { test::ChooseEntry(combo, id); }
    // Runs `inside` as soon as a modal dialog is open (the click that opens it blocks until it ends).
    void WhenModal(std::function<void(QWidget*)> inside) {
        QTimer::singleShot(0, [inside] {
            QWidget* m = QApplication::activeModalWidget();
            ASSERT_NE(m, nullptr);
            inside(m);
        });
    }
    // Waits for the mouse worker's runs and returns the bytes the mouse holds in its general block.
    Bytes General(int from, int count, int runs = 1, int mode = 1) {
        dlg->Worker(CTarselDlg::kTabMouse)->WaitCompleted(runs);
        return hub->WithDevice("vesk", [&](sim::SimDevice* d) {
            const uint8_t* g = static_cast<sim::VeskEmulator*>(d)->General(mode);
            return Bytes(g + from, g + from + count);
        });
    }
    device::VeskModeRecord& Mode() {
        return dlg->CurrentProfile()->ms.modes[dlg->CurrentProfile()->ms.currentMode];
    }
    void Screen(const char* name, QImage img = {}) { SaveScreen(QString("dpi_") + name, img); }
    void Pump() { test::Pump(); }

    std::unique_ptr<sim::SimControlServer> control;
    CDpiDlg* dpi = nullptr;
    CLODDlg* lod = nullptr;
};

// 0x3360 steps spread over the 410-pixel slider: 21 points 5, 26, 46, 67, 87, 107, ... + 20.
int StepPixel(int index) { return average_scale_on_bar(410, 10, 21)[static_cast<size_t>(index)]; }

TEST_F(DpiPages, SlidersSetTheLevelLiveAndSaveOnRelease) {
    Start("", [] { app::gVar.opt.ApplyNow = 1; });
    ASSERT_FALSE(dpi->SeparateLayout());  // the demo's ShowXY is 0
    ClickOn(dpi->Tile(0));
    EXPECT_EQ(dpi->SelectedLevel(), 0);
    EXPECT_EQ(Mode().dpi[0].x, 800);

    // 3200 DPI is step 9 of the sensor, hardware code 10.
    const auto msgs = Drag(dpi, dpi->SliderX(), StepPixel(9));
    std::vector<uintptr_t> live, set;
    for (const auto& m : msgs) {
        if (m.msg == kMsgSliderMove && m.lParam == CDpiDlg::kSliderX) live.push_back(m.wParam);
        if (m.msg == kMsgSliderSet && m.lParam == CDpiDlg::kSliderX) set.push_back(m.wParam);
    }
    ASSERT_FALSE(live.empty());
    EXPECT_EQ(live.back(), 3200u);
    EXPECT_EQ(set, std::vector<uintptr_t>{3200});
    EXPECT_EQ(dpi->Tile(0)->Text(), "3200");
    EXPECT_EQ(Mode().dpi[0].x, 3200);
    EXPECT_EQ(Mode().dpi[0].y, 3200);  // one value for X and Y

    // ApplyNow: the release asked for a quick apply of the general block.
    // Levels 800->3200 (10), 1600 (5), 3200 (10), 5000 (14), 8000 (17), 12000 (20), two empty.
    // The mouse's current level is level 0 (its block says so), the first of the six enabled ones.
    EXPECT_EQ(General(2, 27), (Bytes{0x04, 0x16, 0xC0,  // rate 1000; 6 on, 1st; 6,7 off
                                     0x0A, 0x05, 0x0A, 0x0E, 0x11, 0x14, 0x00, 0x00,     // codes
                                     0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,     //
                                     0xFF, 0x00, 0x00, 0x00, 0x00, 0xFF, 0x00, 0xFF}));  // red, blue, green
    Screen("page");
}

TEST_F(DpiPages, SeparateXYLevelCountAndColourThroughSwatchAndPanel) {
    Start("", [] {
        app::gVar.opt.ApplyNow = 1;
        app::gVar.ms.ShowXY = 1;  // 0x3360 has the separate-X/Y layout
    });
    ASSERT_TRUE(dpi->SeparateLayout());
    ClickOn(dpi->Tile(1));
    ClickOn(dpi->SeparateBox());
    EXPECT_TRUE(dpi->SeparateBox()->Checked());
    EXPECT_EQ(Mode().separateXY, 1);
    Drag(dpi, dpi->SliderY(), StepPixel(2));  // Y 1000, X stays 1600
    EXPECT_EQ(Mode().dpi[1].x, 1600);
    EXPECT_EQ(Mode().dpi[1].y, 1000);
    EXPECT_EQ(dpi->Tile(1)->Text(), "1600\n1000");

    Choose(dpi->LevelsChooser(), 4);
    EXPECT_EQ(Mode().dpiLevelCount, 4);
    EXPECT_FALSE(dpi->Tile(4)->isVisible());
    EXPECT_EQ(Mode().dpi[5].disabled, 1);
    EXPECT_EQ(dpi->SelectedLevel(), 0);

    // Level 2's colour: a double-click on its swatch opens the panel; yellow from the palette.
    ClickOn(dpi->Tile(2));
    test::MsgSpy busy(dlg.get());
    bool busyInside = false;
    WhenModal([&](QWidget* m) {
        auto* panel = qobject_cast<CColorPanelDlg*>(m);
        ASSERT_NE(panel, nullptr);
        busyInside = dlg->Busy();
        QTest::mouseClick(panel->windowHandle(), Qt::LeftButton, {}, CColorPanelDlg::CellRect(2, 3).center());
        EXPECT_EQ(panel->Colour(), 0x00FFFFu);
        EXPECT_EQ(panel->Edit(0)->text(), "255");
        Screen("colour_panel", panel->grab().toImage());
        QTest::mouseClick(panel->windowHandle(), Qt::LeftButton, {}, panel->OkButton()->geometry().center());
    });
    QTest::mouseDClick(Win(dpi), Qt::LeftButton, {}, At(dpi->Swatch(2), QPoint(20, 3)));
    Pump();
    EXPECT_TRUE(busyInside);
    EXPECT_FALSE(dlg->Busy());
    const auto marks = busy.Of(kMsgSwatchPickerBusy);
    ASSERT_EQ(marks.size(), 2u);
    EXPECT_EQ(marks[0].wParam, 1u);
    EXPECT_EQ(marks[1].wParam, 0u);
    EXPECT_EQ(Mode().dpi[2].colour, 0x00FFFFu);

    // Runs: separate on, Y slider, level count, colour. Separate X/Y: X and Y code per level.
    EXPECT_EQ(General(2, 16, 4),
              (Bytes{0x84, 0x14, 0xF0,                                // bit 7; 4 on, 1st
                     0x02, 0x02, 0x05, 0x03, 0x0A, 0x0A, 0x0E, 0x0E,  // 800 1600/1000 3200 5000
                     0x11, 0x11, 0x14, 0x14, 0x00}));
    EXPECT_EQ(General(27, 3, 4), (Bytes{0xFF, 0xFF, 0x00}));  // level 2 yellow, red first
    Screen("page_xy");

    // Reset: the sensor's defaults for this mode only.
    dlg->CurrentProfile()->ms.modes[1].dpi[0].x = 1200;
    ClickOn(dpi->ResetButton());
    EXPECT_EQ(Mode().dpiLevelCount, 6);
    EXPECT_EQ(Mode().separateXY, 0);
    EXPECT_EQ(Mode().dpi[1].y, 1600);
    EXPECT_EQ(Mode().dpi[2].colour, 0x00FF00u);
    EXPECT_FALSE(dpi->SeparateBox()->Checked());
    EXPECT_TRUE(dpi->Tile(5)->isVisible());
    EXPECT_EQ(dlg->CurrentProfile()->ms.modes[1].dpi[0].x, 1200);
}

TEST_F(DpiPages, ColourPanelRefusesChannelsAbove255AndTheChooserPicksAConfiguredColour) {
    Start();
    CColorPanelDlg panel(dlg.get(), 0x123456);
    ASSERT_TRUE(panel.Init());
    panel.show();
    Pump();
    QLineEdit* red = panel.Edit(0);
    EXPECT_EQ(red->text(), "86");
    red->clear();
    QTest::keyClicks(red, "2x56");  // the letter is not taken; 2 and 25 are colours on the way
    EXPECT_EQ(red->text(), "256");
    ASSERT_EQ(messages.shown.size(), 1u);
    EXPECT_EQ(messages.shown[0].first, "The maximum RGB value is 255.");
    EXPECT_EQ(panel.Colour(), 0x123419u);  // red 25 stays
    panel.OkButton()->click();
    Pump();
    EXPECT_EQ(messages.shown.size(), 2u);
    EXPECT_TRUE(panel.isVisible());  // refused: the panel stays
    QTest::keyClick(red, Qt::Key_Backspace);
    QTest::keyClicks(red, "5");
    EXPECT_EQ(panel.Colour(), 0x1234FFu);
    EXPECT_EQ(messages.shown.size(), 2u);
    // The spectrum's last column.
    QTest::mouseClick(panel.windowHandle(), Qt::LeftButton, {},
                      QPoint(CColorPanelDlg::kSpectrum.right(), CColorPanelDlg::kSpectrum.center().y()));
    EXPECT_EQ(panel.Colour(), app::SpectrumColour(229, 230));
    panel.close();

    CPickClrDlg chooser(dlg.get(), "Colour of the level");
    ASSERT_TRUE(chooser.Init());
    ASSERT_EQ(chooser.SwatchCount(), 7);
    EXPECT_EQ(CPickClrDlg::SwatchGap(13), 6);
    WhenModal([&](QWidget* m) {
        auto* c = qobject_cast<CPickClrDlg*>(m);
        ASSERT_NE(c, nullptr);
        QTest::mouseClick(c->windowHandle(), Qt::LeftButton, {}, c->Swatch(3)->geometry().center());
        Pump();
        EXPECT_TRUE(c->Swatch(3)->Selected());
        EXPECT_FALSE(c->Swatch(0)->Selected());
        Screen("pick_colour", c->grab().toImage());
        QTest::mouseClick(c->windowHandle(), Qt::LeftButton, {}, c->OkButton()->geometry().center());
    });
    EXPECT_EQ(chooser.exec(), QDialog::Accepted);
    EXPECT_EQ(chooser.Colour(), 0x00FFFFu);  // PickColor 4: 255,255,0
}

TEST_F(DpiPages, DeviceDpiButtonMovesTheDeviceTile) {
    Start();
    control = std::make_unique<sim::SimControlServer>(hub);
    std::string err;
    ASSERT_TRUE(control->Start(&err)) << err;
    const int before = dpi->DeviceLevel();
    std::string reply;
    bool connected = false;
    // What "tarselctl sim press dpi-up" sends to the running program.
    ASSERT_TRUE(sim::SendSimControl(hub->StateDir(), {"press", "dpi-up"}, &reply, &connected)) << reply;
    // The report travels through the control socket and the listener thread: wait for it to
    // arrive, however loaded the machine is, rather than for a fixed number of event-loop turns.
    (void)QTest::qWaitFor([&] { return dpi->DeviceLevel() != before; }, 60000);
    ASSERT_EQ(dpi->DeviceLevel(), before + 1);
    EXPECT_TRUE(dpi->Tile(before + 1)->DeviceCurrent());
    EXPECT_FALSE(dpi->Tile(before)->DeviceCurrent());
    EXPECT_EQ(dpi->Tile(before + 1)->TextColour(), app::gVar.ms.clrDpiMark);
    Screen("device_tile");

    // A report naming a level the sensor does not have changes nothing.
    dpi->MarkDeviceLevel(7);
    EXPECT_EQ(dpi->DeviceLevel(), before + 1);

    // Another sensor: the sliders offer its steps (0x3389: 170).
    dlg->SwitchSensorByKey(0x3389);
    EXPECT_EQ(dpi->SliderX()->Thumb().Max(), 169);
    EXPECT_EQ(dpi->SliderX()->Thumb().ValueMap().back(), 26000);
}

TEST_F(DpiPages, LiftOffLevelsReachTheGeneralBlockWithApply) {
    Start();
    ASSERT_NE(lod, nullptr);
    ShowPage(CTarselDlg::kPageLod);
    ASSERT_FALSE(lod->BarLayout());
    EXPECT_EQ(lod->Tile(1)->x() - lod->Tile(0)->x(), 67);  // 57 + the gap of LOD
    EXPECT_FALSE(lod->Tile(6)->isVisible());
    ClickOn(lod->Tile(2));
    // LODSet 10 .. 35: 3.0 mm is entry 4 of six on the 390-pixel slider.
    Drag(lod, lod->Slider(), average_scale_on_bar(390, 10, 6)[4]);
    EXPECT_EQ(lod->Tile(2)->Text(), "3.0");
    Choose(lod->LevelsChooser(), 3);
    EXPECT_EQ(lod->OffSwitch(), nullptr);  // the general block has no place for it
    EXPECT_EQ(Mode().lodLevelCount, 3);
    EXPECT_EQ(Mode().lodDisabledMask, 0xF8);
    EXPECT_EQ(Mode().lodValues[2], 30);
    Screen("lod_levels");

    ClickOn(dlg->ApplyButton());  // the full apply, its progress window closed by the worker
    // Byte 122 low nibble: 3 levels; 123: levels 3..7 off; from 124 the six values.
    const Bytes got = General(122, 8);
    EXPECT_EQ(got[0] & 0x0F, 3);
    EXPECT_EQ(Bytes(got.begin() + 1, got.end()), (Bytes{0xF8, 10, 15, 30, 25, 30, 35}));
}

TEST_F(DpiPages, LiftOffBarAndSeparateXYOfTheBarProduct) {
    Start("vesk-lodbar");
    ASSERT_EQ(config::g_nCurSensor.load(), 0x3389);
    EXPECT_TRUE(dpi->SeparateLayout());
    Screen("page_xy_3389");
    ShowPage(CTarselDlg::kPageLod);
    ASSERT_TRUE(lod->BarLayout());
    EXPECT_EQ(lod->Slider()->width(), 390);
    EXPECT_EQ(lod->MillimetreText(), "2.0 mm");  // LODVal's first value
    Drag(lod, lod->Slider(), average_scale_on_bar(390, 10, 8)[6]);
    EXPECT_EQ(lod->MillimetreText(), "4.0 mm");
    EXPECT_EQ(Mode().lodValues[0], 40);
    Screen("lod_bar");
    ClickOn(dlg->ApplyButton());
    EXPECT_EQ(General(124, 1), Bytes{40});
}

TEST_F(DpiPages, SensorWhoseFirstStepHasCodeZeroWithoutColours) {
    Start("vesk-3606", [] { app::gVar.opt.ApplyNow = 1; });
    ASSERT_EQ(config::g_nCurSensor.load(), 0x3606);
    EXPECT_FALSE(dpi->Swatch(0)->isVisible());  // ShowDpiColor 0
    EXPECT_EQ(dpi->ColourSlider(0), nullptr);
    ClickOn(dpi->Tile(1));
    // 400 DPI, the first step, hardware code 0: offered at the slider's start and sent.
    Drag(dpi, dpi->SliderX(), 5);
    EXPECT_EQ(Mode().dpi[1].x, 400);
    EXPECT_EQ(General(5, 6), (Bytes{0x00, 0x00, 0x02, 0x05, 0x08, 0x0B}));  // 400 400 1200 2500 4200 6800
    Screen("page_3606");
}

}  // namespace
}  // namespace tarsel::gui
