/*
 * Checks the built-in sensor step tables and the lookups over them: dpi to hardware code, lock
 * code, step index and nearest step. It also checks how a SENSOR_n section overrides or extends a
 * chip's data when LoadMouse reads it. Lookups take a chip code and a dpi; an unknown chip or a
 * dpi that is not a step gives 0, or -1 for the step index. Loaded records land in
 * app::gVar.sensors, and the one matching the MS section's sensor is reached through pSensorCfg,
 * which set_cur_sensor moves later. Tests with several inputs call SetUp before each load so it
 * starts fresh.
 */
#include <gtest/gtest.h>

#include "ConfigTestSupport.h"
#include "core/config/SensorTable.h"

using namespace tarsel;
using config::BuiltinSensors;
using config::SensorDpiAt;
using config::SensorHwCode;

namespace {

// Has no members of its own; the shared fixture provides LoadMouse, messages, logLines, Texts and
// Count.
class SensorTable : public test::ConfigTest {};

TEST_F(SensorTable, BuiltInChipsHaveTheirStepCountsAndEndpoints) {
    struct Chip {
        int code, steps, first, last;
    } chips[] = {{0x3050, 11, 500, 4000},  {0x5050, 10, 500, 2750},   {0x9800, 21, 500, 16400},
                 {0x3310, 100, 50, 5000},  {0x3212, 16, 500, 7200},   {0x3320, 18, 500, 7000},
                 {0x3325, 59, 200, 10000}, {0x3330, 19, 500, 14400},  {0x3360, 21, 500, 24000},
                 {0x3610, 14, 400, 6400},  {0x7350, 8, 600, 3200},    {0x3327, 73, 200, 12400},
                 {0x3606, 12, 400, 6800},  {0x3389, 170, 100, 26000}, {0x3335, 160, 100, 16000}};
    // The chips array must list the built-in chips in the table's own order, because index i of
    // both is compared.
    for (int i = 0; i < config::kBuiltinSensorCount; ++i) {
        const config::BuiltinSensor& s = BuiltinSensors()[i];
        SCOPED_TRACE(chips[i].code);
        EXPECT_EQ(s.nSensor, chips[i].code);  // table order
        EXPECT_EQ(s.nSteps, chips[i].steps);
        EXPECT_EQ(s.nDpi[0], chips[i].first);
        EXPECT_EQ(s.nDpi[s.nSteps - 1], chips[i].last);
        // Each step list is ended by a 0 one past its last step.
        EXPECT_EQ(s.nDpi[s.nSteps], 0);
        for (int k = 1; k < s.nSteps; ++k) ASSERT_LT(s.nDpi[k - 1], s.nDpi[k]) << "ascending at " << k;
    }
    // A few inner steps where runs meet.
    EXPECT_EQ(SensorDpiAt(0x3360, 10), 3500);
    EXPECT_EQ(SensorDpiAt(0x3360, 14), 6000);
    EXPECT_EQ(SensorDpiAt(0x3610, 8), 3000);
    EXPECT_EQ(SensorDpiAt(0x3327, 61), 6500);
    EXPECT_EQ(SensorDpiAt(0x3327, 67), 10000);
    EXPECT_EQ(SensorDpiAt(0x5050, 4), 1375);
}

TEST_F(SensorTable, HardwareCodesStartAtOneExceptForTwoChips) {
    // For 0x3360 the 21 steps carry codes 1 to 21, while 0x3606 and 0x3335 count from 0, so their
    // last codes are 11 and 159. The lock code of 0x3389's last step is 170, one above its last
    // index.
    EXPECT_EQ(SensorHwCode(0x3360, 500), 1);
    EXPECT_EQ(SensorHwCode(0x3360, 24000), 21);
    EXPECT_EQ(SensorHwCode(0x3606, 400), 0);
    EXPECT_EQ(SensorHwCode(0x3606, 6800), 11);
    EXPECT_EQ(SensorHwCode(0x3335, 100), 0);
    EXPECT_EQ(SensorHwCode(0x3335, 16000), 159);
    EXPECT_EQ(config::SensorLockCode(0x3389, 26000), 170);
    // Not a step, unknown chip, out-of-range index.
    EXPECT_EQ(SensorHwCode(0x3360, 501), 0);
    EXPECT_EQ(SensorHwCode(0x1234, 500), 0);
    // Index 21 equals nSteps for 0x3360 and -1 lies below the table; both give 0.
    EXPECT_EQ(SensorDpiAt(0x3360, 21), 0);
    EXPECT_EQ(SensorDpiAt(0x3360, -1), 0);
    EXPECT_EQ(config::FindSensorSteps(0), nullptr);
}

// SensorStepIndex gives -1 for anything that is not a step, which tells a first step of code 0
// apart from a miss. NearestSensorStep returns the dpi unchanged when the chip is unknown.
TEST_F(SensorTable, AStepWithHardwareCodeZeroIsStillAStep) {
    struct Case {
        int sensor, dpi, index, nearest;
    } cases[] = {
        {0x3606, 400, 0, 400},      // code 0, the chip's first step
        {0x3335, 100, 0, 100},      // likewise
        {0x3606, 6800, 11, 6800},   // the last step
        {0x3606, 777, -1, 800},     // between steps: the nearer one
        {0x3606, 600, -1, 400},     // half-way: the lower one
        {0x3606, 90000, -1, 6800},  // beyond the table
        {0x3360, 0, -1, 500},       // an empty level
        {0x1234, 777, -1, 777},     // unknown chip: nothing to snap to
    };
    for (const Case& c : cases) {
        EXPECT_EQ(config::SensorStepIndex(c.sensor, c.dpi), c.index)
            << std::hex << c.sensor << std::dec << " " << c.dpi;
        EXPECT_EQ(config::NearestSensorStep(c.sensor, c.dpi), c.nearest)
            << std::hex << c.sensor << std::dec << " " << c.dpi;
    }
}

TEST_F(SensorTable, GetSenosrMapsTypeNumbersAndLogsEachCall) {
    const std::pair<int, int> cases[] = {{1, 0x5050},  {2, 0x3050},  {3, 0x9800}, {4, 0x3320},  {5, 0x3330},
                                         {6, 0x3360},  {7, 0x3610},  {8, 0x3212}, {9, 0x3310},  {10, 0},
                                         {11, 0x3325}, {12, 0x7350}, {13, 0},     {14, 0x3327}, {15, 0x3389},
                                         {16, 0x3606}, {17, 0x3335}, {0, 0},      {18, 0},      {-1, 0}};
    // Type numbers 10 and 13, and those outside 1 to 17, give 0. Each call adds one log line, so
    // the log holds exactly one line per case, in case order.
    for (auto [type, code] : cases) EXPECT_EQ(config::GetSenosr(type), code) << type;
    ASSERT_EQ(logLines.size(), std::size(cases));
    // logLines[5] belongs to the sixth call, type 6, and shows the code in hex followed by the
    // type.
    EXPECT_EQ(logLines[5], "GetSenosr: nSensor=0x3360, nValue=6");
    EXPECT_EQ(logLines[9], "GetSenosr: nSensor=0x0, nValue=10");
}

TEST_F(SensorTable, SetCurSensorPointsAtTheRecordOrReportsNull) {
    // The default record holds 0x3360, so the load points pSensorCfg at sensors[0].
    LoadMouse(test::MsWithSensor("", "DPI=1000,1600,2000,4000,6000,8000\nKM=2\nK1_1=1,11,0,1\n"));
    EXPECT_TRUE(messages.empty()) << messages[0].second;
    EXPECT_EQ(config::pSensorCfg.load(), &app::gVar.sensors[0]);
    // 0x3389 has no record: the pointer clears, the code is still stored in g_nCurSensor, and
    // exactly one error names it.
    config::set_cur_sensor(0x3389);
    EXPECT_EQ(config::pSensorCfg.load(), nullptr);
    EXPECT_EQ(config::g_nCurSensor.load(), 0x3389);
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0],
              (std::pair<std::string, std::string>{"Error", "set_cur_sensor:  pSensorCfg=null for 0x3389"}));
    // Code 0 never selects an unused record.
    config::set_cur_sensor(0);
    EXPECT_EQ(config::pSensorCfg.load(), nullptr);
    // Selecting 0x3360 again restores sensors[0], so the earlier null came from the code and not
    // from lost records.
    config::set_cur_sensor(0x3360);
    EXPECT_EQ(config::pSensorCfg.load(), &app::gVar.sensors[0]);
}

TEST_F(SensorTable, UnknownSensorCodeLeavesOnlyTheCode) {
    // SENSOR_1 carries a code with no built-in table, so only its code is kept, its load state
    // stops at 1 and DM keeps its default 6. SENSOR_2 loads fully and is chosen because it matches
    // the MS section.
    LoadMouse("[MS]\nSensor=0x3360\n[SENSOR_1]\nSensor=0x3361\nDM=3\nKM=4\n[SENSOR_2]\nSensor=0x3360\n");
    EXPECT_EQ(Count("Error, Sensor vaulue of SENSOR_1 section is 0x3361"), 1);
    const config::SensorCfg& s = app::gVar.sensors[0];
    EXPECT_EQ(s.Sensor, 0x3361);
    EXPECT_EQ(s.nLoadState, 1);
    EXPECT_EQ(s.DM, 6);  // not read
    EXPECT_EQ(app::gVar.sensors[1].nLoadState, 3);
    EXPECT_EQ(config::pSensorCfg.load(), &app::gVar.sensors[1]);
}

TEST_F(SensorTable, DpiSetReplacesStepsWithDefaultOrGivenCodes) {
    // DPISET with five values replaces the 0x3360 steps, and without DPIHW the codes default to 1
    // to 5. In the second load DPIHW gives four codes for five steps, so it warns and the steps
    // take 9, 8, 7, 6 in order, leaving the fifth at 0.
    LoadMouse(test::MsWithSensor("", "DPISET=400,800,1600,3200,6400\nDM=5\nDPI=400,800,1600,3200,6400\n"));
    EXPECT_TRUE(messages.empty());
    const config::BuiltinSensor* s = config::FindSensorSteps(0x3360);
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->nSteps, 5);
    EXPECT_EQ(s->nDpi[5], 0);
    for (int i = 0; i < 5; ++i) EXPECT_EQ(s->hwCode[i], i + 1);
    EXPECT_EQ(SensorHwCode(0x3360, 6400), 5);

    SetUp();
    LoadMouse(test::MsWithSensor(
        "", "DPISET=400,800,1600,3200,6400\nDPIHW=9,8,7,6\nDM=5\nDPI=400,800,1600,3200,6400\n"));
    EXPECT_EQ(Texts(), std::vector<std::string>{"DPISET Num != DPIHW Num"});
    EXPECT_EQ(SensorHwCode(0x3360, 400), 9);
    EXPECT_EQ(SensorHwCode(0x3360, 3200), 6);
    EXPECT_EQ(SensorHwCode(0x3360, 6400), 0);  // no code given for the fifth step
}

TEST_F(SensorTable, LockCodesAreReadOnlyWithTheLockMenu) {
    const std::string body = "DPISET=400,800,1600\nDPIHW=3,4,5\nDM=3\nDPI=400,800,1600\n";
    // DPILK is read only when SnipMenu turns the lock menu on. Two codes for three steps raise a
    // warning, and 800, the second step, takes the second code 8; without DPILK the lock codes
    // copy DPIHW, so 1600 gets 5.
    LoadMouse(test::MsWithSensor("SnipMenu=1,2,1,2", body + "DPILK=7,8\n"));
    EXPECT_EQ(Texts(), std::vector<std::string>{"DPISET Num != DPILK Num"});
    EXPECT_EQ(config::SensorLockCode(0x3360, 800), 8);

    SetUp();
    LoadMouse(test::MsWithSensor("SnipMenu=1,2,1,2", body));  // absent: copy of the hardware codes
    EXPECT_EQ(config::SensorLockCode(0x3360, 1600), 5);

    SetUp();
    LoadMouse(test::MsWithSensor("SnipMenu=0", body + "DPILK=7,8\n"));  // menu off: DPILK ignored
    EXPECT_TRUE(messages.empty());
    EXPECT_EQ(config::SensorLockCode(0x3360, 800), 2);  // built-in lock code: step 2 of 0x3360 is 800
}

TEST_F(SensorTable, DefaultDpiLevelsAndTheirChecks) {
    // Five values for six levels: warning, then the chip's defaults.
    LoadMouse(test::MsWithSensor("", "DM=6\nDPI=500,800,1000,1200,1600\n"));
    EXPECT_EQ(Texts(), std::vector<std::string>{"DPI != DM."});
    const int expected[10] = {1000, 1600, 2000, 4000, 6000, 8000, 0, 0, 0, 0};
    for (int i = 0; i < 10; ++i) EXPECT_EQ(app::gVar.sensors[0].DPI[i], expected[i]);

    SetUp();
    // 777 is not a step of 0x3360, so that level is reported with its value.
    LoadMouse(test::MsWithSensor("", "DM=3\nDPI=500,777,24000\n"));
    EXPECT_EQ(Texts(), std::vector<std::string>{"Wrong default dpi value: 777"});

    // A chip without defaults and no DPI list: every level is reported.
    SetUp();
    // 0x7350 has no default levels, so each of its two empty levels gives its own message.
    LoadMouse(test::MsWithSensor("", "DM=2\n", 0x7350));
    EXPECT_EQ(Texts(),
              (std::vector<std::string>{"Wrong default dpi value: 0", "Wrong default dpi value: 0"}));
}

TEST_F(SensorTable, LevelColoursNeedThreeBytesPerLevel) {
    // DC needs three numbers per level. With DM=2, six numbers pack low byte first, so 1,2,3
    // becomes 0x030201, and levels past DM keep their defaults. Five numbers are not read at all,
    // and both levels keep their defaults.
    LoadMouse(test::MsWithSensor("", "DM=2\nDPI=500,800\nDC=1,2,3,4,5,6\n"));
    EXPECT_EQ(app::gVar.sensors[0].DC[0], 0x030201u);
    EXPECT_EQ(app::gVar.sensors[0].DC[1], 0x060504u);
    EXPECT_EQ(app::gVar.sensors[0].DC[2], 65280u);  // default green

    SetUp();
    LoadMouse(test::MsWithSensor("", "DM=2\nDPI=500,800\nDC=1,2,3,4,5\n"));
    EXPECT_EQ(app::gVar.sensors[0].DC[0], 255u);
    EXPECT_EQ(app::gVar.sensors[0].DC[1], 16711680u);
}

// The cases show the read order MDNUM, KEYY, KM, then the key and mark lists. An invalid value
// stops the section at load state 2 and leaves everything after it at the defaults (three modes,
// seven keys, KEYY 10); only state 3 fills keys and marks. MDNUM 6 gives two modes and 3 gives
// one, while 5 is invalid. KM 16 gives 8 keys and 42 gives 21, while 15, 44, 0 and -4 are invalid.
TEST_F(SensorTable, ModeAndKeyCountsStopTheSectionWhenInvalid) {
    struct Case {
        const char* body;
        int state, modes, keys, keyy;
    } cases[] = {
        {"MDNUM=6\nKM=16\nKEYY=30\n", 3, 2, 8, 30},
        {"MDNUM=3\nKM=42\n", 3, 1, 21, 10},
        {"MDNUM=5\nKEYY=30\nKM=16\n", 2, 3, 7, 10},  // stops before KEYY
        {"KM=15\nKEYY=30\n", 2, 3, 7, 30},           // odd: KEYY is read, keys are not
        {"KM=44\nKEYY=30\n", 2, 3, 7, 30},
        {"KM=0\n", 2, 3, 7, 10},
        {"KM=-4\n", 2, 3, 7, 10},
    };
    for (const Case& c : cases) {
        SetUp();
        LoadMouse(test::MsWithSensor(
            "", std::string("DPI=1000,1600,2000,4000,6000,8000\nK1_1=1,11,0,1\nMark1=1,2,3,4\n") + c.body));
        SCOPED_TRACE(c.body);
        const config::SensorCfg& s = app::gVar.sensors[0];
        EXPECT_EQ(s.nLoadState, c.state);
        EXPECT_EQ(s.nModes, c.modes);
        EXPECT_EQ(s.nKeys, c.keys);
        EXPECT_EQ(s.KEYY, c.keyy);
        EXPECT_EQ(s.keys[0][0].FunID != 0, c.state == 3);
        EXPECT_EQ(s.Mark[0].right != 0, c.state == 3);
    }
}

TEST_F(SensorTable, KeyTablesCopyTableOneAndWarnWhenShort) {
    // K<k>_<t> is key k of table t: K2_1 is key 2 of table 1, and it shows up again in table 2,
    // which copies table 1. The first number becomes the top byte of FunID and the second, read as
    // hex, the low bits, so 8,A8 gives 0x080000A8. Table 3 sets only one of its three keys (KM=6),
    // hence the warning.
    LoadMouse(test::MsWithSensor(
        "",
        "DPI=1000,1600,2000,4000,6000,8000\nKM=6\nK1_1=1,11,0,1\nK2_1=1,13,0,2\nK3_1=1,12,0,3\n"
        "K1_3=8,A8,0,1\n"));
    EXPECT_EQ(Texts(), std::vector<std::string>{"Key num to small"});  // table 3 gives 1 of 3 keys
    const config::SensorCfg& s = app::gVar.sensors[0];
    EXPECT_EQ(s.keys[1][1].FunID, 0x01000013u);  // table 2 copies table 1
    EXPECT_EQ(s.keys[2][0].FunID, 0x080000A8u);
    EXPECT_EQ(s.keys[2][1].FunID, 0u);
}

TEST_F(SensorTable, MarksStopAtTheFirstMissingOneAndSkipBadOnes) {
    // Marks are read as left, top, width, height, so 10,20,30,40 gives right 40 and bottom 60. The
    // missing Mark2 ends the list, so Mark3 is not read.
    LoadMouse(
        test::MsWithSensor("", "DPI=1000,1600,2000,4000,6000,8000\nMark1=10,20,30,40\nMark3=1,1,1,1\n"));
    EXPECT_TRUE(messages.empty());
    const config::SensorCfg& s = app::gVar.sensors[0];
    EXPECT_EQ(s.Mark[0].left, 10);
    EXPECT_EQ(s.Mark[0].top, 20);
    EXPECT_EQ(s.Mark[0].right, 40);
    EXPECT_EQ(s.Mark[0].bottom, 60);
    EXPECT_EQ(s.Mark[2].right, 0);

    SetUp();
    // Mark1 and Mark2, with three and five numbers, are each reported and skipped, yet reading
    // goes on to Mark3, giving right 5+5=10.
    LoadMouse(test::MsWithSensor(
        "", "DPI=1000,1600,2000,4000,6000,8000\nMark1=1,2,3\nMark2=1,2,3,4,5\nMark3=5,5,5,5\n"));
    EXPECT_EQ(Count("Mark value error"), 2);
    EXPECT_EQ(app::gVar.sensors[0].Mark[0].right, 0);
    EXPECT_EQ(app::gVar.sensors[0].Mark[2].right, 10);
}

TEST_F(SensorTable, OutOfRangeLevelCountAndDefaultLevelAreBounded) {
    // A DM above 10 is capped at 10, and a DEFLEVEL outside the level count becomes -1, which
    // keeps DEFLEVEL below DM.
    LoadMouse(test::MsWithSensor("", "DM=40\nDEFLEVEL=12\nDC=1,2,3\n"));
    const config::SensorCfg& s = app::gVar.sensors[0];
    EXPECT_EQ(s.DM, 10);
    EXPECT_EQ(s.DEFLEVEL, -1);
    SetUp();
    // Within range, DEFLEVEL=1 stays; RATE4 fills RATE[3], so the RATE keys count from 1.
    LoadMouse(test::MsWithSensor("", "DM=2\nDPI=500,800\nDEFLEVEL=1\nDR=0x1000\nRATE4=0\n"));
    EXPECT_EQ(app::gVar.sensors[0].DEFLEVEL, 1);
    EXPECT_EQ(app::gVar.sensors[0].DR[2], 0x1000);  // DR_3 defaults to DR
    EXPECT_EQ(app::gVar.sensors[0].RATE[3], 0);
}

}  // namespace
