#include <gtest/gtest.h>

#include "DeviceTestUtil.h"
#include "core/device/KbMonitor.h"
#include "core/platform/Clock.h"
#include "sim/KbSwitchEmulator.h"

using namespace tarsel;
using namespace tarsel::device;

TEST(KbMonitor, DecodesSwitchKeysOfTheCompanionKeyboard) {
    const uint8_t keys[3] = {0x05, 0x06, 0x07};
    struct Case {
        uint8_t b1, b2;
        int set;
    } cases[] = {{0x05, 0x30, 0},  {0x06, 0x30, 1},  {0x07, 0x30, 2},
                 {0x05, 0x2F, -1}, {0x08, 0x30, -1}, {0, 0, -1}};
    for (const auto& c : cases) {
        const uint8_t r[3] = {2, c.b1, c.b2};
        EXPECT_EQ(KbMonitorKeySet(r, keys), c.set) << std::hex << int(c.b2) << int(c.b1);
    }
}

namespace {
// Mode 1 current with key set `active`: a request for the set already active does nothing.
struct FakeSwitcher : KeySetSwitcher {
    int active = 0;
    int applies = 0;
    bool SwitchKeySet(int index) override {
        if (index == active) return false;
        active = index;
        ++applies;
        return true;
    }
};

struct UpdatingDev : CHidDev {
    int calls = 0;
    int UpdateMatrix(int arg) override {
        EXPECT_EQ(arg, 1);
        return ++calls > 1;  // fails the first time
    }
};
struct PresentDrv : CHidDrv {
    HidHandle GetCmdHandle() override { return 1; }
};
}  // namespace

TEST(KbMonitor, SwitchesTheKeySetAndPostsItOncePerChange) {
    platform::ScopedVirtualClock clock;
    test::SimRig rig;
    rig.hub->AddDevice(std::make_unique<sim::KbSwitchEmulator>(0x002A));  // the second product
    UpdatingDev dev;
    PresentDrv drv;
    dev.m_pDrv = &drv;
    KbMonitor mon;
    ASSERT_TRUE(mon.Open(rig.transport.get(), &dev));
    EXPECT_EQ(dev.calls, 2);                 // retried once
    EXPECT_EQ(clock.clock.SleptMs(), 300u);  // after 300 ms

    MessageQueue wnd;
    FakeSwitcher sw;
    const uint8_t keys[3] = {0x05, 0x06, 0x07};
    // Passes are driven here; Start would run them on a thread.
    mon.Start(&wnd, &sw, keys);
    mon.Stop();
    std::string err;
    for (const char* key : {"key-06", "key-06", "key-2f"}) {
        ASSERT_TRUE(rig.hub->Press("kbsw", key, &err)) << err;
        ASSERT_TRUE(mon.Pass());
    }
    EXPECT_EQ(sw.applies, 1);
    PostedMessage m;
    ASSERT_TRUE(wnd.TryPop(&m));
    EXPECT_EQ(m.msg, kMsgKeySetSwitch);
    EXPECT_EQ(m.wParam, 1u);
    EXPECT_FALSE(wnd.TryPop(&m));
}

TEST(KbMonitor, WithoutTheKeyboardNothingOpens) {
    test::SimRig rig;
    KbMonitor mon;
    EXPECT_FALSE(mon.Open(rig.transport.get(), nullptr));
    EXPECT_EQ(mon.Handle(), kNoHandle);
}
