/*
 * Decides which configured device a notice's interface name belongs to. It builds
 * "USB#VID_…&PID_…" patterns from the configuration and searches for them case-insensitively.
 * MatchedDeviceName turns the result into a short text.
 */
#include "core/device/DeviceMatch.h"

#include <cstdio>

#include "core/device/transport/HidTransport.h"
#include "core/device/vesk/DrvVesk.h"

namespace tarsel::device {

namespace {

bool Matches(const std::string& name, const std::string& pattern) {
    // An empty pattern (the 0/0 pair) never matches, instead of matching every name.
    return !pattern.empty() && ContainsNoCase(name, pattern);
}

}  // namespace

std::string DevicePattern(int vid, int pid) {
    if (vid == 0 && pid == 0) return {};
    char buf[40];
    // Both ids are masked to 16 bits and printed as four lower-case hex digits, e.g. vid 0x1A2B
    // with pid 0x3C gives "USB#VID_1a2b&PID_003c".
    std::snprintf(buf, sizeof buf, "USB#VID_%04x&PID_%04x", static_cast<unsigned>(vid) & 0xFFFF,
                  static_cast<unsigned>(pid) & 0xFFFF);
    return buf;
}

MatchedDevice MatchDeviceName(const std::string& name, const app::GlobalVars& config) {
    const int vid = config.ms.VID;
    const int pid = config.ms.PID;
    if (config.opt.MsFw != 0) {
        // When the configured pid is one of the alternates, this test is skipped because the
        // alternate tests below build the same pattern. Both alternates use the configured vid.
        if (pid != kVeskAltPid1 && pid != kVeskAltPid2 && Matches(name, DevicePattern(vid, pid)))
            return MatchedDevice::kMouse;
        if (Matches(name, DevicePattern(vid, kVeskAltPid1)) ||
            Matches(name, DevicePattern(vid, kVeskAltPid2)))
            return MatchedDevice::kMouse;
    }
    // The keyboard is tested when KeySwVk is set even if KbFw is 0. Because the mouse is tested
    // first, a name matching both counts as the mouse.
    if (config.ms.KeySwVk[0] != 0 || config.opt.KbFw != 0)
        if (Matches(name, DevicePattern(config.kb.VID, config.kb.PID))) return MatchedDevice::kKeyboard;
    if (config.opt.PadFw != 0 && Matches(name, DevicePattern(config.pad.VID, config.pad.PID)))
        return MatchedDevice::kPad;
    return MatchedDevice::kNone;
}

const char* MatchedDeviceName(MatchedDevice who) {
    switch (who) {
        case MatchedDevice::kMouse:
            return "mouse";
        case MatchedDevice::kKeyboard:
            return "keyboard";
        case MatchedDevice::kPad:
            return "pad";
        case MatchedDevice::kNone:
            break;
    }
    return "-";
}

}  // namespace tarsel::device
