#pragma once
// Which configured device a system device notice is about. The notice names the interface as
// "USB#VID_xxxx&PID_xxxx&MI_nn#..." (the udev monitor and the emulators form it so); the test is a
// case-insensitive search for the configured identifiers in it, as the window and tarselctl both do.
#include <string>

#include "core/config/GlobalVars.h"

namespace tarsel::device {

enum class MatchedDevice { kNone, kMouse, kKeyboard, kPad };

// "USB#VID_xxxx&PID_xxxx" (lower-case hex) for the pair; empty for 0/0, which matches nothing.
std::string DevicePattern(int vid, int pid);

// Tests the configured devices in order: the mouse (its configured product id unless it is one of the
// two alternates, then the alternates), the keyboard (section KB, also when the mouse has an attached
// keyboard), the pad. The first match counts; kNone when the name is none of them.
MatchedDevice MatchDeviceName(const std::string& name, const app::GlobalVars& config);

// "mouse", "keyboard", "pad" or "-".
const char* MatchedDeviceName(MatchedDevice who);

}  // namespace tarsel::device
