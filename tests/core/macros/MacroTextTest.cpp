/*
 * Tests that ParseMacroEvents turns comma-separated event text into an StMacro under
 * MacroWriteLimits, and that FormatMacroEvents writes it back. Some texts come back in a
 * normalised form, bad lists are refused with a fixed message, and recoil records are formatted
 * with their own meanings.
 */
#include <gtest/gtest.h>

#include "core/keys/MacroText.h"

using namespace tarsel::keys;

TEST(MacroText, EventSyntaxRoundTrips) {
    struct Case {
        const char* eventText;
        const char* shown;  // nullptr: same as eventText
    } cases[] = {
        {"kd:0x41,d:50,ku:0x41,d:10", nullptr},
        {"kd:lbutton,ku:lbutton,kd:back,ku:back", nullptr},
        {"wu:3,wd:127,mu:1,md:2,ml:3,mr:4,d:4095", nullptr},
        {"kd:65,d:20,d:30,ku:0x41", "kd:0x41,d:50,ku:0x41"},  // decimal codes; delays add up
        {"raw:0xFB/0/0,raw:0xF5/0/1", nullptr},               // what the editor's insert menu stores
    };
    MacroWriteLimits limits;
    // The largest case, d:4095, must fit, so the delay limit is set to exactly that value.
    limits.maxDelay = 4095;
    for (const auto& c : cases) {
        StMacro m{};
        std::string error;
        ASSERT_TRUE(ParseMacroEvents(c.eventText, limits, m, error)) << c.eventText << ": " << error;
        // A null shown means the text must round-trip unchanged. Otherwise decimal codes come back
        // in hex and adjacent delays are summed (20 + 30 = 50).
        EXPECT_EQ(FormatMacroEvents(m), c.shown ? c.shown : c.eventText);
    }
    StMacro m{};
    std::string error;
    // A d: item adds to the previous event's delay rather than making an event of its own. So this
    // text gives one key-down record (code 0x41, state 1, delay 50), followed by the end record.
    ASSERT_TRUE(ParseMacroEvents("kd:0x41,d:50", limits, m, error));
    EXPECT_EQ(m.events[0].code, 0x41);
    EXPECT_EQ(m.events[0].state, 1);
    EXPECT_EQ(uint32_t{m.events[0].delay}, 50u);
    EXPECT_TRUE(m.events[1].IsEnd());
}

TEST(MacroText, BadEventListsAreRefusedWithAReason) {
    MacroWriteLimits limits;
    // With at most three events, the four-event case fails with "more than 3 events".
    limits.maxEvents = 3;
    // Delays are checked after summing: 4000 + 96 = 4096 exceeds 4095, so the second delay is the
    // one named in the error.
    limits.maxDelay = 4095;
    struct Case {
        const char* eventText;
        const char* error;
    } cases[] = {
        {"", "empty event in the list"},
        {"kd:0x41,,ku:0x41", "empty event in the list"},
        {"d:5,kd:1", "a delay needs an event before it: d:5"},
        {"kd:0x41,d:4000,d:96", "delay out of range (largest 4095 ms): d:96"},
        {"kd:0", "not an event: kd:0"},
        {"kd:0xF5", "not an event: kd:0xF5"},  // wheel codes take wu/wd with steps
        {"wu:128", "not an event: wu:128"},
        {"wu:0", "not an event: wu:0"},
        {"kd:0x41x", "not an event: kd:0x41x"},
        {"raw:0/1/1", "not an event: raw:0/1/1"},  // code 0 would end the list
        {"raw:1/2", "not an event: raw:1/2"},
        {"zz:1", "not an event: zz:1"},
        {"kd:1,ku:1,kd:2,ku:2", "more than 3 events"},
    };
    for (const auto& c : cases) {
        StMacro m{};
        std::string error;
        EXPECT_FALSE(ParseMacroEvents(c.eventText, limits, m, error)) << c.eventText;
        EXPECT_EQ(error, c.error) << c.eventText;
    }
    // Without a family the record's reading limit of 170 events applies.
    limits.maxEvents = 0;
    std::string eventText = "kd:1";
    // This builds exactly 170 events: the first is accepted and the appended 171st is refused.
    for (int i = 1; i < 170; ++i) eventText += ",kd:1";
    StMacro m{};
    std::string error;
    EXPECT_TRUE(ParseMacroEvents(eventText, limits, m, error));
    EXPECT_FALSE(ParseMacroEvents(eventText + ",kd:1", limits, m, error));
}

TEST(MacroText, RecoilEventsUseTheirOwnMeanings) {
    StMacro m{};
    // The fields are code, state, value and delay. For the click, 30 is shown as the hold time
    // after the slash, and the delay becomes a separate d:10.
    m.events[0] = {kEvLeftButton, 0, 30, 10};                             // click, hold 30 ms
    // The low byte 0x06 is X = 6 and the high byte 0xFA, read as signed, is Y = -6.
    m.events[1] = {kEvRecoilMove, 0, static_cast<uint16_t>(0xFA06), 90};  // X 6, Y -6
    m.events[2] = {0x41, 1, 1, 0};                                        // separate press
    // The final key press has delay 0, so no d: item follows it.
    EXPECT_EQ(FormatMacroEvents(m, true), "click:lbutton/30,d:10,move:6/-6,d:90,kd:0x41");
}
