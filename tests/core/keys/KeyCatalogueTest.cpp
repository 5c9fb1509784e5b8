/*
 * Checks the key catalogue's texts and code tables: modifier-and-key combination texts, key names,
 * layout remapping in both directions, the text for each function record, the main key of a
 * combination, HID usages and KeyInfo's byte layout. The fixture maps each text key used to
 * "<key>", so an expected string shows which text a function picked. It also installs two macro
 * name lookups that know only ids 7 and 9. GlobalsScope restores the globals, and TearDown clears
 * the sensor pointer and the lookups by hand.
 */
#include <gtest/gtest.h>

#include <set>

#include "core/config/GlobalVars.h"
#include "core/config/SectionLoaders.h"
#include "core/config/SensorTable.h"
#include "core/keys/KeyCatalogue.h"
#include "core/platform/Texts.h"
#include "support/GlobalsScope.h"

using namespace tarsel;
using keys::KeyInfo;

namespace {

// Sets only the fields a text depends on. Every other field keeps KeyInfo's default, which the
// byte-layout test shows is zero.
KeyInfo Make(uint32_t funId, uint32_t param = 0, uint8_t mods = 0, uint8_t key1 = 0, uint8_t key2 = 0,
             uint32_t macroId = 0) {
    KeyInfo k;
    k.FunID = funId;
    k.Param = param;
    k.Modifiers = mods;
    k.Key1 = key1;
    k.Key2 = key2;
    k.MacroID = macroId;
    return k;
}

class KeyCatalogue : public ::testing::Test {
  protected:
    test::GlobalsScope globals;  // first: cleared before SetUp, restored after TearDown
    void SetUp() override {
        // Each key maps to its own name in angle brackets, so the text a function picked can be
        // read straight from the expected string.
        for (const char* key :
             {"tc_click",        "tc_menu",     "tc_middle",     "tc_forward",       "tc_back",
              "tc_fire",         "tc_titlt1",   "tc_titlt2",     "tc_snipe",         "tc_speed",
              "tc_brightness",   "tc_reportsw", "tc_chiji14",    "tc_chiji15",       "tc_chiji6",
              "tc_chiji3",       "tc_mac_def",  "tc_bullet14",   "tc_hw1",           "tc_hw4",
              "tc_ex1",          "tc_ex4",      "tc_dpiadd",     "tc_key_off",       "tc_PL",
              "tc_kbmedia_mail", "tc_dclick",   "tc_scrolldown", "tc_kbmedia_favor", "tc_msg20"})
            app::SetText(key, std::string("<") + key + ">");
        // The first lookup serves group 5 macros and the second serves group 0x0C. The cases show
        // this: id 7 resolves only through the first lookup, and id 9 only through the second.
        keys::SetMacroNameLookups(
            [](uint32_t id) { return id == 7 ? std::optional<std::string>("Combo") : std::nullopt; },
            [](uint32_t id) { return id == 9 ? std::optional<std::string>("Spray") : std::nullopt; });
    }
    void TearDown() override {
        keys::SetMacroNameLookups({}, {});
        // FunctionTexts points pSensorCfg at a local that ends with that test, so the pointer is
        // reset here before any later test runs.
        config::pSensorCfg = nullptr;
        config::g_nCurSensor = 0;
    }
};

TEST_F(KeyCatalogue, CombinationTexts) {
    struct Case {
        uint8_t mods, key1, key2;
        const char* text;
    } cases[] = {
        {0x05, 0x43, 0, "Ctrl + Alt + C"},
        {0x11, 0x41, 0, "Ctrl + A"},  // left and right Ctrl give one "Ctrl"
        {0x00, 0x70, 0, "F1"},
        {0x01, 0xFA, 0, "Ctrl + "},  // 0xFA has no character
        {0xFF, 0x31, 0x32, "Ctrl + Alt + Shift + Win + 1 + 2"},
        {0xA0, 0, 0, "Shift + Win"},  // right Shift, right Win
        {0x40, 0, 0xBA, "Alt + ;"},
        {0x00, 0, 0, ""},
        {0x00, 0xF0, 0, "<tc_click>"},
    };
    // Left modifiers are the low nibble (Ctrl 0x01, Shift 0x02, Alt 0x04, Win 0x08) and right
    // modifiers the high nibble. The text merges the two sides and names them in the order Ctrl,
    // Alt, Shift, Win, so 0xFF gives each name once.
    for (const Case& c : cases)
        EXPECT_EQ(keys::CombinationText(c.mods, c.key1, c.key2), c.text) << int(c.mods);
}

TEST_F(KeyCatalogue, KeyNames) {
    const std::pair<uint8_t, const char*> cases[] = {
        {0x00, ""},    {0xFF, ""},    {0x08, "Backspace"},    {0x2B, "Enter"}, {0x41, "A"}, {0x5A, "Z"},
        {0x6C, "\\"},  {0x7B, "F12"}, {0x91, "Scroll Lock"},  {0xA5, "R_Alt"}, {0xC0, "`"}, {0xDE, "'"},
        {0xE2, "\\"},  {0xFA, ""},    {0xF3, "<tc_forward>"}, {0xF5, ""},      {0x07, ""},  {0x69, "Num 9"},
        {0x5D, "App"}, {0x30, "0"},
    };
    // Codes with no name, such as 0x00, 0x07, 0xF5, 0xFA and 0xFF, give an empty string, while
    // 0xF3 takes a language text.
    for (auto [vk, name] : cases) EXPECT_EQ(keys::KeyName(vk), name) << int(vk);
}

TEST_F(KeyCatalogue, LayoutRemapBothDirections) {
    using keys::RemapDir;
    // When no layout is passed, KbType comes from the options. KeyName shows the Display mapping,
    // so under type 1 code 0x59 is named Z.
    app::gVar.opt.KbType = 1;
    EXPECT_EQ(keys::KeyName(0x59), "Z");
    EXPECT_EQ(keys::KbTypeRemap(0x5A, RemapDir::Capture), 0x59);
    EXPECT_EQ(keys::KbTypeRemap(0xBA, RemapDir::Display), 0xC0);
    EXPECT_EQ(keys::KbTypeRemap(0x41, RemapDir::Display), 0x41);
    app::gVar.opt.KbType = 2;
    EXPECT_EQ(keys::KbTypeRemap(0xBA, RemapDir::Capture), 0x4D);
    EXPECT_EQ(keys::KbTypeRemap(0xBF, RemapDir::Capture), 0xDF);
    EXPECT_EQ(keys::KeyName(0x41), "Q");
    EXPECT_EQ(keys::KbTypeRemap(0xBD, RemapDir::Display), 0xBD);  // unchanged in this layout
    app::gVar.opt.KbType = 3;
    EXPECT_EQ(keys::KbTypeRemap(0x59, RemapDir::Display), 0x59);
    EXPECT_EQ(keys::KbTypeRemap(0xDC, RemapDir::Display), 0xBF);
    // A type outside 1..3 maps every code to itself.
    app::gVar.opt.KbType = 4;  // not a layout
    EXPECT_EQ(keys::KbTypeRemap(0x59, RemapDir::Display), 0x59);

    // Layouts 1 and 3 are permutations: capturing what is shown gives back the stored code.
    for (int type : {1, 3})
        for (int vk = 0; vk < 256; ++vk) {
            // The third argument overrides the global type. The round trip holds for all 256
            // codes, so Display never sends two codes to the same one.
            const uint8_t shown = keys::KbTypeRemap(static_cast<uint8_t>(vk), RemapDir::Display, type);
            EXPECT_EQ(keys::KbTypeRemap(shown, RemapDir::Capture, type), vk) << type << " " << vk;
        }
    // Layout 2: every code listed for display is restored by capture.
    for (uint8_t vk :
         {0x41, 0x4D, 0x51, 0x57, 0x5A, 0xBA, 0xBB, 0xBC, 0xBE, 0xBF, 0xC0, 0xDB, 0xDD, 0xDE, 0xDF})
        EXPECT_EQ(keys::KbTypeRemap(keys::KbTypeRemap(vk, RemapDir::Display, 2), RemapDir::Capture, 2), vk)
            << int(vk);
}

// The high byte of FunID picks the group and the low byte the code. Groups 0, 0x0A and 0xFF give
// no text, and some group 8 codes such as 0xA5 and 0xB8 give none either.
TEST_F(KeyCatalogue, FunctionTexts) {
    // The sniper's parameter names a step of the sensor chip (the step whose lock code the device
    // gets), not one of the user's DPI levels: 0x3360 has the steps 500, 800, 1000, ... 24000.
    config::BuildSensorTable();
    config::g_nCurSensor = 0x3360;
    config::SensorCfg sensor;
    sensor.DM = 3;
    sensor.DPI[0] = 800;
    sensor.DPI[2] = 3200;
    config::pSensorCfg = &sensor;
    struct Case {
        KeyInfo ki;
        const char* text;
    } cases[] = {
        {Make(0x01000011), "<tc_click>"},
        {Make(0x01000016), "<tc_dclick>"},
        {Make(0x01000019), "<tc_scrolldown>"},
        {Make(0x0100001A), ""},
        {Make(0x020000A1, 0, 0, 0xFA), "Fn"},
        {Make(0x02000000, 0, 0x01, 0xFA), "Ctrl + "},
        {Make(0x020000A0, 0, 0x04, 0x73), "Alt + F4"},
        {Make(0x04000022), "<tc_PL>"},
        {Make(0x03000022), "<tc_PL>"},  // groups 3 and 4 alike
        {Make(0x03000030), "<tc_kbmedia_mail>"},
        {Make(0x04000039), "<tc_kbmedia_favor>"},
        {Make(0x04000029), ""},
        {Make(0x05000000, 0, 0, 0, 0, 7), "<tc_mac_def> - Combo"},
        {Make(0x05000000, 0, 0, 0, 0, 8), ""},  // deleted macro
        {Make(0x0C000000, 0, 0, 0, 0, 9), "<tc_bullet14> - Spray"},
        {Make(0x0C000000, 0, 0, 0, 0, 7), ""},  // macro ids are looked up in their own list
        {Make(0x080000A4, 0x410000), "<tc_fire> - A"},
        {Make(0x080000A4, 0xF50000), "<tc_fire> - <tc_titlt1>"},
        {Make(0x080000A4, 0xF60000), "<tc_fire> - <tc_titlt2>"},
        {Make(0x080000A4, 0xF20A03), "<tc_fire> - <tc_middle>"},
        {Make(0x010000A4, 0xF00000), "<tc_fire> - <tc_click>"},  // code 0xA4 in any other group
        {Make(0x080000A6, 1), "<tc_snipe> - 500"},
        {Make(0x080000A6, 3), "<tc_snipe> - 1000"},
        {Make(0x080000A6, 21), "<tc_snipe> - 24000"},
        {Make(0x080000A6, 0), ""},
        {Make(0x080000A6, 22), ""},  // beyond the chip's steps
        {Make(0x080000A6, 0xFFFFFFFF), ""},
        {Make(0x080000A3), "Shift"},
        {Make(0x080000A8), "<tc_dpiadd>"},
        {Make(0x080000A2), "<tc_key_off>"},
        {Make(0x080000B2), "<tc_speed> +"},
        {Make(0x080000B6), "<tc_brightness> -"},
        {Make(0x080000B7), "<tc_msg20>"},
        {Make(0x080000D0), "<tc_reportsw> +"},
        {Make(0x080000D1), "<tc_reportsw> -"},
        {Make(0x080000C0, 0x19280011), "<tc_chiji14> AKM + 4X"},
        {Make(0x080000C0, 0x00000020), "<tc_chiji14> M4 + <tc_chiji6>"},
        {Make(0x080000C0, 0x00000006), "<tc_chiji14> UZI + <tc_chiji15>"},
        {Make(0x080000C0, 0x0000003F), "<tc_chiji14>  + "},
        {Make(0x080000C2), "<tc_chiji3>"},
        {Make(0x080000A5), ""},
        {Make(0x080000B8), ""},
        {Make(0x080000C1), ""},
        {Make(0x080000CF), ""},
        {Make(0x09000000), "<tc_hw1>"},
        {Make(0x09000003), "<tc_hw4>"},
        {Make(0x09000004), ""},
        {Make(0x0B000000), "<tc_ex1>"},
        {Make(0x0B000003), "<tc_ex4>"},
        {Make(0x0B000004), ""},
        {Make(0x0A0000C0), ""},
        {Make(0x00000000), ""},
        {Make(0xFF0000A8), ""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(keys::FunctionText(c.ki), c.text) << std::hex << c.ki.FunID << " " << c.ki.Param;
        // IsKnownFunction must be true exactly for the records that have a non-empty text.
        EXPECT_EQ(keys::IsKnownFunction(c.ki), *c.text != 0) << std::hex << c.ki.FunID << " " << c.ki.Param;
    }
    // Without language texts (a product folder without text.xml) the functions are still known.
    app::LoadTextsFromBytes("");
    for (const Case& c : cases)
        EXPECT_EQ(keys::IsKnownFunction(c.ki), *c.text != 0) << std::hex << c.ki.FunID << " " << c.ki.Param;
    // With no current sensor the sniper has no steps to name, and with no lookups a macro has no
    // name, so both texts are empty.
    config::g_nCurSensor = 0;
    EXPECT_EQ(keys::FunctionText(Make(0x080000A6, 1)), "");
    keys::SetMacroNameLookups({}, {});
    EXPECT_EQ(keys::FunctionText(Make(0x05000000, 0, 0, 0, 0, 7)), "");
}

// Only combination records (group 2) have a main key; any other group gives 0 even with Key1 set.
TEST_F(KeyCatalogue, MainKeyOfFollowsTheModifierOrder) {
    struct Case {
        uint32_t funId;
        uint8_t mods, key1, expected;
    } cases[] = {
        {0x020000A0, 0x00, 0x41, 0x41}, {0x020000A1, 0x01, 0x41, 0xA2}, {0x02000000, 0x30, 0, 0xA3},
        {0x02000000, 0x22, 0, 0xA0},    {0x02000000, 0x20, 0, 0xA1},    {0x02000000, 0xC4, 0, 0xA4},
        {0x02000000, 0xC0, 0, 0xA5},    {0x02000000, 0x88, 0, 0x5B},    {0x02000000, 0x80, 0, 0x5C},
        {0x02000000, 0x00, 0, 0},       {0x01000011, 0x00, 0x41, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(keys::MainKeyOf(Make(c.funId, 0, c.mods, c.key1)), c.expected) << int(c.mods);
}

TEST_F(KeyCatalogue, HidUsages) {
    const std::pair<uint8_t, uint8_t> cases[] = {
        {0xFD, 0x58}, {0x0D, 0x28}, {0xE2, 0x64}, {0x1B, 0x29}, {0x41, 0x04}, {0x5A, 0x1D}, {0x30, 0x27},
        {0x31, 0x1E}, {0x7B, 0x45}, {0xC0, 0x35}, {0x60, 0x62}, {0x6F, 0x54}, {0x5C, 0xE7}, {0x5D, 0x65},
        {0xC3, 0x89}, {0x26, 0x52}, {0x00, 0x00}, {0xFF, 0x00}, {0x10, 0x00}, {0xF0, 0x00}};
    // Codes without a usage, such as the plain Shift code 0x10, map to 0.
    for (auto [vk, usage] : cases) EXPECT_EQ(keys::VkToHidUsage(vk), usage) << int(vk);
    // 108 distinct key codes have a usage, and no two share one.
    std::set<uint8_t> usages;
    int withUsage = 0;
    // Over all 256 codes there are 108 non-zero results with 108 distinct values, so no two codes
    // share a usage.
    for (int vk = 0; vk < 256; ++vk)
        if (uint8_t u = keys::VkToHidUsage(static_cast<uint8_t>(vk))) {
            ++withUsage;
            usages.insert(u);
        }
    EXPECT_EQ(withUsage, 108);
    EXPECT_EQ(usages.size(), 108u);
}

TEST_F(KeyCatalogue, FunctionInDefaultsAndWeaponNames) {
    KeyInfo tables[3][21] = {};
    tables[2][20].FunID = 0x080000AD;
    EXPECT_TRUE(keys::IsFunctionInDefaults(0xAD, tables));
    // The queried group is ignored: 0x070000AD finds the group 8 entry with code 0xAD.
    EXPECT_TRUE(keys::IsFunctionInDefaults(0x070000AD, tables));  // only the code counts
    EXPECT_FALSE(keys::IsFunctionInDefaults(0xAE, tables));
    tables[0][0].FunID = 0x010000AE;
    // An entry with code 0xAE in group 1 is not found. So the entry's own group is checked, even
    // though the queried group is not.
    EXPECT_FALSE(keys::IsFunctionInDefaults(0xAE, tables));
    EXPECT_EQ(keys::WeaponName(0), "M4");
    EXPECT_EQ(keys::WeaponName(6), "UZI");
    EXPECT_EQ(keys::WeaponName(7), "");
    // Weapon indices 0 to 6 have names; 7 and -1 give an empty string.
    EXPECT_EQ(keys::WeaponName(-1), "");
}

TEST(KeyInfoRecord, IsAByteExactLittleEndianRecord) {
    KeyInfo k;
    k.FunID = 0x080000C0;
    k.HwIndex = 3;
    k.Modifiers = 0x05;
    k.Key1 = 0x43;
    k.Key2 = 0x44;
    k.Param = 0x19280010;
    k.PresetValue = 0x00FF0000;
    // Reads the record as raw bytes. FunID is little-endian at 0..3, HwIndex at 20, Modifiers,
    // Key1 and Key2 at 28..30, Param at 32..35, and PresetValue from 80, whose 0xFF byte lands at
    // 82.
    const auto* b = reinterpret_cast<const uint8_t*>(&k);
    EXPECT_EQ(b[0], 0xC0);
    EXPECT_EQ(b[3], 0x08);
    EXPECT_EQ(b[20], 3);
    EXPECT_EQ(b[28], 0x05);
    EXPECT_EQ(b[29], 0x43);
    EXPECT_EQ(b[30], 0x44);
    EXPECT_EQ(b[32], 0x10);
    EXPECT_EQ(b[35], 0x19);
    EXPECT_EQ(b[82], 0xFF);
    int nonZero = 0;
    for (size_t i = 0; i < sizeof k; ++i) nonZero += b[i] != 0;
    // The non-zero bytes are FunID 2, HwIndex 1, the three key bytes 3, Param 3 (0x10, 0x28, 0x19)
    // and PresetValue 1, making 10, so every other byte of the record is zero.
    EXPECT_EQ(nonZero, 10);
}

}  // namespace
