#include <gtest/gtest.h>

#include "DeviceTestUtil.h"
#include "core/app/GlobalVars.h"
#include "core/device/vesk/DrvVesk.h"
#include "core/platform/Clock.h"
#include "sim/VeskEmulator.h"

using namespace tarsel;
using namespace tarsel::device;

namespace {

struct ConfigGuard {
    ConfigGuard(int pid, int msFw) {
        app::ClearGlobalVars();
        app::gVar.ms.VID = 0x258A;
        app::gVar.ms.PID = pid;
        app::gVar.opt.MsFw = msFw;
    }
    ~ConfigGuard() { app::ClearGlobalVars(); }
};

sim::VeskSimConfig Mouse(uint16_t pid, int msFw = 1) {
    sim::VeskSimConfig c;
    c.pid = pid;
    c.msFw = msFw;
    return c;
}

}  // namespace

TEST(VeskDiscovery, CandidateProductsPutTheConfiguredOneFirstAndSkipZero) {
    EXPECT_EQ(VeskCandidatePids(0x5678), (std::vector<uint16_t>{0x5678, 0x1007, 0x0028}));
    EXPECT_EQ(VeskCandidatePids(0x1007), (std::vector<uint16_t>{0x1007, 0x0028}));
    EXPECT_EQ(VeskCandidatePids(0x0028), (std::vector<uint16_t>{0x1007, 0x0028}));
    EXPECT_EQ(VeskCandidatePids(0), (std::vector<uint16_t>{0x1007, 0x0028}));
}

TEST(VeskDiscovery, FindsTheThreeInterfacesOfTheEmulatedMouse) {
    ConfigGuard cfg(0x5678, 1);
    test::SimRig rig;
    rig.hub->AddDevice(std::make_unique<sim::VeskEmulator>(Mouse(0x5678)));
    test::LogRecorder log;
    CDrvVesk drv;
    drv.SetListenerEnabled(false);
    drv.Init(nullptr);
    EXPECT_EQ(drv.StepDelayMs(), 40u);  // low nibble 1
    ASSERT_EQ(drv.FindDev(), 1);
    EXPECT_NE(drv.GetCmdHandle(), kNoHandle);
    EXPECT_NE(drv.DataHandle(), kNoHandle);
    EXPECT_NE(drv.NotifyHandle(), kNoHandle);
    EXPECT_EQ(rig.transport->OpenHandleCount(), 3u);
    EXPECT_TRUE(log.Has("CDrvVesk  FindDev: looking for VID_258a&PID_5678"));
    EXPECT_FALSE(log.Has("PID_1007"));  // stopped at the first candidate that answered
    EXPECT_TRUE(log.Has("m_hCmd=0x"));

    drv.ClearHandle();
    EXPECT_EQ(drv.GetCmdHandle(), kNoHandle);
    EXPECT_EQ(drv.NotifyHandle(), kNoHandle);
    EXPECT_EQ(rig.transport->OpenHandleCount(), 0u);
    EXPECT_TRUE(log.Has("CDrvVesk::ClearHandle"));
}

TEST(VeskDiscovery, FallsBackToTheAlternateProductIdentifiers) {
    ConfigGuard cfg(0x5678, 2);
    test::SimRig rig;
    rig.hub->AddDevice(std::make_unique<sim::VeskEmulator>(Mouse(0x0028)));
    CDrvVesk drv;
    drv.SetListenerEnabled(false);
    drv.Init(nullptr);
    EXPECT_EQ(drv.StepDelayMs(), 20u);
    EXPECT_EQ(drv.FindDev(), 1);
}

TEST(VeskDiscovery, AnotherProductIsNotFoundAndLeavesNoHandleOpen) {
    ConfigGuard cfg(0x5678, 1);
    test::SimRig rig;
    rig.hub->AddDevice(std::make_unique<sim::VeskEmulator>(Mouse(0x1234)));
    test::LogRecorder log;
    CDrvVesk drv;
    drv.SetListenerEnabled(false);
    drv.Init(nullptr);
    EXPECT_EQ(drv.FindDev(), 0);
    EXPECT_EQ(drv.GetCmdHandle(), kNoHandle);
    EXPECT_EQ(rig.transport->OpenHandleCount(), 0u);
    EXPECT_TRUE(log.Has("looking for VID_258a&PID_0028"));
    EXPECT_TRUE(log.Has("m_hCmd=0x0, m_hData=0x0, m_hNotify=0x0"));
}

TEST(VeskDiscovery, AnUnpluggedMouseIsNotFoundAndIsFoundAgainAfterPlugging) {
    ConfigGuard cfg(0x1007, 1);
    test::SimRig rig;
    rig.hub->AddDevice(std::make_unique<sim::VeskEmulator>(Mouse(0x1007)), false);
    CDrvVesk drv;
    drv.SetListenerEnabled(false);
    drv.Init(nullptr);
    EXPECT_EQ(drv.FindDev(), 0);
    std::string err;
    ASSERT_TRUE(rig.hub->Plug("vesk", &err));
    EXPECT_EQ(drv.FindDev(), 1);
}

TEST(VeskDiscovery, WithoutATransportLoadingFailsAndNothingIsFound) {
    ConfigGuard cfg(0x1007, 1);
    ScopedTransport none(nullptr);
    test::LogRecorder log;
    CDrvVesk drv;
    drv.SetListenerEnabled(false);
    EXPECT_EQ(drv.Init(nullptr), 1);
    EXPECT_TRUE(log.Has("load dll failed."));
    EXPECT_FALSE(drv.IsLoaded());
    EXPECT_EQ(drv.FindDev(), 0);
}
