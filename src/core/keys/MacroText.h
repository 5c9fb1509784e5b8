#pragma once
// The text form of macro events, used by tarselctl and by tests.
//
// Event syntax (EVENTS): comma-separated items, in playing order.
//   kd:CODE   press      ku:CODE   release      CODE: 0x01..0xEF virtual key (decimal or 0x..), or
//                                               lbutton rbutton mbutton forward back (0xF0..0xF4)
//   wu:N wd:N            wheel up / down, N steps (1..127)
//   mu:N md:N ml:N mr:N  pointer movement up / down / left / right, N steps (1..127)
//   d:MS                 delay after the preceding event in ms (repeated delays add up)
//   raw:CODE/AMOUNT/STATE  any event as stored (what `show` prints for events it cannot name)
// Example: kd:0x41,d:50,ku:0x41,d:10,wu:3
#include <cstdint>
#include <string>

#include "core/keys/MacroRecord.h"

namespace tarsel::keys {

// Parses EVENTS into `macro`'s events (replacing them) within `limits`; on failure returns false with
// `error` set and the events in an unspecified state.
bool ParseMacroEvents(const std::string& eventText, const MacroWriteLimits& limits, StMacro& macro,
                      std::string& error);
// The events in the syntax above. With `recoil`, the recoil meanings: move:X/Y (signed steps),
// click:CODE/HOLD_MS, and kd/ku for a separate press or release.
std::string FormatMacroEvents(const StMacro& macro, bool recoil = false, int maxEvents = kMacroEventSlots);
// Code as text: a button name (lbutton ... back) or 0xNN.
std::string MacroCodeText(uint8_t code);
// Whole decimal or 0x-hexadecimal number not above `max`.
bool ParseMacroNumber(const std::string& text, uint64_t max, uint64_t& out);

}  // namespace tarsel::keys
