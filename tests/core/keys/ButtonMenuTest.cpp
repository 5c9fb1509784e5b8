// The button page's logic without a window: the function menu, what a choice becomes, the store
// checks and the game preset's packed form.
#include <gtest/gtest.h>

#include "core/config/GlobalVars.h"
#include "core/config/SectionLoaders.h"
#include "core/config/SensorTable.h"
#include "core/keys/ButtonMenu.h"
#include "core/platform/Texts.h"
#include "support/GlobalsScope.h"

using namespace tarsel;
using keys::KeyInfo;

namespace {

KeyInfo Fun(uint32_t funId, uint32_t macroId = 0) {
    KeyInfo k;
    k.FunID = funId;
    k.MacroID = macroId;
    return k;
}

std::vector<uint32_t> Ids(const std::vector<keys::MenuEntry>& m) {
    std::vector<uint32_t> out;
    for (const auto& e : m) out.push_back(e.id);
    return out;
}

class ButtonMenu : public ::testing::Test {
  protected:
    test::GlobalsScope globals;  // first: cleared before SetUp, restored after TearDown
    void SetUp() override {
        config::BuildSensorTable();
        config::g_nCurSensor = 0x3360;  // steps 500, 800, 1000, 1200, ...
        for (const char* key : {"tc_click", "tc_snipe", "tc_ex1", "tc_ex2", "tc_customkey"})
            app::SetText(key, std::string("<") + key + ">");
        app::SetText("tc_ex2", "");
    }
    void TearDown() override {
        config::g_nCurSensor = 0;
        app::SetText("tc_ex1", "");
        app::SetText("tc_customkey", "");
    }
};

TEST_F(ButtonMenu, OffersTheConditionalEntriesInOrder) {
    auto& ms = app::gVar.ms;
    ms.ShowPUBGMenu = 1;
    ms.ShowReportSw = 1;
    ms.RgbSW = 0;
    ms.ShowKeySnip = 1;
    ms.ShowEx = 0x000100;                            // only mode index 1
    app::gVar.keys.msKeys[2][5].FunID = 0x080000AC;  // the report-rate switch is in the defaults
    app::gVar.keys.nCustomKeyValue = 0x1234;
    ms.SnipMenu[0] = 1, ms.SnipMenu[1] = 3, ms.SnipMenu[2] = 0, ms.SnipMenu[3] = 3, ms.SnipMenu[4] = 200;
    ms.nSnipMenu = 5;

    const auto m = keys::BuildButtonMenu({true, 18, 1});
    EXPECT_EQ(Ids(m),
              (std::vector<uint32_t>{0x01000011, 0x01000013, 0x01000012, 0x01000014, 0x01000015, 0x01000018,
                                     0x01000019, 0x01000017, 0x0A0000C0, 0x0A0000C2, 0x080000A4, 0x020000A1,
                                     0x080000AC, 0x05000000, 0x080000AD, 0x080000A2, 0x080000AF, 0x0B000000,
                                     0x08000000, 0x04000000, 0x080000A6}));
    EXPECT_EQ(m[0].text, "<tc_click>");
    EXPECT_EQ(m[17].text, "<tc_ex1>");  // tc_ex2 is empty: the extra functions stop there
    // Sniper entries are steps of the chip: 500 and 1200 DPI; 200 is no step of 0x3360.
    ASSERT_EQ(m.back().sub.size(), 2u);
    EXPECT_EQ(m.back().sub[0].id, 0x080000A6u);
    EXPECT_EQ(m.back().sub[0].text, "500");
    EXPECT_EQ(m.back().sub[1].id, 0x080003A6u);
    EXPECT_EQ(m.back().sub[1].text, "1200");
    EXPECT_EQ(m[18].sub.size(), 3u);   // DPI up, down, cycle
    EXPECT_EQ(m[19].sub.size(), 12u);  // media

    // Mode index 0, no gun variant, no device: no game entries, no extra functions.
    const auto plain = keys::BuildButtonMenu({false, 2, 0});
    EXPECT_EQ(plain.size(), m.size() - 3);
    ms.SnipMenu[0] = 0;
    EXPECT_EQ(keys::BuildButtonMenu({false, 2, 0}).size(), plain.size() - 1);
}

TEST_F(ButtonMenu, ChoicesBecomeRecordsOrSubDialogsOrRefusals) {
    app::gVar.keys.nCustomKeyValue = 0x55;
    app::gVar.ms.ExKey[1] = 0x22;
    KeyInfo shown[21] = {};
    shown[0] = Fun(0x01000011);
    shown[3] = Fun(keys::kFunKeySnipe);
    KeyInfo mode1[21] = {};
    for (int i = 0; i < 7; ++i) mode1[i] = Fun(i % 2 ? keys::kFunGamePreset : keys::kFunRecoil);
    mode1[8] = Fun(keys::kFunGamePreset);  // 8 game functions: above 8 keys - 1

    using A = keys::MenuAction;
    struct Case {
        uint32_t id;
        int button;
        bool macros;
        A action;
        uint32_t funId;
        uint32_t param;
        const char* message;
    } cases[] = {
        {0x05000000, 1, false, A::Refuse, 0, 0, "tc_msg9"},
        {0x05000000, 1, true, A::PickMacro, 0, 0, ""},
        {0x020000A1, 1, true, A::CaptureKeys, 0, 0, ""},
        {0x080000A4, 1, true, A::FireKey, 0, 0, ""},
        {0x080003A6, 1, true, A::Store, 0x080000A6, 4, ""},  // step index 3 stores Param 4
        {0x080000AF, 1, true, A::Refuse, 0, 0, "tc_keysnipe2"},
        {0x080000AF, 3, true, A::KeySnipe, 0, 0, ""},  // the button that holds it may choose it again
        {0x080000AD, 1, true, A::Store, 0x080000AD, 0x55, ""},
        {0x080000AA, 1, true, A::Store, 0x080000AA, 0, ""},
        {0x0B000001, 1, true, A::Store, 0x0B000001, 0x22, ""},
        {0x0B000000, 1, true, A::Refuse, 0, 0, "Wrong Ex Key Index"},
        {0x0B000006, 1, true, A::Refuse, 0, 0, "Wrong Ex Key Index"},
        {0x0A0000C0, 1, true, A::Refuse, 0, 0, "tc_chiji20"},
        {0x0A0000C2, 1, true, A::Store, 0x080000C2, 0, ""},
        {0x04000022, 1, true, A::Store, 0x04000022, 0, ""},
    };
    for (const Case& c : cases) {
        keys::ChoiceContext ctx{c.macros, shown, mode1, c.button, 8};
        const keys::MenuOutcome o = keys::InterpretMenuChoice(c.id, ctx);
        EXPECT_EQ(o.action, c.action) << std::hex << c.id;
        EXPECT_EQ(o.message, c.message) << std::hex << c.id;
        if (c.action == A::Store) {
            EXPECT_EQ(o.key.FunID, c.funId) << std::hex << c.id;
            EXPECT_EQ(o.key.Param, c.param) << std::hex << c.id;
        }
    }
    // A button that already holds a game function may always open the preset page.
    shown[1] = Fun(keys::kFunRecoil, 3);
    EXPECT_EQ(keys::InterpretMenuChoice(0x0A0000C0, {true, shown, mode1, 1, 8}).action, A::GamePreset);
    // One game function fewer: allowed; no sensor known: the bound is 6.
    mode1[8] = {};
    EXPECT_EQ(keys::InterpretMenuChoice(0x0A0000C0, {true, shown, mode1, 2, 8}).action, A::GamePreset);
    EXPECT_EQ(keys::InterpretMenuChoice(0x0A0000C0, {true, shown, mode1, 2, 0}).action, A::Refuse);
}

TEST_F(ButtonMenu, RecordsFromTheSubDialogs) {
    EXPECT_EQ(keys::ComboKey(0, 0x41, 0).FunID, 0x020000A0u);
    const KeyInfo combo = keys::ComboKey(0x05, 0x43, 0x44);
    EXPECT_EQ(combo.FunID, 0x020000A1u);
    EXPECT_EQ(combo.Modifiers, 0x05);
    EXPECT_EQ(combo.Key2, 0x44);
    EXPECT_EQ(keys::FireKey(0xF0, 50, 0).Param, 0xF03200u);
    EXPECT_EQ(keys::MacroAssignment(0x1234).MacroID, 0x1234u);
    EXPECT_EQ(keys::KeySnipeKey(0x00FF00).Param, 0x00FF00u);

    // AKM, scope 2, amplitude 11, speed 25.
    const keys::GamePreset akm{1, 2, 11, 25, 0xFF0000, 0};
    const KeyInfo k = keys::GamePresetKey(akm, false);
    EXPECT_EQ(k.FunID, 0x080000C0u);
    EXPECT_EQ(k.Param, 0x190B0021u);
    EXPECT_EQ(k.PresetValue, 0xFF0000u);
    const KeyInfo r = keys::GamePresetKey({6, 0, 8, 255, 0xFFFFFF, 77}, true);
    EXPECT_EQ(r.FunID, 0x0C000000u);
    EXPECT_EQ(r.MacroID, 77u);
    const keys::GamePreset back = keys::UnpackGamePreset(r);
    EXPECT_EQ(back.weapon, 6);
    EXPECT_EQ(back.speed, 255);
    EXPECT_EQ(back.amplitude, 8);
    EXPECT_EQ(back.recoilId, 77u);

    const auto presets = keys::DefaultWeaponPresets(app::gVar.ms.GunValue);
    ASSERT_EQ(presets.size(), 7u);
    EXPECT_EQ(presets[0].amplitude, 13);
    EXPECT_EQ(presets[0].colour, 0x0000FFu);
    EXPECT_EQ(presets[6].amplitude, 8);
    EXPECT_EQ(presets[6].speed, 25);
    EXPECT_FALSE(keys::WeaponHasScope4x(3));
    EXPECT_TRUE(keys::WeaponHasScope4x(1));
}

struct Sets {
    KeyInfo t[3][21] = {};
    keys::ActiveSets view() { return {{t[0], t[1], t[2]}}; }
};

TEST_F(ButtonMenu, TheLastLeftClickStays) {
    Sets s;
    s.t[1][0] = Fun(keys::kFunLeftClick);
    s.t[1][1] = Fun(0x01000013);
    s.t[1][9] = Fun(keys::kFunLeftClick);  // beyond the 8 keys: does not count
    const auto check = [&](int button, uint32_t fun) {
        return keys::CheckStore(s.view(), 1, button, 8, Fun(fun), 2, {});
    };
    EXPECT_EQ(check(0, 0x01000013), keys::StoreCheck::LastLeftClick);
    EXPECT_EQ(check(0, keys::kFunLeftClick), keys::StoreCheck::Ok);
    EXPECT_EQ(check(1, 0x01000012), keys::StoreCheck::Ok);
    s.t[1][2] = Fun(keys::kFunLeftClick);
    EXPECT_EQ(check(0, 0x01000013), keys::StoreCheck::Ok);
    EXPECT_STREQ(keys::StoreCheckMessage(keys::StoreCheck::LastLeftClick), "tc_ms12");
}

TEST_F(ButtonMenu, MacroCountsFollowTheMouseType) {
    // Distinct macros over the three modes' active sets, button 5 of mode 2 left out.
    const auto fill = [](Sets& s, int macros, int recoils) {
        int n = 0;
        for (int i = 0; i < macros; ++i, ++n) s.t[n / 20][n % 20] = Fun(keys::kFunMacro, 100 + i);
        for (int i = 0; i < recoils; ++i, ++n) s.t[n / 20][n % 20] = Fun(keys::kFunRecoil, 200 + i);
        s.t[2][19] = Fun(keys::kFunLeftClick);
        s.t[2][18] = Fun(keys::kFunLeftClick);
    };
    const auto exists = [](uint8_t, uint32_t id) { return id != 999; };
    struct Case {
        int msFw, macros, recoils;
        bool recoil;  // the new one is a recoil macro
        keys::StoreCheck want;
    } cases[] = {
        {0x11, 13, 0, false, keys::StoreCheck::Ok},
        {0x11, 14, 0, false, keys::StoreCheck::TooManyMacros},
        {0x13, 6, 8, false, keys::StoreCheck::TooManyMacros},
        {0x11, 5, 8, false, keys::StoreCheck::Ok},  // 8 recoil macros do not stop a plain one
        {0x11, 5, 8, true, keys::StoreCheck::TooManyMacros},
        {0x14, 20, 0, false, keys::StoreCheck::Ok},
        {0x14, 21, 0, false, keys::StoreCheck::TooManyMacros},
        {0x12, 9, 9, false, keys::StoreCheck::Ok},
        {0x12, 10, 0, false, keys::StoreCheck::TooManyMacros},
        {0x12, 10, 0, true, keys::StoreCheck::Ok},
        {0x12, 0, 10, true, keys::StoreCheck::TooManyMacros},
    };
    for (const Case& c : cases) {
        Sets s;
        fill(s, c.macros, c.recoils);
        const KeyInfo fresh = Fun(c.recoil ? keys::kFunRecoil : keys::kFunMacro, 500);
        EXPECT_EQ(keys::CheckStore(s.view(), 2, 5, 21, fresh, c.msFw, exists), c.want)
            << std::hex << c.msFw << std::dec << " " << c.macros << " " << c.recoils;
        // A macro that is already on a key is always accepted again.
        if (c.macros) {
            EXPECT_EQ(keys::CheckStore(s.view(), 2, 5, 21, Fun(keys::kFunMacro, 100), c.msFw, exists),
                      keys::StoreCheck::Ok);
        }
    }
    // Macros no longer in their list are not counted.
    Sets s;
    fill(s, 14, 0);
    s.t[0][0].MacroID = 999;
    EXPECT_EQ(keys::CheckStore(s.view(), 2, 5, 21, Fun(keys::kFunMacro, 500), 0x11, exists),
              keys::StoreCheck::Ok);
}

TEST_F(ButtonMenu, TheModeSwitchIsWrittenToTheFirstTwoModes) {
    Sets s;
    KeyInfo defaults[21] = {};
    defaults[4] = Fun(0x01000015);
    defaults[4].HwIndex = 5;
    auto v = s.view();
    keys::StoreKey(v, 2, 4, Fun(keys::kFunModeSwitch), defaults);
    EXPECT_EQ(s.t[0][4].FunID, keys::kFunModeSwitch);
    EXPECT_EQ(s.t[1][4].FunID, keys::kFunModeSwitch);
    EXPECT_EQ(s.t[1][4].HwIndex, 5u);
    EXPECT_EQ(s.t[2][4].FunID, 0u);
    // Replacing it on mode 1 restores the defaults on both, then writes the new one.
    keys::StoreKey(v, 1, 4, Fun(0x080000A8), defaults);
    EXPECT_EQ(s.t[0][4].FunID, 0x01000015u);
    EXPECT_EQ(s.t[1][4].FunID, 0x080000A8u);
    EXPECT_EQ(s.t[1][4].HwIndex, 5u);
}

}  // namespace
