/*
 * Builds the device-dependent macro limits from which device families are present, keeps one
 * process-wide copy, and converts that copy into the bounds used when a macro is written.
 */
#include "core/keys/MacroLimits.h"

namespace tarsel::app {

MacroLimits gMacroLimits;

MacroLimits MacroLimitsFor(bool mouse, bool keyboard) {
    //                min  delay   events bytes repeat  on keys
    if (mouse && !keyboard) return {1, 0x0FFF, 168, 506, 255, 20};
    if (mouse && keyboard) return {1, 0x641B, 32, 128, 255, 64};
    if (keyboard) return {1, 0xFF00, 60, 128, 65535, 32};
    // With no family, MaxDelay 0 and MaxEvents 0 are stored; MacroWriteLimitsOf turns the first
    // into an unbounded delay, and EventsPerRecording turns the second into kDefaultMaxEvents.
    return {1, 0, 0, 128, 65535, 0};
}

keys::MacroWriteLimits MacroWriteLimitsOf(const MacroLimits& limits) {
    keys::MacroWriteLimits w;
    w.maxEvents = limits.MaxEvents;
    w.minDelay = static_cast<uint32_t>(limits.MinDelay);
    w.maxDelay = limits.MaxDelay ? static_cast<uint32_t>(limits.MaxDelay) : 0xFFFFFFFFu;
    w.maxRepeat = static_cast<uint32_t>(limits.MaxRepeat);
    return w;
}

void SetMacroLimits(int msFw, int kbFw) { gMacroLimits = MacroLimitsFor(msFw != 0, kbFw != 0); }

int EventsPerRecording() { return gMacroLimits.MaxEvents ? gMacroLimits.MaxEvents : kDefaultMaxEvents; }

}  // namespace tarsel::app
