// The pad's tab on the desk set, used as a user does: the effect chosen from its list, a direction
// button, a swatch painted from a preset colour and the speed slider clicked; each change is in the
// profile at once and, with ApplyNow, in the pad's memory. Also the preview on the pad picture.
#include "KbPadWindowSupport.h"
#include "core/device/pad/PadModel.h"
#include "core/profiles/ProfileRecord.h"
#include "gui/pages/ColorBtnDlg.h"
#include "gui/pages/LedPadDlg.h"
#include "gui/pages/PadMarkDlg.h"
#include "gui/pages/PadSettingDlg.h"
#include "gui/ui/PngSlider.h"
#include "gui/ui/SkinMenu.h"

namespace tarsel::gui::test {
namespace {

class PadPageTest : public KbPadWindowTest {
  protected:
    void SetUp() override {
        KbPadWindowTest::SetUp();
        ShowTab(CTarselDlg::kTabPad);
        pad = dynamic_cast<CPadSettingDlg*>(dlg->PadContainer());
        ASSERT_NE(pad, nullptr);
        ASSERT_TRUE(pad->isVisible());
        light = pad->LightPage();
    }
    device::pad::EffectRecord& Effect(int e) {
        return *device::pad::Effect(reinterpret_cast<uint8_t*>(dlg->CurrentProfile()), e);
    }
    int CurrentEffect() {
        return device::pad::CurrentEffect(reinterpret_cast<uint8_t*>(dlg->CurrentProfile()));
    }
    // Clicks inside `w` at `local`, through the window.
    void ClickIn(QWidget* w, QPoint local) {
        QTest::mouseClick(dlg->windowHandle(), Qt::LeftButton, Qt::NoModifier, w->mapTo(dlg.get(), local));
        for (int i = 0; i < 5; ++i) QCoreApplication::processEvents();
    }
    // Opens the effect list and picks row `row`.
    void PickEffect(int row) {
        ClickOn(light->EffectChooser());
        QWidget* menu = OpenSkinMenu();
        ASSERT_NE(menu, nullptr);
        QTest::mouseClick(menu->windowHandle(), Qt::LeftButton, Qt::NoModifier,
                          QPoint(20, row * kMenuItemHeight + kMenuItemHeight / 2));
        for (int i = 0; i < 5; ++i) QCoreApplication::processEvents();
    }
    // The pad's block after the quick applies asked so far.
    std::array<uint8_t, 26> PadBlock(int applies) {
        dlg->Worker(CTarselDlg::kTabPad)->WaitCompleted(applies);
        return Emu<sim::PadEmulator>("pad").Block();
    }
    CPadSettingDlg* pad = nullptr;
    CLedPadDlg* light = nullptr;
};

TEST_F(PadPageTest, EveryControlStoresAtOnceAndReachesThePad) {
    const int before = dlg->Worker(CTarselDlg::kTabPad)->Completed();
    // Effect 3 ("Rainbow Wave", the third row): code 3; speed, brightness and direction shown, no swatch.
    PickEffect(2);
    EXPECT_EQ(CurrentEffect(), 2);
    EXPECT_EQ(light->EffectChooser()->Text().toStdString(), "Rainbow Wave");
    EXPECT_TRUE(light->SpeedSlider()->isVisible());
    EXPECT_TRUE(light->DirectionButton(1)->isVisible());
    EXPECT_FALSE(light->Swatch(0)->isVisible());
    EXPECT_EQ(pad->MarkView()->Preview().Type(), keys::PadPreview::kShift);
    int applies = before + 1;
    auto block = PadBlock(applies);
    EXPECT_EQ(block[2], 3);

    // The second direction button: direction 5, so byte 4 of effect code 3 is no longer 0x80.
    ClickOn(light->DirectionButton(0));
    EXPECT_EQ(Effect(2).direction, 6);
    EXPECT_EQ(PadBlock(++applies)[4], 0x80);
    ClickOn(light->DirectionButton(1));
    EXPECT_EQ(Effect(2).direction, 5);
    EXPECT_EQ(PadBlock(++applies)[4], 0x00);

    // The speed slider's last step: speed 3 (low four bits of byte 3).
    CPngSliderBar* speed = light->SpeedSlider();
    ClickIn(speed, QPoint(speed->Thumb().PixelOf(3), speed->height() / 2));
    EXPECT_EQ(Effect(2).speed, 3);
    EXPECT_EQ(PadBlock(++applies)[3] & 0x0F, 3);
    EXPECT_EQ(light->SpeedText(), "3");

    // Effect 4 ("Breathing"): seven swatches; the third painted with the blue preset.
    PickEffect(3);
    EXPECT_EQ(PadBlock(++applies)[2], 4);  // a busy pad would drop the next quick apply
    ASSERT_TRUE(light->Swatch(6)->isVisible());
    ClickOn(light->Swatch(2));
    ClickIn(light, light->PresetRect(4).center());  // 0xFF0000: blue
    EXPECT_EQ(Effect(3).colours[2], 0xFF0000u);
    EXPECT_EQ(Effect(3).mask, 0x7Fu);
    block = PadBlock(++applies);
    EXPECT_EQ(block[2], 4);
    EXPECT_EQ(block[4], 7);  // colours in use
    // Colours 0, 1 as the page's defaults (red, green, blue bytes), colour 2 blue.
    EXPECT_EQ(std::vector<uint8_t>(block.begin() + 5, block.begin() + 14),
              (std::vector<uint8_t>{0xFF, 0x00, 0x00, 0x00, 0x00, 0xFF, 0x00, 0x00, 0xFF}));
    EXPECT_EQ(light->PanelColour(), 0xFF0000u);
    Screen("pad_page_colours");
}

TEST_F(PadPageTest, ThePreviewLightsTheRingAndPausesWhileTheWindowIsBusy) {
    PickEffect(0);  // the trail round the ring
    CPadMarkDlg* view = pad->MarkView();
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view->TimerPeriod(), 70);
    const QImage first = view->Render();
    view->StepFrames(5);
    const QImage later = view->Render();
    EXPECT_NE(first, later);
    // A lit pixel of the ring's top strip differs from the bare picture; the pad's middle does not.
    const QPoint ring(app::gVar.pad.ptEft1.x + 100, app::gVar.pad.ptEft1.y - 9), middle(260, 170);
    PickEffect(10);  // off
    const QImage off = view->Render();
    EXPECT_EQ(off.pixel(middle), later.pixel(middle));
    EXPECT_NE(off.pixel(ring), later.pixel(ring));
    PickEffect(0);
    view->StepFrames(12);
    Screen("pad_tab_preview");
    pad->SetBusy(true);
    const QImage paused = view->Render();
    view->StepFrames(3);
    EXPECT_EQ(view->Render(), paused);
    pad->SetBusy(false);
}

}  // namespace
}  // namespace tarsel::gui::test
