#pragma once
// Physical key positions: the Linux input event code of a key (evdev code, the scan code the
// kernel reports for a key whatever the keyboard layout) and the key code the macro records and
// key records store (the virtual-key code that names the key at that position on a US keyboard).
// Recording and key capture go through this table so that a macro recorded on a German or French
// layout holds the same codes as one recorded on a US layout.
#include <cstdint>

namespace tarsel::keys {

// X11 (and Qt's QKeyEvent::nativeScanCode on xcb) reports the evdev code plus 8.
constexpr uint32_t kX11KeycodeOffset = 8;

// Stored key code of an evdev code; 0 for keys the macro format cannot hold.
uint8_t EvdevToVk(uint32_t evdevCode);
// USB HID keyboard usage (page 7) of an evdev code; 0 when the table has none.
uint8_t EvdevToHidUsage(uint32_t evdevCode);
// The same from an X11 keycode (evdev + 8); 0 for codes below 8.
uint8_t X11KeycodeToVk(uint32_t x11Keycode);

}  // namespace tarsel::keys
