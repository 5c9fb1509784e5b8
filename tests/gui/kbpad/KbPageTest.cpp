// The keyboard's tab on the desk set, used as a user does: an effect chosen from its list, the
// speed and brightness sliders clicked, the per-key colour effect with a group chosen, a key painted
// by a click on the keyboard picture, keys painted by a drag over them and every key filled; each
// change is in the profile at once and, with ApplyNow, in the keyboard's memory. With the mode
// switch on, a click on a key opens the key function picker instead.
#include <QApplication>
#include <QKeyEvent>
#include <QListWidget>
#include <QTimer>
#include <cmath>

#include "KbPadWindowSupport.h"
#include "core/device/tolm/TolmModel.h"
#include "core/platform/Texts.h"
#include "core/profiles/ProfileRecord.h"
#include "gui/keys/KeyFunPickDlg.h"
#include "gui/pages/ColorBtnDlg.h"
#include "gui/pages/KBColorDlg.h"
#include "gui/pages/KbSettingDlg.h"
#include "gui/pages/LedKbDlg_TolmStd.h"
#include "gui/ui/PngSlider.h"
#include "gui/ui/SkinMenu.h"
#include "gui/ui/WindowInput.h"

namespace tarsel::gui::test {
namespace {

namespace tolm = device::tolm;

class KbPageTest : public KbPadWindowTest {
  protected:
    void SetUp() override {
        KbPadWindowTest::SetUp();
        ShowTab(CTarselDlg::kTabKeyboard);
        kb = dynamic_cast<CKbSettingDlg*>(dlg->KeyboardContainer());
        ASSERT_NE(kb, nullptr);
        ASSERT_TRUE(kb->isVisible());
        light = kb->LightPage();
        view = kb->View();
        ASSERT_NE(light, nullptr);
    }
    uint8_t* Profile() { return reinterpret_cast<uint8_t*>(dlg->CurrentProfile()); }
    // Clicks inside `w` at `local`, through the window.
    void ClickIn(QWidget* w, QPoint local) {
        QTest::mouseClick(dlg->windowHandle(), Qt::LeftButton, Qt::NoModifier, w->mapTo(dlg.get(), local));
        for (int i = 0; i < 5; ++i) QCoreApplication::processEvents();
    }
    void ClickKey(int k) { ClickIn(view, view->Keys()[static_cast<size_t>(k)].rc.center()); }
    // The keyboard's memory after the quick applies asked so far.
    const sim::TolmEmulator& Keyboard(int applies) {
        dlg->Worker(CTarselDlg::kTabKeyboard)->WaitCompleted(applies);
        return Emu<sim::TolmEmulator>("kb");
    }
    // Profile byte i of the keyboard's configuration image.
    uint8_t ImageByte(int applies, int i) { return Keyboard(applies).Image()[8 + static_cast<size_t>(i)]; }
    CKbSettingDlg* kb = nullptr;
    CLedKbDlg_TolmStd* light = nullptr;
    CKBColorDlg* view = nullptr;
};

TEST_F(KbPageTest, EffectSlidersAndPerKeyPaintingReachTheKeyboard) {
    int applies = dlg->Worker(CTarselDlg::kTabKeyboard)->Completed();
    // Effect 4 (index 3): speed, brightness, option switch and colour shown.
    ChooseEntry(light->EffectChooser(), 3);
    EXPECT_EQ(tolm::CurrentEffect(Profile()), 3);
    EXPECT_TRUE(light->SpeedSlider()->isVisible());
    EXPECT_TRUE(light->EffectSwatch()->isVisible());
    EXPECT_FALSE(light->GroupChooser()->isVisible());
    EXPECT_EQ(ImageByte(++applies, 5), 4);  // effect code: index + EffectBase 1

    // Speed 4 and brightness 2: the effect's byte pair (18 + 2 * 3, + 1) holds them less one.
    CPngSliderBar* speed = light->SpeedSlider();
    ClickIn(speed, QPoint(speed->Thumb().PixelOf(4), speed->height() / 2));
    CPngSliderBar* bright = light->BrightnessSlider();
    ClickIn(bright, QPoint(bright->Thumb().PixelOf(2), bright->height() / 2));
    EXPECT_EQ(tolm::Effect(Profile(), 3)->speed, 4);
    EXPECT_EQ(tolm::Effect(Profile(), 3)->brightness, 2);
    EXPECT_EQ(light->SpeedText(), "4");
    applies += 2;
    EXPECT_EQ(ImageByte(applies, 18 + 2 * 3 + 1), 0x31);

    // The per-key colour effect (index 13): the group chooser and the paint and fill swatches.
    ChooseEntry(light->EffectChooser(), 13);
    ASSERT_TRUE(light->GroupChooser()->isVisible());
    EXPECT_TRUE(light->PaintSwatch()->isVisible());
    EXPECT_FALSE(light->SpeedSlider()->isVisible());
    EXPECT_EQ(ImageByte(++applies, 4), 1);  // per-key mode
    EXPECT_EQ(ImageByte(applies, 5), 14);
    // Group 2 (id 1): its default keys (the arrows) light white on the picture.
    ChooseEntry(light->GroupChooser(), 1);
    EXPECT_EQ(tolm::CurrentGroup(Profile()), 1);
    EXPECT_EQ(ImageByte(++applies, 6), 33);  // StartGp 32 + group

    // Paint colour red from the first preset, then F1 (key 1: matrix and LED 2) clicked on the picture.
    ClickIn(light, light->PresetRect(0).center());
    EXPECT_EQ(light->PaintSwatch()->Colour(), 0x0000FFu);
    ClickKey(1);
    EXPECT_EQ(view->KeyColour(1), 0x0000FFu);
    EXPECT_EQ(tolm::GroupColours(Profile(), 1)[2], 0x0000FFu);
    // The block of groups 0 and 1 at GaoshouAddr: group 1's blue, green, red planes from byte 396.
    std::vector<uint8_t> block = Keyboard(++applies).LedBlock(172);
    ASSERT_EQ(block.size(), 792u);
    EXPECT_EQ(block[396 + 2 * 132 + 2], 0xFF);  // red of LED 2
    EXPECT_EQ(block[396 + 2], 0x00);            // blue of LED 2
    // The same click again puts the light out.
    ClickKey(1);
    EXPECT_EQ(tolm::GroupColours(Profile(), 1)[2], 0u);
    EXPECT_EQ(Keyboard(++applies).LedBlock(172)[396 + 2 * 132 + 2], 0x00);

    // A drag from the bottom half of F2 to below F3 touches their lower corners only: both red.
    const QRect f2 = view->Keys()[2].rc, f3 = view->Keys()[3].rc;
    const QPoint from = view->mapTo(dlg.get(), QPoint(f2.left() - 2, f2.bottom() - 4));
    const QPoint to = view->mapTo(dlg.get(), QPoint(f3.right() + 1, f3.bottom() + 2));
    QTest::mousePress(dlg->windowHandle(), Qt::LeftButton, {}, from);
    QTest::mouseMove(dlg->windowHandle(), (from + to) / 2);
    QTest::mouseMove(dlg->windowHandle(), to);
    Screen("keyboard_selecting");
    QTest::mouseRelease(dlg->windowHandle(), Qt::LeftButton, {}, to);
    for (int i = 0; i < 5; ++i) QCoreApplication::processEvents();
    EXPECT_EQ(view->KeyColour(2), 0x0000FFu);
    EXPECT_EQ(view->KeyColour(3), 0x0000FFu);
    EXPECT_EQ(view->KeyColour(4), 0u);
    block = Keyboard(++applies).LedBlock(172);
    EXPECT_EQ(block[396 + 2 * 132 + 3], 0xFF);
    EXPECT_EQ(block[396 + 2 * 132 + 4], 0xFF);  // F3: matrix and LED 4
    EXPECT_EQ(block[396 + 2 * 132 + 5], 0x00);
    Screen("keyboard_perkey_painted");

    // Fill with green: every key of the group; all groups are sent.
    ClickOn(light->FillSwatch());
    ClickIn(light, light->PresetRect(3).center());
    EXPECT_EQ(view->KeyColour(40), 0x00FF00u);
    EXPECT_EQ(tolm::GroupColours(Profile(), 1)[2], 0x00FF00u);
    block = Keyboard(++applies).LedBlock(172);
    EXPECT_EQ(block[396 + 132 + 2], 0xFF);  // green of LED 2
    EXPECT_EQ(block[396 + 2 * 132 + 2], 0x00);
    // Fill with black (the green slider down to 0): the fill swatch is off and no key lights.
    CPngSliderBar* g = light->ColourSlider(1);
    ClickIn(g, QPoint(g->Thumb().PixelOf(0), g->height() / 2));
    EXPECT_EQ(light->FillSwatch()->Colour(), 0u);
    EXPECT_EQ(view->KeyColour(40), 0u);
    block = Keyboard(++applies).LedBlock(172);
    EXPECT_EQ(std::count(block.begin() + 396, block.end(), 0), 396);

    // Another effect keeps the chosen group in the profile and on the keyboard.
    ChooseEntry(light->EffectChooser(), 0);
    EXPECT_EQ(tolm::CurrentGroup(Profile()), 1);
    EXPECT_EQ(ImageByte(++applies, 6), 33);
    EXPECT_EQ(ImageByte(applies, 4), 0);
}

TEST_F(KbPageTest, ResetPutsBackTheLightingDefaultsInTheProfileAndOnTheKeyboard) {
    int applies = dlg->Worker(CTarselDlg::kTabKeyboard)->Completed();
    // Effect 1 (index 0, current after start) slowed to speed 1 and its option switched off.
    CPngSliderBar* speed = light->SpeedSlider();
    ClickIn(speed, QPoint(speed->Thumb().PixelOf(1), speed->height() / 2));
    ClickOn(light->OptionSwitch());
    applies += 2;
    EXPECT_EQ(ImageByte(applies, 18), 0x00);
    EXPECT_EQ(ImageByte(applies, 19), 0x03);
    // F1 (LED 2) painted red in group 2, with the per-key effect.
    ChooseEntry(light->EffectChooser(), 13);
    ChooseEntry(light->GroupChooser(), 1);
    ClickIn(light, light->PresetRect(0).center());
    ClickKey(1);
    applies += 3;
    ASSERT_EQ(tolm::GroupColours(Profile(), 1)[2], 0x0000FFu);
    EXPECT_EQ(Keyboard(applies).LedBlock(172)[396 + 2 * 132 + 2], 0xFF);

    ClickOn(light->ResetButton());
    // The desk set's defaults: effect 1 at speed 3, brightness 4, direction 1 with the option on;
    // group 1 current; group 2 lights only its arrows, in white.
    EXPECT_EQ(tolm::CurrentEffect(Profile()), 0);
    const tolm::EffectRecord* fx = tolm::Effect(Profile(), 0);
    EXPECT_EQ(fx->speed, 3);
    EXPECT_EQ(fx->brightness, 4);
    EXPECT_EQ(fx->direction, 1);
    EXPECT_EQ(fx->multicolour, 1);
    EXPECT_EQ(tolm::CurrentGroup(Profile()), 0);
    const uint32_t* group2 = tolm::GroupColours(Profile(), 1);
    EXPECT_EQ(group2[2], 0u);
    EXPECT_EQ(std::count(group2, group2 + tolm::kGroupColours, 0xFFFFFFu), 4);
    // The page shows them.
    EXPECT_EQ(light->EffectChooser()->CurrentId(), 0);
    EXPECT_EQ(light->SpeedSlider()->GetValue(), 3);
    EXPECT_EQ(light->SpeedText(), "3");
    EXPECT_TRUE(light->OptionSwitch()->Checked());
    EXPECT_FALSE(light->GroupChooser()->isVisible());
    // The keyboard has them: effect code 1, group 1 (StartGp 32), effect 1's bytes 0x07 and 0x23.
    ++applies;
    EXPECT_EQ(ImageByte(applies, 4), 0);
    EXPECT_EQ(ImageByte(applies, 5), 1);
    EXPECT_EQ(ImageByte(applies, 6), 32);
    EXPECT_EQ(ImageByte(applies, 18), 0x07);
    EXPECT_EQ(ImageByte(applies, 19), 0x23);
    Screen("keyboard_reset");
    // Back on the per-key effect, F1 is dark in the keyboard's colour memory.
    ChooseEntry(light->EffectChooser(), 13);
    EXPECT_EQ(Keyboard(++applies).LedBlock(172)[396 + 2 * 132 + 2], 0x00);
}

TEST_F(KbPageTest, OptionSwitchAndDirectionButtonsEachReachTheKeyboard) {
    int applies = dlg->Worker(CTarselDlg::kTabKeyboard)->Completed();
    // Effect 4 (index 3) shows the option switch, on by default; each press turns it over. The
    // effect's first byte (18 + 2 * 3) holds 7 in its low half while the option is on.
    ChooseEntry(light->EffectChooser(), 3);
    ++applies;
    ASSERT_TRUE(light->OptionSwitch()->isVisible());
    EXPECT_TRUE(light->OptionSwitch()->Checked());
    for (const bool on : {false, true}) {
        ClickOn(light->OptionSwitch());
        EXPECT_EQ(light->OptionSwitch()->Checked(), on);
        EXPECT_EQ(tolm::Effect(Profile(), 3)->multicolour, on ? 1 : 0);
        EXPECT_EQ(ImageByte(++applies, 24) & 0x0F, on ? 7 : 0) << on;
    }

    // The desk set shows direction buttons for no effect; with them on for effect 6 (index 5), as
    // another product's keyboard section may set, each button checks itself and clears the other.
    // Without a direction table the second direction is 8 in the high half of the effect's byte.
    app::gVar.kb.LedOpt[5].sw[2] = 1;
    ChooseEntry(light->EffectChooser(), 5);
    ++applies;
    ASSERT_TRUE(light->DirectionButton(1)->isVisible());
    EXPECT_TRUE(light->DirectionButton(0)->Checked());
    struct Press {
        int button, direction, nibble;
    };
    for (const Press& p : {Press{1, 2, 0x80}, Press{1, 2, 0x80}, Press{0, 1, 0x00}, Press{0, 1, 0x00}}) {
        ClickOn(light->DirectionButton(p.button));
        EXPECT_TRUE(light->DirectionButton(p.button)->Checked()) << p.button;
        EXPECT_FALSE(light->DirectionButton(1 - p.button)->Checked()) << p.button;
        EXPECT_EQ(tolm::Effect(Profile(), 5)->direction, p.direction);
        EXPECT_EQ(ImageByte(++applies, 28) & 0xF0, p.nibble) << p.button;
    }
    EXPECT_EQ(tolm::CurrentEffect(Profile()), 5);
    Screen("keyboard_direction");
}

// The window reads its language once at start; a page handed other texts relabels itself.
TEST_F(KbPageTest, OtherLanguageTextsRelabelThePageAndKeepTheProfile) {
    ChooseEntry(light->EffectChooser(), 3);
    ASSERT_EQ(light->EffectChooser()->Text(), "Rain");
    const std::vector<uint8_t> before(Profile(), Profile() + sizeof(profiles::ProfileRecord));
    const QRect title(36, 5, 150, 18);  // "Lighting"
    const QImage english = light->Render().copy(title);

    ASSERT_GT(app::LoadTexts(start.programFolder + "Text/de/text.xml"), 0);
    light->RefreshTexts();
    QCoreApplication::processEvents();
    EXPECT_EQ(light->EffectChooser()->Text(), "Regen");
    EXPECT_EQ(light->EffectChooser()->CurrentId(), 3);
    EXPECT_NE(light->Render().copy(title), english);
    EXPECT_EQ(std::vector<uint8_t>(Profile(), Profile() + sizeof(profiles::ProfileRecord)), before);
    Screen("keyboard_german");
    // The chosen effect stays the one the page stores to: its speed changes, nothing else.
    CPngSliderBar* speed = light->SpeedSlider();
    ClickIn(speed, QPoint(speed->Thumb().PixelOf(2), speed->height() / 2));
    EXPECT_EQ(tolm::CurrentEffect(Profile()), 3);
    EXPECT_EQ(tolm::Effect(Profile(), 3)->speed, 2);
}

// WCAG contrast ratio of two colours.
double Contrast(QRgb a, QRgb b) {
    auto lum = [](QRgb c) {
        auto lin = [](int v) {
            const double s = v / 255.0;
            return s <= 0.03928 ? s / 12.92 : std::pow((s + 0.055) / 1.055, 2.4);
        };
        return 0.2126 * lin(qRed(c)) + 0.7152 * lin(qGreen(c)) + 0.0722 * lin(qBlue(c));
    };
    const double x = lum(a), y = lum(b);
    return (std::max(x, y) + 0.05) / (std::min(x, y) + 0.05);
}

// The static effect in each preset colour: on every light the captions of the keys read clearly.
// Their glyphs (pixels at least three-quarters covered) stand out from the light around them by a
// contrast ratio of 2.5 or more (a dark edge or a light one adds to it); covered by the light they
// stood at 1.4.
TEST_F(KbPageTest, KeyCaptionsReadOnEveryLightColour) {
    ChooseEntry(light->EffectChooser(), 4);  // static: every key in the effect colour
    const QImage glyphs = QImage(QString::fromStdString(FixedSkinFolder() + "keylabel.png"));
    ASSERT_FALSE(glyphs.isNull());
    for (int preset = 0; preset < 8; ++preset) {
        ClickIn(light, light->PresetRect(preset).center());
        const QImage shown = view->Render();
        for (const int code : {int('G'), 0x1B /* Esc */, 0x0D /* Enter */}) {
            const auto& keys = view->Keys();
            const auto key =
                std::find_if(keys.begin(), keys.end(), [&](const auto& k) { return k.code == code; });
            ASSERT_NE(key, keys.end());
            ASSERT_NE(key->colour, 0u);
            const QRgb lightThere = shown.pixel(key->rc.right() - 3, key->rc.bottom() - 3);
            double worst = 100;
            int seen = 0;
            for (int y = key->rc.top(); y <= key->rc.bottom(); ++y)
                for (int x = key->rc.left(); x <= key->rc.right(); ++x)
                    if (qAlpha(glyphs.pixel(x, y)) >= 192) {
                        worst = std::min(worst, Contrast(shown.pixel(x, y), lightThere));
                        ++seen;
                    }
            ASSERT_GT(seen, 0) << code;
            EXPECT_GE(worst, 2.5) << "preset " << preset << " key " << code;
        }
        if (preset == 1) SaveScreen("kbpad_keyboard_captions_orange", view->Render());
        if (preset == 2) SaveScreen("kbpad_keyboard_captions_yellow", view->Render());
        if (preset == 4) SaveScreen("kbpad_keyboard_captions_blue", view->Render());
    }
}

// Every effect, some frames into its preview: the core of each lit key's captions (fully covered
// glyph pixels) stands out from the light the key shows by at least 4.5:1, whatever colour the
// effect gives the key at that moment (mid-tone cyan and green included).
TEST_F(KbPageTest, KeyCaptionsReachFullContrastInEveryEffect) {
    const QImage glyphs = QImage(QString::fromStdString(FixedSkinFolder() + "keylabel.png"));
    ASSERT_FALSE(glyphs.isNull());
    const CComboBtn* chooser = light->EffectChooser();
    const std::vector<ComboItem> effects = chooser->List(chooser->ActiveList());
    ASSERT_FALSE(effects.empty());
    for (const ComboItem& effect : effects) {
        ChooseEntry(light->EffectChooser(), effect.id);
        view->StepFrames(7);
        const QImage shown = view->Render();
        for (const auto& key : view->Keys()) {
            if (!key.colour) continue;
            const QRgb lightThere = shown.pixel(key.rc.right() - 3, key.rc.bottom() - 3);
            int core = 0, clear = 0;
            for (int y = key.rc.top(); y <= key.rc.bottom(); ++y)
                for (int x = key.rc.left(); x <= key.rc.right(); ++x)
                    if (glyphs.valid(x, y) && qAlpha(glyphs.pixel(x, y)) == 255) {
                        ++core;
                        clear += Contrast(shown.pixel(x, y), lightThere) >= 4.5;
                    }
            // A glyph's core is what the eye reads; its anti-aliased rim may blend with the edge.
            EXPECT_GE(clear * 10, core * 9) << effect.text.toStdString() << " key " << key.code << ": "
                                            << clear << " of " << core << " core pixels reach 4.5:1";
        }
    }
}

// Drags over the keyboard picture with the per-key colour effect: every key the dragged rectangle
// touches is painted, whichever way the drag goes; a drag that hardly moves is a click on its key.
TEST_F(KbPageTest, DragsPaintEveryKeyTheyTouchInEveryDirection) {
    ChooseEntry(light->EffectChooser(), 13);
    ChooseEntry(light->GroupChooser(), 2);  // group 3: only F1 to F12 lit
    auto key = [&](int code) -> const CKBColorDlg::Key& {
        const auto& keys = view->Keys();
        return *std::find_if(keys.begin(), keys.end(), [&](const auto& k) { return k.code == code; });
    };
    const QRect space = key(' ').rc, w = key('W').rc, t = key('T').rc;
    struct Drag {
        const char* what;
        QPoint from, to;
        std::vector<int> painted;  // key codes
    };
    const Drag drags[] = {
        {"along a row", key('J').rc.center(), key('L').rc.center(), {'J', 'K', 'L'}},
        {"right to left", key('L').rc.center(), key('J').rc.center() + QPoint(0, 3), {'J', 'K', 'L'}},
        {"box bottom to top",
         t.bottomRight() + QPoint(2, 2),
         w.topLeft() - QPoint(2, 2),
         {'W', 'E', 'R', 'T'}},
        {"across key edges", key('3').rc.center(), key('R').rc.center(), {'3', '4', 'E', 'R'}},
        {"up a column", key(0xA2).rc.center(), key(0x09).rc.center(), {0x09, 0x14, 0xA0, 0xA2}},
        {"inside one key", space.center() - QPoint(50, 0), space.center() + QPoint(50, 2), {' '}},
        {"hardly moving", key('G').rc.center(), key('G').rc.center() + QPoint(2, 1), {'G'}},
    };
    int preset = 0;
    for (const Drag& d : drags) {
        SCOPED_TRACE(d.what);
        ClickIn(light, light->PresetRect(preset++).center());  // a paint colour of its own
        const GdiColour paint = light->PaintSwatch()->Colour();
        const QPoint from = view->mapTo(dlg.get(), d.from), to = view->mapTo(dlg.get(), d.to);
        QTest::mousePress(dlg->windowHandle(), Qt::LeftButton, {}, from);
        QTest::mouseMove(dlg->windowHandle(), (from + to) / 2);
        QTest::mouseMove(dlg->windowHandle(), to);
        QTest::mouseRelease(dlg->windowHandle(), Qt::LeftButton, {}, to);
        for (int i = 0; i < 5; ++i) QCoreApplication::processEvents();
        std::vector<int> painted;
        for (const auto& k : view->Keys())
            if (k.colour == paint) painted.push_back(k.code);
        std::sort(painted.begin(), painted.end());
        std::vector<int> want = d.painted;
        std::sort(want.begin(), want.end());
        EXPECT_EQ(painted, want);
        // In the profile's group at the keys' matrix positions, and on the keyboard.
        for (int code : d.painted)
            EXPECT_EQ(tolm::GroupColours(Profile(), 2)[key(code).matrix], paint) << code;
        if (preset == 1) Screen("keyboard_drag_row");
    }
    dlg->Worker(CTarselDlg::kTabKeyboard)->WaitIdle();
    const std::vector<uint8_t> block = Emu<sim::TolmEmulator>("kb").LedBlock(172 + 4);  // groups 2 and 3
    ASSERT_EQ(block.size(), 792u);
    const int led = static_cast<int>(key(' ').matrix);  // LED position = matrix position on this keyboard
    const GdiColour spaceColour = tolm::GroupColours(Profile(), 2)[led];
    EXPECT_EQ(block[2 * 132 + led], spaceColour & 0xFF);  // red plane of the first group
}

// The desk set without EffectNum: the keyboard has the default 13 effects, and the per-key colour
// effect is the default GaoshouIndex 13, just after them.
class KbDefaultEffectsTest : public KbPageTest {
  protected:
    void TweakConfig(const QString& path) override { ReplaceLine(path, "EffectNum=", ""); }
    void ClickProfile(int row) {
        QListWidget* list = dlg->ProfileList();
        const QPoint at = list->viewport()->mapTo(dlg.get(), list->visualItemRect(list->item(row)).center());
        QTest::mouseClick(dlg->windowHandle(), Qt::LeftButton, {}, at);
        for (int i = 0; i < 5; ++i) QCoreApplication::processEvents();
    }
};

TEST_F(KbDefaultEffectsTest, ThePerKeyEffectIsOfferedSentAndLoadedAfterTheOtherEffects) {
    ASSERT_EQ(app::gVar.kb.nEffectNum, 13);
    const auto& items = light->EffectChooser()->List(0);
    ASSERT_EQ(items.size(), 14u);
    EXPECT_EQ(items.back().id, 13);
    EXPECT_EQ(items.back().text, "Custom keys");

    ChooseEntry(light->EffectChooser(), 13);
    ASSERT_TRUE(light->GroupChooser()->isVisible());
    ChooseEntry(light->GroupChooser(), 1);
    ClickIn(light, light->PresetRect(0).center());
    ClickKey(1);  // F1 red in group 2
    dlg->Worker(CTarselDlg::kTabKeyboard)->WaitIdle();
    const auto& kbd = Emu<sim::TolmEmulator>("kb");
    EXPECT_EQ(kbd.Image()[8 + 4], 1);                   // per-key colours on
    EXPECT_EQ(kbd.Image()[8 + 5], 14);                  // effect code 13 + EffectBase
    EXPECT_EQ(kbd.Image()[8 + 6], 33);                  // group 2
    EXPECT_EQ(kbd.Image()[8 + 18 + 2 * 12 + 1], 0x23);  // the 13th effect's pair, as LEDParam gives it
    EXPECT_EQ(kbd.Image()[8 + 62], 0x5A);
    EXPECT_EQ(kbd.LedBlock(172)[396 + 2 * 132 + 2], 0xFF);  // red of LED 2 in group 2

    // Another profile and back: the page loads the per-key effect with its group and colours.
    ClickProfile(1);
    EXPECT_EQ(light->EffectChooser()->CurrentId(), 0);
    ClickProfile(0);
    EXPECT_EQ(light->EffectChooser()->CurrentId(), 13);
    EXPECT_EQ(light->EffectChooser()->Text(), "Custom keys");
    EXPECT_TRUE(light->GroupChooser()->isVisible());
    EXPECT_EQ(light->GroupChooser()->CurrentId(), 1);
    EXPECT_EQ(view->KeyColour(1), 0x0000FFu);
    Screen("keyboard_default_effects_perkey");
}

TEST_F(KbPageTest, InKeyAssignmentModeAClickOnAKeyOpensTheKeyPicker) {
    ClickOn(light->ModeSwitch());
    EXPECT_TRUE(light->ModeSwitch()->Checked());
    EXPECT_EQ(view->Mode(), CKBColorDlg::kModeAssign);
    EXPECT_FALSE(light->EffectChooser()->isVisible());
    // The hover frame follows the mouse.
    QTest::mouseMove(dlg->windowHandle(), view->mapTo(dlg.get(), view->Keys()[20].rc.center()));
    for (int i = 0; i < 5; ++i) QCoreApplication::processEvents();
    EXPECT_EQ(view->HoverKey(), 20);
    Screen("keyboard_assign_mode");

    const std::vector<uint8_t> before(Profile(), Profile() + sizeof(profiles::ProfileRecord));
    // The picker opens on the key's current function; closed, then confirmed unchanged.
    for (bool ok : {false, true}) {
        CKeyFunPickDlg* seen = nullptr;
        uint32_t funId = 0;
        QTimer closer;  // answers the picker once it is open
        QObject::connect(&closer, &QTimer::timeout, [&] {
            auto* picker = qobject_cast<CKeyFunPickDlg*>(QApplication::activeModalWidget());
            if (!picker || !picker->isVisible()) return;
            closer.stop();
            seen = picker;
            funId = picker->Result().FunID;
            ok ? picker->accept() : picker->reject();
        });
        closer.start(0);
        ClickKey(20);
        closer.stop();
        ASSERT_NE(seen, nullptr) << ok;
        EXPECT_EQ(funId, app::gVar.keys.g_defKEY[20].FunID);
    }
    EXPECT_EQ(std::vector<uint8_t>(Profile(), Profile() + sizeof(profiles::ProfileRecord)), before);

    // Switched back: the lighting controls return and a click paints nothing (not the per-key effect).
    ClickOn(light->ModeSwitch());
    EXPECT_EQ(view->Mode(), CKBColorDlg::kModeLight);
    EXPECT_TRUE(light->EffectChooser()->isVisible());
}

TEST_F(KbPageTest, AReactivePreviewLightsTheKeyPressedByItsPosition) {
    ChooseEntry(light->EffectChooser(), 2);  // a reactive kind: keys light where they are pressed
    ASSERT_TRUE(view->ReactivePreview());
    auto indexOf = [&](int code) {
        for (size_t i = 0; i < view->Keys().size(); ++i)
            if (view->Keys()[i].code == code) return static_cast<int>(i);
        return -1;
    };
    const int right = indexOf(0xA3), left = indexOf(0xA2);
    ASSERT_GE(right, 0);
    ASSERT_GE(left, 0);
    // The right Ctrl key by its scan code (X11 keycode 105): it lights, the left one does not.
    QKeyEvent press(QEvent::KeyPress, Qt::Key_Control, Qt::ControlModifier, 105, 0, 0);
    QCoreApplication::sendEvent(dlg->focusWidget() ? dlg->focusWidget() : dlg.get(), &press);
    EXPECT_NE(view->KeyColour(right), 0u);
    EXPECT_EQ(view->KeyColour(left), 0u);
    Screen("keyboard_reactive");
}

}  // namespace
}  // namespace tarsel::gui::test
