#include <gtest/gtest.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include <thread>

#include "DeviceTestUtil.h"
#include "core/config/GlobalVars.h"
#include "core/config/SensorTable.h"
#include "core/device/Listener.h"
#include "core/device/vesk/DrvVesk.h"
#include "core/platform/Clock.h"
#include "sim/VeskEmulator.h"
#include "support/GlobalsScope.h"

using namespace tarsel;
using namespace tarsel::device;

TEST(VeskListener, PacksFourReportBytesPerVariant) {
    const uint8_t r[8] = {7, 0x11, 0x22, 0x33, 0x44, 0x55, 0x66, 0x77};
    EXPECT_EQ(PackVeskNotify(r, true), 0x44332211u);   // bytes 1..4
    EXPECT_EQ(PackVeskNotify(r, false), 0x55442211u);  // bytes 1, 2, 4, 5
}

namespace {

// A found mouse whose listener is driven pass by pass on the virtual clock.
struct ListenerRig {
    test::GlobalsScope globals;  // first: cleared before the rest is made, restored after it is gone
    explicit ListenerRig(int msFw) {
        config::g_nCurSensor = 0x3360;  // the emulated mouse's sensor: FindDev accepts the mouse
        app::gVar.ms.VID = 0x258A;
        app::gVar.ms.PID = 0x1007;
        app::gVar.opt.MsFw = msFw;
        sim::VeskSimConfig c;
        c.msFw = msFw;
        rig.hub->AddDevice(std::make_unique<sim::VeskEmulator>(c));
        drv = std::make_unique<CDrvVesk>();
        drv->SetListenerEnabled(false);
        drv->Init(&wnd);
        EXPECT_EQ(drv->FindDev(), 1);
    }
    ~ListenerRig() { drv.reset(); }
    void Press(const char* button) {
        std::string err;
        ASSERT_TRUE(rig.hub->Press("vesk", button, &err)) << err;
    }
    uint32_t NextWParam() {
        EXPECT_EQ(VeskListenerPass(drv->Block()), PassResult::kPosted);
        PostedMessage m;
        EXPECT_TRUE(wnd.TryPop(&m));
        EXPECT_EQ(m.msg, kMsgDeviceBehavior);
        EXPECT_EQ(m.lParam, 0);
        return static_cast<uint32_t>(m.wParam);
    }
    platform::ScopedVirtualClock clock;
    test::SimRig rig;
    MessageQueue wnd;
    std::unique_ptr<CDrvVesk> drv;
};

}  // namespace

TEST(VeskListener, VariantBPostsModeDpiPositionAndRateFromButtonPresses) {
    ListenerRig r(0x01);
    test::LogRecorder log;
    struct Step {
        const char* button;
        uint32_t wParam;  // b0 mode, b1 DPI position, b2 lift-off position, b3 rate code
    } steps[] = {
        {"dpi-up", 0x04010201},                                                     // level 2 of 4
        {"dpi-cycle", 0x04010301}, {"dpi-down", 0x04010201}, {"rate", 0x01010201},  // 1000 -> 125
        {"lod", 0x01020201},                                                        // lift-off position 2
        {"mode", 0x04010102},  // mode 2 with its own block
    };
    for (const auto& s : steps) {
        r.Press(s.button);
        EXPECT_EQ(r.NextWParam(), s.wParam) << s.button;
    }
    // Each report was waiting before the read started: the read completed at once.
    EXPECT_TRUE(log.Has("2 Buffer= 1 2 0 1, NumberOfBytesRead=8"));
}

TEST(VeskListener, VariantAPostsKindModeAndValue) {
    ListenerRig r(0x04);
    struct Step {
        const char* button;
        uint32_t wParam;  // b0 kind, b1 mode, b2 value
    } steps[] = {
        {"dpi-up", 0x00020110},  // DPI, mode 1, level 2
        {"rate", 0x00010120},    // report rate code 1
        {"lod", 0x00020130},     // lift-off level 2
        {"mode", 0x00010210},    // mode 2, its level 1
    };
    for (const auto& s : steps) {
        r.Press(s.button);
        EXPECT_EQ(r.NextWParam(), s.wParam) << s.button;
    }
}

TEST(VeskListener, IdlesWhileUnpluggedAndResumesAfterDiscovery) {
    ListenerRig r(0x01);
    std::string err;
    ASSERT_TRUE(r.rig.hub->Unplug("vesk", &err));
    // The read wakes with the device gone; the window then drops the handles.
    EXPECT_EQ(VeskListenerPass(r.drv->Block()), PassResult::kFailed);
    r.drv->ClearHandle();  // signals the wake event: the idle pass below returns at once
    uint64_t before = r.clock.clock.SleptMs();
    EXPECT_EQ(VeskListenerPass(r.drv->Block()), PassResult::kIdle);
    EXPECT_EQ(r.clock.clock.SleptMs() - before, 20u);  // the pass pause only: no timed idle pause

    ASSERT_TRUE(r.rig.hub->Plug("vesk", &err));
    ASSERT_EQ(r.drv->FindDev(), 1);
    r.Press("dpi-up");
    EXPECT_EQ(r.NextWParam() & 0xFFFF, 0x0201u);
}

TEST(VeskListener, DropsReportsOnceTheWindowIsGoneAndStopsOnTheStopEvent) {
    ListenerRig r(0x01);
    r.wnd.Close();
    r.Press("dpi-up");
    EXPECT_EQ(VeskListenerPass(r.drv->Block()), PassResult::kDropped);
    EXPECT_EQ(r.wnd.Size(), 0u);

    ListenerBlock stopped = r.drv->Block();
    stopped.stopFd = ::eventfd(1, EFD_CLOEXEC);  // already signalled
    EXPECT_EQ(VeskListenerPass(stopped), PassResult::kStopped);
    ::close(stopped.stopFd);

    // Closing the handle from another thread wakes a waiting read (or the pass finds no handle at all,
    // when the close came first): the pass ends either way.
    ListenerBlock b = r.drv->Block();
    std::thread t([&] {
        PassResult res = VeskListenerPass(b);
        EXPECT_TRUE(res == PassResult::kFailed || res == PassResult::kIdle);
    });
    r.drv->ClearHandle();
    t.join();
}

TEST(VeskListener, ThreadPostsPressesAndEndsOnExit) {
    test::GlobalsScope globals;
    platform::ScopedVirtualClock clock;
    config::g_nCurSensor = 0x3360;  // the emulated mouse's sensor: FindDev accepts the mouse
    app::gVar.ms.PID = 0x1007;
    app::gVar.opt.MsFw = 0x01;
    test::SimRig rig;
    rig.hub->AddDevice(std::make_unique<sim::VeskEmulator>());
    MessageQueue wnd;
    test::LogRecorder log;
    {
        CDrvVesk drv;
        ASSERT_EQ(drv.FindDev(), 0);  // not loaded yet: Init binds the transport
        drv.Init(&wnd);
        ASSERT_TRUE(drv.ListenerRunning());
        ASSERT_EQ(drv.FindDev(), 1);
        std::string err;
        ASSERT_TRUE(rig.hub->Press("vesk", "dpi-up", &err));
        PostedMessage m = wnd.WaitPop();
        EXPECT_EQ(m.msg, kMsgDeviceBehavior);
        EXPECT_EQ(m.wParam, 0x04010201u);
        EXPECT_EQ(drv.Exit(), 1);
        EXPECT_FALSE(drv.ListenerRunning());
    }
    EXPECT_TRUE(log.Has("ServiceThread Start"));
    EXPECT_TRUE(log.Has("Thread exit!"));
}

// Unplugged or idle, the listener thread does not turn: it sleeps until the driver reopens the
// handle (or stops it). Time moving on the virtual clock wakes nothing.
TEST(VeskListener, ThreadSleepsWithoutTurnsUntilTheDeviceIsBack) {
    test::GlobalsScope globals;
    platform::ScopedVirtualClock clock;
    config::g_nCurSensor = 0x3360;
    app::gVar.ms.PID = 0x1007;
    app::gVar.opt.MsFw = 0x01;
    test::SimRig rig;
    rig.hub->AddDevice(std::make_unique<sim::VeskEmulator>(), false);  // unplugged at start
    MessageQueue wnd;
    {
        CDrvVesk drv;
        drv.Init(&wnd);
        ASSERT_EQ(drv.FindDev(), 0);
        // Let the thread reach its wait, then let ten virtual seconds pass.
        while (drv.ListenerTurns() == 0) std::this_thread::yield();
        for (int i = 0; i < 100; ++i) {
            clock.clock.Advance(100);
            std::this_thread::yield();
        }
        EXPECT_EQ(drv.ListenerTurns(), 1u);
        EXPECT_EQ(clock.clock.SleptMs(), 20u);  // one pass pause, then asleep

        // Plugged and found: the listener wakes by itself and reads the mouse's reports.
        std::string err;
        ASSERT_TRUE(rig.hub->Plug("vesk", &err));
        ASSERT_EQ(drv.FindDev(), 1);
        ASSERT_TRUE(rig.hub->Press("vesk", "dpi-up", &err));
        EXPECT_EQ(wnd.WaitPop().msg, kMsgDeviceBehavior);
        // Plugged and idle: the thread waits in its read.
        const uint64_t turns = drv.ListenerTurns();
        for (int i = 0; i < 100; ++i) {
            clock.clock.Advance(100);
            std::this_thread::yield();
        }
        EXPECT_LE(drv.ListenerTurns(), turns + 1);  // the turn after the post, if it had not begun
        EXPECT_EQ(drv.Exit(), 1);                   // the stop event ends the wait
    }
}
