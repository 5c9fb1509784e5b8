// The keyboard (KB) and pad (PAD) sections: defaults, reading rules, every warning, and the values
// that would make the keyboard and pad models index outside their records.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ConfigTestSupport.h"

using namespace tarsel;

namespace {

class KbPadSection : public test::ConfigTest {
  protected:
    const config::KbConfig& LoadKb(const std::string& kbBody, const std::string& extra = "") {
        app::gVar.opt.KbFw = 20;
        config::LoadKeyboardSection(platform::IniFile::Parse("[KB]\n" + kbBody + "\n" + extra));
        return app::gVar.kb;
    }
    const config::PadConfig& LoadPad(const std::string& body) {
        app::gVar.opt.PadFw = 40;
        config::LoadPadSection(platform::IniFile::Parse("[PAD]\n" + body + "\n"));
        return app::gVar.pad;
    }
};

TEST_F(KbPadSection, AnEmptyKeyboardSectionGivesTheLoaderDefaults) {
    const config::KbConfig& kb = LoadKb("");
    EXPECT_TRUE(messages.empty());
    EXPECT_EQ(kb.ShowEffect, 65535u);
    EXPECT_EQ(kb.SpeedNum, 4u);
    EXPECT_EQ(kb.BriNum, 4u);
    EXPECT_EQ(kb.FrameKey, 1u);
    EXPECT_EQ(kb.SyncKB, 1);
    EXPECT_EQ(kb.ClrKeyOv, 0u);
    EXPECT_EQ(kb.clrGaoshou, 16777215u);
    EXPECT_EQ(std::vector<int>(kb.NeonSpeed, kb.NeonSpeed + 5), (std::vector<int>{50, 40, 30, 20, 15}));
    EXPECT_EQ(std::vector<int>(kb.RGBIndex, kb.RGBIndex + 3), (std::vector<int>{2, 1, 0}));
    EXPECT_EQ(kb.rcKB.left, 330);
    EXPECT_EQ(kb.rcKB.top, 70);
    EXPECT_EQ(kb.rcKB.right, 975);
    EXPECT_EQ(kb.rcKB.bottom, 422);
    EXPECT_EQ(kb.LedModeSelectOffset, 4);
    EXPECT_EQ(kb.EffectBase, 1);
    EXPECT_EQ(kb.nEffectOffset, 18);
    EXPECT_EQ(kb.nEffectNum, 13);
    EXPECT_EQ(kb.GaoshouIndex, 13);
    EXPECT_EQ(kb.StartGp, 32);
    EXPECT_EQ(kb.GaoshouAddr, 172);
    EXPECT_EQ(kb.GaoshouGroupNum, 5);
    EXPECT_EQ(kb.CustomGp[0], 0);
    EXPECT_EQ(kb.CustomGp[1], 4);
    // The 14 default pairs: 0x07,0x23 five times, then 0x00,0x23 ...
    EXPECT_EQ(kb.LEDParam[0], 0x07);
    EXPECT_EQ(kb.LEDParam[1], 0x23);
    EXPECT_EQ(kb.LEDParam[10], 0x00);
    EXPECT_EQ(kb.LEDParam[26], 0x07);
    EXPECT_EQ(kb.LEDParam[28], 0x00);
    EXPECT_EQ(kb.LedOpt[2].kind, 17);
    EXPECT_EQ(kb.LedOpt[4].sw[0], 0);
    EXPECT_EQ(kb.LedOpt[13].kind, 0);
    EXPECT_EQ(kb.MaxEftKeyIndex, 0);  // no key loaded
}

TEST_F(KbPadSection, ListsReplaceDefaultsFromTheFirstValue) {
    const config::KbConfig& kb = LoadKb(
        "NeonSpeed=30,20\nrcKB=10,20,300,100\nLedOpt3=5\nGaoshouGroupNum=12\nPSD=A1,B2,C3\nEffectOffset=20\n"
        "LEDParam=81,45,07,23,00,23,07,23,07,23,07,23,07,23,07,23,07,23,07,23,07,23,07,23,07,23\n",
        "[OPT]\nDirect1=2,3,9\n");
    EXPECT_TRUE(messages.empty()) << Texts()[0];
    EXPECT_EQ(std::vector<int>(kb.NeonSpeed, kb.NeonSpeed + 5), (std::vector<int>{30, 20, 0, 0, 0}));
    EXPECT_EQ(kb.rcKB.right, 310);
    EXPECT_EQ(kb.rcKB.bottom, 120);
    EXPECT_EQ(kb.LedOpt[2].kind, 5);
    for (int s : kb.LedOpt[2].sw) EXPECT_EQ(s, 0);
    EXPECT_EQ(kb.GaoshouGroupNum, 10);
    EXPECT_EQ(kb.CustomGp[1], 11);  // taken before the limit
    EXPECT_EQ(kb.PSD[2], 0xC3);
    EXPECT_EQ(kb.PSD[3], 0);
    EXPECT_EQ(kb.nDirect, 1);
    EXPECT_EQ(kb.Direct[0][2], 9);
    EXPECT_EQ(kb.LEDParam[0], 0x81);
    EXPECT_EQ(kb.LEDParam[1], 0x45);
}

// Each warning of the section, with what the value becomes. Values that would make the keyboard model
// write outside the 64 profile bytes or a colour triple fall back to their defaults.
TEST_F(KbPadSection, FaultyKeyboardValuesWarnAndStayInsideTheRecords) {
    struct Case {
        const char* body;
        const char* message;
        const char* caption;
    } cases[] = {
        {"EffectOffset=317", "Invalid nEffectOffset", "Warning"},
        {"EffectOffset=40\nEffectNum=12", "Invalid nEffectOffset", "Warning"},  // pairs would reach byte 64
        {"EffectNum=20", "Invalid nEffectNum", "Warning"},
        {"LedModeSelectOffset=60", "Invalid LedModeSelectOffset", "Warning"},
        {"RGBIndex=1", "R G B Index Error", "Warning"},
        {"RGBIndex=0,0,3", "R G B Index Error", "Warning"},
        {"LEDParam=7", "Invalid LEDParam", "Warning"},
        {"LEDParam=07,23,07,23", "Invalid LEDParam", "Warning"},
        {"UnRectKey=81,1,2,3,4,5,6,7,8", "EnterPt[0]!=EnterPt[Last] ", "Error"},
        {"UnRectKey=81,0,2,3,4,5,6,7,8", "UnRectKey has no polygon point", "Error"},
        {"rcKB=1,2,3", "Wrong rect num", "Error"},
        {"DefLed=14,2,2,1,0", "Invalid DefLed", "Warning"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.body);
        messages.clear();
        app::ClearGlobalVars();
        const config::KbConfig& kb = LoadKb(c.body);
        ASSERT_EQ(messages.size(), 1u) << (messages.empty() ? "" : messages[0].second);
        EXPECT_EQ(messages[0].second, c.message);
        EXPECT_EQ(messages[0].first, c.caption);
        EXPECT_LE(kb.nEffectNum, config::kKbMaxEffects);
        EXPECT_LE(kb.nEffectOffset + 2 * kb.nEffectNum, config::kKbProfileMarkerPos);
        EXPECT_LE(kb.LedModeSelectOffset + 3, config::kKbProfileMarkerPos);
        for (uint8_t i : kb.RGBIndex) EXPECT_LT(i, 3);
        EXPECT_TRUE(kb.DefLed[0] >= 0 && kb.DefLed[0] < kb.nEffectNum);
    }
}

TEST_F(KbPadSection, ReadingRulesOfTheWarnedValues) {
    EXPECT_EQ(LoadKb("RGBIndex=1").RGBIndex[1], 1);  // 1, 1, 0 stays as read
    app::ClearGlobalVars();
    EXPECT_EQ(LoadKb("RGBIndex=0,0,3").RGBIndex[0], 2);  // 3 lies outside the triple: default order
    app::ClearGlobalVars();
    const config::KbConfig& one = LoadKb("LEDParam=7");
    EXPECT_EQ(one.LEDParam[0], 0x07);  // the 14 default pairs
    EXPECT_EQ(one.LEDParam[1], 0x23);
    app::ClearGlobalVars();
    const config::KbConfig& two = LoadKb("LEDParam=81,45");
    EXPECT_EQ(two.LEDParam[0], 0x81);  // the pair read stays, the rest is zero
    EXPECT_EQ(two.LEDParam[2], 0x00);
    app::ClearGlobalVars();
    EXPECT_EQ(LoadKb("EffectNum=20").nEffectNum, 17);
    app::ClearGlobalVars();
    EXPECT_EQ(LoadKb("UnRectKey=81,1,2,3,4,5,6,7,8").UnRectKeyIndex, 81);  // the values stay
    app::ClearGlobalVars();
    EXPECT_EQ(LoadKb("UnRectKey=81,0,2,3,4,5,6,7,8").UnRectKeyIndex, 0);  // no polygon: no shaped key
    app::ClearGlobalVars();
    messages.clear();
    const config::KbConfig& eight = LoadKb("UnRectKey=81,1,2,3,4,5,6,1");
    EXPECT_EQ(eight.UnRectKeyIndex, 0);
    EXPECT_TRUE(messages.empty());
    app::ClearGlobalVars();
    const config::KbConfig& closed = LoadKb("UnRectKey=81,1,2,3,4,5,6,1,2,0,9,7,7");
    EXPECT_EQ(closed.nUnRectKey, 4);  // stops at the pair whose x is 0
}

TEST_F(KbPadSection, LongGroupKeyListsAreReadWholeAndCountKeysFromTheTable) {
    std::string list;
    for (int i = 0; i < 149; ++i) list += "10,";
    list += "41";
    const config::KbConfig& kb = LoadKb("GaoshouGroupNum=3\nGaoshouKey1=" + list + "\nGaoshouKey3=20\n",
                                        "[KBKEY]\nK1=0,0,10,10,2,41,0,5,5\nK2=0,0,10,10,2,42,0,6,6\n");
    EXPECT_EQ(kb.nGaoshouKey[0], 150);
    EXPECT_EQ(kb.GaoshouKey[0][149], 0x41);  // not cut to "4"
    EXPECT_EQ(kb.nGaoshouKey[1], 0);
    EXPECT_EQ(kb.nGaoshouKey[2], 0);  // reading stops at the first missing group
    EXPECT_EQ(app::gVar.keys.nKbKeys, 2);
    EXPECT_EQ(kb.MaxEftKeyIndex, 2);
}

TEST_F(KbPadSection, PadSectionDefaultsAndItsWarnings) {
    const config::PadConfig& pad = LoadPad("PSD=50,44\nLedParam=3,1,20,6,1");
    EXPECT_TRUE(messages.empty());
    EXPECT_EQ(pad.PSD[0], 0x50);
    EXPECT_EQ(pad.ptPadDlg.x, 380);
    EXPECT_EQ(pad.ptEft2.y, 304);
    EXPECT_EQ(pad.EftGridW, 18);
    EXPECT_EQ(pad.LedParam[2], 0x20);

    struct Case {
        const char* body;
        const char* message;
    } cases[] = {
        {"LedParam=B,1,20,6", "Invalid LedParam"},  // effect 11: the pad has 0..10
        {"ptEft1=1", "Wrong POINT num"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.body);
        messages.clear();
        app::ClearGlobalVars();
        const config::PadConfig& p = LoadPad(c.body);
        ASSERT_EQ(messages.size(), 1u);
        EXPECT_EQ(messages[0].second, c.message);
        EXPECT_TRUE(p.LedParam[0] >= 0 && p.LedParam[0] < config::kPadEffects);
    }
}

}  // namespace

namespace {

TEST_F(KbPadSection, FaultyProductRaisesEachWarningOnce) {
    const platform::IniFile ini =
        platform::IniFile::Load(std::string(TARSEL_FIXTURES) + "/malformed/kbpad-faults/cfg.ini");
    ASSERT_TRUE(ini.loaded());
    app::gVar.opt.KbFw = 20;
    app::gVar.opt.PadFw = 40;
    config::LoadKeyboardSection(ini);
    config::LoadPadSection(ini);
    EXPECT_EQ(Texts(), (std::vector<std::string>{
                           "Wrong rect num", "EnterPt[0]!=EnterPt[Last] ", "Invalid nEffectNum",
                           "Invalid nEffectOffset", "Invalid LedModeSelectOffset", "R G B Index Error",
                           "Invalid LEDParam", "Invalid DefLed", "Wrong POINT num", "Invalid LedParam"}));
    const config::KbConfig& kb = app::gVar.kb;
    EXPECT_EQ(kb.nEffectNum, 17);
    EXPECT_EQ(kb.nEffectOffset, 18);
    EXPECT_EQ(kb.LedModeSelectOffset, 4);
    EXPECT_EQ(kb.RGBIndex[0], 2);
    EXPECT_EQ(kb.DefLed[0], 0);
    EXPECT_EQ(app::gVar.pad.LedParam[0], 0);
}

}  // namespace
