// The lighting pages' bookkeeping without windows: the effects offered and their names, what an
// effect shows of a record (the colours the mouse gets, ranges the mouse takes) and what a save
// writes, checked against the bytes the encoder then sends.
#include <gtest/gtest.h>

#include "core/config/GlobalVars.h"
#include "core/device/vesk/VeskLightPage.h"
#include "core/device/vesk/VeskLighting.h"
#include "support/GlobalsScope.h"

using namespace tarsel;
using device::StdLightState;
using device::VeskLightRecord;

namespace {

class LightPageModel : public ::testing::Test {
  protected:
    test::GlobalsScope globals;  // first: cleared before SetUp, restored after TearDown
    void SetUp() override {
        app::gVar.opt.MsFw = 0x12;  // encoder A, the standard page
        // Eleven effects as the demo mouse has them: options speed, brightness, direction, option,
        // colour capacity.
        const int opts[11][5] = {{1, 0, 1, 0, 0}, {0, 1, 0, 0, 1}, {1, 0, 0, 0, 7}, {1, 0, 0, 0, 0},
                                 {1, 0, 0, 0, 0}, {0, 0, 0, 0, 8}, {0, 0, 0, 0, 2}, {1, 0, 0, 0, 0},
                                 {1, 0, 0, 0, 0}, {1, 0, 0, 0, 0}, {0, 0, 0, 0, 0}};
        for (int i = 0; i < 11; ++i) {
            app::gVar.ms.LedOpt[i].bGiven = 1;
            std::copy(opts[i], opts[i] + 5, app::gVar.ms.LedOpt[i].nOpt);
        }
        for (auto& fx : light.effects)
            for (int k = 0; k < 10; ++k) fx.colours[k] = 0x010101u * static_cast<uint32_t>(k + 1);
    }
    static std::vector<int> Ids(const std::vector<device::LightEffectItem>& items) {
        std::vector<int> ids;
        for (const auto& i : items) ids.push_back(i.id);
        return ids;
    }
    VeskLightRecord light;
};

TEST_F(LightPageModel, EffectListHidesMaskedEffectsAndNamesTheLastOff) {
    EXPECT_EQ(Ids(device::StdLightEffects()), (std::vector<int>{0, 1, 2, 3, 4, 5, 6, 7, 8, 10}));
    app::gVar.ms.ShowReaction = 1;
    app::gVar.ms.LedMask = 0x200 | 0x4;  // effect 9 stays hidden by the mask itself
    EXPECT_EQ(Ids(device::StdLightEffects()), (std::vector<int>{0, 1, 3, 4, 5, 6, 7, 8, 10}));
    EXPECT_EQ(device::StdLightEffectName(10), "tc_ms_led10");
    EXPECT_EQ(device::StdLightEffectName(7), "tc_ms_led8");
    EXPECT_EQ(device::StdLightEffectName(9), "tc_ms2_led13");
    EXPECT_EQ(device::StdLightEffectName(14), "");
    // A tail-effect mouse (low four bits 3) hides effect 10 without ShowOneStream and names 7 apart.
    app::gVar.opt.MsFw = 0x13;
    app::gVar.ms.LedMask = 0;
    app::gVar.ms.LedOpt[11].bGiven = 1;  // twelve effects
    EXPECT_EQ(Ids(device::StdLightEffects()), (std::vector<int>{0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 11}));
    EXPECT_EQ(device::StdLightEffectName(7), "tc_ms3_led8");
    EXPECT_EQ(device::StdLightEffectName(10), "tc_ms_led11");
    EXPECT_EQ(device::StdLightEffectName(11), "tc_ms_led10");
}

// The swatches show the colours the mouse gets, in front; a save writes them back as a plain mask.
TEST_F(LightPageModel, ColoursInUseAreTheOnesTheMouseGets) {
    struct Case {
        int e;
        uint32_t mask;
        int count;
        std::vector<uint32_t> front;  // swatch colours, as colour numbers 1..10
    } cases[] = {
        {5, 0x3D1, 6, {1, 5, 7, 8, 9, 10, 2, 3, 4, 6}},  // six in use, 8 and 9 among them
        {5, 0x3FF, 8, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10}},  // capacity 8: the first eight
        {2, 0x0F0, 4, {5, 6, 7, 8, 1, 2, 3, 4, 9, 10}},  // moved to the front
        {1, 0x07F, 1, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10}},  // a static colour: one
        {1, 0x000, 1, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10}},  // none in use: the first, to be set
        {0, 0x0FF, 0, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10}},  // an effect without colours
    };
    for (const Case& c : cases) {
        light.effects[c.e].colourMask = c.mask;
        const StdLightState s = device::LoadStdEffect(light, c.e);
        EXPECT_EQ(s.count, c.count) << c.e << " " << c.mask;
        for (size_t k = 0; k < 10; ++k) EXPECT_EQ(s.colours[k], 0x010101u * c.front[k]) << c.mask << " " << k;
    }
    // Saved and sent: the six colours of 0x3D1 are exactly the ones encoder A sends for effect 5.
    light.effects[5].colourMask = 0x3D1;
    VeskLightRecord before = light;
    std::array<uint8_t, 256> sentBefore{}, sentAfter{};
    device::EncodeLightA(sentBefore.data(), [&] {
        before.effect = 5;
        return before;
    }());
    device::SaveStdEffect(light, device::LoadStdEffect(light, 5));
    EXPECT_EQ(light.effect, 5);
    EXPECT_EQ(light.effects[5].colourMask, 0x3Fu);
    EXPECT_EQ(light.effects[5].colourCount, 6);
    device::EncodeLightA(sentAfter.data(), light);
    EXPECT_EQ(sentAfter, sentBefore);
    EXPECT_EQ(std::vector<uint8_t>(sentAfter.begin() + 78, sentAfter.begin() + 84),
              (std::vector<uint8_t>{1, 1, 1, 5, 5, 5}));
}

TEST_F(LightPageModel, OutOfRangeValuesShowAsTheNearestValidOnes) {
    light.effects[2].speed = 7, light.effects[2].brightness = 0, light.effects[2].direction = 9;
    light.effects[2].optionSwitch = 5;
    StdLightState s = device::LoadStdEffect(light, 2);
    EXPECT_EQ(s.speed, 3);
    EXPECT_EQ(s.brightness, 1);
    EXPECT_FALSE(s.directionUp);
    EXPECT_TRUE(s.option);
    EXPECT_EQ(s.capacity, 7);
    EXPECT_TRUE(s.showSpeed);
    EXPECT_FALSE(s.showBrightness);
    // The capacity is what the effect may have and the mouse can take: a configured ten for the
    // static effect still gives one colour, which is all the mouse gets.
    app::gVar.ms.LedOpt[1].nOpt[4] = 10;
    EXPECT_EQ(device::LoadStdEffect(light, 1).capacity, 1);
    s = device::LoadStdEffect(light, 0);
    s.directionUp = false;
    device::SaveStdEffect(light, s);
    EXPECT_EQ(light.effects[0].direction, 4);
    s.directionUp = true, s.effect = 7, s.count = 0;
    device::SaveStdEffect(light, s);
    EXPECT_EQ(light.effects[7].direction, 3);
    EXPECT_EQ(light.effects[7].colourMask, 255u);  // effect 7 without colours keeps a full mask
    s.effect = 14;                                 // no entry for it: nothing stored
    device::SaveStdEffect(light, s);
    EXPECT_EQ(light.effect, 7);
}

TEST_F(LightPageModel, SignaturePagePacksSubModeAndExtraSliders) {
    app::gVar.opt.MsFw = 0x112;               // encoder B
    light.effects[3].colourCount = 0x000007;  // sub-mode 7 is not one of effect 3's; sliders unset
    light.effects[3].speed = 9;
    device::SigLightState s = device::LoadSig(light, 3);
    EXPECT_EQ(s.subMode, 3);
    EXPECT_EQ(s.extra1, 4);
    EXPECT_EQ(s.extra2, 3);
    EXPECT_EQ(s.speed, 5);
    s.subMode = 2, s.extra1 = 9, s.extra2 = 1;
    device::SaveSig(light, s);
    EXPECT_EQ(light.effect, 3);
    EXPECT_EQ(light.effects[3].colourCount, 0x010902);
    EXPECT_EQ(device::LoadSig(light, 8).effect, 4);  // no effect above 4

    using K = device::SigControls;
    auto same = [](const K& a, const K& b) {
        return a.speed148 == b.speed148 && a.speed152 == b.speed152 && a.brightness == b.brightness &&
               a.subModes == b.subModes && a.extra1 == b.extra1 && a.extra2 == b.extra2 &&
               a.swatches == b.swatches;
    };
    EXPECT_TRUE(same(device::SigControlsFor(2, 3, false, false), K{true, false, false, true, true, true, 0}));
    EXPECT_TRUE(
        same(device::SigControlsFor(4, 2, false, false), K{false, true, false, true, true, false, 0}));
    EXPECT_TRUE(
        same(device::SigControlsFor(4, 2, false, true), K{false, true, false, false, false, false, 0}));
    EXPECT_TRUE(
        same(device::SigControlsFor(2, 3, true, false), K{true, false, false, false, false, false, 1}));
    EXPECT_TRUE(
        same(device::SigControlsFor(1, 0, true, false), K{false, false, true, false, false, false, 1}));
    EXPECT_TRUE(same(device::SigControlsFor(0, 0, true, false), K{}));
}

TEST_F(LightPageModel, ZonesKeepTheirEffectInTheirByteOfTheIndex) {
    light.effect = 0x00030001;
    EXPECT_EQ(device::LoadZone(light, 0).effect, 1);
    EXPECT_EQ(device::LoadZone(light, 1).effect, 3);
    device::ZoneLightState z = device::LoadZone(light, 1);
    z.effect = 2;
    z.selected = 0x05;
    device::SaveZone(light, 1, z);
    EXPECT_EQ(light.effect, 0x00020001);
    EXPECT_EQ(light.effects[1].colourMask, 0x85u);  // bit 7 always set
    light.effect = 0x00090000;                      // a zone effect the mouse does not have
    EXPECT_EQ(device::LoadZone(light, 1).effect, 4);
}

}  // namespace
