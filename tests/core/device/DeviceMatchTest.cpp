// Which configured device a device notice names, as the window's arrival handling and tarselctl's
// watch both decide it.
#include <gtest/gtest.h>

#include "core/config/GlobalVars.h"
#include "core/device/DeviceMatch.h"

namespace tarsel::device {
namespace {

app::GlobalVars Config(int msFw, int msVid, int msPid, int kbFw, int kbVid, int kbPid, int padFw, int padVid,
                       int padPid) {
    app::GlobalVars g;
    g.opt.MsFw = msFw;
    g.ms.VID = msVid;
    g.ms.PID = msPid;
    g.opt.KbFw = kbFw;
    g.kb.VID = kbVid;
    g.kb.PID = kbPid;
    g.opt.PadFw = padFw;
    g.pad.VID = padVid;
    g.pad.PID = padPid;
    return g;
}

TEST(DeviceMatch, FirstConfiguredDeviceWhoseIdentifiersTheNameHolds) {
    using M = MatchedDevice;
    const app::GlobalVars all = Config(1, 0x258a, 0x2011, 1, 0x258a, 0x0049, 1, 0x1a2c, 0x0100);
    const struct {
        const char* name;
        M who;
    } cases[] = {
        {"USB#VID_258a&PID_2011&MI_01#7&abc", M::kMouse},
        {"usb#vid_258A&pid_2011&mi_00#x", M::kMouse},  // any case
        {"USB#VID_258a&PID_1007&MI_02#x", M::kMouse},  // the alternates too
        {"USB#VID_258a&PID_0028#x", M::kMouse},
        {"USB#VID_258a&PID_0049&MI_00#x", M::kKeyboard},
        {"USB#VID_1a2c&PID_0100#x", M::kPad},
        {"USB#VID_1a2c&PID_2011#x", M::kNone},    // the mouse's product id under another vendor
        {"USB#VID_258a&PID_20110#x", M::kMouse},  // a search, not a whole-word test
        {"", M::kNone},
    };
    for (const auto& c : cases) EXPECT_EQ(MatchDeviceName(c.name, all), c.who) << c.name;
}

TEST(DeviceMatch, UnconfiguredFamiliesMatchNothing) {
    // No mouse: its identifiers mean nothing; the keyboard counts as attached keyboard of the mouse too.
    app::GlobalVars g = Config(0, 0x258a, 0x2011, 0, 0x258a, 0x0049, 0, 0x1a2c, 0x0100);
    EXPECT_EQ(MatchDeviceName("USB#VID_258a&PID_2011#x", g), MatchedDevice::kNone);
    EXPECT_EQ(MatchDeviceName("USB#VID_258a&PID_0049#x", g), MatchedDevice::kNone);
    EXPECT_EQ(MatchDeviceName("USB#VID_1a2c&PID_0100#x", g), MatchedDevice::kNone);
    g.ms.KeySwVk[0] = 1;
    EXPECT_EQ(MatchDeviceName("USB#VID_258a&PID_0049#x", g), MatchedDevice::kKeyboard);
    // Zero identifiers form no pattern: an empty keyboard section matches no name.
    g.kb.VID = g.kb.PID = 0;
    EXPECT_EQ(MatchDeviceName("USB#VID_0000&PID_0000#x", g), MatchedDevice::kNone);
    // A mouse configured with an alternate id answers to both alternates, not to another id.
    g = Config(1, 0x258a, 0x1007, 0, 0, 0, 0, 0, 0);
    EXPECT_EQ(MatchDeviceName("USB#VID_258a&PID_0028#x", g), MatchedDevice::kMouse);
    EXPECT_EQ(MatchDeviceName("USB#VID_258a&PID_2011#x", g), MatchedDevice::kNone);
}

TEST(DeviceMatch, PatternAndNames) {
    EXPECT_EQ(DevicePattern(0x258A, 0x1007), "USB#VID_258a&PID_1007");
    EXPECT_EQ(DevicePattern(0x1258A, 0x11007), "USB#VID_258a&PID_1007");  // 16 bits each
    EXPECT_EQ(DevicePattern(0, 0), "");
    EXPECT_STREQ(MatchedDeviceName(MatchedDevice::kPad), "pad");
    EXPECT_STREQ(MatchedDeviceName(MatchedDevice::kNone), "-");
}

}  // namespace
}  // namespace tarsel::device
