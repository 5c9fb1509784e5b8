/*
 * Checks that the emulated hub's hotplug monitor turns Plug and Unplug into one named notice per
 * interface, behind a pollable descriptor that Drain empties; that the udev monitor starts where
 * it is available; and the interface name format and case-insensitive search.
 */
#include <gtest/gtest.h>
#include <poll.h>

#include "DeviceTestUtil.h"
#include "core/device/transport/HidTypes.h"
#include "core/device/transport/Hotplug.h"
#include "sim/VeskEmulator.h"

using namespace tarsel;
using namespace tarsel::device;

TEST(Hotplug, SimPlugAndUnplugArriveAsNamedNoticesPerInterface) {
    test::SimRig rig;
    rig.hub->AddDevice(std::make_unique<sim::VeskEmulator>(), false);
    auto mon = rig.hub->CreateHotplugMonitor();
    pollfd p = {mon->Fd(), POLLIN, 0};
    // A zero timeout makes poll only test readiness: 0 means no notice is waiting.
    EXPECT_EQ(::poll(&p, 1, 0), 0);
    EXPECT_TRUE(mon->Drain().empty());

    std::string err;
    ASSERT_TRUE(rig.hub->Plug("vesk", &err));
    EXPECT_EQ(::poll(&p, 1, 0), 1);
    std::vector<DeviceChange> in = mon->Drain();
    ASSERT_EQ(in.size(), 3u);  // mouse, command/notification and data interfaces
    for (const auto& c : in) {
        EXPECT_EQ(c.kind, kDbtDeviceArrival);
        EXPECT_TRUE(ContainsNoCase(c.name, "USB#VID_258a&PID_1007")) << c.name;
    }
    EXPECT_EQ(::poll(&p, 1, 0), 0);  // drained

    ASSERT_TRUE(rig.hub->Plug("vesk", &err));  // already in: no notice
    EXPECT_TRUE(mon->Drain().empty());
    ASSERT_TRUE(rig.hub->Unplug("vesk", &err));
    std::vector<DeviceChange> out = mon->Drain();
    ASSERT_EQ(out.size(), 3u);
    EXPECT_EQ(out[0].kind, kDbtDeviceRemoveComplete);
    // The removal for the first interface carries the same name as its arrival.
    EXPECT_EQ(out[0].name, in[0].name);
}

TEST(Hotplug, UdevMonitorStartsWithoutDevices) {
    auto mon = CreateUdevHotplugMonitor();
    if (!mon) GTEST_SKIP() << "udev is not available here";
    EXPECT_GE(mon->Fd(), 0);
    EXPECT_TRUE(mon->Drain().empty());  // never blocks
}

TEST(InterfaceNames, FormatAndCaseInsensitiveSearch) {
    EXPECT_EQ(MakeInterfaceName(0x258A, 0x1007, 1, "x"), "USB#VID_258a&PID_1007&MI_01#x");
    // An interface number of -1 leaves out the &MI_ part; an empty search text is always found.
    EXPECT_EQ(MakeInterfaceName(0x258A, 0x1007, -1, "x"), "USB#VID_258a&PID_1007#x");
    EXPECT_TRUE(ContainsNoCase("\\\\?\\usb#vid_258a&pid_1007&mi_01", "USB#VID_258A&PID_1007"));
    EXPECT_FALSE(ContainsNoCase("USB#VID_258a&PID_1007", "PID_1008"));
    EXPECT_TRUE(ContainsNoCase("abc", ""));
}
