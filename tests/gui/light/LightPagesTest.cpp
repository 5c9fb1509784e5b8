// The mouse lighting pages in the main window on the emulated mouse: effects chosen in the list,
// sliders dragged, swatches, presets and the wheel clicked where a user does it; then the mode's
// lighting record, the preview on the mouse picture and, after the quick apply, the lighting bytes
// the mouse holds (hand-computed). Screenshots go to build/screens/light_*.png.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <functional>
#include <optional>

#include "core/app/Startup.h"
#include "core/config/GlobalVars.h"
#include "core/device/transport/HidTransport.h"
#include "core/device/vesk/VeskLighting.h"
#include "core/keys/LightPreview.h"
#include "core/platform/Clock.h"
#include "core/platform/Texts.h"
#include "gui/app/TarselDlg.h"
#include "gui/keys/KeyMarkDlg.h"
#include "gui/pages/ColorBtnDlg.h"
#include "gui/pages/LedMsDlg_2Light.h"
#include "gui/pages/LedMsDlg_VeskSig.h"
#include "gui/pages/LedMsDlg_VeskStd.h"
#include "gui/pages/MsSettingDlg.h"
#include "gui/ui/SkinPaths.h"
#include "gui/ui/WindowInput.h"
#include "sim/SimHub.h"
#include "sim/SimSetup.h"
#include "sim/VeskEmulator.h"
#include "support/WindowFixture.h"

namespace tarsel::gui {
namespace {

using Bytes = std::vector<uint8_t>;
using test::ClickOn;

class LightPages : public test::WindowFixture {
  protected:
    // Starts the window on the emulated mouse of a product ("" = the demo product) with ApplyNow,
    // and shows the lighting page.
    void Start(const char* product = "", const std::function<void()>& tweak = {}) {
        StartOnMouse(product, [&] {
            app::gVar.opt.ApplyNow = 1;
            if (tweak) tweak();
        });
        if (HasFatalFailure()) return;
        page = qobject_cast<CLedMsDlg*>(dlg->MsSettings()->SubPage(CMsSettingDlg::kKindLight));
        ASSERT_NE(page, nullptr);
        ClickOn(dlg->NaviButton(CTarselDlg::kPageLight));
        ASSERT_EQ(dlg->CurrentPage(), CTarselDlg::kPageLight);
        ASSERT_TRUE(page->isVisible());
        runsBefore = dlg->Worker(CTarselDlg::kTabMouse)->Completed();
    }

    // The bytes the mouse holds in the general block of the current mode, once the quick applies the
    // page asked for have run.
    Bytes Sent(size_t from, size_t count) {
        dlg->Worker(CTarselDlg::kTabMouse)->WaitCompleted(runsBefore + page->QuickApplies());
        const int mode = dlg->CurrentProfile()->ms.currentMode + 1;
        return hub->WithDevice("vesk", [&](sim::SimDevice* d) {
            const uint8_t* g = static_cast<sim::VeskEmulator*>(d)->General(mode);
            return Bytes(g + from, g + from + count);
        });
    }
    device::VeskLightRecord Light() {
        auto& p = *dlg->CurrentProfile();
        return device::GetLightRecord(p.ms.modes[p.ms.currentMode]);
    }
    device::VeskLightEffect Effect(int e) { return Light().effects[e]; }
    // The centre pixel of scale point `value` of a slider (1-based values).
    static int PointPixel(CPngSliderBar* s, int value) {
        return s->Thumb().Scale()[static_cast<size_t>(value - s->Thumb().Min())];
    }
    void Screen(const char* name, QImage img = {}) { SaveScreen(QString("light_") + name, img); }
    CKeyMarkDlg* View() { return dlg->MsSettings()->MarkView(); }

    CLedMsDlg* page = nullptr;
    int runsBefore = 0;
};

// Standard page (demo mouse, MsFw 0x12, encoder A with eleven effects; the last switches off).
class StdLightPage : public LightPages {
  protected:
    CLedMsDlg_VeskStd* Std() { return qobject_cast<CLedMsDlg_VeskStd*>(page); }
};

TEST_F(StdLightPage, BreathingColoursFromPresetsAndSpeedReachTheMouse) {
    Start();
    ASSERT_NE(Std(), nullptr);
    test::ChooseEntry(page->EffectChooser(), 2);
    EXPECT_EQ(Light().effect, 2);
    EXPECT_EQ(Std()->Effect(), 2);
    EXPECT_EQ(page->EffectChooser()->Text(), "Breathing");
    ASSERT_TRUE(page->Swatch(0)->isVisible());
    EXPECT_TRUE(page->ColourPanelShown());
    EXPECT_FALSE(page->Slider(CLedMsDlg::kSliderBright)->isVisible());  // option 1 of effect 2 is 0
    // Down to three colours with the remove button, up to four, back to three.
    const int before = Std()->State().count;
    for (int i = before; i > 3; --i) ClickOn(Std()->RemoveButton());
    ClickOn(Std()->AddButton());
    EXPECT_TRUE(page->Swatch(3)->isVisible());
    ClickOn(Std()->RemoveButton());
    EXPECT_FALSE(page->Swatch(3)->isVisible());
    EXPECT_EQ(Effect(2).colourCount, 3);
    EXPECT_EQ(Effect(2).colourMask, 0x07u);
    // Each swatch its colour: click the swatch, then a preset square.
    const int presets[3] = {0, 3, 4};  // red, green, blue
    for (int k = 0; k < 3; ++k) {
        ClickOn(page->Swatch(k));
        EXPECT_TRUE(page->Swatch(k)->Selected());
        ClickOn(page, page->PresetRect(presets[k]).center());
    }
    EXPECT_EQ(Effect(2).colours[0], 0x0000FFu);
    EXPECT_EQ(Effect(2).colours[1], 0x00FF00u);
    EXPECT_EQ(Effect(2).colours[2], 0xFF0000u);
    EXPECT_EQ(page->PanelColour(), 0xFF0000u);
    CPngSliderBar* speed = page->Slider(CLedMsDlg::kSliderSpeed);
    test::DragSlider(page, speed, PointPixel(speed, 3));
    EXPECT_EQ(Effect(2).speed, 3);

    // Code 3: 52 = brightness 4 << 4 | speed 3, 53 = three colours, 54.. red, green, blue (RGB order).
    Bytes want{0x03};
    EXPECT_EQ(Sent(45, 1), want);
    want = {0x43, 0x03, 0xFF, 0, 0, 0, 0xFF, 0, 0, 0, 0xFF, 0, 0, 0};
    EXPECT_EQ(Sent(52, 14), want);
    EXPECT_EQ(Sent(122, 1), Bytes{0x06});  // lighting on (0); the low nibble: six lift-off levels
    // The preview breathes through the three colours.
    EXPECT_EQ(View()->Preview().Type(), keys::kPreviewBreathing);
    EXPECT_EQ(View()->Preview().Word(keys::kWordCount), 3u);
    EXPECT_EQ(View()->PreviewIntervalMs(), 30);
    Screen("std_breathing");
}

TEST_F(StdLightPage, WaveDirectionAndStaticBrightnessAndWheel) {
    Start();
    test::ChooseEntry(page->EffectChooser(), 0);
    ASSERT_TRUE(Std()->DirectionDown()->isVisible());
    EXPECT_FALSE(page->Swatch(0)->isVisible());
    EXPECT_FALSE(page->ColourPanelShown());
    ClickOn(Std()->DirectionDown());
    EXPECT_TRUE(Std()->DirectionDown()->Checked());
    EXPECT_FALSE(Std()->DirectionUp()->Checked());
    EXPECT_EQ(Effect(0).direction, 4);
    EXPECT_EQ(Sent(45, 3), (Bytes{0x01, 0x42, 0x00}));  // code 1; brightness 4, speed 2; down
    ClickOn(Std()->DirectionUp());
    EXPECT_EQ(Effect(0).direction, 3);
    EXPECT_EQ(Sent(47, 1), Bytes{0x01});
    // The wave preview runs its zones from the first (direction up).
    EXPECT_EQ(View()->Preview().Type(), keys::kPreviewWave);
    EXPECT_EQ(View()->Preview().Word(keys::kWordWaveRange), 1000u);
    for (int i = 0; i < 3; ++i) {
        View()->OnTimer();
        Screen(("std_wave_frame" + std::to_string(i)).c_str(), View()->Frame());
    }

    // Static: one colour from the wheel, brightness 2.
    test::ChooseEntry(page->EffectChooser(), 1);
    ASSERT_TRUE(page->Swatch(0)->isVisible());
    EXPECT_FALSE(page->Swatch(1)->isVisible());
    EXPECT_FALSE(Std()->AddButton()->isVisible());  // capacity 1: no add, no remove
    CPngSliderBar* bright = page->Slider(CLedMsDlg::kSliderBright);
    ASSERT_TRUE(bright->isVisible());
    test::DragSlider(page, bright, PointPixel(bright, 2));
    const QPoint wheelPt = page->WheelRect().center() + QPoint(30, 0);
    ClickOn(page, wheelPt);
    const GdiColour picked = page->PanelColour();
    EXPECT_NE(picked, 0xFFC704u);
    EXPECT_EQ(page->Swatch(0)->Colour(), picked);
    EXPECT_EQ(Effect(1).colours[0], picked);
    EXPECT_EQ(Effect(1).brightness, 2);
    const Bytes got = Sent(45, 7);
    EXPECT_EQ(got[0], 0x02);
    EXPECT_EQ(got[3] >> 4, 2);  // byte 48: brightness in the high nibble
    EXPECT_EQ(got[4], RedOf(picked));
    EXPECT_EQ(got[5], GreenOf(picked));
    EXPECT_EQ(got[6], BlueOf(picked));
    EXPECT_EQ(View()->Preview().Type(), keys::kPreviewStatic);
    EXPECT_EQ(View()->Preview().Zones()[0], keys::ScaleColour(0, 0) | (RedOf(picked) * 5 / 10) |
                                                (GreenOf(picked) * 5 / 10) << 8 |
                                                (BlueOf(picked) * 5 / 10) << 16);
    Screen("std_static");
}

// A profile made for another mouse: an effect past this mouse's list, a speed out of range and
// colours past what an effect carries show as the nearest valid state, which is what is sent.
TEST_F(StdLightPage, BadProfileShowsAndSendsTheNearestValidState) {
    Start();
    auto& mode = dlg->CurrentProfile()->ms.modes[dlg->CurrentProfile()->ms.currentMode];
    device::VeskLightRecord l = device::GetLightRecord(mode);
    l.effect = 5;
    l.effects[5].brightness = 9;
    for (int k = 0; k < 10; ++k) l.effects[5].colours[k] = 0x010101u * static_cast<uint32_t>(k + 1);
    l.effects[5].colourMask = 0x3D1;  // six in use, colours 8 and 9 among them
    l.effects[5].colourCount = 2;     // and a count that disagrees
    device::SetLightRecord(mode, l);
    page->Reload();
    EXPECT_EQ(Std()->Effect(), 5);
    EXPECT_EQ(Std()->State().count, 6);
    EXPECT_TRUE(page->Swatch(5)->isVisible());
    EXPECT_FALSE(page->Swatch(6)->isVisible());
    EXPECT_EQ(page->Swatch(4)->Colour(), 0x090909u);
    EXPECT_EQ(Effect(5).colourMask, 0x3Fu);  // the record now says what the page shows
    EXPECT_EQ(Effect(5).brightness, 4);
    EXPECT_EQ(View()->Preview().Type(), keys::kPreviewBands);
    // Apply through the window's apply button: code 6, 77 = brightness 4 << 4, six colours.
    dlg->ApplyRun();  // runs the progress window until the worker closes it
    runsBefore += 1;
    EXPECT_EQ(Sent(45, 1), Bytes{0x06});
    Bytes want{0x40, 1, 1, 1, 5, 5, 5, 7, 7, 7, 8, 8, 8, 9, 9, 9, 10, 10, 10, 0, 0, 0};
    EXPECT_EQ(Sent(77, want.size()), want);

    l = device::GetLightRecord(mode);
    l.effect = 40;
    device::SetLightRecord(mode, l);
    page->Reload();
    EXPECT_EQ(Std()->Effect(), 10);  // the last effect: off
    EXPECT_EQ(Light().effect, 10);
    EXPECT_EQ(View()->Preview().Type(), keys::kPreviewOff);
}

TEST_F(StdLightPage, ResetRestoresTheModesDefaults) {
    Start();
    test::ChooseEntry(page->EffectChooser(), 6);
    EXPECT_EQ(Light().effect, 6);
    ClickOn(page->ResetButton());
    // LedParam of the demo: effect 1, speed 2, brightness 3, colour mask 0x7F (one colour shown).
    EXPECT_EQ(Light().effect, 1);
    EXPECT_EQ(Std()->Effect(), 1);
    EXPECT_EQ(Effect(1).brightness, 3);
    EXPECT_EQ(page->Slider(CLedMsDlg::kSliderBright)->GetValue(), 3);
    EXPECT_EQ(Sent(45, 1), Bytes{0x02});
}

// Two-zone page (data/products/vesk-twozone, MsFw 0x302, encoder D; colours go green, red, blue).
TEST_F(LightPages, TwoZonesEachTheirEffectColoursAndSliders) {
    Start("vesk-twozone");
    auto* two = qobject_cast<CLedMsDlg_2Light*>(page);
    ASSERT_NE(two, nullptr);
    EXPECT_EQ(two->Zone(0).effect, 0);  // the product's reset lighting: both zones static
    test::ChooseEntry(two->ZoneChooser(1), 2);
    EXPECT_EQ(Light().effect, 0x00020000);
    EXPECT_EQ(two->PreviewZone(), 1);
    // The picture shows both zones: zone 1 still static red over the upper half of the lit rows,
    // zone 2 cycling over the lower half.
    const int split = View()->ZoneSplitRow();
    ASSERT_GT(split, 0);
    EXPECT_EQ(View()->Preview().Type(), keys::kPreviewStatic);
    EXPECT_EQ(View()->Preview().LightOfRow(split - 1), std::optional<keys::LightColour>(0x0000FF));
    EXPECT_EQ(View()->SecondPreview().Type(), keys::kPreviewFlow);

    // Seven colours in use by default: clicks take 6..2 out of use; swatch 1 out and in again
    // becomes the one the panel sets: a preset square gives it cyan.
    for (int k = 6; k >= 1; --k) ClickOn(two->ZoneSwatch(1, k));
    EXPECT_FALSE(two->ZoneSwatch(1, 1)->Selected());
    // The panel follows: a swatch taken out of use hands it to the first one still in use.
    EXPECT_EQ(two->PanelSwatch(), 7);
    EXPECT_EQ(page->PanelColour(), two->ZoneSwatch(1, 0)->Colour());
    ClickOn(two->ZoneSwatch(1, 1));
    EXPECT_TRUE(two->ZoneSwatch(1, 1)->Selected());
    EXPECT_EQ(two->PanelSwatch(), 8);
    EXPECT_EQ(page->PanelColour(), two->ZoneSwatch(1, 1)->Colour());
    ClickOn(page, page->PresetRect(5).center());
    EXPECT_EQ(Effect(1).colours[1], 0xFFFF00u);
    EXPECT_EQ(Effect(1).colourMask, 0x83u);
    CPngSliderBar* speed = page->Slider(CLedMsDlg_2Light::kZoneSpeed[1]);
    CPngSliderBar* bright = page->Slider(CLedMsDlg_2Light::kZoneBright[1]);
    test::DragSlider(page, speed, PointPixel(speed, 3));
    test::DragSlider(page, bright, PointPixel(bright, 2));
    EXPECT_EQ(Effect(1).speed, 3);
    EXPECT_EQ(Effect(1).brightness, 2);

    // Zone B: 45 high nibble effect + 1, 46 = 2, 48 brightness, 52/75/76 speed, 53 count, 54.. list.
    EXPECT_EQ(Sent(45, 1)[0] >> 4, 3);
    EXPECT_EQ(Sent(46, 1), Bytes{2});
    EXPECT_EQ(Sent(48, 1), Bytes{2});
    Bytes want{3, 2, 0x00, 0xFF, 0x00, 0xFF, 0x00, 0xFF, 0, 0, 0};  // red, cyan; then empty
    EXPECT_EQ(Sent(52, want.size()), want);
    EXPECT_EQ(Sent(75, 2), (Bytes{3, 3}));
    // Zone A unchanged: static red.
    EXPECT_EQ(Sent(79, 1)[0] >> 4, 1);
    EXPECT_EQ(Sent(80, 1), Bytes{1});
    EXPECT_EQ(Sent(82, 3), (Bytes{0x00, 0xFF, 0x00}));
    for (int i = 0; i < 3; ++i) {
        View()->OnTimer();
        Screen(("twozone_frame" + std::to_string(i)).c_str(), View()->Frame());
    }
    Screen("twozone");
    // Zone 2 runs on: its cycle (eight colour slots over 200 steps) reaches cyan below while zone 1
    // stays red above.
    for (int i = 0; i < 27; ++i) View()->OnSecondTimer();
    ASSERT_TRUE(View()->SecondPreview().LightOfRow(split).has_value());
    EXPECT_NE(*View()->SecondPreview().LightOfRow(split), *View()->Preview().LightOfRow(split - 1));
    Screen("twozone_both", View()->Frame());
}

// Signature page (data/products/vesk-signature, MsFw 0x102, encoder B with sub-modes).
TEST_F(LightPages, SignatureSubModesSecondsAndExtraSliders) {
    Start("vesk-signature");
    auto* sig = qobject_cast<CLedMsDlg_VeskSig*>(page);
    ASSERT_NE(sig, nullptr);
    // The product's reset lighting: colour cycle, multicolour (3) with extra values 4 and 3.
    EXPECT_EQ(sig->State().effect, 2);
    EXPECT_EQ(sig->State().subMode, 3);
    ASSERT_TRUE(sig->SubModeChooser()->isVisible());
    EXPECT_TRUE(page->Slider(CLedMsDlg::kSliderExtra2)->isVisible());
    EXPECT_FALSE(page->ColourPanelShown());
    EXPECT_EQ(sig->ValueText(CLedMsDlg::kSliderSpeed), "5S");
    // Every control the effect shows has its title, also the sub-mode's two sliders.
    for (int id : {CLedMsDlg::kSliderSpeed, CLedMsDlg::kSliderExtra1, CLedMsDlg::kSliderExtra2}) {
        ASSERT_TRUE(page->Slider(id)->isVisible()) << id;
        EXPECT_FALSE(sig->SliderTitle(id).isEmpty()) << id;
    }
    EXPECT_EQ(sig->SliderTitle(CLedMsDlg::kSliderExtra1).toStdString(), app::Text("tc_ms2_extra1"));
    // The mouse's own colours cycle in the preview.
    EXPECT_EQ(View()->Preview().Type(), keys::kPreviewFlow);
    EXPECT_EQ(View()->Preview().Word(keys::kPreviewColourWord), 0x0000FFu);
    EXPECT_NE(View()->Preview().Zones()[0], 0u);  // lit from the first frame on
    Screen("signature");
    test::ChooseEntry(sig->SubModeChooser(), 2);
    EXPECT_FALSE(page->Slider(CLedMsDlg::kSliderExtra2)->isVisible());
    CPngSliderBar* extra = page->Slider(CLedMsDlg::kSliderExtra1);
    CPngSliderBar* speed = page->Slider(CLedMsDlg::kSliderSpeed);
    test::DragSlider(page, extra, PointPixel(extra, 7));
    test::DragSlider(page, speed, PointPixel(speed, 5));
    EXPECT_EQ(sig->ValueText(CLedMsDlg::kSliderSpeed), "8S");
    EXPECT_EQ(Effect(2).speed, 5);
    EXPECT_EQ(Effect(2).colourCount, 0x030702);
    // Class 2, sub-mode 2: 45 = 0x22, 46 = 2, 52 = speed, 77 = the first extra value.
    EXPECT_EQ(Sent(45, 2), (Bytes{0x22, 0x02}));
    EXPECT_EQ(Sent(52, 1), Bytes{5});
    EXPECT_EQ(Sent(77, 1), Bytes{7});

    // Wave: the 1S..6S slider; its sub-mode list has no "single colour", so 0 becomes 2.
    test::ChooseEntry(page->EffectChooser(), 4);
    ASSERT_TRUE(page->Slider(CLedMsDlg::kSliderSpeed2)->isVisible());
    EXPECT_FALSE(speed->isVisible());
    EXPECT_EQ(sig->State().subMode, 2);
    CPngSliderBar* speed2 = page->Slider(CLedMsDlg::kSliderSpeed2);
    test::DragSlider(page, speed2, PointPixel(speed2, 6));
    EXPECT_EQ(sig->ValueText(CLedMsDlg::kSliderSpeed2), "6S");
    EXPECT_EQ(Sent(45, 2), (Bytes{0x32, 0x02}));
    EXPECT_EQ(Sent(76, 2), (Bytes{6, 4}));  // speed; extra value 1 unset: 4

    // Breathing: brightness in quarters.
    test::ChooseEntry(page->EffectChooser(), 1);
    CPngSliderBar* bright = page->Slider(CLedMsDlg::kSliderBright);
    ASSERT_TRUE(bright->isVisible());
    test::DragSlider(page, bright, PointPixel(bright, 1));
    EXPECT_EQ(sig->ValueText(CLedMsDlg::kSliderBright), "25 %");
    EXPECT_EQ(Sent(45, 4), (Bytes{0x11, 0x02, Sent(47, 1)[0], 0x01}));
    EXPECT_EQ(View()->Preview().Type(), keys::kPreviewBreathing);
    Screen("signature_breathing");
}

// The signature page of a mouse with the colour panel (MsFw 0x2xx, encoder C): a colour for
// effects 1 and 2, no sub-modes.
TEST_F(LightPages, SignatureWithColourPanelSendsColourZero) {
    Start("vesk-signature", [] { app::gVar.opt.MsFw = 0x202; });
    auto* sig = qobject_cast<CLedMsDlg_VeskSig*>(page);
    ASSERT_NE(sig, nullptr);
    test::ChooseEntry(page->EffectChooser(), 1);
    EXPECT_FALSE(sig->SubModeChooser()->isVisible());
    ASSERT_TRUE(page->Swatch(0)->isVisible());
    EXPECT_FALSE(page->Swatch(1)->isVisible());
    EXPECT_TRUE(page->ColourPanelShown());
    ClickOn(page, page->PresetRect(2).center());  // yellow 0x00FFFF
    EXPECT_EQ(Effect(1).colours[0], 0x00FFFFu);
    // Class 1: 46 = 1, 48 brightness, 49.. colour 0 (green, red, blue); without ShowDpiColor the
    // low nibble of 45 is cleared.
    EXPECT_EQ(Sent(45, 1), Bytes{0x10});
    EXPECT_EQ(Sent(46, 1), Bytes{1});
    EXPECT_EQ(Sent(49, 3), (Bytes{0xFF, 0xFF, 0x00}));
    Screen("signature_panel");
}

}  // namespace
}  // namespace tarsel::gui
