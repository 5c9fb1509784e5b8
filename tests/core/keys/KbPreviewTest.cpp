// The keyboard picture's preview: the description of each preview kind and how its steps light the
// keys, on a small keyboard of three rows and on one long row.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>

#include "core/config/GlobalVars.h"
#include "core/keys/KbPreview.h"

namespace tarsel::keys {
namespace {

using app::gVar;

// The low byte is red, as the brightness test's colour 0x0A64C8 (red 200) shows, so this is full
// red. At brightness 4 it becomes 0x0000CC, which is 255 scaled by 8 tenths.
constexpr LightColour kRed = 0x0000FF;

// Each test starts from an empty keyboard section with known neon periods. The section is put back
// afterwards, so no global change reaches another test.
class KbPreviewTest : public ::testing::Test {
  protected:
    void SetUp() override {
        saved_ = gVar.kb;
        gVar.kb = {};
        // These five values are exactly the kind 2 periods expected in the first test, so that row
        // checks that neon takes the keyboard's own periods.
        const uint8_t neon[5] = {50, 40, 30, 20, 15};
        std::copy_n(neon, 5, gVar.kb.NeonSpeed);
    }
    void TearDown() override { gVar.kb = saved_; }

    // Three rows of five keys, 40 x 36 pixels, 4 apart. Row 0: Escape, F1..F4; row 1: A..E;
    // row 2: left Ctrl, left Alt, Space, right Ctrl, keypad Enter.
    static std::vector<KbPreviewKey> SmallKeyboard() {
        const int codes[15] = {27, 112, 113, 114, 115, 65, 66, 67, 68, 69, 162, 164, 32, 163, 253};
        std::vector<KbPreviewKey> keys;
        for (int i = 0; i < 15; ++i) {
            // Keys are 40 wide on a 44 pitch and 36 tall on a 40 pitch. So key 7 (C) spans x
            // 88..128 and y 40..76, and has a key on all eight sides.
            const int x = 44 * (i % 5), y = 40 * (i / 5);
            keys.push_back({x, y, x + 40, y + 36, codes[i], i});
        }
        return keys;
    }
    static std::vector<KbPreviewKey> Row(int n) {
        std::vector<KbPreviewKey> keys;
        // Keys are 36 wide on a 40 pitch with codes from 65, so key i has code 65 + i and spans x
        // 40i..40i+36.
        for (int i = 0; i < n; ++i) keys.push_back({40 * i, 0, 40 * i + 36, 36, 65 + i, i});
        return keys;
    }
    // Builds the description from the params and starts it on the given keys. drawType picks the
    // alpha: 1 gives 255, and the default 0 gave 200 in the static test.
    KbPreview Started(std::vector<KbPreviewKey> keys, const KbPreviewParams& p, int drawType = 0) {
        KbPreview v;
        // A bound of 0, set before the keys, leaves every key lit. With no bound set, the view
        // reads one from the keyboard section, as the bound test shows.
        v.SetMaxEftKeyIndex(0);
        v.SetKeys(std::move(keys));
        v.SetPreview(BuildKbPreview(p), drawType);
        return v;
    }
    // Collects every key's colour in key order, so two frames compare key by key.
    static std::vector<LightColour> Frame(const KbPreview& v) {
        std::vector<LightColour> f;
        for (int i = 0; i < v.KeyCount(); ++i) f.push_back(v.Colour(i));
        return f;
    }

    config::KbConfig saved_;
};

TEST_F(KbPreviewTest, EveryKindHasItsSizeTypeAndPeriodBySpeed) {
    const struct {
        int kind, size, period[5];
    } cases[] = {
        {0, 12, {0, 0, 0, 0, 0}},         {1, 572, {300, 300, 300, 300, 300}},
        {2, 56, {50, 40, 30, 20, 15}},    {3, 68, {25, 16, 10, 3, 3}},
        {5, 1064, {28, 24, 18, 10, 10}},  {7, 5684, {20, 20, 20, 20, 20}},
        {12, 4136, {65, 50, 40, 35, 35}}, {13, 5764, {20, 20, 20, 20, 20}},
        {15, 5796, {60, 50, 45, 40, 40}}, {16, 620, {280, 180, 110, 80, 0}},
        {17, 1716, {50, 50, 50, 50, 50}}, {18, 1716, {50, 50, 50, 50, 50}},
        {19, 3536, {30, 30, 30, 30, 30}}, {20, 100, {25, 20, 15, 15, 14}},
        {21, 1720, {20, 20, 20, 20, 20}}, {22, 612, {120, 100, 80, 60, 40}},
        {23, 5624, {0, 0, 0, 0, 0}},      {24, 1716, {50, 50, 50, 50, 50}},
    };
    for (const auto& c : cases) {
        for (int speed = 1; speed <= 6; ++speed) {  // 5 and 6: any other speed takes the last column
            const auto d = BuildKbPreview({.kind = c.kind, .colour = kRed, .speed = speed, .brightness = 4});
            // A description is 32-bit words whose first word is its own size in bytes, so 12 means
            // three words. ASSERT stops the loop before d[2] is read from a result that is too
            // short.
            ASSERT_EQ(d.size() * 4, static_cast<size_t>(c.size)) << "kind " << c.kind;
            EXPECT_EQ(d[0], static_cast<uint32_t>(c.size)) << "kind " << c.kind;
            EXPECT_EQ(d[1], static_cast<uint32_t>(c.kind));
            // Speeds above 5 are clamped by std::min, so speed 6 expects the fifth column.
            EXPECT_EQ(d[2], static_cast<uint32_t>(c.period[std::min(speed, 5) - 1]))
                << "kind " << c.kind << " speed " << speed;
        }
    }
    // Kinds with no preview, including a negative one, give an empty description.
    for (int kind : {4, 6, 8, 9, 10, 11, 14, 25, -1})
        EXPECT_TRUE(BuildKbPreview({.kind = kind}).empty()) << kind;
    // The neon periods are the keyboard's own.
    gVar.kb.NeonSpeed[1] = 77;
    // Speed 2 reads NeonSpeed[1], because the period column is the speed minus one.
    EXPECT_EQ(BuildKbPreview({.kind = 2, .speed = 2})[2], 77u);
}

TEST_F(KbPreviewTest, BrightnessScalesTheColoursAndCanSwitchThePreviewOff) {
    const LightColour c = 0x0A64C8;  // red 200, green 100, blue 10
    // Word 3 is the scaled colour. Red 200 becomes 80, 120, 140 and 160, that is 4, 6, 7 and 8
    // tenths for brightness 1 to 4. Brightness 9 takes the level of 4.
    for (auto [bri, want] :
         {std::pair{1, 0x042850u}, {2, 0x063C78u}, {3, 0x07468Cu}, {4, 0x0850A0u}, {9, 0x0850A0u}})
        EXPECT_EQ(BuildKbPreview({.kind = 1, .colour = c, .brightness = bri})[3], want) << bri;
    // The rings are at full colour at the top brightness.
    EXPECT_EQ(BuildKbPreview({.kind = 15, .colour = c, .brightness = 4})[3], c);
    // Brightness 3 gives the same 7 tenths as the static kind, so the rings differ only at the top
    // level.
    EXPECT_EQ(BuildKbPreview({.kind = 15, .colour = c, .brightness = 3})[3], 0x07468Cu);
    // Neon lays its own level over the palette.
    for (auto [bri, level] : {std::pair{1, 50u}, {2, 100u}, {3, 150u}, {4, 200u}, {5, 220u}})
        EXPECT_EQ(BuildKbPreview({.kind = 2, .brightness = bri})[11], level) << bri;

    // With this flag set, brightness 1 turns the wave into kind 0's 12-byte description with
    // period 0. Brightness 2 still gives kind 5, and clearing the flag brings kind 5 back at
    // brightness 1.
    gVar.kb.MinLightEffectOFF = 1;
    EXPECT_EQ(BuildKbPreview({.kind = 5, .brightness = 1}), (std::vector<uint32_t>{12, 0, 0}));
    EXPECT_EQ(BuildKbPreview({.kind = 5, .brightness = 2})[1], 5u);
    gVar.kb.MinLightEffectOFF = 0;
    EXPECT_EQ(BuildKbPreview({.kind = 5, .brightness = 1})[1], 5u);
}

TEST_F(KbPreviewTest, StaticLightsEveryKeyOrRandomPaletteColoursFromTheSeed) {
    KbPreview one = Started(SmallKeyboard(), {.kind = 1, .colour = kRed, .brightness = 4}, 1);
    for (int i = 0; i < one.KeyCount(); ++i) {
        EXPECT_EQ(one.Colour(i), 0x0000CCu);  // 255 * 8 / 10
        EXPECT_EQ(one.Alpha(i), 255);         // KbDrawType 1
    }
    // A static kind is not reactive, so presses leave it as it is, as the end of the reactive test
    // shows.
    EXPECT_FALSE(one.Reactive());

    // Brightness 9 scales as 4, so every random colour must be one of the six 0xCC palette entries
    // below.
    const KbPreviewParams random{.kind = 1, .colour = kRed, .brightness = 9, .option = true, .seed = 7};
    const auto a = Frame(Started(SmallKeyboard(), random));
    // The colours come from the seed alone: two previews with seed 7 match, and seed 8 gives
    // another frame.
    EXPECT_EQ(a, Frame(Started(SmallKeyboard(), random)));  // the same seed, the same colours
    auto other = random;
    other.seed = 8;
    EXPECT_NE(a, Frame(Started(SmallKeyboard(), other)));
    const std::set<LightColour> palette = {0x0000CC, 0x00CC00, 0xCC0000, 0xCC00CC, 0x00CCCC, 0xCCCCCC};
    for (LightColour c : a) EXPECT_TRUE(palette.count(c)) << std::hex << c;
    // At least three distinct palette colours must appear across the 15 keys.
    EXPECT_GE(std::set<LightColour>(a.begin(), a.end()).size(), 3u);
    // Without drawType 1, key 0 of the random static preview has alpha 200.
    EXPECT_EQ(Started(SmallKeyboard(), random).Alpha(0), 200);
}

TEST_F(KbPreviewTest, BreathingDimsThroughTheAlphaThenTakesTheNextRainbowColour) {
    // With the option and RespireType 1, breathing starts at red whatever the effect colour is,
    // here 0x123456.
    gVar.kb.RespireType = 1;
    KbPreview v = Started(SmallKeyboard(), {.kind = 3, .colour = 0x123456, .brightness = 4, .option = true});
    EXPECT_EQ(v.Colour(0), 0x0000CCu);  // red at brightness 8 tenths
    EXPECT_EQ(v.Alpha(0), 255);
    v.Step();
    // Each step lowers the alpha of every key by 5, key 14 as well as key 0.
    EXPECT_EQ(v.Alpha(14), 250);
    LightColour last = 0;
    // From 255 in steps of 5, the alpha reaches 20 after 47 steps. The loop keeps the colour seen
    // before each step, and 100 steps bound it if the alpha never falls that far.
    for (int steps = 0; v.Alpha(0) > 20 && steps < 100; ++steps) last = v.Colour(0), v.Step();
    EXPECT_EQ(last, 0x0000CCu);         // red down to level 25
    EXPECT_EQ(v.Colour(0), 0x00CC00u);  // the lowest level brings the next colour
    EXPECT_EQ(v.Alpha(0), 20);
    v.Step();
    // After the lowest level the alpha climbs again by 5, and the new colour stays.
    EXPECT_EQ(v.Alpha(0), 25);
    EXPECT_EQ(v.Colour(0), 0x00CC00u);

    gVar.kb.RespireType = 0;  // the effect colour only
    KbPreview plain = Started(SmallKeyboard(), {.kind = 3, .colour = kRed, .brightness = 1, .option = true});
    // 255 at 4 tenths is 102 (0x66). After 120 steps the colour is unchanged, because breathing
    // moves only the alpha.
    for (int i = 0; i < 120; ++i) plain.Step();
    EXPECT_EQ(plain.Colour(3), 0x000066u);
}

// The shift that best maps `before` onto `after` (after[i] == before[i - shift]).
int BestShift(const std::vector<LightColour>& before, const std::vector<LightColour>& after) {
    // Tries each shift from -6 to 6 and keeps the one with the fewest mismatched keys. fewest
    // starts above any possible count, and the strict < keeps the lowest shift on a tie.
    int best = 0, fewest = 1 << 30;
    const int n = static_cast<int>(before.size());
    for (int s = -6; s <= 6; ++s) {
        int miss = 0;
        // Only keys 6..n-7 are compared, so i - s stays inside the frame for every shift tried;
        // with 40 keys that is 28 keys.
        for (int i = 6; i < n - 6; ++i)
            miss += after[static_cast<size_t>(i)] != before[static_cast<size_t>(i - s)];
        if (miss < fewest) fewest = miss, best = s;
    }
    return best;
}

TEST_F(KbPreviewTest, WaveRunsAcrossTheKeysInItsDirection) {
    gVar.kb.PaomaType = 1;  // hard bands: easy to follow
    for (int dir : {1, 2}) {
        // Direction 1 must move the bands to higher key indices (+3) and direction 2 to lower ones
        // (-3). The option gives the rainbow instead of one colour.
        KbPreview v = Started(Row(40), {.kind = 5, .brightness = 4, .direction = dir, .option = true});
        const auto before = Frame(v);
        EXPECT_GE(std::set<LightColour>(before.begin(), before.end()).size(), 7u);  // the rainbow across
        for (int i = 0; i < 8; ++i) v.Step();
        // 8 ticks of 7 move the phases by 56: about three keys of 17.9 each.
        EXPECT_EQ(BestShift(before, Frame(v)), dir == 1 ? 3 : -3) << "direction " << dir;
    }
    gVar.kb.PaomaType = 0;  // the smooth ramp blends between the colours
    KbPreview smooth = Started(Row(40), {.kind = 5, .colour = kRed, .brightness = 4});
    const auto f = Frame(smooth);
    // More than ten distinct colours over 40 keys shows blending; the hard bands above give only
    // the band colours.
    EXPECT_GT(std::set<LightColour>(f.begin(), f.end()).size(), 10u);
}

TEST_F(KbPreviewTest, ReactiveLightsThePressedKeyAndFades) {
    // Kind 17 reacts to presses and starts with every key dark.
    KbPreview v = Started(SmallKeyboard(), {.kind = 17, .colour = kRed, .speed = 4, .brightness = 4});
    EXPECT_TRUE(v.Reactive());
    EXPECT_EQ(Frame(v), std::vector<LightColour>(15, 0));
    // Keys are found by code: 163 is key 13, while the left Ctrl (162, key 10) stays dark.
    v.KeyPressed(163);  // right Ctrl
    EXPECT_EQ(v.Colour(13), 0x0000CCu);
    EXPECT_EQ(v.Colour(10), 0u);  // not the left one
    v.Step();
    // At speed 4 the level goes from 255 to 255 - 25 = 230.
    EXPECT_EQ(v.Colour(13), ScaleColour(0x0000CC, 230));  // 25 less per tick at speed 4
    // From 230, ten more steps remove 250, so the level is held at 0 and does not go below it.
    for (int i = 0; i < 10; ++i) v.Step();
    EXPECT_EQ(v.Colour(13), 0u);
    v.KeyPressed(17);  // a plain Ctrl counts as the left one
    EXPECT_EQ(v.Colour(10), 0x0000CCu);
    v.KeyPressed(253);
    EXPECT_EQ(v.Colour(14), 0x0000CCu);
    v.KeyPressed(999);  // no such key
    const auto lit = Frame(v);
    // Keys 10 and 14 are lit and key 13 has faded, which leaves 13 of the 15 dark. The unknown
    // code 999 lit nothing.
    EXPECT_EQ(std::count(lit.begin(), lit.end(), 0u), 13);

    // A static preview ignores presses: pressing A leaves its key at the static colour, here 0.
    KbPreview still = Started(SmallKeyboard(), {.kind = 1, .colour = 0, .brightness = 4});
    still.KeyPressed(65);
    EXPECT_EQ(still.Colour(5), 0u);
}

TEST_F(KbPreviewTest, SplashLightsTheNeighboursAndInverseDarkensThePressedKey) {
    // Pressing C lights it in full and lights the eight keys around it at 160 of 255. Keys two
    // columns away stay dark.
    KbPreview splash = Started(SmallKeyboard(), {.kind = 18, .colour = kRed, .brightness = 4});
    splash.KeyPressed(67);  // C, in the middle
    EXPECT_EQ(splash.Colour(7), 0x0000CCu);
    for (int i : {1, 2, 3, 6, 8, 11, 12, 13}) EXPECT_EQ(splash.Colour(i), ScaleColour(0x0000CC, 160)) << i;
    for (int i : {0, 4, 5, 9, 10, 14}) EXPECT_EQ(splash.Colour(i), 0u) << i;

    // Inverse starts with every key lit and darkens only the pressed key. At speed 4 that key is
    // back to full after 11 steps.
    KbPreview inverse = Started(SmallKeyboard(), {.kind = 24, .colour = kRed, .speed = 4, .brightness = 4});
    EXPECT_EQ(Frame(inverse), std::vector<LightColour>(15, 0x0000CC));
    inverse.KeyPressed(32);
    EXPECT_EQ(inverse.Colour(12), 0u);
    for (int i = 0; i < 11; ++i) inverse.Step();
    EXPECT_EQ(inverse.Colour(12), 0x0000CCu);
}

TEST_F(KbPreviewTest, RippleAndCrossSpreadFromThePressedKey) {
    // Key 10 spans x 400..436, and keys 6 and 14 lie 160 pixels to either side. After 20 steps of
    // 8 pixels the ring lights both and has left the pressed key.
    KbPreview ripple = Started(Row(20), {.kind = 19, .colour = kRed, .speed = 1, .brightness = 4});
    ripple.KeyPressed(65 + 10);
    EXPECT_NE(ripple.Colour(10), 0u);
    EXPECT_EQ(ripple.Colour(14), 0u);
    for (int i = 0; i < 20; ++i) ripple.Step();  // 8 pixels a tick: the ring is 160 pixels out
    EXPECT_NE(ripple.Colour(14), 0u);
    EXPECT_NE(ripple.Colour(6), 0u);
    EXPECT_EQ(ripple.Colour(10), 0u);

    // Cross spreads only along the pressed key's row and column: the diagonal keys 1 and 3 stay
    // dark while keys 2, 6, 8 and 12 light.
    KbPreview cross = Started(SmallKeyboard(), {.kind = 20, .colour = kRed, .brightness = 4});
    cross.KeyPressed(67);  // C
    cross.Step();
    cross.Step();
    cross.Step();  // 20 pixels out: still only C
    const auto early = Frame(cross);
    EXPECT_EQ(std::count(early.begin(), early.end(), 0u), 14);
    for (int i = 0; i < 3; ++i) cross.Step();  // 50 pixels: the next keys of its row and column
    for (int i : {2, 6, 7, 8, 12}) EXPECT_NE(cross.Colour(i), 0u) << i;
    for (int i : {0, 1, 3, 4, 5, 9, 10, 14}) EXPECT_EQ(cross.Colour(i), 0u) << i;
    for (int i = 0; i < 5; ++i) cross.Step();  // 100 pixels: the ends of its row
    // Keys 5 and 9 are the ends of C's row, 88 pixels from its centre.
    EXPECT_NE(cross.Colour(5), 0u);
    EXPECT_NE(cross.Colour(9), 0u);
}

TEST_F(KbPreviewTest, ALargeKeyIndexBoundStopsThePreviewAndASmallOneLimitsTheKeys) {
    KbPreview v;
    // The bound still applies when it is set after the keys: a bound of 3 lights only keys 0, 1
    // and 2.
    v.SetKeys(SmallKeyboard());
    v.SetMaxEftKeyIndex(3);
    v.SetPreview(BuildKbPreview({.kind = 1, .colour = kRed, .brightness = 4}), 0);
    EXPECT_EQ(Frame(v), (std::vector<LightColour>{0xCC, 0xCC, 0xCC, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}));

    // With no bound set on the view, the section's 141 is used. That is beyond the 140 keys a
    // description holds, so the whole preview goes off: no colour, period 0 and an empty
    // description.
    gVar.kb.MaxEftKeyIndex = 141;  // read from the keyboard section unless the view sets one
    KbPreview off;
    off.SetKeys(SmallKeyboard());
    off.SetPreview(BuildKbPreview({.kind = 1, .colour = kRed, .brightness = 4}), 0);
    EXPECT_EQ(Frame(off), std::vector<LightColour>(15, 0));
    EXPECT_EQ(off.Period(), 0);
    EXPECT_TRUE(off.Description().empty());
}

TEST_F(KbPreviewTest, EveryAnimatedKindLightsKeysOfAFullKeyboard) {
    std::vector<KbPreviewKey> keys;
    // 150 keys in rows of 22, so key 145 lies in the seventh row. Codes run from 65.
    for (int i = 0; i < 150; ++i)
        keys.push_back({44 * (i % 22), 40 * (i / 22), 44 * (i % 22) + 40, 40 * (i / 22) + 36, 65 + i, i});
    for (int kind : {1, 2, 3, 5, 7, 12, 13, 15, 16, 17, 18, 19, 20, 21, 22, 23, 24}) {
        KbPreview v =
            Started(keys, {.kind = kind, .colour = kRed, .speed = 2, .brightness = 4, .option = true});
        std::set<LightColour> seen;
        for (int step = 0; step < 60; ++step) {
            // Every tenth step presses one of the codes 95, 105 ... 145, so the reactive kinds
            // have something to show.
            if (step % 10 == 0) v.KeyPressed(65 + 30 + step);
            v.Step();
            for (int i = 0; i < v.KeyCount(); ++i) seen.insert(v.Colour(i));
            EXPECT_EQ(v.Colour(145), 0u) << "kind " << kind;  // past the 140 keys a description holds
        }
        // At least two colours over the 60 steps shows that each kind lit some key.
        EXPECT_GE(seen.size(), 2u) << "kind " << kind;
    }
}

}  // namespace
}  // namespace tarsel::keys
