// Entry list <-> events of ordinary and recoil macros, inserts, the recorder, new recoil patterns
// and the scan-code table recording uses.
#include <gtest/gtest.h>

#include "core/keys/KeyCatalogue.h"
#include "core/keys/MacroEntries.h"
#include "core/keys/ScanCodes.h"
#include "core/platform/Clock.h"

namespace tarsel::keys {
namespace {

using K = EntryKind;
// Writer limits used by most tests: up to 168 events and delays clamped to 1..4095, the same
// figures as the mouse case in the limits test.
const MacroWriteLimits kMouse{168, 1, 4095, 255};

// Only the magic word is set, so everything checked in the events comes from the writer.
StMacro Blank() {
    StMacro m;
    m.dwMagic = kMacroMagic;
    return m;
}

// The event fields are packed (unaligned): the checks take copies (+field), never references.
TEST(MacroEntries, StoreAndReadBackKeepTheLines) {
    // A down, 120 ms, A up; then the left button with its inserted delay; a wheel of 3 steps and
    // a movement: events carry the following delay, the reverse conversion gives the same lines.
    MacroEntries e{{K::Press, 'A'},           {K::Delay, 120}, {K::Release, 'A'},
                   {K::Press, 0xF0},          {K::Delay, 50},  {K::Release, 0xF0},
                   {K::Wheel, 0xF5 | 3 << 8}, {K::Delay, 7},   {K::Move, 0xF9 | 5 << 8}};
    StMacro m = Blank();
    // Delay lines become no event of their own: each delay is stored on the event before it, so
    // nine lines give six events, with state 1 for a press and 0 for a release.
    EXPECT_EQ(StoreEntries(e, m, kMouse), 0);
    const MacroEvent want[] = {{'A', 0, 1, 120}, {'A', 0, 0, 0},  {0xF0, 0, 1, 50},
                               {0xF0, 0, 0, 0},  {0xF5, 3, 0, 7}, {0xF9, 5, 0, 0}};
    for (int i = 0; i < 6; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(+m.events[i].code, +want[i].code);
        EXPECT_EQ(+m.events[i].amount, +want[i].amount);
        EXPECT_EQ(+m.events[i].state, +want[i].state);
        EXPECT_EQ(+m.events[i].delay, +want[i].delay);
    }
    EXPECT_TRUE(m.events[6].IsEnd());
    // Reading back with a limit of 168 events rebuilds the nine lines exactly.
    EXPECT_EQ(EntriesFromMacro(m, 168), e);
}

TEST(MacroEntries, DelaysMergeToTheLimitAndALeadingDelayIsDropped) {
    MacroEntries e{{K::Delay, 5}, {K::Press, 'B'}, {K::Delay, 3000}, {K::Delay, 2000}, {K::Release, 'B'}};
    StMacro m = Blank();
    // StoreEntries also rewrites e: the leading 5 ms delay has no event to carry it and is
    // dropped, while 3000 + 2000 are merged and clamped to 4095.
    StoreEntries(e, m, kMouse);
    EXPECT_EQ(e, (MacroEntries{{K::Press, 'B'}, {K::Delay, 4095}, {K::Release, 'B'}}));
    EXPECT_EQ(+m.events[0].delay, 4095u);
    EXPECT_TRUE(m.events[2].IsEnd());
}

TEST(MacroEntries, WritersStopAtMaxEventsAndClearOldEvents) {
    StMacro m = Blank();
    // Every slot is filled with a non-end event so the checks can see whether the writer clears
    // slots it does not use.
    for (auto& ev : m.events) ev = {'Z', 0, 1, 9};
    MacroEntries e;
    for (int i = 0; i < 200; ++i) e.push_back({i % 2 ? K::Release : K::Press, 'C'});
    // With a 32-event limit the 200 lines stop at 32 events; slot 32 becomes the end and later
    // slots are cleared, as slot 170's zero delay shows.
    StoreEntries(e, m, MacroWriteLimits{32, 1, 25627, 255});
    EXPECT_EQ(m.EventCount(), 32);
    EXPECT_EQ(+m.events[32].code, 0);
    EXPECT_EQ(+m.events[170].delay, 0u);
}

TEST(MacroEntries, InsertLinesAndTheDeviceSizeCheck) {
    struct Case {
        int code;
        uint8_t key;
        uint32_t number;
        bool autoDelay;
        MacroEntries want;
    } cases[] = {
        {0xF0, 0, 0, true, {{K::Press, 0xF0}, {K::Delay, 50}, {K::Release, 0xF0}}},
        {0xF3, 0, 0, false, {{K::Press, 0xF3}, {K::Release, 0xF3}}},
        {0xF7, 'Q', 0, true, {{K::Press, 'Q'}, {K::Delay, 50}, {K::Release, 'Q'}}},
        {0xF7, 0, 0, true, {}},
        {0xF5, 0, 0, true, {{K::Release, 0xF5}}},
        {0xF6, 0, 0, true, {{K::Press, 0xF6}}},
        {0xF9, 0, 10000, true, {{K::Delay, 4095}}},
        {0xF9, 0, 0, true, {{K::Delay, 1}}},
        {0xFA, 0xF6, 4, true, {{K::Wheel, 0xF6 | 4 << 8}}},
        {0xFB, 0xF8, 127, true, {{K::Move, 0xF8 | 127 << 8}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        // Buttons get a 50 ms delay only with autoDelay; 0xF7 needs a key and gives nothing
        // without one; 0xF5 gives only a release and 0xF6 only a press; 0xF9 clamps its number to
        // 1..4095; 0xFA and 0xFB pack the key in the low byte and the number from bit 8.
        EXPECT_EQ(InsertLines(c.code, c.key, c.number, c.autoDelay, kMouse), c.want);
    }
    MacroEntries e(168, {K::Press, 'A'});  // 2 + 3 * 168 = 506: the mouse's budget is reached
    EXPECT_TRUE(InsertRefused(e, 506));
    e.pop_back();
    EXPECT_FALSE(InsertRefused(e, 506));
}

TEST(MacroRecorder, IgnoresAutoRepeatAndTakesGapsFromTimes) {
    MacroRecorder r;
    r.Start();
    MacroEntries e;
    // Key returns true when it appends; further downs of a key already held add nothing, and the
    // 1000 to 1120 gap becomes a 120 ms delay before the release.
    EXPECT_TRUE(r.Key('A', false, 1000, true, kMouse, e));
    EXPECT_FALSE(r.Key('A', false, 1030, true, kMouse, e));  // auto-repeat
    EXPECT_FALSE(r.Key('A', false, 1060, true, kMouse, e));
    EXPECT_TRUE(r.Key('A', true, 1120, true, kMouse, e));
    EXPECT_TRUE(r.Key('B', false, 9000, true, kMouse, e));  // gap limited to the largest delay
    EXPECT_TRUE(r.Key('B', true, 9000, true, kMouse, e));   // no gap: no delay line
    EXPECT_EQ(e, (MacroEntries{{K::Press, 'A'},
                               {K::Delay, 120},
                               {K::Release, 'A'},
                               {K::Delay, 4095},
                               {K::Press, 'B'},
                               {K::Release, 'B'}}));
    MacroEntries plain;
    r.Start();
    // With the delay flag false no gaps are recorded, so only the press and release lines remain.
    r.Key('A', false, 0, false, kMouse, plain);
    r.Key('A', true, 500, false, kMouse, plain);
    EXPECT_EQ(plain.size(), 2u);
    // The event limit ends the recording's intake.
    MacroRecorder small;
    small.Start();
    MacroEntries few;
    for (int i = 0; i < 10; ++i)
        small.Key(static_cast<uint8_t>('A' + i), false, 0, false, {4, 1, 10, 255}, few);
    EXPECT_EQ(few.size(), 4u);
}

TEST(RecoilEntries, StoreAndReadBack) {
    RecoilEntries e{{RecoilKind::Click, 0xF0 | 20u << 16},
                    {RecoilKind::Delay, 10},
                    {RecoilKind::Move, RecoilMoveValue(-3, 6)},
                    {RecoilKind::Delay, 90},
                    {RecoilKind::Press, 'K'},
                    {RecoilKind::Release, 'K'}};
    StMacro m = Blank();
    // A click stores its button as the code and the value's bits from 16 as the state; a move
    // becomes code 0xFC; press and release set amount 1 with state 1 or 0; each delay is carried
    // by the event before it.
    StoreRecoilEntries(e, m, kMouse);
    EXPECT_EQ(+m.events[0].code, 0xF0);
    EXPECT_EQ(+m.events[0].amount, 0);
    EXPECT_EQ(+m.events[0].state, 20);
    EXPECT_EQ(+m.events[0].delay, 10u);
    EXPECT_EQ(+m.events[1].code, 0xFC);
    EXPECT_EQ(+m.events[1].state, 0x06FD);  // X -3 in byte 2, Y 6 in byte 3
    EXPECT_EQ(+m.events[2].amount, 1);
    EXPECT_EQ(+m.events[2].state, 1);
    EXPECT_EQ(+m.events[3].state, 0);
    EXPECT_EQ(RecoilEntriesFromMacro(m, 168), e);
    EXPECT_EQ(RecoilWeight(e), 3);
    EXPECT_EQ(RecoilMoveX(e[2].value), -3);
    EXPECT_EQ(RecoilMoveY(e[2].value), 6);
}

TEST(RecoilPattern, BulletsClicksAndLimits) {
    platform::ScopedVirtualClock clock;
    // Each of the 10 bullets is a click (state 30, delay 10) followed by a move of Y 6 with delay
    // 90, giving 20 events.
    const StMacro m = MakeRecoilPattern("ak", {10, 30, 90, 6, false});
    ASSERT_EQ(m.EventCount(), 20);
    EXPECT_EQ(m.FireCode(), 0xF0);
    EXPECT_EQ(m.wRepeat, 1);
    for (int j = 0; j < 10; ++j) {
        const MacroEvent& c = m.events[2 * j];
        const MacroEvent& mv = m.events[2 * j + 1];
        EXPECT_TRUE(c.code == 0xF0 && c.amount == 0 && c.state == 30 && c.delay == 10);
        EXPECT_TRUE(mv.code == 0xFC && mv.state == 0x0600 && mv.delay == 90);
    }
    // With the last flag set there is one click of state 0 followed by one move per bullet: 1 + 10
    // = 11 events.
    const StMacro one = MakeRecoilPattern("ak", {10, 30, 90, 6, true});
    ASSERT_EQ(one.EventCount(), 11);
    EXPECT_EQ(one.events[0].state, 0);
    EXPECT_EQ(one.events[1].code, 0xFC);
    EXPECT_EQ(one.events[2].code, 0xFC);

    // The count is capped at 56 without the flag (56 * 2 = 112 events) and at 85 with it (85 + 1 =
    // 86 events), as the last two checks confirm.
    EXPECT_EQ(NormaliseRecoilRequest({100, 1, 1, 1, false}).count, 56);
    EXPECT_EQ(NormaliseRecoilRequest({86, 1, 1, 1, true}).count, 85);
    // Hold, interval and Y step below their floor are each raised to 10.
    const RecoilPatternRequest fixed = NormaliseRecoilRequest({5, 0, -4, -1, false});
    EXPECT_EQ(fixed.holdMs, 10);
    EXPECT_EQ(fixed.intervalMs, 10);
    EXPECT_EQ(fixed.yStep, 10);
    EXPECT_EQ(MakeRecoilPattern("x", {85, 1, 1, 1, true}).EventCount(), 86);
    EXPECT_EQ(MakeRecoilPattern("x", {56, 1, 1, 1, false}).EventCount(), 112);
}

TEST(ScanCodes, PositionsGiveUsLayoutCodesAndAgreeWithTheHidTable) {
    // Codes map by key position, not layout; X11 keycodes sit 8 above evdev codes (38 = 30 + 8),
    // and unknown codes give 0.
    EXPECT_EQ(EvdevToVk(30), 'A');  // the A position (Q on a French layout)
    EXPECT_EQ(EvdevToVk(21), 'Y');  // the Y position (Z on a German layout)
    EXPECT_EQ(X11KeycodeToVk(38), 'A');
    EXPECT_EQ(X11KeycodeToVk(105), 0xA3);  // right Ctrl
    EXPECT_EQ(X11KeycodeToVk(3), 0);
    EXPECT_EQ(EvdevToVk(0), 0);
    EXPECT_EQ(EvdevToVk(999), 0);
    // Every key the catalogue knows a USB usage for sits at the position of that usage.
    for (uint32_t code = 1; code < 256; ++code) {
        const uint8_t vk = EvdevToVk(code);
        if (!vk || code == 96 || !VkToHidUsage(vk)) continue;  // keypad Enter is stored as Enter
        SCOPED_TRACE(code);
        EXPECT_EQ(VkToHidUsage(vk), EvdevToHidUsage(code));
    }
}

}  // namespace
}  // namespace tarsel::keys
