// The Pirn key-switch keyboard: its key codes and UpdateMatrix against the emulated matrix interface.
#include <gtest/gtest.h>

#include "core/config/GlobalVars.h"
#include "core/device/DeviceTestUtil.h"
#include "core/device/pirn/DrvPirn.h"
#include "core/device/pirn/PirnModel.h"
#include "core/keys/MacroList.h"
#include "core/platform/Clock.h"
#include "sim/PirnEmulator.h"
#include "support/GlobalsScope.h"

using namespace tarsel;
using namespace tarsel::device;

namespace {

// Sets the keyboard globals and three key-switch entries, plugs an emulated Pirn keyboard into the
// hub, then initialises the driver and binds the device to it. Members are built in declaration
// order and before this body runs, so the globals are set only after GlobalsScope has cleared
// them. state must come before rig, because rig is built from state.path.
struct PirnRig {
    test::GlobalsScope globals;  // first: cleared before the rest is made, restored after it is gone
    PirnRig() {
        app::gVar.kb.VID = 0x258A;
        app::gVar.kb.PID = 0x0049;
        // The three entries cover the cases UpdateMatrix must handle: a code with a usage, a code
        // without one, and a position outside the matrix.
        app::gVar.ms.KeySwVk[0] = 0x41;  // A at position 4
        app::gVar.ms.KeySwVkMatrix[0] = 4;
        app::gVar.ms.KeySwVk[1] = 0xE8;  // a code without usage at position 125
        app::gVar.ms.KeySwVkMatrix[1] = 125;
        app::gVar.ms.KeySwVk[2] = 0x42;  // position 126 lies past the 504 bytes
        app::gVar.ms.KeySwVkMatrix[2] = 126;
        rig.hub->AddDevice(std::make_unique<sim::PirnEmulator>());
        drv.Init(nullptr);
        dev.m_pDrv = &drv;
    }
    sim::PirnEmulator& Kb() {
        return *rig.hub->WithDevice("pirn",
                                    [](sim::SimDevice* d) { return static_cast<sim::PirnEmulator*>(d); });
    }
    // Each matrix position takes four bytes, so position p is bytes 4p to 4p+3. Position 125 is
    // bytes 500..503, the last that fits in 504, and position 126 would begin at byte 504.
    std::vector<uint8_t> Entry(int p) {
        return {Kb().Matrix().begin() + 4 * p, Kb().Matrix().begin() + 4 * p + 4};
    }
    // Counts the host-to-device records in the hub's wire log, which is every packet the driver
    // sent of any kind.
    size_t Writes() {
        size_t n = 0;
        for (const auto& r : test::ReadWire(rig.hub->WireLogPath())) n += r.dir == "H>D";
        return n;
    }
    platform::ScopedVirtualClock clock;
    test::TempDir state;
    test::SimRig rig{state.path};
    test::LogRecorder log;
    CDrvPirn drv;
    CDevPirn dev;
};

// KeyCode turns a key function into the 32-bit matrix value. A macro key resolves only when its
// MacroID is in the list: macro 9 was added and macro 8 was not.
TEST(Pirn, KeyFunctionsBecomeLittleEndianEntries) {
    test::GlobalsScope globals;
    keys::StMacro m{};
    m.dwID = 9;
    m.dwLoopMode = 2;
    keys::CMacroList list;
    list.Add(m);
    // Builds a KeyInfo from a function ID. Fields that are not passed stay zero.
    auto key = [](uint32_t fun, uint8_t mods = 0, uint8_t k1 = 0, uint8_t k2 = 0, uint32_t macro = 0) {
        keys::KeyInfo ki;
        ki.FunID = fun, ki.Modifiers = mods, ki.Key1 = k1, ki.Key2 = k2, ki.MacroID = macro;
        return ki;
    };
    EXPECT_EQ(pirn::KeyCode(key(0x01000012), list), 0xF210u);
    EXPECT_EQ(pirn::KeyCode(key(0x020000A0, 0x01, 0x41, 0x42), list), 0x05040100u);
    EXPECT_EQ(pirn::KeyCode(key(0x020000A0, 0, 250), list), 0x00B00000u);
    EXPECT_EQ(pirn::KeyCode(key(0x03000021), list), 0x83010001u);
    EXPECT_EQ(pirn::KeyCode(key(0x04000033), list), 0x21020001u);
    EXPECT_EQ(pirn::KeyCode(key(0x05000000, 0, 0, 0, 9), list), 0x00040002u);
    EXPECT_EQ(pirn::KeyCode(key(0x05000000, 0, 0, 0, 8), list), pirn::kInvalidCode);
    EXPECT_EQ(pirn::KeyCode(key(0x08000017), list), pirn::kInvalidCode);
}

TEST(Pirn, UpdateMatrixSwitchesKeysAndSendsNothingTheSecondTime) {
    PirnRig r;
    // FindDev must succeed before UpdateMatrix can talk to the keyboard.
    ASSERT_EQ(r.drv.FindDev(), 1);
    ASSERT_EQ(r.dev.UpdateMatrix(1), 1);
    EXPECT_EQ(r.Entry(4), (std::vector<uint8_t>{1, 0, 0x30, 0x41}));
    EXPECT_EQ(r.Entry(125), (std::vector<uint8_t>{1, 0, 0x30, 0xE8}));
    // The emulator counts one matrix write. Entry 2 is skipped and logged rather than failing the
    // whole update.
    EXPECT_EQ(r.Kb().Writes(), 1);
    EXPECT_TRUE(r.log.Has("KeySwVkMatrix[2]=126 out of range"));
    // The wire count is taken after the first update, so the second update with the same state
    // must add no packet at all.
    const size_t sent = r.Writes();
    ASSERT_EQ(r.dev.UpdateMatrix(1), 1);
    EXPECT_EQ(r.Writes(), sent);  // nothing to change: nothing sent
    // Passing 0 switches the positions back to their plain entries.
    ASSERT_EQ(r.dev.UpdateMatrix(0), 1);
    EXPECT_EQ(r.Entry(4), (std::vector<uint8_t>{0, 0, 0x04, 0}));
    EXPECT_EQ(r.Entry(125), (std::vector<uint8_t>{0, 0, 0, 0}));  // no usage: all zero
}

TEST(Pirn, AbsentOrSilentKeyboardFails) {
    PirnRig r;
    std::string err;
    // With the keyboard gone, FindDev finds nothing and UpdateMatrix fails instead of sending.
    ASSERT_TRUE(r.rig.hub->Unplug("pirn", &err));
    EXPECT_EQ(r.drv.FindDev(), 0);
    EXPECT_EQ(r.dev.UpdateMatrix(1), 0);
    ASSERT_TRUE(r.rig.hub->Plug("pirn", &err));
    ASSERT_EQ(r.drv.FindDev(), 1);
    // A fault on the plugged-in device makes the read step of UpdateMatrix fail. The update then
    // stops before any matrix write reaches the emulator.
    ASSERT_TRUE(r.rig.hub->AddFault({sim::FaultKind::kShort, 3, "pirn"}, &err));
    EXPECT_EQ(r.dev.UpdateMatrix(1), 0);
    EXPECT_TRUE(r.log.Has("UpdateMatrix GetCommand Err."));
    EXPECT_EQ(r.Kb().Writes(), 0);
}

}  // namespace
