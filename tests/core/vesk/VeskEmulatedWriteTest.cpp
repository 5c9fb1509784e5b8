// Every command and block the driver writes lands where the mouse keeps it.
#include <gtest/gtest.h>

#include <numeric>

#include "VeskTestSupport.h"
#include "core/platform/Clock.h"

using namespace tarsel;
using namespace tarsel::device;

namespace {

// The emulated mouse is registered on the hub before FindDev, which must succeed for any write to
// reach it. The listener is switched off before Init.
struct WriteRig {
    explicit WriteRig(int msFw) : cfg(msFw) {
        rig.hub->AddDevice(std::make_unique<sim::VeskEmulator>(test::MouseConfig(msFw)));
        app::SetupLog(2, logDir.path);  // hex dumps are written only with a log on
        drv.SetListenerEnabled(false);
        drv.Init(nullptr);
        EXPECT_EQ(drv.FindDev(), 1);
    }
    sim::VeskEmulator& Mouse() { return test::Mouse(rig); }
    test::VeskConfig cfg;
    platform::ScopedVirtualClock clock;
    test::SimRig rig;
    test::TempDir logDir;
    test::LogRecorder log;
    CDrvVesk drv;
};

std::vector<uint8_t> Pattern(size_t n, uint8_t start) {
    std::vector<uint8_t> v(n);
    std::iota(v.begin(), v.end(), start);
    return v;
}

}  // namespace

// Matrix 3 and the gun data must land in separate emulator memory. SetGunData puts its second
// argument into byte 36 of the gun block in place of the pattern byte.
TEST(VeskEmulatedWrite, MatrixOfModeThreeAndGunDataShareTheCodeButNotTheMemory) {
    WriteRig w(2);
    const auto matrix = Pattern(kVeskMatrixSize, 1);
    const auto gun = Pattern(kVeskGunDataSize, 100);
    ASSERT_EQ(w.drv.SetMatrix(3, matrix.data()), 1);
    ASSERT_EQ(w.drv.SetGunData(gun.data(), 0x77), 1);
    EXPECT_TRUE(std::equal(matrix.begin(), matrix.end(), w.Mouse().Matrix(3)));
    std::vector<uint8_t> expectGun = gun;
    expectGun[36] = 0x77;
    EXPECT_TRUE(std::equal(expectGun.begin(), expectGun.end(), w.Mouse().Gun()));
    EXPECT_TRUE(w.log.Has("SetMatrix[Pro3]: 01 02 03"));
}

// SetMode(2) leaves the emulator reporting mode 3 because the driver sends modes 1-based.
// SetLOD2(4, 12) sets both the lift-off value and the calibration line.
TEST(VeskEmulatedWrite, MacroLiftOffModeDebounceAndLiftOffCode) {
    WriteRig w(4);
    const auto macro = Pattern(kVeskMacroDataSize, 7);
    const auto lod = Pattern(kVeskLodBlockSize, 0x40);
    ASSERT_EQ(w.drv.SetMacro(5, macro.data()), 1);
    ASSERT_EQ(w.drv.SetLOD(2, lod.data()), 1);
    ASSERT_EQ(w.drv.SetMode(2), 1);
    ASSERT_EQ(w.drv.SetDebounce(9), 1);
    ASSERT_EQ(w.drv.SetLOD2(4, 12), 1);
    EXPECT_TRUE(std::equal(macro.begin(), macro.end(), w.Mouse().Macro(5)));
    EXPECT_TRUE(std::equal(lod.begin(), lod.end(), w.Mouse().Lod(2)));
    EXPECT_EQ(w.Mouse().Mode(), 3);
    EXPECT_EQ(w.Mouse().Debounce(), 9);
    EXPECT_EQ(w.Mouse().Lod2(), 4);
    EXPECT_EQ(w.Mouse().CalLine(), 12);
    // GetMode answers in the device's 1-based numbering, the same 3 the emulator holds.
    EXPECT_EQ(w.drv.GetMode(), 3);
    EXPECT_EQ(w.drv.GetDebounce(), 9);
    uint8_t back[kVeskLodBlockSize];
    ASSERT_EQ(w.drv.GetLOD(2, back), 1);
    EXPECT_TRUE(std::equal(lod.begin(), lod.end(), back));
    EXPECT_TRUE(w.log.Has("SetMacro Buffer[5]: 07 08 09"));
}

// The general block is written at the variant's write size and read back. Byte 1 reads 6 whatever
// was written, because the device keeps that byte, and bytes past the written length keep the
// device's zero.
TEST(VeskEmulatedWrite, GeneralBlockWrittenAndReadBackKeepsTheDevicesSensorByte) {
    for (int msFw : {2, 4}) {
        SCOPED_TRACE(msFw);
        WriteRig w(msFw);
        const size_t len = VeskVariant(msFw).GeneralWriteSize();
        auto general = Pattern(len, 0x20);
        ASSERT_EQ(w.drv.SetProfile(2, general.data(), len), 1);
        uint8_t back[kVeskReadSize];
        ASSERT_EQ(w.drv.GetGeneralData(2, back), 1);
        EXPECT_EQ(back[1], 6);  // read only on the device
        general[1] = 6;
        EXPECT_TRUE(std::equal(general.begin(), general.end(), back));
        EXPECT_EQ(back[len], 0);  // bytes past the written part keep the device's values
    }
}
