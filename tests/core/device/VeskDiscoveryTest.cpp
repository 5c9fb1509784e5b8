/*
 * Checks how CDrvVesk finds the emulated mouse. FindDev tries each candidate product id, opens the
 * command, data and notify interfaces, and keeps them only when their descriptors give the
 * expected report lengths. ConfigGuard sets the global configuration the driver reads, so each
 * test builds it before the SimRig and the driver. The listener is turned off and Init runs before
 * FindDev. OpenHandleCount on the transport shows whether a failed or cleared search leaves any
 * handle open.
 */
#include <gtest/gtest.h>

#include <cerrno>

#include "DeviceTestUtil.h"
#include "core/config/GlobalVars.h"
#include "core/config/SensorTable.h"
#include "core/device/vesk/DrvVesk.h"
#include "core/platform/Clock.h"
#include "sim/SimDescriptors.h"
#include "sim/VeskEmulator.h"
#include "support/GlobalsScope.h"

using namespace tarsel;
using namespace tarsel::device;

namespace {

// Members are built before the constructor body runs, so the globals are already cleared and the
// virtual clock is running when the mouse's ids and firmware value are set.
struct ConfigGuard {
    test::GlobalsScope globals;  // first: cleared before the rest is made, restored after it is gone
    ConfigGuard(int pid, int msFw) {
        config::g_nCurSensor = 0x3360;  // the emulated mouse's sensor: FindDev accepts the mouse
        app::gVar.ms.VID = 0x258A;
        app::gVar.ms.PID = pid;
        app::gVar.opt.MsFw = msFw;
    }
    platform::ScopedVirtualClock clock;  // the first read pauses between its queries
};

// Emulator settings with only the product id and the firmware value changed; msFw defaults to 1.
sim::VeskSimConfig Mouse(uint16_t pid, int msFw = 1) {
    sim::VeskSimConfig c;
    c.pid = pid;
    c.msFw = msFw;
    return c;
}

// A device with the mouse's identifiers and vendor collections whose report lengths (report id
// byte included) are not the mouse's; it refuses every report.
class OddLengthDevice final : public sim::SimDevice {
  public:
    // The lengths given here are whole report lengths, including the id byte. The collections
    // below are built from each length minus one.
    OddLengthDevice(uint16_t cmdLen, uint16_t dataLen, uint16_t notifyLen, int* exchanges)
        : m_cmd(cmdLen), m_data(dataLen), m_notify(notifyLen), m_exchanges(exchanges) {}
    std::string Id() const override { return "odd"; }
    uint16_t Vid() const override { return 0x258A; }
    uint16_t Pid() const override { return 0x1007; }
    std::string Product() const override { return "Odd Mouse"; }
    // Three interfaces, as on the mouse: a boot mouse with an id; a command interface holding
    // feature report 5 and input report 7; and a data interface with feature report 4.
    std::vector<sim::SimInterface> Interfaces() const override {
        using sim::ReportKind;
        std::vector<uint8_t> cmd = sim::VendorCollection(5, m_cmd - 1, ReportKind::kFeature);
        std::vector<uint8_t> notify = sim::VendorCollection(7, m_notify - 1, ReportKind::kInput);
        cmd.insert(cmd.end(), notify.begin(), notify.end());
        return {{0, "mouse", sim::BootMouseWithId()},
                {1, "cmd", cmd},
                {2, "data", sim::VendorCollection(4, m_data - 1, ReportKind::kFeature)}};
    }
    // Each exchange is counted and then fails with -EPIPE through the comma operator, so the test
    // can show that no report was ever sent or read.
    int SetFeature(int, const uint8_t*, size_t) override { return ++*m_exchanges, -EPIPE; }
    int GetFeature(int, uint8_t*, size_t) override { return ++*m_exchanges, -EPIPE; }
    bool Press(const std::string&, std::vector<sim::SimInput>*, std::string* err) override {
        *err = "no buttons";
        return false;
    }
    std::vector<std::string> Buttons() const override { return {}; }
    std::string Status() const override { return ""; }
    std::string SaveState() const override { return ""; }
    std::string Variant() const override { return ""; }
    bool LoadState(const std::string&, std::string*) override { return false; }

  private:
    uint16_t m_cmd, m_data, m_notify;
    int* m_exchanges;
};

}  // namespace

TEST(VeskDiscovery, EveryProtocolVariantIsFoundThroughItsDescriptors) {
    for (int msFw : {0x01, 0x02, 0x03, 0x04, 0x11, 0x14, 0x301, 0x204}) {
        SCOPED_TRACE(msFw);
        ConfigGuard cfg(0x1007, msFw);
        test::SimRig rig;
        rig.hub->AddDevice(std::make_unique<sim::VeskEmulator>(Mouse(0x1007, msFw)));
        CDrvVesk drv;
        drv.SetListenerEnabled(false);
        drv.Init(nullptr);
        ASSERT_EQ(drv.FindDev(), 1);
        EXPECT_NE(drv.GetCmdHandle(), kNoHandle);
        EXPECT_NE(drv.DataHandle(), kNoHandle);
        EXPECT_NE(drv.NotifyHandle(), kNoHandle);
        EXPECT_EQ(rig.transport->OpenHandleCount(), 3u);
    }
}

TEST(VeskDiscovery, InterfacesWithOtherReportLengthsAreRefused) {
    struct Case {
        uint16_t cmd, data, notify;  // the mouse: 6, 520, 8
    } cases[] = {{7, 520, 8}, {6, 519, 8}, {6, 64, 8}, {65, 65, 65}};
    // Each case is wrong in one interface or, in the last case, in all three. Any single wrong
    // length must make FindDev refuse the whole device and close what it opened.
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.cmd << "/" << c.data << "/" << c.notify);
        ConfigGuard cfg(0x1007, 1);
        test::SimRig rig;
        int exchanges = 0;
        rig.hub->AddDevice(std::make_unique<OddLengthDevice>(c.cmd, c.data, c.notify, &exchanges));
        CDrvVesk drv;
        drv.SetListenerEnabled(false);
        drv.Init(nullptr);
        EXPECT_EQ(drv.FindDev(), 0);
        EXPECT_EQ(drv.GetCmdHandle(), kNoHandle);
        EXPECT_EQ(drv.DataHandle(), kNoHandle);
        EXPECT_EQ(drv.NotifyHandle(), kNoHandle);
        EXPECT_EQ(rig.transport->OpenHandleCount(), 0u);
        EXPECT_EQ(exchanges, 0);  // refused on its descriptors, before any report
    }
}

TEST(VeskDiscovery, CandidateProductsPutTheConfiguredOneFirstAndSkipZero) {
    // The configured id goes in front of 0x1007 and 0x0028. A configured id that is already in the
    // list keeps its place and is not repeated: 0x0028 stays after 0x1007. A configured 0 adds
    // nothing.
    EXPECT_EQ(VeskCandidatePids(0x5678), (std::vector<uint16_t>{0x5678, 0x1007, 0x0028}));
    EXPECT_EQ(VeskCandidatePids(0x1007), (std::vector<uint16_t>{0x1007, 0x0028}));
    EXPECT_EQ(VeskCandidatePids(0x0028), (std::vector<uint16_t>{0x1007, 0x0028}));
    EXPECT_EQ(VeskCandidatePids(0), (std::vector<uint16_t>{0x1007, 0x0028}));
}

TEST(VeskDiscovery, FindsTheThreeInterfacesOfTheEmulatedMouse) {
    // The mouse answers to the configured 0x5678, the first candidate. The search therefore logs
    // only that id, and ClearHandle later closes all three handles.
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
    // The mouse answers only to 0x0028, the last candidate, so FindDev has to work through the
    // list to reach it. Firmware value 2 gives a 20 ms step delay.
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
    // No candidate matches 0x1234, so every id up to 0x0028 is tried and the log shows all three
    // handles as zero.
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
    // AddDevice with false leaves the device unplugged, so the first search finds nothing. Plug
    // makes it visible to the next FindDev of the same driver.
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
    // A null ScopedTransport leaves no transport. Init then returns 1 and logs the load failure,
    // IsLoaded is false, and FindDev returns 0.
    ScopedTransport none(nullptr);
    test::LogRecorder log;
    CDrvVesk drv;
    drv.SetListenerEnabled(false);
    EXPECT_EQ(drv.Init(nullptr), 1);
    EXPECT_TRUE(log.Has("load dll failed."));
    EXPECT_FALSE(drv.IsLoaded());
    EXPECT_EQ(drv.FindDev(), 0);
}
