// The mouse's behaviour reports as the window and tarselctl read them: the packed word of the
// listener in both protocol layouts, the enabled-level count of the older variants, the rate table.
#include <gtest/gtest.h>

#include "core/device/Listener.h"
#include "core/device/vesk/VeskBehavior.h"

namespace tarsel::device {
namespace {

constexpr uint32_t Word(int b0, int b1, int b2, int b3) {
    return static_cast<uint32_t>(b0) | static_cast<uint32_t>(b1) << 8 | static_cast<uint32_t>(b2) << 16 |
           static_cast<uint32_t>(b3) << 24;
}

struct Case {
    uint32_t word;
    bool variant4;
    VeskBehaviorKind kind;
    int mode, ordinal, level, rate;
    const char* text;
};

TEST(VeskBehavior, DecodesBothLayouts) {
    using K = VeskBehaviorKind;
    const Case cases[] = {
        // Older variants: mode, enabled-level count (low nibble), -, rate code.
        {Word(1, 2, 0, 4), false, K::kDpi, 0, 2, -1, 4, "mode 1, DPI step 2, rate 1000 Hz"},
        {Word(3, 0x15, 0, 0), false, K::kDpi, 2, 5, -1, 0, "mode 3, DPI step 5"},
        {Word(2, 0, 9, 9), false, K::kNone, -1, 0, -1, 0, "no event"},
        {Word(2, 0x10, 0, 0), false, K::kInvalid, -1, 0, -1, 0, "not understood"},  // count 0
        {Word(4, 1, 0, 0), false, K::kInvalid, -1, 0, -1, 0, "not understood"},     // mode 4
        {Word(0, 1, 0, 0), false, K::kInvalid, -1, 0, -1, 0, "not understood"},     // mode 0
        // Variant 4: event kind, mode 1..2, value.
        {Word(16, 2, 0x23, 0), true, K::kDpi, 1, 0, 2, 0, "mode 2, DPI level 3"},
        {Word(16, 1, 0, 0), true, K::kDpi, 0, 0, -1, 0, "mode 1, DPI level 0"},  // caller rejects
        {Word(32, 1, 4, 0), true, K::kRate, 0, 0, -1, 4, "mode 1, rate 1000 Hz"},
        {Word(32, 1, 5, 0), true, K::kRate, 0, 0, -1, 5, "mode 1, unknown rate 5"},
        {Word(48, 2, 3, 0), true, K::kLod, 1, 0, 2, 0, "mode 2, lift-off level 3"},
        {Word(7, 2, 3, 0), true, K::kOther, 1, 0, -1, 0, "mode 2"},
        {Word(16, 3, 1, 0), true, K::kBadMode, 2, 0, -1, 0, "unknown mode 3"},
        {Word(16, 0, 1, 0), true, K::kBadMode, -1, 0, -1, 0, "unknown mode 0"},
        {Word(0, 1, 1, 0), true, K::kNone, -1, 0, -1, 0, "no event"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << std::hex << c.word << (c.variant4 ? " variant 4" : ""));
        const VeskBehavior b = DecodeVeskBehavior(c.word, c.variant4);
        EXPECT_EQ(b.kind, c.kind);
        EXPECT_EQ(b.bytes[0], c.word & 0xFF);
        EXPECT_EQ(b.bytes[3], c.word >> 24);
        if (c.kind != K::kNone && c.kind != K::kInvalid) {
            EXPECT_EQ(b.mode, c.mode);
        }
        EXPECT_EQ(b.enabledOrdinal, c.ordinal);
        EXPECT_EQ(b.level, c.level);
        EXPECT_EQ(b.rateCode, c.rate);
        EXPECT_EQ(DescribeVeskBehavior(b), c.text);
    }
}

TEST(VeskBehavior, ReadsTheReportAsTheListenerPacksIt) {
    // The emulator's DPI-up report of an older variant: id 7, mode 1, count 2, -, 1, rate code 4.
    const uint8_t report[8] = {0x07, 0x01, 0x02, 0x00, 0x01, 0x04, 0x00, 0x00};
    const VeskBehavior b = DecodeVeskBehavior(PackVeskNotify(report, false), false);
    EXPECT_EQ(b.kind, VeskBehaviorKind::kDpi);
    EXPECT_EQ(b.rateCode, 4);
    // Variant 4 takes bytes 1..4: kind, mode, value.
    const uint8_t v4[8] = {0x07, 32, 0x02, 0x02, 0x00, 0x00, 0x00, 0x00};
    const VeskBehavior r = DecodeVeskBehavior(PackVeskNotify(v4, true), true);
    EXPECT_EQ(r.kind, VeskBehaviorKind::kRate);
    EXPECT_EQ(VeskRateHz(r.rateCode), 250);
}

TEST(VeskBehavior, RateTableAndEnabledLevels) {
    EXPECT_EQ(VeskRateHz(0), 0);
    EXPECT_EQ(VeskRateHz(1), 125);
    EXPECT_EQ(VeskRateHz(3), 500);
    EXPECT_EQ(VeskRateHz(5), 0);

    VeskModeRecord mode;
    mode.dpi[1].disabled = 1;
    mode.dpi[3].disabled = 1;
    // Enabled: 0, 2, 4, 5, ... The second enabled is level 2; past the sensor's levels there is none.
    EXPECT_EQ(VeskEnabledLevel(mode, 6, 1), 0);
    EXPECT_EQ(VeskEnabledLevel(mode, 6, 2), 2);
    EXPECT_EQ(VeskEnabledLevel(mode, 6, 4), 5);
    EXPECT_EQ(VeskEnabledLevel(mode, 6, 5), -1);
    EXPECT_EQ(VeskEnabledLevel(mode, 6, 0), -1);
    EXPECT_EQ(VeskEnabledLevel(mode, 99, 8), 9);  // never past the record's ten levels
    EXPECT_EQ(VeskEnabledLevel(mode, 99, 9), -1);
}

}  // namespace
}  // namespace tarsel::device
