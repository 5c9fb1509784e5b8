#pragma once
// Macro limits that depend on the configured device families. Set once at start-up after the
// configuration is read; read by the macro model, the editor, the key pages and tarselctl.

#include "core/keys/MacroRecord.h"

namespace tarsel::app {

struct MacroLimits {
    int MinDelay = 1;         // smallest delay between events, ms
    int MaxDelay = 0;         // largest delay, ms
    int MaxEvents = 0;        // events per recording; 0: readers use kDefaultMaxEvents
    int MaxMacroBytes = 128;  // device macro size budget; 3 units per recorded step
    int MaxRepeat = 65535;    // largest repeat count, shown as "1 ~ %d"
    int MaxDeviceMacros = 0;  // different macros that may sit on keys at the same time
};

// Events read or recorded when MaxEvents is 0.
constexpr int kDefaultMaxEvents = 170;

// The limits of a family combination (mouse: MsFw non-zero; keyboard: KbFw non-zero).
MacroLimits MacroLimitsFor(bool mouse, bool keyboard);

// What a macro written for that combination is checked against. MaxDelay 0 (no family) bounds
// no delay: nothing on the device side limits it.
keys::MacroWriteLimits MacroWriteLimitsOf(const MacroLimits& limits);

// The process-wide limits.
extern MacroLimits gMacroLimits;
// Sets gMacroLimits from the family selectors.
void SetMacroLimits(int msFw, int kbFw);
// MaxEvents, or kDefaultMaxEvents when it is 0.
int EventsPerRecording();

}  // namespace tarsel::app
