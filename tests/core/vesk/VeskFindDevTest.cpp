// FindDev's reads of a found mouse against the emulated device: identity, mode, debounce, sensor,
// DPI and lift-off levels, and the cases that reject a device.
#include <gtest/gtest.h>

#include <atomic>
#include <random>

#include "VeskTestSupport.h"
#include "core/platform/Clock.h"

using namespace tarsel;
using namespace tarsel::device;

namespace {

// The sensor code goes into the emulator's configuration, and modes sets how many modes the
// configuration offers. Each Find builds a new driver, so every call starts from a fresh state.
struct FindRig {
    explicit FindRig(int msFw = 2, int modes = 3, uint8_t sensorCode = 6) : cfg(msFw, modes) {
        rig.hub->AddDevice(std::make_unique<sim::VeskEmulator>(test::MouseConfig(msFw, sensorCode)));
    }
    sim::VeskEmulator& Mouse() { return test::Mouse(rig); }
    int Find() {
        drv = std::make_unique<CDrvVesk>();
        drv->SetListenerEnabled(false);
        drv->Init(nullptr);
        return drv->FindDev();
    }
    // A device counts as closed only when the driver holds no command handle and the transport has
    // no handle open.
    bool Closed() { return drv->GetCmdHandle() == kNoHandle && rig.transport->OpenHandleCount() == 0; }
    test::VeskConfig cfg;
    platform::ScopedVirtualClock clock;
    test::SimRig rig;
    test::LogRecorder log;
    std::unique_ptr<CDrvVesk> drv;
};

// The three atomics are copied into a vector so they compare as one value.
std::vector<int> Levels(const std::atomic<int>* a) { return {a[0], a[1], a[2]}; }

}  // namespace

TEST(VeskFindDev, ReadsModeDebounceAndTheLevelsOfEveryMode) {
    FindRig f;
    app::gVar.ms.ShowLOD = 1;
    app::gVar.ms.ShowDebounce = 5;
    // In these general bytes, 3 and 122 carry a 1-based position among the enabled levels in the
    // high nibble and the level count in the low nibble. Bytes 4 and 123 set a bit for each
    // disabled level, for DPI and lift-off respectively.
    uint8_t* g1 = f.Mouse().General(1);
    g1[3] = 0x24, g1[4] = 0xF0;      // 4 levels, the 2nd enabled one is current: level 1
    g1[122] = 0x22, g1[123] = 0xFC;  // lift-off: 2nd enabled of levels 0, 1: level 1
    uint8_t* g2 = f.Mouse().General(2);
    g2[3] = 0x23, g2[4] = 0xF2;      // level 1 off: the 2nd enabled one is level 2
    g2[122] = 0x12, g2[123] = 0xFA;  // levels 0 and 2 enabled, the 1st: level 0
    uint8_t* g3 = f.Mouse().General(3);
    g3[3] = 0x04, g3[4] = 0xF0;      // position 0 names no enabled level: the position itself, 0
    g3[122] = 0x31, g3[123] = 0xF0;  // 3rd enabled: level 2
    std::string err;
    ASSERT_TRUE(f.rig.hub->Press("vesk", "mode", &err)) << err;  // the mouse is in mode 2

    // g_nCurMode takes the device's 1-based mode 2, and the debounce of 4 is the device's answer.
    ASSERT_EQ(f.Find(), 1);
    EXPECT_EQ(app::g_nCurMode, 2);
    EXPECT_EQ(f.drv->CurrentMode(), 2);
    EXPECT_EQ(Levels(app::g_nCurDpiLevel), (std::vector<int>{1, 2, 0}));
    EXPECT_EQ(Levels(app::g_nCurLODLevel), (std::vector<int>{1, 0, 2}));
    EXPECT_EQ(app::g_nCurDebounce, 4);
    const VeskDeviceState& st = f.drv->DeviceState();
    EXPECT_TRUE(st.opened);
    EXPECT_TRUE(st.identityRead);
    EXPECT_EQ(st.identity, (std::array<uint8_t, 4>{0x56, 0x45, 0x53, 0x4B}));
    EXPECT_EQ(st.sensorId, 0x3360);
    EXPECT_EQ(st.generalRead, (std::array<bool, 3>{true, true, true}));
    // DeviceState keeps the general bytes exactly as read: index 1 is mode 2's block with its
    // 0x23.
    EXPECT_EQ(st.general[1][3], 0x23);
    for (const char* line :
         {"FindDev: GetMode= 2", "GetDebounce: 4", "GetProfile", "nMsSensor=0x3360, bAutoSwitch=0",
          "g_nCurDpiLevel = 1, 2, 0", "g_nCurLODLevel = 1, 0, 2"})
        EXPECT_TRUE(f.log.Has(line)) << line;
    EXPECT_TRUE(f.cfg.messages.empty());
    EXPECT_NE(f.drv->GetCmdHandle(), kNoHandle);
}

// A device debounce below DebounceVal[0] is replaced by ShowDebounce in the window, while
// DeviceState still holds the raw 4.
TEST(VeskFindDev, ADebounceBelowTheOfferedValuesBecomesTheConfiguredOne) {
    FindRig f;
    app::gVar.ms.ShowDebounce = 6;
    app::gVar.ms.DebounceVal[0] = 5;  // the device answers 4
    ASSERT_EQ(f.Find(), 1);
    EXPECT_EQ(app::g_nCurDebounce, 6);
    EXPECT_EQ(f.drv->DeviceState().debounce, 4);
}

// In variant 4, position 7 of 3 levels is refused: the level keeps its previous 4 and the refusal
// is logged. Position 10 of 10 gives level 9. Modes 1 and 2 take lift-off from blocks read with
// commands 0x51 and 0x52, and mode 3 takes it from its general bytes.
TEST(VeskFindDev, TypeFourTakesLiftOffFromItsBlocksAndChecksTheDpiNibble) {
    FindRig f(4);
    app::gVar.ms.ShowLOD = 1;
    app::g_nCurDpiLevel[0] = 4;
    f.Mouse().General(1)[3] = 0x73;                                      // position 7 of 3 levels: not usable
    f.Mouse().General(2)[3] = 0x36;                                      // position 3 of 6: level 2
    f.Mouse().General(3)[3] = 0xAA;                                      // position 10 of 10: level 9
    f.Mouse().General(3)[122] = 0x21, f.Mouse().General(3)[123] = 0xF3;  // mode 3: general bytes, level 3
    ASSERT_EQ(f.Find(), 1);
    EXPECT_EQ(Levels(app::g_nCurDpiLevel), (std::vector<int>{4, 2, 9}));
    EXPECT_TRUE(f.log.Has("Get wrong curdpi"));
    // The factory lift-off blocks name level 1 (nibble 1): level 0.
    EXPECT_EQ(Levels(app::g_nCurLODLevel), (std::vector<int>{0, 0, 3}));
    EXPECT_TRUE(f.log.Has("SendCmd: 51,00,00,00,00"));
    EXPECT_TRUE(f.log.Has("SendCmd: 52,00,00,00,00"));
    EXPECT_TRUE(f.drv->DeviceState().lodRead[1]);
}

// With LODBar set, no lift-off block is read and the preset levels of 5 survive.
TEST(VeskFindDev, TypeFourWithTheLiftOffBarKeepsTheLevelsAndReadsNoBlock) {
    FindRig f(4);
    app::gVar.ms.ShowLOD = 1;
    app::gVar.ms.LODBar = 1;
    app::g_nCurLODLevel[0] = app::g_nCurLODLevel[1] = 5;
    ASSERT_EQ(f.Find(), 1);
    EXPECT_EQ(app::g_nCurLODLevel[0], 5);
    EXPECT_EQ(app::g_nCurLODLevel[1], 5);
    EXPECT_FALSE(f.log.Has("SendCmd: 51"));
}

// With one mode configured, only mode 1 is read (no 0x21 or 0x31 command), so modes 2 and 3 keep
// their preset level of 3.
TEST(VeskFindDev, OneModeSensorsReadModeOneOnly) {
    FindRig f(2, 1);
    app::g_nCurDpiLevel[1] = app::g_nCurDpiLevel[2] = 3;
    ASSERT_EQ(f.Find(), 1);
    EXPECT_EQ(Levels(app::g_nCurDpiLevel), (std::vector<int>{0, 3, 3}));
    EXPECT_FALSE(f.log.Has("SendCmd: 21"));
    EXPECT_FALSE(f.log.Has("SendCmd: 31"));
}

// A configured code that differs from the device in any byte gives -1. It shows a warning, logs
// the device's bytes, closes both handles and issues no mode query.
TEST(VeskFindDev, IdentityCodeDecidesWhetherTheMouseIsOurs) {
    struct Case {
        std::array<uint8_t, 4> configured;
        int result;
    };
    const Case cases[] = {{{0, 0, 0, 0}, 1},
                          {{0x56, 0x45, 0x53, 0x4B}, 1},
                          {{0x56, 0x45, 0x53, 0x4C}, -1},
                          {{0, 0, 0, 0x4B}, -1}};
    for (const Case& c : cases) {
        FindRig f;
        std::copy(c.configured.begin(), c.configured.end(), app::gVar.ms.PSD);
        EXPECT_EQ(f.Find(), c.result);
        if (c.result == -1) {
            EXPECT_TRUE(f.cfg.Shown("Warning: Psd Unmatch"));
            EXPECT_TRUE(f.log.Has("Psd unmatched: dev=56,45,53,4b"));
            EXPECT_TRUE(f.Closed());
            EXPECT_FALSE(f.log.Has("SendCmd: 02"));  // nothing read after the rejection
        }
    }
}

// A failed identity read always shows the warning and leaves identityRead false. The result is -1
// only when an identity code is configured, and 1 otherwise.
TEST(VeskFindDev, AFailedIdentityReadIsShownAndOnlyAConfiguredCodeRejects) {
    for (bool configured : {false, true}) {
        FindRig f;
        if (configured) app::gVar.ms.PSD[0] = 0x56;
        std::string err;
        ASSERT_TRUE(f.rig.hub->AddFault({sim::FaultKind::kNoAnswer, 3, "vesk"}, &err)) << err;
        EXPECT_EQ(f.Find(), configured ? -1 : 1);
        EXPECT_TRUE(f.cfg.Shown("Warning: GetPsd Err"));
        EXPECT_TRUE(f.log.Has("FindDev: GetPsd, err=0x"));
        EXPECT_FALSE(f.drv->DeviceState().identityRead);
    }
}

// The device's sensor byte is matched with its high bits masked off. Without AutoSw a mismatch
// gives -1. With AutoSw the driver follows a sensor that has a configuration section, or returns 0
// when none exists. Types 0, 10 and 13 give -1 with the sensor error.
TEST(VeskFindDev, SensorCases) {
    struct Case {
        const char* name;
        uint8_t deviceType;
        int autoSw;
        bool sectionFor3325;
        int result;
        const char* message;  // "" none
    };
    const Case cases[] = {
        {"configured sensor", 6, 0, false, 1, ""},
        {"high bits of byte 1 ignored", 0xC6, 0, false, 1, ""},
        {"mismatch without AutoSw", 11, 0, true, -1, "Warning: Sensor unmatch: dev=0x3325, cfg=0x3360"},
        {"unsupported with AutoSw", 11, 1, false, 0, "Warning: Sensor 3325 is not supported"},
        {"followed with AutoSw", 11, 1, true, 1, ""},
        {"type 10 is no sensor", 10, 0, false, -1, "Warning:      Senr error    "},
        {"type 13 is no sensor", 13, 1, true, -1, "Warning:      Senr error    "},
        {"type 0 is no sensor", 0, 0, false, -1, "Warning:      Senr error    "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FindRig f(2, 3, c.deviceType);
        app::gVar.ms.AutoSw = c.autoSw;
        if (c.sectionFor3325) {
            // This puts 0x3325 into the second sensor section, the section the AutoSw case
            // follows.
            app::gVar.sensors[1].Sensor = 0x3325;
            app::gVar.sensors[1].DM = 6;
        }
        EXPECT_EQ(f.Find(), c.result);
        if (*c.message) {
            EXPECT_TRUE(f.cfg.Shown(c.message)) << (f.cfg.messages.empty() ? "" : f.cfg.messages[0]);
        } else {
            EXPECT_TRUE(f.cfg.messages.empty()) << f.cfg.messages[0];
        }
        if (c.result != 1) {
            EXPECT_TRUE(f.Closed());
        }
        // The current sensor changes to the device's 0x3325 only when the device is accepted with
        // AutoSw on; in every other case it stays 0x3360.
        const int expectedSensor = (c.result == 1 && c.autoSw) ? 0x3325 : 0x3360;
        EXPECT_EQ(config::g_nCurSensor.load(), expectedSensor);
        if (c.result == 1) {
            EXPECT_EQ(config::pSensorCfg.load()->Sensor, expectedSensor);
        }
    }
    // The same mismatch is written to the log as well as shown.
    FindRig f(2, 3, 11);
    EXPECT_EQ(f.Find(), -1);
    EXPECT_TRUE(f.log.Has("Sensor unmatch: dev=0x3325, cfg=0x3360"));  // also logged
}

TEST(VeskFindDev, AFailedGeneralReadClosesTheHandles) {
    test::VeskConfig cfg;
    platform::ScopedVirtualClock clock;
    test::ScriptTransport t;
    ScopedTransport scope(&t);
    test::LogRecorder log;
    // Identity and mode are answered, and nothing answers the general block read that follows.
    // FindDev then returns 0 and closes the handles, but g_nCurMode keeps the 1 it already took
    // from the mode answer.
    t.AnswerCmd({1, 0x56, 0x45, 0x53, 0x4B});
    t.AnswerCmd({2, 1, 0, 0, 0});  // then the general block read finds no answer
    CDrvVesk drv;
    drv.SetListenerEnabled(false);
    drv.Init(nullptr);
    EXPECT_EQ(drv.FindDev(), 0);
    EXPECT_TRUE(log.Has("FindDev: Get general data error, err=0x20"));
    EXPECT_EQ(drv.GetCmdHandle(), kNoHandle);
    EXPECT_EQ(app::g_nCurMode, 1);
}

// A mouse that answers garbage: every result is one of 1, 0, -1, the levels stay indices of the
// records they select, and a device that was not accepted keeps no handle open.
TEST(VeskFindDev, GarbageAnswersNeverLeaveBadLevelsOrOpenHandles) {
    // Valid levels lie in 0..9 for DPI and lift-off, and the mode is either 0xFF or 1..3.
    auto checkLevels = [] {
        for (int m = 0; m < 3; ++m) {
            ASSERT_GE(app::g_nCurDpiLevel[m], 0);
            ASSERT_LT(app::g_nCurDpiLevel[m], 10);
            ASSERT_GE(app::g_nCurLODLevel[m], 0);
            ASSERT_LT(app::g_nCurLODLevel[m], 10);
        }
        ASSERT_TRUE(app::g_nCurMode == 0xFF || (app::g_nCurMode >= 1 && app::g_nCurMode <= 3))
            << app::g_nCurMode;
    };
    // Random bytes from a scripted device whose sensor byte names the configured sensor.
    for (int msFw : {2, 4}) {
        // Seeding mt19937 with the loop counter makes any failing run reproducible by its seed
        // number.
        for (unsigned seed = 1; seed <= 150; ++seed) {
            test::VeskConfig cfg(msFw);
            app::gVar.ms.ShowLOD = 1;
            app::gVar.ms.ShowDebounce = 3;
            app::gVar.sensors[0].DM = 10;
            platform::ScopedVirtualClock clock;
            test::ScriptTransport t;
            std::mt19937 rng(seed);
            // Byte 0, the report id, is left alone. In 520-byte data reports, byte 9 (payload byte
            // 1, the sensor byte) is 6 three times in four, so most runs pass the sensor check and
            // reach the level parsing.
            t.generator = [&](uint8_t* buf, uint32_t len) {
                for (uint32_t i = 1; i < len; ++i) buf[i] = static_cast<uint8_t>(rng());
                if (len == 520) buf[9] = (rng() % 4 == 0) ? static_cast<uint8_t>(rng()) : 6;
            };
            ScopedTransport scope(&t);
            CDrvVesk drv;
            drv.SetListenerEnabled(false);
            drv.Init(nullptr);
            const int r = drv.FindDev();
            ASSERT_TRUE(r == 1 || r == 0 || r == -1);
            checkLevels();
        }
    }
    // The emulator's injected faults at every point of the read.
    for (auto kind : {sim::FaultKind::kWrong, sim::FaultKind::kShort, sim::FaultKind::kNoAnswer,
                      sim::FaultKind::kUnplug}) {
        // Each fault kind is injected at counts 1 through 14. Any result other than 1 must leave
        // no handle open.
        for (int count = 1; count <= 14; ++count) {
            FindRig f(4);
            app::gVar.ms.ShowLOD = 1;
            app::gVar.ms.ShowDebounce = 3;
            std::string err;
            ASSERT_TRUE(f.rig.hub->AddFault({kind, count, "vesk"}, &err)) << err;
            const int r = f.Find();
            ASSERT_TRUE(r == 1 || r == 0 || r == -1);
            if (r != 1) {
                EXPECT_TRUE(f.Closed()) << sim::FaultName(kind) << " " << count;
            }
            checkLevels();
        }
    }
}
