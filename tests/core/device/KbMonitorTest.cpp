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

}  // namespace

TEST(KbMonitor, SwitchesTheKeySetAndPostsItOncePerChange) {
    platform::ScopedVirtualClock clock;
    test::SimRig rig;
    rig.hub->AddDevice(std::make_unique<sim::KbSwitchEmulator>(0x002A));  // the second product
    KbMonitor mon;
    ASSERT_TRUE(mon.OpenChannel(rig.transport.get()));
    const HidHandle h = mon.Handle();
    ASSERT_TRUE(mon.OpenChannel(rig.transport.get()));  // an open channel is kept
    EXPECT_EQ(mon.Handle(), h);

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
    EXPECT_FALSE(mon.OpenChannel(rig.transport.get()));
    EXPECT_EQ(mon.Handle(), kNoHandle);
}

// Without the keyboard the monitor's thread sleeps until the window opens the channel again; then it
// reads at once.
TEST(KbMonitor, IdleMonitorWakesWhenTheChannelOpens) {
    test::SimRig rig;
    rig.hub->AddDevice(std::make_unique<sim::KbSwitchEmulator>(0x002A), false);
    KbMonitor mon;
    MessageQueue wnd;
    FakeSwitcher sw;
    const uint8_t keys[3] = {0x05, 0x06, 0x07};
    ASSERT_FALSE(mon.OpenChannel(rig.transport.get()));
    mon.Start(&wnd, &sw, keys);
    std::string err;
    ASSERT_TRUE(rig.hub->Plug("kbsw", &err)) << err;
    ASSERT_TRUE(mon.OpenChannel(rig.transport.get()));
    ASSERT_TRUE(rig.hub->Press("kbsw", "key-07", &err)) << err;
    const PostedMessage m = wnd.WaitPop();
    EXPECT_EQ(m.msg, kMsgKeySetSwitch);
    EXPECT_EQ(m.wParam, 2u);
    mon.Stop();
}
