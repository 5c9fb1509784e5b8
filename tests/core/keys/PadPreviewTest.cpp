// The pad picture's preview: the ring cut into zones, the description each pad effect builds, and
// the animation steps, with the ring of the demo pad (66, 31)-(454, 304), 18 pixels wide.
#include <gtest/gtest.h>

#include "core/keys/PadPreview.h"

namespace tarsel::keys {
namespace {

// Every test builds its ring from this same rectangle and 18-pixel width, so the zone indices and
// boxes expected below all refer to this geometry.
PadRing DemoRing() { return BuildPadRing(66, 31, 454, 304, 18); }

// Box lets a zone's four edges be compared in a single EXPECT_EQ through the defaulted equality.
struct Box {
    int l, t, r, b;
    bool operator==(const Box&) const = default;
};
Box BoxOf(const PadZone& z) { return {z.left, z.top, z.right, z.bottom}; }

TEST(PadPreview, RingZonesRunCounterClockwiseFromTheTopRight) {
    const PadRing ring = DemoRing();
    // The four strips sum to the total: 136 + 91 + 136 + 91 = 454.
    EXPECT_EQ(ring.top, 136);  // 406 pixels: 135 zones of 3 and one of 1
    EXPECT_EQ(ring.left, 91);  // 273 pixels
    EXPECT_EQ(ring.bottom, 136);
    EXPECT_EQ(ring.right, 91);
    ASSERT_EQ(ring.Count(), 454);
    EXPECT_FALSE(ring.over);
    // The boxes trace the order: the top strip runs right to left over indices 0-135, the left
    // strip runs down from 136, the bottom strip runs left to right from 227 (136 + 91), and the
    // right strip climbs back to 453 beside zone 0.
    EXPECT_EQ(BoxOf(ring.zones[0]), (Box{460, 13, 463, 31}));    // top strip, right end
    EXPECT_EQ(BoxOf(ring.zones[135]), (Box{57, 13, 58, 31}));    // its short last zone at the left end
    EXPECT_EQ(BoxOf(ring.zones[136]), (Box{48, 31, 66, 34}));    // left strip, from the top
    EXPECT_EQ(BoxOf(ring.zones[227]), (Box{57, 304, 60, 322}));  // bottom strip, from the left
    EXPECT_EQ(BoxOf(ring.zones[453]), (Box{454, 31, 472, 34}));  // right strip ends at the top

    // A ring needing more zones than kPadMaxZones sets over and holds exactly kPadMaxZones zones.
    const PadRing big = BuildPadRing(10, 10, 1500, 900, 10);
    EXPECT_TRUE(big.over);
    EXPECT_EQ(big.Count(), kPadMaxZones);
}

TEST(PadPreview, SamplingScalingAndTheBrightnessFactor) {
    const LightColour two[2] = {0x000000, 0x0000FF};
    EXPECT_EQ(SampleColours(two, 2, 5, 10), 0x00007Fu);   // 5 * 255 / 10 = 127.5, truncated
    EXPECT_EQ(SampleColours(two, 2, 10, 10), 0x0000FFu);  // past the last segment: the last colour
    const LightColour three[3] = {0x0000FF, 0x00FF00, 0xFF0000};
    // Green to blue: the blue channel rises 2 * 255 / 5 = 102 (0x66) and green falls to 255 - 102
    // = 153 (0x99).
    EXPECT_EQ(SampleColours(three, 3, 7, 10), 0x669900u);  // segment 1, offset 2 of 5
    // With a count of 1 only the first colour is read, whatever the phase.
    EXPECT_EQ(SampleColours(three, 1, 7, 10), 0x0000FFu);
    EXPECT_EQ(SampleColours(nullptr, 0, 0, 10), 0u);
    // Each channel is multiplied by 5 and divided by 10 with truncation: 0x0A to 0x05, 0x14 to
    // 0x0A, 0xFF to 0x7F.
    EXPECT_EQ(ScaleTenths(0x0A14FF, 5), 0x050A7Fu);
    for (auto [value, f] : {std::pair{32, 2}, {80, 5}, {112, 8}, {256, 10}, {7, 10}})
        EXPECT_EQ(PadBrightnessFactor(value), f) << value;
}

// Start returns the timer period in milliseconds for speeds 1 to 3; still effects such as static
// and off return 0.
TEST(PadPreview, EveryEffectBuildsItsTypePeriodAndControls) {
    const struct {
        int effect, type, period[3];
        bool speed, bri, dir;
        int swatches;
    } cases[] = {
        {0, PadPreview::kTrail, {70, 70, 70}, true, true, true, 0},
        {1, PadPreview::kStatic, {0, 0, 0}, false, true, false, 1},
        {2, PadPreview::kShift, {70, 50, 40}, true, true, true, 0},
        {3, PadPreview::kBreathing, {70, 50, 30}, true, false, false, 7},
        {4, PadPreview::kTurn, {1000, 500, 300}, true, true, false, 0},
        {5, PadPreview::kFlow, {200, 100, 30}, true, false, false, 0},
        {6, PadPreview::kSpots, {80, 80, 80}, true, true, false, 0},
        {7, PadPreview::kFill, {70, 70, 70}, true, true, false, 0},
        {8, PadPreview::kRandom, {1000, 500, 200}, true, true, false, 0},
        {9, PadPreview::kBlink, {800, 400, 300}, true, true, false, 0},
        {10, PadPreview::kOff, {0, 0, 0}, false, false, false, 0},
    };
    for (const auto& c : cases) {
        for (int s = 1; s <= 3; ++s) {
            PadPreview p(DemoRing());
            // The request is the effect, the speed, brightness 256 (factor 10, full light), the
            // direction flag and the colour list.
            EXPECT_EQ(p.Start({c.effect, s, 256, false, {0x123456}}), c.period[s - 1])
                << c.effect << "/" << s;
            EXPECT_EQ(p.Type(), c.type) << c.effect;
        }
        const PadEffectControls ctl = PadControlsOf(c.effect);
        EXPECT_EQ(ctl.speed, c.speed) << c.effect;
        EXPECT_EQ(ctl.brightness, c.bri) << c.effect;
        EXPECT_EQ(ctl.direction, c.dir) << c.effect;
        EXPECT_EQ(ctl.swatches, c.swatches) << c.effect;
    }
    PadPreview still(DemoRing());
    // Brightness 80 gives factor 5, so 0x0000FF is halved to 0x7F.
    still.Start({1, 1, 80, false, {0x0000FF}});  // brightness 80: half light
    EXPECT_EQ(still.SingleColour(), 0x00007Fu);
}

TEST(PadPreview, TrailLightsPairsFromTheStartZoneAndMovesWithTheWrapRule) {
    PadPreview p(DemoRing());
    p.Start({0, 1, 256, false, {}});  // direction 3, step 22, start zone 0
    const auto& z = p.Ring().zones;
    // Each zone keeps its own brightness; ZoneColour scales the zone's table entry by it through
    // ScaleColour.
    EXPECT_EQ(z[2].brightness, 26);
    EXPECT_EQ(z[3].brightness, 26);
    EXPECT_EQ(z[31].brightness, 250);
    EXPECT_EQ(z[32].brightness, 255);
    EXPECT_EQ(z[35].brightness, 254);
    EXPECT_EQ(p.ZoneColour(2), ScaleColour(p.Table()[2], 26));
    p.Step();  // 0 - 22 is below 0: 0 - 44 + 454 = 410
    // After the wrap the trail is laid from zone 410, dimmest first.
    EXPECT_EQ(z[410].brightness, 10);
    EXPECT_EQ(z[412].brightness, 26);

    PadPreview back(DemoRing());
    // The direction flag starts the trail at the last zone and runs it down the indices,
    // brightness rising along the way.
    back.Start({0, 1, 256, true, {}});  // direction 4: from the last zone down, 50, 63, ...
    EXPECT_EQ(back.Ring().zones[453].brightness, 50);
    EXPECT_EQ(back.Ring().zones[451].brightness, 63);
    EXPECT_EQ(back.Ring().zones[448].brightness, 76);
}

TEST(PadPreview, ShiftMovesEveryZonesColourPastTheEndByOneStepMore) {
    PadPreview p(DemoRing());
    p.Start({2, 1, 256, false, {}});  // step 8 up
    // Each zone's colourIndex is its own index plus the step: 0 + 8 = 8.
    EXPECT_EQ(p.Ring().zones[0].colourIndex, 8);
    EXPECT_EQ(p.Ring().zones[450].colourIndex, 12);  // 450 + 8 >= 454: 450 + 16 - 454
    PadPreview down(DemoRing());
    down.Start({2, 3, 256, true, {}});  // step 16 down
    // Going down, 5 - 16 is below 0, so the wrap takes twice the step: 5 - 32 + 454 = 427.
    EXPECT_EQ(down.Ring().zones[5].colourIndex, 5 - 32 + 454);
}

TEST(PadPreview, BreathingAndBlinkWalkThroughTheirColours) {
    PadPreview b(DemoRing());
    b.Start({3, 1, 256, false, {0x0000FF, 0x00FF00}});
    // Start already takes the first step down from 255, and 46 more steps of 5 reach 250 - 230 =
    // 20.
    EXPECT_EQ(b.Level(), 250);
    for (int i = 1; i < 47; ++i) b.Step();
    EXPECT_EQ(b.Level(), 20);
    b.Step();  // the next colour, rising
    EXPECT_EQ(b.SingleColour(), ScaleColour(0x00FF00, 25));

    PadPreview k(DemoRing());
    k.Start({9, 1, 256, false, {}});
    // Blink alternates a lit colour with dark on each step and moves to the next colour after each
    // dark step; while paused, Step leaves the colours as they are.
    EXPECT_EQ(k.ZoneColour(100), 0x0000FFu);
    k.Step();
    EXPECT_EQ(k.ZoneColour(100), 0u);
    k.Step();
    EXPECT_EQ(k.ZoneColour(100), 0x00FF00u);
    k.SetPaused(true);
    k.Step();
    EXPECT_EQ(k.ZoneColour(100), 0x00FF00u);
}

TEST(PadPreview, FillRunsBothHalvesFromTheTopHoldsAndReturns) {
    PadPreview p(DemoRing());
    p.Start({7, 1, 256, false, {}});        // step 10
    ASSERT_EQ(p.FillListA().size(), 228u);  // zones 68 .. 295
    ASSERT_EQ(p.FillListB().size(), 227u);  // 68 .. 0, then 453 .. 296
    EXPECT_EQ(p.FillListB()[69], 453);
    const auto& z = p.Ring().zones;
    // Behind each head brightness climbs by 12 per zone, so zone 68, ten zones behind head A at
    // 78, reaches 120; head B is at 68 - 10 = 58.
    EXPECT_EQ(z[78].brightness, 0);  // head of A
    EXPECT_EQ(z[77].brightness, 12);
    EXPECT_EQ(z[68].brightness, 120);       // both lists start here
    EXPECT_EQ(z[58].brightness, 0);         // head of B
    EXPECT_EQ(z[200].brightness, 0);        // not reached yet
    for (int i = 1; i < 23; ++i) p.Step();  // head A reaches 230 >= 228: full
    for (const PadZone& zone : z) ASSERT_EQ(zone.brightness, 255);
    for (int i = 0; i < 8; ++i) p.Step();  // held 8 x 70 ms > 499
    p.Step();                              // returning: head A at 220
    // Head A steps back by 10 to 220, and zone 200, 20 positions behind it, stands at 20 * 12 =
    // 240.
    EXPECT_EQ(z[p.FillListA()[220]].brightness, 0);
    EXPECT_EQ(z[p.FillListA()[200]].brightness, 240);
}

TEST(PadPreview, RandomColoursNeverRepeatTheFirstOfTheLastStep) {
    // Forty steps check that zone 0's colour differs from the previous step's every time.
    PadPreview p(DemoRing(), 7);
    p.Start({8, 1, 256, false, {}});
    LightColour last = p.ZoneColour(0);
    for (int i = 0; i < 40; ++i) {
        p.Step();
        EXPECT_NE(p.ZoneColour(0), last);
        last = p.ZoneColour(0);
    }
}

}  // namespace
}  // namespace tarsel::keys
