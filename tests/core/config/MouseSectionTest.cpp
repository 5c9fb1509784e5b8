/*
 * Checks how the mouse part of a product configuration is read into app::gVar: the MS section, the
 * SENSOR_n sections, the sensor record picked through pSensorCfg, and the key tables built from
 * them. Each test either feeds ini text through the fixture's LoadMouse or a whole cfg.ini through
 * LoadProduct. It then inspects the shared globals and the (caption, text) pairs collected in
 * messages. Tests that try several inputs call SetUp again before each one, so globals and
 * messages start over. The MsFw family value handed to LoadMouse decides which keys are read at
 * all.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <map>

#include "ConfigTestSupport.h"
#include "core/config/KeyTables.h"
#include "core/config/MsConfig.h"
#include "core/keys/KeyCatalogue.h"
#include "core/platform/Folders.h"

using namespace tarsel;

namespace {

// Adds a loader for complete product files to the shared config fixture, for the tests that work
// on real cfg.ini folders.
class MouseSection : public test::ConfigTest {
  protected:
    // Loads a whole product folder's cfg.ini the way start-up does (MsFw from OPT).
    void LoadProduct(const std::string& path, int msFw = -1, const std::string& userData = "/nonexistent/") {
        // A failed ASSERT here returns only from LoadProduct, and the calling test goes on with
        // whatever globals SetUp left.
        platform::IniFile ini = platform::IniFile::Load(path);
        ASSERT_TRUE(ini.loaded()) << path;
        // A negative msFw, the default, takes MsFw from the file's OPT section; any other value
        // overrides it, as the demo test does with 0x12.
        app::gVar.opt.MsFw = msFw >= 0 ? msFw : ini.GetInt("OPT", "MsFw", 0);
        app::gVar.opt.KbFw = ini.GetInt("OPT", "KbFw", 0);
        app::gVar.opt.Debug = ini.GetInt("OPT", "Debug", 0);
        app::gVar.opt.ViewKeyNum = ini.GetInt("OPT", "ViewKeyNum", 0);
        // The mouse section is read only for a nonzero MsFw and the keyboard key table only for
        // KbFw 20, while the device key tables are loaded in every case, last.
        if (app::gVar.opt.MsFw) config::LoadMouseSection(ini);
        if (app::gVar.opt.KbFw == 20) config::LoadKbKeyTable(ini);
        config::LoadDeviceKeyTables(ini, userData);
    }
};

// A bare MS section with one sensor record shows the defaults; pSensorCfg ends on sensors[0]
// because SENSOR_1 carries the same code 0x3050 that the MS section asks for.
TEST_F(MouseSection, MissingKeysGiveTheirDefaults) {
    LoadMouse("[MS]\n[SENSOR_1]\nSensor=0x3050\n", 0x12);
    const config::MsConfig& ms = app::gVar.ms;
    EXPECT_TRUE(messages.empty());
    EXPECT_EQ(ms.VID, 0x258A);
    EXPECT_EQ(ms.LOD, 0xA0206);
    EXPECT_EQ(ms.nDebounceVal, 10);
    EXPECT_EQ(ms.DebounceVal[9], 11);
    EXPECT_EQ(ms.nLODVal, 16);
    EXPECT_EQ(ms.LODVal[15], 20);
    EXPECT_EQ(ms.KbIC, config::kKbIcTolm);
    EXPECT_EQ(ms.ShowEx, 0x10101);
    EXPECT_EQ(ms.nPickColor, 7);
    EXPECT_EQ(ms.PickColor[6].clr, 16777215u);
    EXPECT_EQ(ms.Sensor, 0x3050);
    EXPECT_EQ(ms.clrChijiBkg, 10316292u);
    EXPECT_EQ(ms.nDpiSW, 2);
    EXPECT_EQ(config::pSensorCfg.load(), &app::gVar.sensors[0]);
}

// MsFw 0x112 sets a bit above 7 and bit 4, so both the DpiSW keys and the gun keys are read.
// Colour triplets pack the first number into the lowest byte: GunColor 1,2,3 gives 0x030201 and
// clrEffectTail 0,0,255 gives 0xFF0000 (16711680). The two numbers left over in GunColor make no
// second colour. ShowUsbRateForPUBG values are read as hex, so 1000 becomes 0x1000.
TEST_F(MouseSection, ListsAndCopiesFollowTheirKeys) {
    LoadMouse(
        test::MsWithSensor("Pop=0x12345\nLODSet=1,2,3\nLedParam=A,B,FF\nDpiSW=3,4\nGunColor=1,2,3,4,5\n"
                           "PickColor=255,0,0,9, 0,0,0,3, 1,1,1,1\nShowEffect=1\nclrEffectTail=0,0,255\n"
                           "ShowUsbRateForPUBG=1000,500\n",
                           "DPI=1000,1600,2000,4000,6000,8000\n"),
        0x112);
    const config::MsConfig& ms = app::gVar.ms;
    EXPECT_TRUE(messages.empty());
    EXPECT_EQ(ms.Pop, 0x2345);  // low 16 bits
    EXPECT_EQ(ms.nLODSet, 3);
    EXPECT_EQ(ms.nLODVal, 3);  // copy of LODSet
    EXPECT_EQ(ms.LODVal[2], 3);
    EXPECT_EQ(ms.LODVal[3], 0);
    EXPECT_EQ(ms.nLedParam2, 3);
    EXPECT_EQ(ms.LedParam2[2], 0xFFu);
    EXPECT_EQ(ms.nDpiSW2, 2);  // bits above 7: DpiSW read, DpiSW2 copies it
    EXPECT_EQ(ms.DpiSW2[1], 4);
    EXPECT_EQ(ms.nGunColor, 1);  // one whole triplet
    EXPECT_EQ(ms.GunColor[0], 0x030201u);
    EXPECT_EQ(ms.GunColor[1], 0u);
    EXPECT_EQ(ms.nPickColor, 1);  // stops at the all-zero colour
    EXPECT_EQ(ms.PickColor[0].nIndex, 9);
    EXPECT_EQ(ms.clrEffectTail[0], 16711680u);
    EXPECT_EQ(ms.nShowUsbRateForPUBG, 2);
    EXPECT_EQ(ms.ShowUsbRateForPUBG[0], 0x1000u);

    // Without bits above 7 DpiSW is not read; without bits 4-7 the gun keys are not read.
    SetUp();
    // MsFw 0x2 has neither bit group, so DpiSW keeps its default first entry 1 and GunValue raises
    // no count message.
    LoadMouse(test::MsWithSensor("DpiSW=3,4\nGunValue=1\n", "DPI=1000,1600,2000,4000,6000,8000\n"), 0x2);
    EXPECT_TRUE(messages.empty());
    EXPECT_EQ(app::gVar.ms.DpiSW[0], 1);
}

// Each case loads an MS section that only sets ShowReaction, then compares one of the 15 lighting
// records with the defaults its MsFw should give; the other records are not checked.
TEST_F(MouseSection, LightingOptionDefaultsDependOnTheFamilyValue) {
    struct Case {
        int msFw, showReaction;
        int rec;  // record number 1..15
        int given;
        int opt[5];
        uint32_t clr9;  // colour 9 of the record's palette
    } cases[] = {
        {0x02, 0, 1, 1, {1, 0, 1, 0, 0}, 16448000}, {0x14, 0, 11, 1, {0, 0, 0, 0, 0}, 16448000},
        {0x02, 0, 12, 0, {0, 0, 0, 0, 0}, 0},       {0x03, 0, 12, 1, {0, 0, 0, 0, 0}, 0},
        {0x03, 2, 10, 1, {1, 0, 0, 1, 7}, 0},       {0x13, 0, 10, 1, {1, 0, 0, 0, 0}, 0},
        {0x302, 0, 1, 1, {0, 1, 0, 1, 1}, 0},       {0x302, 0, 5, 1, {0, 0, 0, 0, 0}, 0},
        {0x102, 0, 1, 1, {0, 1, 0, 0, 1}, 0},       {0x102, 0, 5, 0, {0, 0, 0, 0, 0}, 0},
        {0x01, 0, 2, 1, {1, 0, 0, 0, 1}, 0},        {0x02, 0, 13, 0, {0, 0, 0, 0, 0}, 0},
    };
    for (const Case& c : cases) {
        SetUp();
        LoadMouse(test::MsWithSensor("ShowReaction=" + std::to_string(c.showReaction),
                                     "DPI=1000,1600,2000,4000,6000,8000\n"),
                  c.msFw);
        SCOPED_TRACE(testing::Message() << "MsFw " << c.msFw << " record " << c.rec);
        // Records are numbered from 1 in the cases and stored from index 0.
        const config::LedOptRecord& r = app::gVar.ms.LedOpt[c.rec - 1];
        EXPECT_EQ(r.bGiven, c.given);
        for (int i = 0; i < 5; ++i) EXPECT_EQ(r.nOpt[i], c.opt[i]);
        EXPECT_EQ(r.clr[8], c.clr9);
    }
    // Variant C palette.
    SetUp();
    // With MsFw 0x102 the first record takes a different palette, checked through its eighth
    // colour.
    LoadMouse(test::MsWithSensor("", "DPI=1000,1600,2000,4000,6000,8000\n"), 0x102);
    EXPECT_EQ(app::gVar.ms.LedOpt[0].clr[7], 33023u);
}

// LedOpt1 gives two numbers, so only the first two options change and the palette keeps its
// default. LedOpt13 gives eight: five options, then one colour from the last three. Those are
// packed low byte first, so 10,20,30 becomes 0x1E140A, and the remaining colours are cleared to 0.
TEST_F(MouseSection, LedOptKeysOverrideDefaults) {
    LoadMouse(test::MsWithSensor("LedOpt1=5,6\nLedOpt13=1,2,3,4,5,10,20,30\n",
                                 "DPI=1000,1600,2000,4000,6000,8000\n"),
              2);
    const config::LedOptRecord& r1 = app::gVar.ms.LedOpt[0];
    EXPECT_EQ(r1.nOpt[0], 5);
    EXPECT_EQ(r1.nOpt[1], 6);
    EXPECT_EQ(r1.nOpt[2], 0);
    EXPECT_EQ(r1.clr[0], 255u);  // five numbers or fewer: the palette stays
    const config::LedOptRecord& r13 = app::gVar.ms.LedOpt[12];
    EXPECT_EQ(r13.bGiven, 1);
    EXPECT_EQ(r13.nOpt[4], 5);
    EXPECT_EQ(r13.clr[0], 0x1E140Au);
    EXPECT_EQ(r13.clr[1], 0u);
}

// Each case holds one bad value and must yield exactly one message with the expected caption. For
// every case, the checks after it also require the usual fallbacks to hold: identity index orders,
// a zero PSD, GunValue[1] still 40, and SnipMenu[1] capped at 15 and at nSnipMenu minus 2.
TEST_F(MouseSection, ValueFaultsGiveTheirMessagesAndSafeValues) {
    struct Case {
        const char* ms;
        int msFw;
        const char* message;
        const char* caption;
    } cases[] = {
        {"RGBIndex=0,1,3", 2, "Wrong RGBIndex value", "Warning"},
        {"DPIRGBIndex=2,2,7", 2, "Wrong DPIRGBIndex value", "Warning"},
        {"PSD=1,2,3", 2, "Psd value error", "Error"},
        {"PSD=1,2,3,4,5", 2, "Psd value error", "Error"},
        {"PSD=1,2,x3,4", 2, "Psd value error", "Error"},
        {"GunValue=1,2,3", 0x12, "GunValue number!=21", "Error"},
        {"SnipMenu=1,16,1,2", 2, "Dpi lock menus > 15", "Error"},
        {"KeySwVk=10", 2, "KB PID is Null", "Error"},
        {"ptSensitivity=1", 2, "Wrong POINT num", "Error"},
    };
    for (const Case& c : cases) {
        SetUp();
        LoadMouse(test::MsWithSensor(c.ms, "DPI=1000,1600,2000,4000,6000,8000\n"), c.msFw);
        SCOPED_TRACE(c.ms);
        ASSERT_EQ(messages.size(), 1u);
        EXPECT_EQ(messages[0].first, c.caption);
        EXPECT_EQ(messages[0].second, c.message);
        const config::MsConfig& ms = app::gVar.ms;
        for (int i = 0; i < 3; ++i) EXPECT_EQ(ms.RGBIndex[i], i);
        for (int i = 0; i < 3; ++i) EXPECT_EQ(ms.DPIRGBIndex[i], i);
        EXPECT_EQ(ms.PSD[0] | ms.PSD[1] | ms.PSD[2] | ms.PSD[3], 0);
        EXPECT_EQ(ms.GunValue[1], 40);  // default kept
        EXPECT_LE(ms.SnipMenu[1], 15);
        // std::max keeps the bound at 0 when nSnipMenu is below 2.
        EXPECT_LE(ms.SnipMenu[1], std::max(0, ms.nSnipMenu - 2));
    }
    SetUp();
    // The counter-case: PSD hex bytes are accepted in either letter case and with a single digit
    // (e becomes 0x0E), and KeySwVk reports nothing once a KB section gives a PID.
    LoadMouse(test::MsWithSensor("PSD=A5,3c,71,e\nKeySwVk=10\n",
                                 "DPI=1000,1600,2000,4000,6000,8000\n[KB]\nVID=0x1234\nPID=0x55\n"));
    EXPECT_TRUE(messages.empty());
    EXPECT_EQ(app::gVar.ms.PSD[0], 0xA5);
    EXPECT_EQ(app::gVar.ms.PSD[3], 0x0E);
    EXPECT_EQ(app::gVar.kb.PID, 0x55);
}

// The MS section asks for 0x3050 but the only record holds 0x3360, so no record matches: a warning
// and then an error must appear in that order, and pSensorCfg stays null.
TEST_F(MouseSection, MissingSensorSectionReportsBothMessages) {
    LoadMouse("[MS]\nSensor=0x3050\n[SENSOR_1]\nSensor=0x3360\n");
    EXPECT_EQ(messages, (std::vector<std::pair<std::string, std::string>>{
                            {"Warning", "pSensorCfg is null"},
                            {"Error", "set_cur_sensor:  pSensorCfg=null for 0x3050"}}));
    EXPECT_EQ(config::pSensorCfg.load(), nullptr);
}

TEST_F(MouseSection, DemoProductLoadsWithoutMessages) {
    // The demo mouse needs MsFw 0x12 (recoil pages); OPT belongs to the general configuration.
    LoadProduct(std::string(TARSEL_SOURCE_DIR) + "/data/cfg.ini", 0x12);
    // The streamed text is evaluated only when the expectation fails, that is, when messages has
    // at least one entry.
    EXPECT_TRUE(messages.empty()) << messages[0].second;
    const config::MsConfig& ms = app::gVar.ms;
    EXPECT_EQ(ms.PID, 0x1007);
    EXPECT_EQ(ms.PSD[0], 0x51);
    EXPECT_EQ(ms.ShowLOD, 1);
    ASSERT_NE(config::pSensorCfg.load(), nullptr);
    const config::SensorCfg& s = *config::pSensorCfg.load();
    EXPECT_EQ(s.Sensor, 0x3360);
    EXPECT_EQ(s.nLoadState, 3);
    EXPECT_EQ(s.nKeys, 8);
    EXPECT_EQ(s.nModes, 2);
    EXPECT_EQ(app::gVar.sensors[1].nLoadState, 3);
    // Every key of every mode has a function with a hardware index.
    for (int t = 0; t < 3; ++t)
        for (int k = 0; k < s.nKeys; ++k) {
            // Three key tables are walked, each over the sensor's nKeys keys; hardware indexes
            // count from 1.
            EXPECT_NE(app::gVar.keys.msKeys[t][k].FunID, 0u) << t << "," << k;
            EXPECT_EQ(app::gVar.keys.msKeys[t][k].HwIndex, static_cast<uint32_t>(k + 1));
        }
    EXPECT_EQ(app::gVar.keys.msKeys[1][5].Param, 0x19280010u);  // gun preset: amplitude 40, speed 25
    EXPECT_EQ(app::gVar.keys.msKeys[1][5].PresetValue, 255u);
}

TEST_F(MouseSection, TypeFourProductLoadsWithoutMessages) {
    LoadProduct(std::string(TARSEL_SOURCE_DIR) + "/data/products/vesk-type4/cfg.ini");
    EXPECT_TRUE(messages.empty()) << messages[0].second;
    // MsFw comes from this product's OPT section, and its low four bits hold the type 4.
    EXPECT_EQ(app::gVar.opt.MsFw & 0xF, 4);
    EXPECT_EQ(app::gVar.ms.PID, 0x1014);
    EXPECT_EQ(app::gVar.ms.RGBIndex[0], 1);
    ASSERT_NE(config::pSensorCfg.load(), nullptr);
    EXPECT_EQ(config::pSensorCfg.load()->Sensor, 0x3335);
    // 0x3335 is one of the chips whose hardware codes start at 0 for the first step, and here 400
    // maps to code 3.
    EXPECT_EQ(config::SensorHwCode(0x3335, 400), 3);
    EXPECT_EQ(app::gVar.keys.msKeys[2][3].FunID, 0x01000015u);  // mode 3 copies mode 1
}

// A product with one fault of each kind: every message appears exactly once.
TEST_F(MouseSection, MalformedProductRaisesEachMessageOnce) {
    // The fixture holds one fault of each kind. Counting each caption-and-text pair and comparing
    // whole maps fails on a missing message, on a repeated one, and on any message not listed.
    LoadProduct(std::string(TARSEL_FIXTURES) + "/malformed/mouse-faults/cfg.ini");
    std::map<std::string, int> counts;
    for (const auto& m : messages) ++counts[m.first + ": " + m.second];
    const std::map<std::string, int> expected = {
        {"Warning: Wrong RGBIndex value", 1},
        {"Warning: Wrong DPIRGBIndex value", 1},
        {"Error: KB PID is Null", 1},
        {"Error: Dpi lock menus > 15", 1},
        {"Error: Psd value error", 1},
        {"Error: GunValue number!=21", 1},
        {"Error: Wrong POINT num", 1},
        {"Warning: DPI != DM.", 1},
        {"Error: Wrong FUN_HW Index", 1},
        {"Error: UnSet ExKey Value", 1},
        {"Error: Wrong ExKey Index", 1},
        {"Error: Key num to small", 1},
        {"Error: Mark value error", 1},
        {"Error: Error, Sensor vaulue of SENSOR_2 section is 0x3361", 1},
        {"Warning: DPISET Num != DPIHW Num", 1},
        {"Warning: DPISET Num != DPILK Num", 1},
        {"Warning: Wrong default dpi value: 777", 1},
        {"Warning: Matrix index repeat", 1},
    };
    EXPECT_EQ(counts, expected);
}

TEST_F(MouseSection, MalformedProductWithoutItsSensorSection) {
    // Without a record for its sensor, the product gives exactly the two null-sensor texts and
    // nothing else.
    LoadProduct(std::string(TARSEL_FIXTURES) + "/malformed/mouse-no-sensor/cfg.ini");
    EXPECT_EQ(Texts(), (std::vector<std::string>{"pSensorCfg is null",
                                                 "set_cur_sensor:  pSensorCfg=null for 0x3050"}));
    // The key tables are still built (empty, with the default row layout).
    EXPECT_EQ(app::gVar.keys.msKeys[0][0].rcCaption[1], 10);
}

}  // namespace

namespace {

// Every key of the demo's MS and sensor sections replaced in turn by hostile values: loading and
// building the key tables must stay inside their tables whatever the value.
TEST_F(MouseSection, HostileValuesInEveryKeyStayInsideTheTables) {
    // Each demo line that holds an '=' and is not a ';' comment gets its value swapped for every
    // hostile value in turn, with all other lines unchanged. The whole text is then reloaded with
    // MsFw 0x1F2, which sets both bit groups that open DpiSW and the gun keys.
    const std::string path = std::string(TARSEL_SOURCE_DIR) + "/data/cfg.ini";
    std::string demo = *platform::ReadFile(path);
    std::string longList;
    // The list has 300 numbers, each i*977 mod 70000; for example i=100 gives 97700-70000=27700.
    // The list is longer than any table and holds values past 65535.
    for (int i = 0; i < 300; ++i) longList += std::to_string(i * 977 % 70000) + ",";
    const std::string hostile[] = {"",           "x",           "-1",     "-2147483648",
                                   "0xFFFFFFFF", "99999999999", "1,,,,2", longList};
    std::vector<std::string> lines;
    // Splits on '\n'; a final newline adds no empty line because the loop ends once pos reaches
    // the size.
    for (size_t pos = 0; pos < demo.size();) {
        size_t end = demo.find('\n', pos);
        if (end == std::string::npos) end = demo.size();
        lines.push_back(demo.substr(pos, end - pos));
        pos = end + 1;
    }
    int variants = 0;
    for (size_t i = 0; i < lines.size(); ++i) {
        const size_t eq = lines[i].find('=');
        if (eq == std::string::npos || lines[i][0] == ';') continue;
        for (const std::string& value : hostile) {
            std::string text;
            for (size_t j = 0; j < lines.size(); ++j)
                text += (j == i ? lines[j].substr(0, eq + 1) + value : lines[j]) + "\n";
            SetUp();
            // ViewKeyNum runs from -5 to 24 as i changes, so the table builder also meets negative
            // counts and counts above 21.
            app::gVar.opt.ViewKeyNum = static_cast<int>(i % 30) - 5;
            LoadMouse(text, 0x1F2);
            config::BuildMouseKeyTables();
            // FunctionText runs over all 21 slots of all three tables, 21 being the upper bound
            // checked for nKeys below; its text is discarded.
            for (int t = 0; t < 3; ++t)
                for (int k = 0; k < 21; ++k) keys::FunctionText(app::gVar.keys.msKeys[t][k]);
            for (const config::SensorCfg& s : app::gVar.sensors) {
                ASSERT_GE(s.DM, 1);
                ASSERT_LE(s.DM, 10);
                ASSERT_LT(s.DEFLEVEL, s.DM);
                ASSERT_GE(s.nKeys, 1);
                ASSERT_LE(s.nKeys, 21);
            }
            const config::MsConfig& ms = app::gVar.ms;
            for (uint8_t idx : ms.RGBIndex) ASSERT_LT(idx, 3);
            for (uint8_t idx : ms.DPIRGBIndex) ASSERT_LT(idx, 3);
            ASSERT_LE(ms.SnipMenu[1], 15);
            ++variants;
        }
    }
    // With eight values per line, passing needs more than 125 key lines, so a demo file that
    // failed to split cannot pass by trying almost nothing.
    EXPECT_GT(variants, 1000);
}

}  // namespace
