// The lighting preview's colour ramp and the steps of every effect type.
#include <gtest/gtest.h>

#include "core/keys/LightPreview.h"
#include "core/keys/LightPreviewBuild.h"

namespace tarsel::keys {
namespace {

constexpr LightColour kRed = 0x0000FF, kGreen = 0x00FF00, kBlue = 0xFF0000;

// A description of `words` words: size, type, period, then the given colours.
std::vector<uint32_t> Desc(uint32_t type, uint32_t period, std::vector<LightColour> colours,
                           size_t words = 40) {
    std::vector<uint32_t> d(words, 0);
    d[kWordSize] = static_cast<uint32_t>(words * 4);
    d[kWordType] = type;
    d[kWordPeriod] = period;
    for (size_t i = 0; i < colours.size(); ++i) d[kPreviewColourWord + i] = colours[i];
    return d;
}

TEST(RampColourTest, InterpolatesPerChannelAndStaysOnTheList) {
    const LightColour c[3] = {0x000000, 0x0000FF, 0xFF00FF};
    struct Case {
        int n, range, phase;
        LightColour want;
    } cases[] = {
        {3, 200, 0, 0x000000},                            // first colour
        {3, 200, 50, 0x00007F},                           // half way to red: 50 * 255 / 100 = 127
        {3, 200, 100, 0x0000FF},                          // second colour at the segment border
        {3, 200, 150, 0x7F00FF},                          // blue rising
        {3, 200, 199, 0xFC00FF},                          // last step before the end
        {3, 200, 200, 0xFF00FF},                          // at and past the end: the last colour
        {3, 200, 500, 0xFF00FF}, {3, 200, -5, 0x000000},  // below 0: the first colour
        {1, 200, 80, 0x000000},                           // one colour, zero segment, no colour
        {3, 1, 0, 0x000000},     {0, 200, 10, 0x000000},
    };
    for (const Case& k : cases)
        EXPECT_EQ(RampColour(k.n, c, k.range, k.phase), k.want) << k.n << " " << k.phase;
    // Falling channels: integer division truncates towards zero, 255 - 255 / 70 * 1 ...
    const LightColour down[2] = {0x0000FF, 0x000000};
    EXPECT_EQ(RampColour(2, down, 70, 1), 0x0000FCu);
}

TEST(LightPreviewTest, StaticWithoutPeriodPaintsOnceAndAsksForNoTimer) {
    LightPreview p;
    EXPECT_EQ(p.Start(Desc(kPreviewStatic, 0, {kGreen})), 0);
    EXPECT_EQ(p.Steps(), 1);
    EXPECT_EQ(p.LightOfRow(0), kGreen);
    EXPECT_EQ(p.LightOfRow(300), kGreen);
    // Nothing lit: type 0 and unknown types.
    for (uint32_t type : {0u, 10u, 11u}) {
        p.Start(Desc(type, 30, {kGreen}));
        EXPECT_FALSE(p.LightOfRow(0).has_value()) << type;
    }
}

TEST(LightPreviewTest, AlternateTakesTheNextColourOnEveryTick) {
    auto d = Desc(kPreviewAlternate, 500, {kRed, kBlue});
    d[kWordCount] = 2;
    LightPreview p;
    EXPECT_EQ(p.Start(d), 500);
    std::vector<LightColour> seen{*p.LightOfRow(0)};
    for (int i = 0; i < 4; ++i) {
        p.Step();
        seen.push_back(*p.LightOfRow(0));
    }
    EXPECT_EQ(seen, (std::vector<LightColour>{kRed, kBlue, kRed, kBlue, kRed}));
}

TEST(LightPreviewTest, BreathingDarkensBy5ToTheLowestThenBrightensTheNextColour) {
    auto d = Desc(kPreviewBreathing, 20, {kRed, kBlue});
    d[kWordCount] = 2, d[kWordBreathRising] = 0, d[kWordBreathLow] = 20, d[kWordBreathHigh] = 255;
    d[kWordBreathLevel] = 255, d[kWordBreathIndex] = 0;
    LightPreview p;
    p.Start(d);
    EXPECT_EQ(p.Word(kWordBreathLevel), 250u);
    EXPECT_EQ(p.LightOfRow(0), ScaleColour(kRed, 250));
    int steps = 1;
    while (p.Word(kWordBreathIndex) == 0 && steps < 100) {
        EXPECT_EQ(p.Word(kWordBreathLevel), 255u - 5u * static_cast<uint32_t>(steps));
        p.Step();
        ++steps;
    }
    EXPECT_EQ(steps, 47);  // 255 -> 20 in steps of 5
    EXPECT_EQ(p.Word(kWordBreathLevel), 20u);
    EXPECT_EQ(p.Word(kWordBreathRising), 1u);
    p.Step();  // the next colour, brighter
    EXPECT_EQ(p.Zones()[0], kBlue);
    EXPECT_EQ(p.Word(kWordBreathLevel), 25u);
    EXPECT_EQ(p.LightOfRow(0), ScaleColour(kBlue, 25));
}

TEST(LightPreviewTest, FlowRunsThePhaseRoundTheRange) {
    auto d = Desc(kPreviewFlow, 10, {kRed, kGreen});
    d[kWordCount] = 2, d[kWordFlowRange] = 4, d[kWordFlowPhase] = 0;
    LightPreview p;
    p.Start(d);
    std::vector<uint32_t> phases{p.Word(kWordFlowPhase)};
    for (int i = 0; i < 4; ++i) p.Step(), phases.push_back(p.Word(kWordFlowPhase));
    EXPECT_EQ(phases, (std::vector<uint32_t>{1, 2, 3, 0, 1}));
    EXPECT_EQ(p.Zones()[0], RampColour(2, std::array<LightColour, 2>{kRed, kGreen}.data(), 4, 0));
}

TEST(LightPreviewTest, WaveGivesEachZoneItsPhaseAndRowsTheirZone) {
    auto d = Desc(kPreviewWave, 30, {kRed, kGreen}, 430);
    d[kWordZoneCount] = 2, d[kWordWaveRows] = 3, d[kWordWaveZones] = 4;
    for (int z = 0; z < 4; ++z) d[kWordWavePhase0 + static_cast<size_t>(z)] = static_cast<uint32_t>(z * 300);
    d[kWordWaveRange] = 1000, d[kWordWaveStep] = 400;
    LightPreview p;
    p.Start(d);
    const LightColour pair[2] = {kRed, kGreen};
    for (int z = 0; z < 4; ++z)
        EXPECT_EQ(p.Zones()[static_cast<size_t>(z)], RampColour(2, pair, 1000, z * 300));
    EXPECT_EQ(p.Word(kWordWavePhase0 + 3), 300u);  // 900 + 400 exceeds 1000: minus the range
    EXPECT_EQ(p.Word(kWordWavePhase0 + 1), 700u);
    // Rows 0-2 zone 0, 3-5 zone 1, ... back to zone 0 after the fourth group.
    EXPECT_EQ(p.LightOfRow(4), p.Zones()[1]);
    EXPECT_EQ(p.LightOfRow(12), p.Zones()[0]);
}

TEST(LightPreviewTest, CometRunsOutFadesAndBouncesBack) {
    auto d = Desc(kPreviewComet, 20, {kRed, kBlue});
    d[kWordZoneCount] = 2, d[kWordCometRows] = 1, d[kWordCometZones] = 4, d[kWordCometTail] = 10;
    d[kWordCometExtra] = 0, d[kWordCometDir] = 2, d[kWordCometBounce] = 1, d[kWordCometStep] = 2;
    LightPreview p;
    p.Start(d);  // head 0: zone 0 is the full colour, head moves on by the step
    EXPECT_EQ(p.Zones()[0], kRed);
    EXPECT_EQ(p.Word(kWordCometHead), 2u);
    p.Step();  // head 2, tail towards zone 0 fading by 5 per zone
    const LightColour fade[2] = {kRed, 0};
    EXPECT_EQ(p.Zones()[2], kRed);
    EXPECT_EQ(p.Zones()[1], RampColour(2, fade, 10, 5));
    EXPECT_EQ(p.Zones()[0], RampColour(2, fade, 10, 10));
    EXPECT_EQ(p.Word(kWordCometHead), 4u);  // the head reached the zone count
    p.Step();  // at the end: the fade offset grows by 5 x step until past the tail
    EXPECT_EQ(p.Word(kWordCometFade), 10u);
    p.Step();  // 20 > 10: next colour, bounce back from the last zone
    EXPECT_EQ(p.Word(kWordCometIndex), 1u);
    EXPECT_EQ(p.Word(kWordCometDir), 1u);
    EXPECT_EQ(p.Word(kWordCometHead), 3u);
    EXPECT_EQ(p.Word(kWordCometFade), 0u);
    p.Step();  // running towards zone 0 with the second colour
    EXPECT_EQ(p.Zones()[3], kBlue);
    EXPECT_EQ(p.Word(kWordCometHead), 1u);
}

TEST(LightPreviewTest, RotationListsTheColoursFromTheStartIndexInEitherDirection) {
    for (uint32_t dir : {1u, 2u}) {
        auto d = Desc(kPreviewRotation, 40, {kRed, kGreen, kBlue});
        d[kWordZoneCount] = 3, d[kWordRotStart] = 1, d[kWordRotRows] = 3, d[kWordRotZones] = 146;
        d[kWordRotRange] = 420, d[kWordRotDir] = dir;
        LightPreview p;
        p.Start(d);
        // Zone 0 shows the start colour; zone 70 (phase 210 = one segment) the next in the list.
        EXPECT_EQ(p.Zones()[0], kGreen) << dir;
        EXPECT_EQ(p.Zones()[70], dir == 1 ? kBlue : kRed) << dir;
        // Zones past the range (phase 423 and on) keep the list's last colour.
        EXPECT_EQ(p.Zones()[145], dir == 1 ? kRed : kBlue) << dir;
        EXPECT_EQ(p.Word(kWordRotStart), 2u);
    }
}

TEST(LightPreviewTest, BandsLayTheColoursSideBySideOverTheZones) {
    auto d = Desc(kPreviewBands, 0, {kRed, kGreen, kBlue});
    d[kWordZoneCount] = 3, d[kWordBandRows] = 2, d[kWordBandZones] = 7;
    LightPreview p;
    EXPECT_EQ(p.Start(d), 0);  // still: no timer
    // zone z shows colour z * 3 / 7: zones 0-2 red, 3-4 green, 5-6 blue.
    const std::vector<LightColour> want{kRed, kRed, kRed, kGreen, kGreen, kBlue, kBlue, 0};
    EXPECT_EQ(std::vector<LightColour>(p.Zones().begin(), p.Zones().begin() + 8), want);
    EXPECT_EQ(p.LightOfRow(7), kGreen);  // rows 6-7: zone 3
    EXPECT_EQ(p.LightOfRow(14), kRed);   // past the seven zones: zone 0 again
    d[kWordZoneCount] = 0;               // no colours: dark
    p.Start(d);
    EXPECT_EQ(p.LightOfRow(7), 0u);
}

TEST(LightPreviewTest, FlashShowsEachColourForTheLitTicksThenDark) {
    auto d = Desc(kPreviewFlash, 250, {kRed, kBlue});
    d[kWordCount] = 2, d[kWordFlashLit] = 2, d[kWordFlashDark] = 1;
    LightPreview p;
    EXPECT_EQ(p.Start(d), 250);
    std::vector<LightColour> seen{*p.LightOfRow(5)};
    for (int i = 0; i < 6; ++i) p.Step(), seen.push_back(*p.LightOfRow(5));
    EXPECT_EQ(seen, (std::vector<LightColour>{kRed, kRed, 0, kBlue, kBlue, 0, kRed}));
    d[kWordFlashIndex] = 9;  // an index past the colours starts from the first
    p.Start(d);
    EXPECT_EQ(p.Zones()[0], kRed);
}

// What the standard lighting page hands the preview, per effect.
TEST(MousePreviewTest, DescriptionsOfTheEffects) {
    MouseLightView v;
    v.effectCount = 11;
    v.colours = {0x0000FF, 0x00FF00, 0xFF0000};
    v.stored = {0x112233, 0x445566};
    v.speed = 3, v.brightness = 2;  // brightness 2: five tenths
    v.effect = 1;
    EXPECT_EQ(BuildMousePreview(v), (std::vector<uint32_t>{16, kPreviewStatic, 0, 0x00007F}));
    v.effect = 0, v.directionUp = false;
    auto d = BuildMousePreview(v);
    ASSERT_EQ(d.size(), 428u);
    EXPECT_EQ(d[kWordType], kPreviewWave);
    EXPECT_EQ(d[kPreviewColourWord + 7], 0x00007Fu);  // the eighth slot repeats the first
    EXPECT_EQ(d[kWordWavePhase0 + 145], 0u);          // down: the ramp starts at the last zone
    EXPECT_EQ(d[kWordWavePhase0 + 0], 290u);
    EXPECT_EQ(d[kWordWaveStep], 18u);
    v.effect = 2;
    d = BuildMousePreview(v);
    EXPECT_EQ(d.size(), 21u);
    EXPECT_EQ(d[kWordPeriod], 30u);
    EXPECT_EQ(d[kWordCount], 3u);
    EXPECT_EQ(d[kPreviewColourWord + 2], 0xFF0000u);  // breathing dims by its level, not by tenths
    v.effect = 5;
    d = BuildMousePreview(v);
    EXPECT_EQ(d[kWordType], kPreviewBands);
    EXPECT_EQ(d[kWordZoneCount], 3u);
    EXPECT_EQ(d[kWordBandZones], 146u);
    v.effect = 3;  // no tail effects: the colours flash
    EXPECT_EQ(BuildMousePreview(v)[kWordType], kPreviewFlash);
    v.tailEffects = true, v.tailColours = {0x0000FF, 0, 0x00FF00};
    d = BuildMousePreview(v);
    EXPECT_EQ(d[kWordType], kPreviewComet);
    EXPECT_EQ(d[kWordZoneCount], 2u);  // the non-zero tail colours
    EXPECT_EQ(d[kPreviewColourWord + 1], 0x007F00u);
    EXPECT_EQ(d[kWordCometBounce], 1u);
    EXPECT_EQ(d[kWordCometStep], 6u);
    v.effect = 4, v.colours.clear();  // an effect without colours of its own: its stored palette
    d = BuildMousePreview(v);
    EXPECT_EQ(d[kWordType], kPreviewFlow);
    EXPECT_EQ(d[kPreviewColourWord + 1], 0x445566u);
    EXPECT_EQ(d[kPreviewColourWord + 7], 0x112233u);
    for (int off : {10, 12, -1}) {  // the last effect switches the light off; unknown effects too
        v.effect = off;
        EXPECT_EQ(BuildMousePreview(v), DarkPreview()) << off;
    }
}

TEST(LightPreviewTest, PauseFreezesAndResumes) {
    auto d = Desc(kPreviewAlternate, 100, {kRed, kGreen});
    d[kWordCount] = 2;
    LightPreview p;
    p.Start(d);
    p.SetPaused(true);
    for (int i = 0; i < 3; ++i) p.Step();
    EXPECT_EQ(p.Zones()[0], kRed);
    EXPECT_EQ(p.Steps(), 1);
    p.SetPaused(false);
    p.Step();
    EXPECT_EQ(p.Zones()[0], kGreen);
    // A preview started while paused still shows its first frame (a still one gets no other).
    p.SetPaused(true);
    p.Start(Desc(kPreviewStatic, 0, {kBlue}));
    EXPECT_EQ(p.LightOfRow(0), kBlue);
    EXPECT_TRUE(p.Paused());
}

}  // namespace
}  // namespace tarsel::keys
