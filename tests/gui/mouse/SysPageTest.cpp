// The settings page in the real window: every control, clicked where the user sees it, changes the
// current profile and, with ApplyNow, reaches the emulated mouse or the desktop pointer settings.
#include "core/config/VeskVariant.h"
#include "core/device/vesk/VeskDeviceState.h"
#include "core/device/vesk/VeskGeneralBlock.h"
#include "gui/keys/KeyMarkDlg.h"
#include "gui/mouse/MouseWindowSupport.h"
#include "gui/pages/SysDlg.h"
#include "gui/ui/PngBtn.h"
#include "gui/ui/PngSlider.h"

namespace tarsel::gui::test {
namespace {

using platform::PointerParam;

class SysPageTest : public MouseWindowTest {
  protected:
    void SetUp() override { OpenSettings(""); }
    // The window on `product` with ApplyNow, its settings page opened by its navigation button.
    void OpenSettings(const std::string& product) {
        Start(product);
        app::gVar.opt.ApplyNow = 1;
        Make();
        ClickAt(CentreOf(dlg->NaviButton(CTarselDlg::kPageSetting)));
        sys = Ms()->SystemPage();
        ASSERT_NE(sys, nullptr);
        ASSERT_TRUE(sys->isVisible());
    }
    device::VeskModeRecord& Mode() { return Profile()->ms.modes[Profile()->ms.currentMode]; }
    // Clicks the slider's track where value index `i` lies and waits for the quick apply it asks.
    void Slide(CSysDlg::Slider s, size_t i) {
        CPngSliderBar* bar = sys->SliderBar(s);
        ASSERT_NE(bar, nullptr) << s;
        const int before = dlg->Worker(CTarselDlg::kTabMouse)->Completed();
        ClickAt(bar, QPoint(bar->Thumb().PixelOf(static_cast<int>(i)), bar->height() / 2));
        dlg->Worker(CTarselDlg::kTabMouse)->WaitCompleted(before + 1);
        EXPECT_EQ(bar->GetValue(), sys->Values(s)[i]) << s;
    }
    void Toggle(CSysDlg::Check c) {
        CPngBtn* b = sys->CheckBox(c);
        ASSERT_NE(b, nullptr) << c;
        const int before = dlg->Worker(CTarselDlg::kTabMouse)->Completed();
        ClickAt(CentreOf(b));
        dlg->Worker(CTarselDlg::kTabMouse)->WaitCompleted(before + 1);
    }
    int Pointer(PointerParam p) { return pointer.Get(p).value()[0]; }

    CSysDlg* sys = nullptr;
};

TEST_F(SysPageTest, PointerSettingsReachTheProfileAndTheDesktop) {
    Slide(CSysDlg::kSpeed, 2);
    EXPECT_EQ(Mode().pointer.speed, 4);
    EXPECT_EQ(Pointer(PointerParam::MouseSpeed), 4);
    Slide(CSysDlg::kScroll, 6);
    EXPECT_EQ(Mode().pointer.wheelLines, 7);
    EXPECT_EQ(Pointer(PointerParam::WheelScrollLines), 7);
    Slide(CSysDlg::kDoubleClick, 10);
    EXPECT_EQ(Mode().pointer.doubleClickMs, 200);
    EXPECT_EQ(Pointer(PointerParam::DoubleClickTime), 200);

    const bool precise = Mode().pointer.enhancePrecision != 0;
    Toggle(CSysDlg::kPrecision);
    EXPECT_EQ(Mode().pointer.enhancePrecision != 0, !precise);
    EXPECT_EQ(Pointer(PointerParam::MouseAccel) != 0, !precise);

    Toggle(CSysDlg::kOneScreen);  // one screen at a time is stored as -1
    EXPECT_EQ(Mode().pointer.wheelLines, -1);
    EXPECT_EQ(Pointer(PointerParam::WheelScrollLines), -1);
    Toggle(CSysDlg::kOneScreen);
    EXPECT_EQ(Mode().pointer.wheelLines, 7);
}

TEST_F(SysPageTest, RateDebounceAndLiftOff) {
    const int mode = static_cast<int>(Profile()->ms.currentMode) + 1;
    Slide(CSysDlg::kRate, 1);
    EXPECT_EQ(Mode().reportRate, 0x250u);
    EXPECT_EQ(OnMouse([&](sim::VeskEmulator& e) { return e.General(mode)[device::kGenRate] & 0x0F; }), 2);
    EXPECT_EQ(sys->ValueText(CSysDlg::kRate), "250 Hz");

    Slide(CSysDlg::kDebounce, 2);  // DebounceVal 2,4,6,...: the third is 6, shown as 12 ms
    EXPECT_EQ(app::g_nCurDebounce, 6);
    EXPECT_EQ(OnMouse([](sim::VeskEmulator& e) { return e.Debounce(); }), 6);
    EXPECT_EQ(sys->ValueText(CSysDlg::kDebounce), "12 ms");

    // The demo mouse (protocol 2) keeps lift-off in its general block: the page sets the profile.
    Slide(CSysDlg::kLiftOff, 3);
    EXPECT_EQ(Mode().lodValues[0], 25);
    // The calibration line reaches a type-4 mouse only: this one is offered no switch for it.
    EXPECT_EQ(sys->CheckBox(CSysDlg::kCalibration), nullptr);

    // A rate report of the mouse moves the slider and the profile with it.
    Ms()->ShowReportRate(4);
    EXPECT_EQ(sys->SliderBar(CSysDlg::kRate)->GetValue(), 0x1000);
    EXPECT_EQ(Mode().reportRate, 0x1000u);
}

TEST_F(SysPageTest, ResetButtonRestoresThisModesDefaultsOnTheMouse) {
    const device::VeskModeRecord before = Mode();
    const int mode = static_cast<int>(Profile()->ms.currentMode);
    Slide(CSysDlg::kSpeed, 8);
    Slide(CSysDlg::kRate, 0);
    Slide(CSysDlg::kDebounce, 6);
    ASSERT_NE(Mode().pointer.speed, before.pointer.speed);
    ASSERT_NE(Mode().reportRate, before.reportRate);
    ASSERT_EQ(OnMouse([](sim::VeskEmulator& e) { return e.Debounce(); }), 16);
    Profile()->ms.modes[(mode + 1) % 3].pointer.speed = 18;  // another mode keeps its own

    CPngBtn* reset = sys->ResetButton();
    ASSERT_NE(reset, nullptr);
    ASSERT_TRUE(reset->isVisible());
    const int done = dlg->Worker(CTarselDlg::kTabMouse)->Completed();
    ClickAt(CentreOf(reset));
    dlg->Worker(CTarselDlg::kTabMouse)->WaitCompleted(done + 1);

    // The built-in pointer settings (speed 10, 3 lines, 550 ms), the sensor's rate for this mode,
    // ShowDebounce 4 and no calibration line.
    EXPECT_EQ(Mode().pointer.speed, 10);
    EXPECT_EQ(Mode().pointer.wheelLines, 3);
    EXPECT_EQ(Mode().pointer.doubleClickMs, 550);
    EXPECT_EQ(Mode().reportRate, before.reportRate);
    EXPECT_EQ(Mode().calLine, 0);
    EXPECT_EQ(app::g_nCurDebounce, 4);
    EXPECT_EQ(Profile()->ms.modes[(mode + 1) % 3].pointer.speed, 18);
    // The controls show it, and one quick apply took it to the mouse and the desktop.
    EXPECT_EQ(sys->SliderBar(CSysDlg::kSpeed)->GetValue(), 10);
    EXPECT_EQ(sys->ValueText(CSysDlg::kDebounce), "8 ms");
    EXPECT_EQ(OnMouse([](sim::VeskEmulator& e) { return e.Debounce(); }), 4);
    const int rateCode =
        OnMouse([&](sim::VeskEmulator& e) { return e.General(mode + 1)[device::kGenRate] & 0x0F; });
    const uint32_t rates[] = {0x125, 0x250, 0x500, 0x1000};  // codes 1..4
    EXPECT_EQ(rateCode,
              std::find(std::begin(rates), std::end(rates), before.reportRate) - std::begin(rates) + 1);
    EXPECT_EQ(Pointer(PointerParam::MouseSpeed), 10);
    EXPECT_EQ(Pointer(PointerParam::WheelScrollLines), 3);
}

TEST_F(SysPageTest, ProfileAndModeChangesReloadTheControlsAndBusyIgnoresInput) {
    Profile()->ms.modes[1].pointer.speed = 16;
    Profile()->ms.modes[1].pointer.wheelLines = -1;
    ClickAt(CentreOf(dlg->ModeButton(2)));
    EXPECT_EQ(sys->SliderBar(CSysDlg::kSpeed)->GetValue(), 16);
    EXPECT_TRUE(sys->CheckBox(CSysDlg::kOneScreen)->Checked());

    Ms()->SetBusy(true);
    EXPECT_TRUE(Ms()->MarkView()->Paused());
    ClickAt(CentreOf(sys->CheckBox(CSysDlg::kOneScreen)));
    EXPECT_TRUE(sys->CheckBox(CSysDlg::kOneScreen)->Checked());
    EXPECT_EQ(Mode().pointer.wheelLines, -1);
    Ms()->SetBusy(false);
    EXPECT_FALSE(Ms()->MarkView()->Paused());
    Screen(dlg->Render(), "container_settings");
}

// A type-4 mouse takes lift-off and the calibration line in one short command (0x1B, code and
// line), which the emulated mouse keeps: LODSet 10,20 with LODHw 1,2, so 2.0 mm is code 2.
class TypeFourSysPageTest : public SysPageTest {
  protected:
    void SetUp() override { OpenSettings("vesk-type4"); }
    std::pair<int, int> LiftOffCommand() {
        return OnMouse([](sim::VeskEmulator& e) { return std::make_pair(e.Lod2(), e.CalLine()); });
    }
};

TEST_F(TypeFourSysPageTest, LiftOffAndCalibrationReachTheMouse) {
    ASSERT_TRUE(config::ConfiguredVeskVariant().IsType4());
    ASSERT_EQ(sys->Values(CSysDlg::kLiftOff), (std::vector<int>{10, 20}));
    Slide(CSysDlg::kLiftOff, 1);
    EXPECT_EQ(Mode().lodValues[0], 20);
    EXPECT_EQ(LiftOffCommand(), std::make_pair(2, 0));

    ASSERT_NE(sys->CheckBox(CSysDlg::kCalibration), nullptr);
    Toggle(CSysDlg::kCalibration);
    EXPECT_EQ(Mode().calLine, 1);
    EXPECT_EQ(LiftOffCommand(), std::make_pair(2, 1));

    Slide(CSysDlg::kLiftOff, 0);  // the line stays on with the new height
    EXPECT_EQ(LiftOffCommand(), std::make_pair(1, 1));
    Toggle(CSysDlg::kCalibration);
    EXPECT_EQ(LiftOffCommand(), std::make_pair(1, 0));
    Screen(dlg->Render(), "type4_settings");
}

}  // namespace
}  // namespace tarsel::gui::test
