/*
 * Checks that SetMacroLimits fills the global gMacroLimits from a mouse and a keyboard firmware
 * value, and that EventsPerRecording follows whichever family was set. Each case calls
 * SetMacroLimits before reading, so gMacroLimits carries state from one call to the next and the
 * checks depend on that order.
 */
#include <gtest/gtest.h>

#include "core/keys/MacroLimits.h"

using namespace tarsel::app;

TEST(MacroLimits, PerFamilyCombination) {
    struct Case {
        int msFw, kbFw;
        MacroLimits expected;
    } cases[] = {
        {2, 0, {1, 4095, 168, 506, 255, 20}},
        {530, 20, {1, 25627, 32, 128, 255, 64}},
        {0, 20, {1, 65280, 60, 128, 65535, 32}},
        {0, 0, {1, 0, 0, 128, 65535, 0}},
    };
    for (const Case& c : cases) {
        SetMacroLimits(c.msFw, c.kbFw);
        const MacroLimits& m = gMacroLimits;
        const MacroLimits& e = c.expected;
        EXPECT_EQ(m.MinDelay, e.MinDelay);
        EXPECT_EQ(m.MaxDelay, e.MaxDelay) << c.msFw << "/" << c.kbFw;
        EXPECT_EQ(m.MaxEvents, e.MaxEvents) << c.msFw << "/" << c.kbFw;
        EXPECT_EQ(m.MaxMacroBytes, e.MaxMacroBytes) << c.msFw << "/" << c.kbFw;
        EXPECT_EQ(m.MaxRepeat, e.MaxRepeat) << c.msFw << "/" << c.kbFw;
        EXPECT_EQ(m.MaxDeviceMacros, e.MaxDeviceMacros) << c.msFw << "/" << c.kbFw;
    }
    // The last case set both values to 0, so the recorder falls back to 170; a mouse value of 1
    // then gives 168, that family's MaxEvents.
    EXPECT_EQ(EventsPerRecording(), 170);  // neither family: the recorder's own limit
    SetMacroLimits(1, 0);
    EXPECT_EQ(EventsPerRecording(), 168);
}
