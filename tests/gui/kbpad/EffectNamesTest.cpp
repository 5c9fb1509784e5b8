// Every lighting effect of the desk set's keyboard and pad, chosen from its list as a user does: the
// name the list shows (English and German) says what the preview on the picture does and what the
// device is told, the preview runs on the effect's own colour, speed and brightness, and the effect
// code reaches the device. One picture of each preview goes to build/screens.
#include <QKeyEvent>

#include "KbPadWindowSupport.h"
#include "core/device/pad/PadModel.h"
#include "core/device/tolm/TolmModel.h"
#include "core/platform/Texts.h"
#include "gui/pages/ColorBtnDlg.h"
#include "gui/pages/KBColorDlg.h"
#include "gui/pages/KbSettingDlg.h"
#include "gui/pages/LedKbDlg_TolmStd.h"
#include "gui/pages/LedPadDlg.h"
#include "gui/pages/PadMarkDlg.h"
#include "gui/pages/PadSettingDlg.h"
#include "gui/ui/WindowInput.h"

namespace tarsel::gui::test {
namespace {

constexpr GdiColour kBlue = 0xFF0000;  // the fifth preset square
constexpr int kBluePreset = 4;

// Highest channel of a colour.
int Peak(GdiColour c) {
    return std::max(
        {static_cast<int>(c & 0xFF), static_cast<int>((c >> 8) & 0xFF), static_cast<int>((c >> 16) & 0xFF)});
}

class EffectNamesTest : public KbPadWindowTest {
  protected:
    void Click(QWidget* w, QPoint local) { ClickAt(w, local); }
    void SetSlider(CPngSliderBar* s, int value) {
        Click(s, QPoint(s->Thumb().PixelOf(value), s->height() / 2));
    }
    // The German texts, and `page` relabelled with them.
    template <class Page>
    void German(Page* page) {
        ASSERT_GT(app::LoadTexts(start.programFolder + "Text/de/text.xml"), 0);
        page->RefreshTexts();
        Pump();
    }
    static QString ItemText(CComboBtn* c, int id) {
        for (const ComboItem& i : c->List(0))
            if (i.id == id) return i.text;
        return "(none)";
    }
};

// ---- keyboard ----------------------------------------------------------------------------------

struct KbEffect {
    int id;
    const char* en;
    const char* de;
    int kind;               // the preview's description type
    bool colour;            // the colour swatch is shown and the preview lights keys in its colour
    bool reactive;          // keys light where they are pressed
    std::array<int, 2> ms;  // preview period at speed 1 and speed 4 (0: still)
};

// Effect codes are the effect number + EffectBase (1).
const KbEffect kKbEffects[] = {
    {0, "Wave", "Welle", 5, true, false, {28, 10}},
    {1, "Spiral", "Spirale", 7, false, false, {20, 20}},
    {2, "Reactive", "Reaktiv", 17, true, true, {50, 50}},
    {3, "Rain", "Regen", 12, true, false, {65, 35}},
    {4, "Static", "Statisch", 1, true, false, {300, 300}},
    {5, "Breathing", "Atmen", 3, true, false, {25, 3}},
    {6, "Neon", "Neon", 2, false, false, {50, 20}},
    {7, "Ripple", "Kreiswelle", 19, true, true, {30, 30}},
    {8, "Rings", "Ringe", 15, true, false, {60, 40}},
    {9, "Twinkle", "Funkeln", 13, false, false, {20, 20}},
    {10, "Cross", "Kreuz", 20, true, true, {25, 15}},
    {11, "Marquee", "Lauflicht", 16, false, false, {280, 80}},
    {12, "Splash", "Spritzer", 18, true, true, {50, 50}},
    {13, "Custom keys", "Eigene Tasten", 0, false, false, {0, 0}},
};

TEST_F(EffectNamesTest, EveryKeyboardEffectIsNamedByWhatItsPreviewAndTheKeyboardDo) {
    ShowTab(CTarselDlg::kTabKeyboard);
    auto* kb = dynamic_cast<CKbSettingDlg*>(dlg->KeyboardContainer());
    ASSERT_NE(kb, nullptr);
    CLedKbDlg_TolmStd* light = kb->LightPage();
    CKBColorDlg* view = kb->View();
    auto image = [&](int i) {
        dlg->Worker(CTarselDlg::kTabKeyboard)->WaitIdle();
        return Emu<sim::TolmEmulator>("kb").Image()[8 + static_cast<size_t>(i)];
    };
    auto pressG = [&] {  // by its position: X11 keycode 42
        QKeyEvent press(QEvent::KeyPress, Qt::Key_G, Qt::NoModifier, 42, 'G', 0, "g");
        QCoreApplication::sendEvent(dlg->focusWidget() ? dlg->focusWidget() : dlg.get(), &press);
    };
    auto litPeak = [&](bool* foreign) {
        int peak = 0;
        for (int i = 0; i < static_cast<int>(view->Keys().size()); ++i) {
            const GdiColour c = view->KeyColour(i);
            peak = std::max(peak, Peak(c));
            if (c & 0x00FFFF) *foreign = true;  // red or green in a blue effect
        }
        return peak;
    };
    ASSERT_EQ(light->EffectChooser()->List(0).size(), std::size(kKbEffects));
    // From the last: the first effect is the current one, and choosing it again sends nothing.
    for (auto it = std::rbegin(kKbEffects); it != std::rend(kKbEffects); ++it) {
        const KbEffect& fx = *it;
        SCOPED_TRACE(fx.en);
        ChooseEntry(light->EffectChooser(), fx.id);
        EXPECT_EQ(light->EffectChooser()->Text().toStdString(), fx.en);
        const auto& desc = view->Preview().Description();
        ASSERT_GE(desc.size(), 3u);
        EXPECT_EQ(static_cast<int>(desc[1]), fx.kind);
        EXPECT_EQ(image(5), fx.id + 1);                            // the effect code
        EXPECT_EQ(image(4), fx.id == 13 ? 1 : 0);                  // per-key colours on or off
        EXPECT_EQ(light->EffectSwatch()->isVisible(), fx.colour);  // the preview shows what you pick
        if (light->SpeedSlider()->isVisible()) {
            SetSlider(light->SpeedSlider(), 1);
            EXPECT_EQ(view->TimerPeriod(), fx.ms[0]);
            SetSlider(light->SpeedSlider(), 4);
            EXPECT_EQ(view->TimerPeriod(), fx.ms[1]);
        }
        if (fx.colour) {
            // Blue, and the option switch goes off with a chosen colour: only blue lights.
            Click(light, light->PresetRect(kBluePreset).center());
            EXPECT_EQ(light->EffectSwatch()->Colour(), kBlue);
            EXPECT_FALSE(light->OptionSwitch()->Checked());
            const bool dimmable = light->BrightnessSlider()->isVisible();
            if (dimmable) {
                SetSlider(light->BrightnessSlider(), 1);
            }
            bool foreign = false;
            int peak = 0;
            for (int frame = 0; frame < 40; ++frame) {
                if (fx.reactive && frame % 10 == 0) pressG();
                view->StepFrames(1);
                peak = std::max(peak, litPeak(&foreign));
            }
            EXPECT_GT(peak, 0);
            EXPECT_FALSE(foreign);
            if (dimmable) {
                EXPECT_LE(peak, 255 * 4 / 10);  // brightness 1 is 4 tenths
                SetSlider(light->BrightnessSlider(), 4);
            }
            // The option switch (colour cycle) brings in other colours than the chosen one.
            if (light->OptionSwitch()->isVisible()) {
                Click(light->OptionSwitch(), light->OptionSwitch()->rect().center());
                ASSERT_TRUE(light->OptionSwitch()->Checked());
                foreign = false;
                for (int frame = 0; frame < 80 && !foreign; ++frame) {
                    if (fx.reactive && frame % 5 == 0) pressG();
                    view->StepFrames(1);
                    litPeak(&foreign);
                }
                EXPECT_TRUE(foreign);
            }
        }
        if (fx.reactive) pressG();
        view->StepFrames(fx.kind == 3 ? 20 : 4);
        SaveScreen(QString("kbpad_effect_kb%1_%2").arg(fx.id, 2, 10, QChar('0')).arg(fx.en).replace(' ', '_'),
                   view->Render());
    }
    German(light);
    for (const KbEffect& fx : kKbEffects)
        EXPECT_EQ(ItemText(light->EffectChooser(), fx.id).toStdString(), fx.de) << fx.en;
}

// ---- pad ---------------------------------------------------------------------------------------

struct PadEffect {
    int id;
    const char* en;
    const char* de;
    int type;               // the preview's description type
    int swatches;           // colour swatches shown; the preview lights in them
    std::array<int, 2> ms;  // preview period at speed 1 and speed 3 (0: still)
};

// The pad is told effect + 1, effect 10 as 0.
const PadEffect kPadEffects[] = {
    {0, "Rainbow Swirl", "Regenbogenwirbel", keys::PadPreview::kTrail, 0, {70, 70}},
    {1, "Static", "Statisch", keys::PadPreview::kStatic, 1, {0, 0}},
    {2, "Rainbow Wave", "Regenbogenwelle", keys::PadPreview::kShift, 0, {70, 40}},
    {3, "Breathing", "Atmen", keys::PadPreview::kBreathing, 7, {70, 30}},
    {4, "Rainbow Steps", "Regenbogenschritte", keys::PadPreview::kTurn, 0, {1000, 300}},
    {5, "Spectrum", "Spektrum", keys::PadPreview::kFlow, 0, {200, 30}},
    {6, "Colour Flow", "Farbfluss", keys::PadPreview::kSpots, 0, {80, 80}},
    {7, "Fill Up", "Auffüllen", keys::PadPreview::kFill, 0, {70, 70}},
    {8, "Random Colours", "Zufallsfarben", keys::PadPreview::kRandom, 0, {1000, 200}},
    {9, "Flash", "Blinken", keys::PadPreview::kBlink, 0, {800, 300}},
    {10, "Off", "Aus", keys::PadPreview::kOff, 0, {0, 0}},
};

TEST_F(EffectNamesTest, EveryPadEffectIsNamedByWhatItsPreviewAndThePadDo) {
    ShowTab(CTarselDlg::kTabPad);
    auto* pad = dynamic_cast<CPadSettingDlg*>(dlg->PadContainer());
    ASSERT_NE(pad, nullptr);
    CLedPadDlg* light = pad->LightPage();
    CPadMarkDlg* view = pad->MarkView();
    auto block = [&] {
        dlg->Worker(CTarselDlg::kTabPad)->WaitIdle();
        return Emu<sim::PadEmulator>("pad").Block();
    };
    ASSERT_EQ(light->EffectChooser()->List(0).size(), std::size(kPadEffects));
    for (const PadEffect& fx : kPadEffects) {
        SCOPED_TRACE(fx.en);
        ChooseEntry(light->EffectChooser(), fx.id);
        EXPECT_EQ(light->EffectChooser()->Text().toStdString(), fx.en);
        EXPECT_EQ(view->Preview().Type(), fx.type);
        EXPECT_EQ(block()[2], fx.id == 10 ? 0 : fx.id + 1);
        for (int k = 0; k < 7; ++k) EXPECT_EQ(light->Swatch(k)->isVisible(), k < fx.swatches) << k;
        if (light->SpeedSlider()->isVisible()) {
            for (int speed : {1, 3}) {
                SetSlider(light->SpeedSlider(), speed);
                block();
                EXPECT_EQ(view->TimerPeriod(), fx.ms[speed == 1 ? 0 : 1]) << speed;
            }
        } else {
            EXPECT_EQ(view->TimerPeriod(), fx.ms[0]);
        }
        if (fx.swatches) {
            // Every shown swatch blue: the whole pad lights blue only.
            for (int k = 0; k < fx.swatches; ++k) {
                Click(light->Swatch(k), light->Swatch(k)->rect().center());
                Click(light, light->PresetRect(kBluePreset).center());
            }
            for (int frame = 0; frame < 30; ++frame) {
                const GdiColour c = view->Preview().SingleColour();
                EXPECT_EQ(c & 0x00FFFF, 0u) << frame;
                view->StepFrames(1);
            }
            EXPECT_EQ(block()[5], 0x00);  // red, green, blue of the first colour
            EXPECT_EQ(block()[7], 0xFF);
            if (light->BrightnessSlider()->isVisible()) {  // the lowest brightness shows 2 tenths
                SetSlider(light->BrightnessSlider(), 1);
                block();
                EXPECT_EQ(view->Preview().SingleColour(), 0xFF0000u * 2 / 10 & 0xFF0000u);
                SetSlider(light->BrightnessSlider(), 4);
                block();
            }
        }
        view->StepFrames(fx.id == 7 ? 25 : 6);
        SaveScreen(
            QString("kbpad_effect_pad%1_%2").arg(fx.id, 2, 10, QChar('0')).arg(fx.en).replace(' ', '_'),
            view->Render());
    }
    German(light);
    for (const PadEffect& fx : kPadEffects)
        EXPECT_EQ(ItemText(light->EffectChooser(), fx.id).toStdString(), fx.de) << fx.en;
}

}  // namespace
}  // namespace tarsel::gui::test
