// The keyboard (KB) and pad (PAD) sections: defaults, reading rules, every warning, and the values
// that would make the keyboard and pad models index outside their records.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ConfigTestSupport.h"

using namespace tarsel;

namespace {

// Fixture for the [KB] and [PAD] loaders. Each load writes into the global app::gVar, so a test
// that loads more than once calls app::ClearGlobalVars between loads. messages gathers each raised
// (caption, text) pair.
class KbPadSection : public test::ConfigTest {
  protected:
    // The extra text goes after the [KB] body, so other sections such as [OPT] or [KBKEY] are
    // parsed from the same INI. The result is a reference into the global record, so it also shows
    // any later load.
    const config::KbConfig& LoadKb(const std::string& kbBody, const std::string& extra = "") {
        app::gVar.opt.KbFw = 20;
        config::LoadKeyboardSection(platform::IniFile::Parse("[KB]\n" + kbBody + "\n" + extra));
        return app::gVar.kb;
    }
    // Same as LoadKb for [PAD], with the pad firmware field set to 40 before loading.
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
    // Byte 26 is the first byte of pair 13, still 0x07.
    EXPECT_EQ(kb.LEDParam[26], 0x07);
    // Byte 28 lies past the 28 bytes of the 14 default pairs, so it stays zero.
    EXPECT_EQ(kb.LEDParam[28], 0x00);
    EXPECT_EQ(kb.LedOpt[2].kind, 17);
    EXPECT_EQ(kb.LedOpt[4].sw[0], 0);
    EXPECT_EQ(kb.LedOpt[13].kind, 0);
    EXPECT_EQ(kb.MaxEftKeyIndex, 0);  // no key loaded
}

// A given list replaces the whole default list, not only the positions it names.
TEST_F(KbPadSection, ListsReplaceDefaultsFromTheFirstValue) {
    const config::KbConfig& kb = LoadKb(
        "NeonSpeed=30,20\nrcKB=10,20,300,100\nLedOpt3=5\nGaoshouGroupNum=12\nPSD=A1,B2,C3\nEffectOffset=20\n"
        "LEDParam=81,45,07,23,00,23,07,23,07,23,07,23,07,23,07,23,07,23,07,23,07,23,07,23,07,23\n",
        "[OPT]\nDirect1=2,3,9\n");
    // gtest streams this text only on failure, when messages has at least one entry, so Texts()[0]
    // exists then.
    EXPECT_TRUE(messages.empty()) << Texts()[0];
    // 30,20 leaves positions 2 to 4 at zero instead of keeping 30, 20 and 15 from the defaults.
    EXPECT_EQ(std::vector<int>(kb.NeonSpeed, kb.NeonSpeed + 5), (std::vector<int>{30, 20, 0, 0, 0}));
    // The third and fourth rcKB values are added to left and top: 10 + 300 = 310 and 20 + 100 =
    // 120.
    EXPECT_EQ(kb.rcKB.right, 310);
    EXPECT_EQ(kb.rcKB.bottom, 120);
    // LedOpt3 fills LedOpt[2] and clears its switches.
    EXPECT_EQ(kb.LedOpt[2].kind, 5);
    for (int s : kb.LedOpt[2].sw) EXPECT_EQ(s, 0);
    // GaoshouGroupNum=12 is held to 10.
    EXPECT_EQ(kb.GaoshouGroupNum, 10);
    EXPECT_EQ(kb.CustomGp[1], 11);  // taken before the limit
    // PSD values are hex bytes. PSD[3] is not listed, so it stays zero.
    EXPECT_EQ(kb.PSD[2], 0xC3);
    EXPECT_EQ(kb.PSD[3], 0);
    // The Direct1 line comes from the [OPT] section passed as extra text.
    EXPECT_EQ(kb.nDirect, 1);
    EXPECT_EQ(kb.Direct[0][2], 9);
    // 26 values (13 pairs) are read without a warning, whereas one value or two pairs warn (see
    // the next test).
    EXPECT_EQ(kb.LEDParam[0], 0x81);
    EXPECT_EQ(kb.LEDParam[1], 0x45);
}

// A number list that is given is read, whatever it holds: the defaults stand only for a missing or
// empty key, as for every other list.
TEST_F(KbPadSection, NeonSpeedDefaultsOnlyForAMissingOrEmptyKey) {
    // Each body is loaded on a cleared global, so one case's NeonSpeed cannot leak into the next.
    const struct {
        const char* body;
        std::vector<int> periods;
    } cases[] = {
        {"", {50, 40, 30, 20, 15}},
        {"NeonSpeed=", {50, 40, 30, 20, 15}},
        {"NeonSpeed=x", {0, 0, 0, 0, 0}},
        {"NeonSpeed=25,x,10", {25, 0, 0, 0, 0}},
    };
    // In "25,x,10" reading stops at the first piece that is not a number, so 10 is never read.
    for (const auto& c : cases) {
        app::ClearGlobalVars();
        const config::KbConfig& kb = LoadKb(c.body);
        EXPECT_EQ(std::vector<int>(kb.NeonSpeed, kb.NeonSpeed + 5), c.periods) << c.body;
    }
}

// Each warning of the section, with what the value becomes. Values that would make the keyboard model
// write outside the 64 profile bytes or a colour triple fall back to their defaults.
TEST_F(KbPadSection, FaultyKeyboardValuesWarnAndStayInsideTheRecords) {
    // Each case must raise exactly one message, matched by its start. The bounds below then hold
    // for every case, faulty or not.
    struct Case {
        const char* body;
        const char* message;
        const char* caption;
    } cases[] = {
        {"EffectOffset=317", "Invalid nEffectOffset", "Warning"},
        {"EffectOffset=40\nEffectNum=12", "Invalid nEffectOffset", "Warning"},  // pairs would reach byte 64
        {"EffectNum=20", "Invalid nEffectNum", "Warning"},
        {"LedModeSelectOffset=60", "Invalid LedModeSelectOffset", "Warning"},
        // Effect pairs over the three effect-selection bytes (4..6 by default).
        {"EffectOffset=0",
         "EffectOffset 0 and LedModeSelectOffset 4 overlap: the effect pairs (profile bytes 0-25) would "
         "cover the effect selection (bytes 4-6); the defaults 18 and 4 are used",
         "Warning"},
        {"EffectOffset=6", "EffectOffset 6 and LedModeSelectOffset 4 overlap", "Warning"},
        {"LedModeSelectOffset=20", "EffectOffset 18 and LedModeSelectOffset 20 overlap", "Warning"},
        {"LedModeSelectOffset=45\nEffectNum=14", "EffectOffset 18 and LedModeSelectOffset 45 overlap",
         "Warning"},
        {"LedModeSelectOffset=30\nEffectOffset=30", "EffectOffset 30 and LedModeSelectOffset 30 overlap",
         "Warning"},
        {"RGBIndex=1", "R G B Index Error", "Warning"},
        {"RGBIndex=0,0,3", "R G B Index Error", "Warning"},
        {"RGBIndex=1,1,1", "R G B Index Error", "Warning"},  // adds up to 3, but green and blue are lost
        {"LEDParam=7", "Invalid LEDParam", "Warning"},
        {"LEDParam=07,23,07,23", "Invalid LEDParam", "Warning"},
        {"UnRectKey=81,1,2,3,4,5,6,7,8", "EnterPt[0]!=EnterPt[Last] ", "Error"},
        {"UnRectKey=81,0,2,3,4,5,6,7,8", "UnRectKey has no polygon point", "Error"},
        {"rcKB=1,2,3", "Wrong rect num", "Error"},
        {"DefLed=14,2,2,1,0", "Invalid DefLed", "Warning"},
        // Steps go out in four bits: 17 would be sent as step 1, 0 as step 16.
        {"DefLed=0,11,2,1,1", "DefLed speed step 17 is outside 1 to 16; 16 is used", "Warning"},
        {"DefLed=1,0,2,0", "DefLed speed step 0 is outside 1 to 16; 1 is used", "Warning"},
        {"DefLed=1,2,0,0", "DefLed brightness step 0 is outside 1 to 16; 1 is used", "Warning"},
        {"DefLed=1,2,2,3", "DefLed direction 3 is outside 0 to 2; 1 is used", "Warning"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.body);
        messages.clear();
        app::ClearGlobalVars();
        const config::KbConfig& kb = LoadKb(c.body);
        // On failure the first message is printed, if there is one.
        ASSERT_EQ(messages.size(), 1u) << (messages.empty() ? "" : messages[0].second);
        // The texts are compared only up to the length of the expected prefix.
        EXPECT_EQ(messages[0].second.substr(0, std::string(c.message).size()), c.message);
        EXPECT_EQ(messages[0].first, c.caption);
        // With the defaults, the effect pairs end at 18 + 2 * 13 = 44, and the three selection
        // bytes 4..6 end at 7. Both ends stay within the profile marker position.
        EXPECT_LE(kb.nEffectNum, config::kKbMaxEffects);
        EXPECT_LE(kb.nEffectOffset + 2 * kb.nEffectNum, config::kKbProfileMarkerPos);
        EXPECT_LE(kb.LedModeSelectOffset + 3, config::kKbProfileMarkerPos);
        // The three selection bytes and the effect pairs must not overlap. Touching is allowed,
        // since both ends are exclusive.
        EXPECT_TRUE(kb.LedModeSelectOffset + 3 <= kb.nEffectOffset ||
                    kb.nEffectOffset + 2 * kb.nEffectNum <= kb.LedModeSelectOffset);
        // The three colour positions must add up to 3 and differ from each other.
        EXPECT_EQ(kb.RGBIndex[0] + kb.RGBIndex[1] + kb.RGBIndex[2], 3);
        EXPECT_TRUE(kb.RGBIndex[0] != kb.RGBIndex[1] && kb.RGBIndex[1] != kb.RGBIndex[2] &&
                    kb.RGBIndex[0] != kb.RGBIndex[2]);
        // The speed and brightness bounds apply only when some DefLed field is set. An all-zero
        // DefLed passes.
        EXPECT_TRUE(kb.DefLed[0] >= 0 && kb.DefLed[0] < kb.nEffectNum);
        const bool defLed = kb.DefLed[0] || kb.DefLed[1] || kb.DefLed[2] || kb.DefLed[3];
        for (int v : {kb.DefLed[1], kb.DefLed[2]}) EXPECT_TRUE(!defLed || (v >= 1 && v <= 16));
        EXPECT_TRUE(kb.DefLed[3] >= 0 && kb.DefLed[3] <= 2);
    }
}

// Each body runs on a cleared global, because LoadKb returns the same global record every time.
TEST_F(KbPadSection, ReadingRulesOfTheWarnedValues) {
    // Positions that are not 0, 1 and 2 once each would lose colour bytes: the default order.
    for (const char* body : {"RGBIndex=1", "RGBIndex=0,0,3", "RGBIndex=1,1,1"}) {
        app::ClearGlobalVars();
        const config::KbConfig& kb = LoadKb(body);
        EXPECT_EQ(std::vector<int>(kb.RGBIndex, kb.RGBIndex + 3), (std::vector<int>{2, 1, 0})) << body;
    }
    app::ClearGlobalVars();
    // A valid order such as 0,1,2 is kept as given.
    const config::KbConfig& rgb = LoadKb("RGBIndex=0,1,2");
    EXPECT_EQ(std::vector<int>(rgb.RGBIndex, rgb.RGBIndex + 3), (std::vector<int>{0, 1, 2}));
    app::ClearGlobalVars();
    // Effect pairs 2..27 would cover selection bytes 9..11.
    const config::KbConfig& overlap = LoadKb("EffectOffset=2\nLedModeSelectOffset=9");
    EXPECT_EQ(overlap.nEffectOffset, 18);  // both fall back to their defaults
    EXPECT_EQ(overlap.LedModeSelectOffset, 4);
    app::ClearGlobalVars();
    const config::KbConfig& apart = LoadKb("EffectOffset=10\nLedModeSelectOffset=7");
    EXPECT_EQ(apart.nEffectOffset, 10);  // 7..9 and 10..35 touch but do not overlap
    EXPECT_EQ(apart.LedModeSelectOffset, 7);
    app::ClearGlobalVars();
    // The values are hex: 11 is step 17, held to 16 for both speed and brightness. Direction 3
    // becomes 1, and the fifth value is kept.
    const config::KbConfig& steps = LoadKb("DefLed=0,11,11,3,1");
    EXPECT_EQ(std::vector<int>(steps.DefLed, steps.DefLed + 5), (std::vector<int>{0, 16, 16, 1, 1}));
    app::ClearGlobalVars();
    const config::KbConfig& one = LoadKb("LEDParam=7");
    EXPECT_EQ(one.LEDParam[0], 0x07);  // the 14 default pairs
    EXPECT_EQ(one.LEDParam[1], 0x23);
    app::ClearGlobalVars();
    const config::KbConfig& two = LoadKb("LEDParam=81,45");
    EXPECT_EQ(two.LEDParam[0], 0x81);  // the pair read stays, the rest is zero
    EXPECT_EQ(two.LEDParam[2], 0x00);
    app::ClearGlobalVars();
    // An effect count that is too large becomes 17 rather than the default 13.
    EXPECT_EQ(LoadKb("EffectNum=20").nEffectNum, 17);
    app::ClearGlobalVars();
    EXPECT_EQ(LoadKb("UnRectKey=81,1,2,3,4,5,6,7,8").UnRectKeyIndex, 81);  // the values stay
    app::ClearGlobalVars();
    EXPECT_EQ(LoadKb("UnRectKey=81,0,2,3,4,5,6,7,8").UnRectKeyIndex, 0);  // no polygon: no shaped key
    app::ClearGlobalVars();
    messages.clear();
    // An eight-value line leaves no shaped key and raises no message.
    const config::KbConfig& eight = LoadKb("UnRectKey=81,1,2,3,4,5,6,1");
    EXPECT_EQ(eight.UnRectKeyIndex, 0);
    EXPECT_TRUE(messages.empty());
    app::ClearGlobalVars();
    // The points (1,2), (3,4), (5,6) and (1,2) are read. The first and last are equal, so no
    // EnterPt message is raised.
    const config::KbConfig& closed = LoadKb("UnRectKey=81,1,2,3,4,5,6,1,2,0,9,7,7");
    EXPECT_EQ(closed.nUnRectKey, 4);  // stops at the pair whose x is 0
}

TEST_F(KbPadSection, LongGroupKeyListsAreReadWholeAndCountKeysFromTheTable) {
    std::string list;
    // The list has 149 entries of "10" and a final "41": 150 entries in all.
    for (int i = 0; i < 149; ++i) list += "10,";
    list += "41";
    // The [KBKEY] text adds two key lines after the keyboard section. Group 2 has no line, and
    // group 3 is given.
    const config::KbConfig& kb = LoadKb("GaoshouGroupNum=3\nGaoshouKey1=" + list + "\nGaoshouKey3=20\n",
                                        "[KBKEY]\nK1=0,0,10,10,2,41,0,5,5\nK2=0,0,10,10,2,42,0,6,6\n");
    EXPECT_EQ(kb.nGaoshouKey[0], 150);
    EXPECT_EQ(kb.GaoshouKey[0][149], 0x41);  // not cut to "4"
    EXPECT_EQ(kb.nGaoshouKey[1], 0);
    EXPECT_EQ(kb.nGaoshouKey[2], 0);  // reading stops at the first missing group
    // The key count and MaxEftKeyIndex come from the two [KBKEY] lines.
    EXPECT_EQ(app::gVar.keys.nKbKeys, 2);
    EXPECT_EQ(kb.MaxEftKeyIndex, 2);
}

// After checking the defaults, each case runs on a cleared global and must raise exactly one
// message with exactly this text.
TEST_F(KbPadSection, PadSectionDefaultsAndItsWarnings) {
    // The PSD and LedParam values are hex, so 20 becomes 0x20.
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
        // The speed is sent in four bits and the pad knows 1 to 3.
        {"LedParam=3,0,20,6", "LedParam speed 0 is outside 1 to 3; 1 is used"},
        {"LedParam=3,FF,20,6", "LedParam speed 255 is outside 1 to 3; 3 is used"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.body);
        messages.clear();
        app::ClearGlobalVars();
        const config::PadConfig& p = LoadPad(c.body);
        ASSERT_EQ(messages.size(), 1u);
        EXPECT_EQ(messages[0].second, c.message);
        // After any warning, the effect index stays below the pad effect count, and the speed is
        // either 0 or 1 to 3.
        EXPECT_TRUE(p.LedParam[0] >= 0 && p.LedParam[0] < config::kPadEffects);
        EXPECT_TRUE(p.LedParam[1] == 0 || (p.LedParam[1] >= 1 && p.LedParam[1] <= 3));
    }
}

}  // namespace

namespace {

// A fixture INI holds one fault of each kind. The expected list fixes the order of the messages:
// the keyboard loader's checks come before the pad loader's, and each message appears once.
TEST_F(KbPadSection, FaultyProductRaisesEachWarningOnce) {
    const platform::IniFile ini =
        platform::IniFile::Load(std::string(TARSEL_FIXTURES) + "/malformed/kbpad-faults/cfg.ini");
    ASSERT_TRUE(ini.loaded());
    app::gVar.opt.KbFw = 20;
    app::gVar.opt.PadFw = 40;
    config::LoadKeyboardSection(ini);
    config::LoadPadSection(ini);
    EXPECT_EQ(Texts(), (std::vector<std::string>{
                           "Wrong rect num", "EnterPt[0]!=EnterPt[Last] ", "Invalid LedModeSelectOffset",
                           "Invalid nEffectOffset", "Invalid nEffectNum", "R G B Index Error",
                           "Invalid LEDParam", "Invalid DefLed", "Wrong POINT num", "Invalid LedParam"}));
    const config::KbConfig& kb = app::gVar.kb;
    // The warned values fall back: 17 effects, offsets 18 and 4, colour order starting at 2,
    // DefLed effect 0 and pad effect 0.
    EXPECT_EQ(kb.nEffectNum, 17);
    EXPECT_EQ(kb.nEffectOffset, 18);
    EXPECT_EQ(kb.LedModeSelectOffset, 4);
    EXPECT_EQ(kb.RGBIndex[0], 2);
    EXPECT_EQ(kb.DefLed[0], 0);
    EXPECT_EQ(app::gVar.pad.LedParam[0], 0);
}

}  // namespace
