/*
 * Tests the key-combination capture and the function picked when OK is pressed. CKeyComboCapture
 * takes key downs and ups through OnKey under a virtual clock, so each case moves time by exact
 * milliseconds before a key and then reads the modifier bits and up to two keys. The captured
 * codes are stored as given whatever the keyboard layout. PickedFunction turns the chosen tab's
 * state into a KeyInfo and keeps the current record when no tab is chosen.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "core/config/GlobalVars.h"
#include "core/keys/KeyFunPick.h"
#include "core/platform/Clock.h"
#include "support/GlobalsScope.h"

using namespace tarsel;
using keys::CKeyComboCapture;
using keys::KeyCombination;

namespace {

// One step of a typing sequence: a key going down or up, after `waitMs` on the clock.
struct Press {
    uint8_t vk;
    bool up = false;
    // A key down with no wait unless set.
    uint64_t waitMs = 0;
};
Press Up(uint8_t vk) { return {vk, true, 0}; }
Press After(uint64_t ms, uint8_t vk) { return {vk, false, ms}; }

constexpr uint8_t kLCtrl = 0xA2, kRCtrl = 0xA3, kLShift = 0xA0, kRShift = 0xA1, kLAlt = 0xA4, kRAlt = 0xA5;
constexpr uint8_t kLWin = 0x5B, kRWin = 0x5C;

struct CaptureCase {
    const char* name;
    std::vector<Press> presses;
    KeyCombination want;
    // Box mode ignores typed modifiers, and freshCapture makes each press start a new combination.
    // The two flags are passed to the capture in that order.
    bool modifierBoxes = false;
    bool freshCapture = false;
};

class KeyFunPickCapture : public ::testing::TestWithParam<CaptureCase> {
  protected:
    test::GlobalsScope globals;
    platform::ScopedVirtualClock clock;
};

TEST_P(KeyFunPickCapture, GivesTheCombination) {
    const CaptureCase& c = GetParam();
    CKeyComboCapture cap({c.modifierBoxes, c.freshCapture});
    for (const Press& p : c.presses) {
        // The clock moves before each key, so waitMs is the gap since the previous key event.
        clock.clock.Advance(p.waitMs);
        cap.OnKey(p.vk, p.up);
    }
    EXPECT_EQ(cap.Combination().modifiers, c.want.modifiers);
    EXPECT_EQ(cap.Combination().key1, c.want.key1);
    EXPECT_EQ(cap.Combination().key2, c.want.key2);
}

// Two keys join only if the second comes less than 1000 ms after the last counted key down. In
// ReleaseDoesNotRestartTheTime, A goes down at 0 and up at 800, and B comes at 1100, 1100 ms after
// A, so B stands alone. In box mode, A at 0, an ignored Shift at 900 and B at 1100 likewise leave
// B alone.
INSTANTIATE_TEST_SUITE_P(
    Sequences, KeyFunPickCapture,
    ::testing::Values(
        CaptureCase{"CtrlAB", {{kLCtrl}, {'A'}, {'B'}}, {0x01, 'A', 'B'}},
        CaptureCase{"ThirdKeyStartsAgain", {{kLCtrl}, {'A'}, {'B'}, After(999, 'C')}, {0, 'C', 0}},
        CaptureCase{"SecondAfterOneSecondStandsAlone", {{'A'}, Up('A'), After(1000, 'B')}, {0, 'B', 0}},
        CaptureCase{"JustUnderOneSecondJoins", {{'A'}, Up('A'), After(999, 'B')}, {0, 'A', 'B'}},
        // Key-ups do not count as presses for the time.
        CaptureCase{"ReleaseDoesNotRestartTheTime", {{'A'}, {'A', true, 800}, After(300, 'B')}, {0, 'B', 0}},
        CaptureCase{"HeldCtrlRepeatsCountOnce", {{kLCtrl}, {kLCtrl}, {'A'}}, {0x01, 'A', 0}},
        CaptureCase{"CtrlAgainAfterReleaseStartsAgain",
                    {{kLCtrl}, {'A'}, Up('A'), Up(kLCtrl), {kLCtrl}},
                    {0x01, 0, 0}},
        // Either side of a modifier already in the combination starts a new one.
        CaptureCase{"RightShiftAfterLeftShift", {{kLShift}, {'A'}, {kRShift}}, {0x20, 0, 0}},
        CaptureCase{"RightWinAfterLeftWin", {{kLWin}, {kRWin}}, {0x80, 0, 0}},
        CaptureCase{"EverySideHasItsBit", {{kLCtrl}, {kLShift}, {kLAlt}, {kLWin}}, {0x0F, 0, 0}},
        CaptureCase{"RightSides", {{kRCtrl}, {kRShift}, {kRAlt}, {kRWin}}, {0xF0, 0, 0}},
        CaptureCase{"PlainCodesCountAsLeft", {{0x10}, {0x11}, {0x12}}, {0x07, 0, 0}},
        CaptureCase{"KeyWithoutKeyboardUsageIsNotTaken", {{'A'}, {0xAD}, {0x7C}}, {0, 'A', 0}},
        CaptureCase{"SameKeyTwiceStaysFirst", {{'A'}, Up('A'), {'A'}}, {0, 'A', 0}},
        CaptureCase{"BoxModeIgnoresTypedModifiers", {{kLShift}, {'A'}}, {0, 'A', 0}, true},
        // An ignored modifier press does not count as a press for the time either.
        CaptureCase{
            "BoxModeModifierKeepsNoTime", {{'A'}, After(900, kLShift), After(200, 'B')}, {0, 'B', 0}, true},
        CaptureCase{"FreshCaptureEveryPress", {{kLCtrl}, {'A'}}, {0, 'A', 0}, false, true}),
    [](const auto& param) { return std::string(param.param.name); });

// The capture takes stored codes (positions); the layout was dealt with where the key was read,
// so KbType changes nothing here.
TEST(KeyFunPickLayout, CapturedCodesAreStoredAsGivenWhateverTheLayout) {
    test::GlobalsScope globals;
    platform::ScopedVirtualClock clock;
    for (int kbType : {0, 1, 2}) {
        // Setting the global layout must change nothing the capture stores.
        app::gVar.opt.KbType = kbType;
        CKeyComboCapture cap;
        cap.OnKey(0x59, false);  // the key at the US Y position
        cap.OnKey(0xBA, false);
        EXPECT_EQ(cap.Combination().key1, 0x59) << kbType;
        EXPECT_EQ(cap.Combination().key2, 0xBA) << kbType;
        // 0xDF: no keyboard usage, not taken.
        CKeyComboCapture other;
        // OnKey returns false when it does not take the key.
        EXPECT_FALSE(other.OnKey(0xDF, false));
        EXPECT_EQ(other.Combination().key1, 0) << kbType;
    }
}

TEST(KeyFunPickText, ShowsTheCombinationText) {
    test::GlobalsScope globals;
    platform::ScopedVirtualClock clock;
    CKeyComboCapture cap;
    // Right Ctrl and left Shift appear as one Ctrl and one Shift, and A and F1 fill both key
    // slots.
    for (uint8_t vk : {kRCtrl, kLShift, uint8_t('A'), uint8_t(0x70)}) cap.OnKey(vk, false);
    EXPECT_EQ(cap.Text(), "Ctrl + Shift + A + F1");
}

// ---- OK by tab ------------------------------------------------------------------------------------

keys::KeyInfo Current() {
    // Current has a non-zero HwIndex, which none of the chosen functions below keeps.
    keys::KeyInfo k;
    k.FunID = 0x020000A1;
    k.Key1 = 0x41;
    k.HwIndex = 4;
    return k;
}

TEST(KeyFunPickOk, NoTabKeepsTheCurrentFunction) {
    keys::PickState s;
    const auto r = keys::PickedFunction(Current(), s);
    ASSERT_TRUE(r);
    EXPECT_EQ(*r, Current());
}

TEST(KeyFunPickOk, EachTabWithNothingChosenGivesNothing) {
    for (auto tab :
         {keys::PickTab::kKeystroke, keys::PickTab::kMacro, keys::PickTab::kMedia, keys::PickTab::kDefault}) {
        keys::PickState s;
        s.tab = tab;
        // A ticked modifier box with no captured key still yields nothing.
        s.boxModifiers = 0x02;  // a ticked box alone captures nothing
        EXPECT_FALSE(keys::PickedFunction(Current(), s)) << static_cast<int>(tab);
    }
}

TEST(KeyFunPickOk, ChosenFunctionsAreZeroFilledRecords) {
    keys::PickState s;
    s.tab = keys::PickTab::kKeystroke;
    s.captured = {0x10, 'A', 'B', 0};
    // The captured right Ctrl bit 0x10 is ORed with the box bits 0x02 and 0x08 to give 0x1A. FunID
    // becomes the plain 0x02000000, not the current record's code.
    s.boxModifiers = 0x02 | 0x08;
    keys::KeyInfo want;
    want.FunID = 0x02000000;
    want.Modifiers = 0x1A;
    want.Key1 = 'A';
    want.Key2 = 'B';
    EXPECT_EQ(*keys::PickedFunction(Current(), s), want);

    s = {};
    s.tab = keys::PickTab::kMacro;
    // Only the low 24 bits of the macro node become the MacroID, so 0xAB123456 gives 0x123456, and
    // the group is 5.
    s.macroNode = 0xAB123456;
    want = {};
    want.FunID = 0x05000000;
    want.MacroID = 0x123456;
    EXPECT_EQ(*keys::PickedFunction(Current(), s), want);

    s = {};
    s.tab = keys::PickTab::kMedia;
    // The media entry's funId becomes the FunID as it stands.
    s.mediaFunId = keys::kMediaList[1].funId;
    want = {};
    want.FunID = 0x04000022;
    EXPECT_EQ(*keys::PickedFunction(Current(), s), want);
}

TEST(KeyFunPickOk, DefaultIsTheWholeTableEntry) {
    config::KbKeyRecord def;
    def.FunID = 0x020000A1;
    def.Modifiers = 0x01;
    def.ModKey = 17;
    def.nMatrix = 75;
    def.rcKey[2] = 10;
    keys::PickState s;
    s.tab = keys::PickTab::kDefault;
    s.defaultEntry = &def;
    const keys::KeyInfo r = *keys::PickedFunction(Current(), s);
    // The record is compared byte for byte with the default entry over sizeof KeyInfo, so every
    // field matches, ModKey, nMatrix and rcKey included.
    EXPECT_EQ(0, std::memcmp(&r, &def, sizeof r));
}

}  // namespace
