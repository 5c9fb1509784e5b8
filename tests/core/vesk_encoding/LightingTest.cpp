// Lighting encoders A to F, the whole-block order and the lighting defaults.
// Blocks start filled with 0xEE so that the bytes an encoder must keep are checked too.
#include <cstring>
#include <map>
#include <vector>

#include "EncodingSupport.h"
#include "core/device/vesk/VeskGeneralBlock.h"
#include "core/device/vesk/VeskLighting.h"

using namespace tarsel;
using namespace veskenc;
using device::VeskGeneralBuffer;
using device::VeskLightRecord;
using Map = std::map<size_t, uint8_t>;

namespace {

constexpr uint8_t kKeep = 0xEE;

class Lighting : public EncodingTest {
  protected:
    void SetUp() override {
        EncodingTest::SetUp();
        SetEffectCount(11);
    }
    void SetEffectCount(int n) {
        for (int i = 0; i < 15; ++i) app::gVar.ms.LedOpt[i].bGiven = i < n ? 1 : 0;
    }
    // Effect e: speed 3, brightness 2, direction 3; colours red, green, blue, 0x123456;
    // mask 0x05 (colours 0 and 2 in use) -> list FF 00 00 | 00 00 FF, two colours.
    VeskLightRecord Record(int e) {
        VeskLightRecord r;
        r.effect = e;
        for (auto& fx : r.effects) {
            fx.speed = 3;
            fx.brightness = 2;
            fx.direction = 3;
            fx.colours[0] = 0x0000FF;
            fx.colours[1] = 0x00FF00;
            fx.colours[2] = 0xFF0000;
            fx.colours[3] = 0x123456;
            fx.colourMask = 0x05;
            fx.colourCount = 2;
        }
        return r;
    }
    template <typename F>
    void Run(F encoder, const VeskLightRecord& r) {
        blk.fill(kKeep);
        encoder(blk.data(), r);
    }
    void ExpectOnly(const Map& changed, const std::string& what) {
        for (size_t i = 0; i < blk.size(); ++i) {
            auto it = changed.find(i);
            EXPECT_EQ(blk[i], it == changed.end() ? kKeep : it->second) << what << ": byte " << i;
        }
    }
    static void Range(Map& m, size_t from, std::vector<uint8_t> bytes) {
        for (size_t i = 0; i < bytes.size(); ++i) m[from + i] = bytes[i];
    }
    static void Zeros(Map& m, size_t from, size_t to) {
        for (size_t i = from; i <= to; ++i) m[i] = 0;
    }
    VeskGeneralBuffer blk;
};

const std::vector<uint8_t> kList{0xFF, 0x00, 0x00, 0x00, 0x00, 0xFF};

TEST_F(Lighting, EffectCodeIsZeroForTheLastConfiguredEffect) {
    SetEffectCount(3);
    EXPECT_EQ(device::LightEffectCount(), 3);
    EXPECT_EQ(device::LightEffectCode(0), 1);
    EXPECT_EQ(device::LightEffectCode(1), 2);
    EXPECT_EQ(device::LightEffectCode(2), 0);
    app::gVar.ms.LedOpt[1].bGiven = 0;  // counting stops at the first record not in use
    EXPECT_EQ(device::LightEffectCount(), 1);
}

TEST_F(Lighting, EncoderAWritesEachEffectCode) {
    app::gVar.ms.LedOffVal = 0x07;
    struct Row {
        int e;
        Map bytes;  // besides 45 = code and 122 = 0
    };
    Map m3{{52, 0x23}, {53, 2}};
    Range(m3, 54, kList);
    Zeros(m3, 60, 74);
    Map m6{{77, 0x2E}};
    Range(m6, 78, kList);
    Zeros(m6, 84, 101);
    Map m7{{108, 0x23}};
    Range(m7, 109, kList);
    Map m2{{48, 0x2E}};
    Range(m2, 49, {0xFF, 0x00, 0x00});
    const Row rows[] = {
        {0, {{46, 0x23}, {47, 1}}},
        {1, m2},
        {2, m3},
        {3, {{75, 0x23}}},
        {4, {{76, 0x23}}},
        {5, m6},
        {6, m7},
        {7, {{115, 0x23}}},
        {8, {{116, 0x23}}},
        {9, {{117, 0xE3}}},
    };
    for (const Row& r : rows) {
        Run(device::EncodeLightA, Record(r.e));
        Map want = r.bytes;
        want[45] = static_cast<uint8_t>(r.e + 1);
        want[122] = 0;
        ExpectOnly(want, "effect " + std::to_string(r.e));
    }
    Run(device::EncodeLightA, Record(10));  // the last of 11 effects: lighting off
    ExpectOnly({{45, 0}, {122, 0x07}}, "off");
    // An effect this mouse does not have (a profile from another mouse) is sent as the nearest
    // one it has: the last, lighting off.
    for (int e : {11, 13, 40}) {
        Run(device::EncodeLightA, Record(e));
        ExpectOnly({{45, 0}, {122, 0x07}}, "effect " + std::to_string(e));
    }

    VeskLightRecord down = Record(0);
    down.effects[0].direction = 4;
    Run(device::EncodeLightA, down);
    EXPECT_EQ(blk[47], 0);
}

// Encoder A sends the first eight colours in use of all ten, and no more than the effect's bytes
// hold: 7 for code 3 (21 bytes), 8 for code 6 (24 bytes), 2 for code 7 (6 bytes).
TEST_F(Lighting, EncoderASendsTheFirstColoursInUseUpToWhatTheEffectHolds) {
    VeskLightRecord r = Record(5);
    for (auto& fx : r.effects)
        for (int k = 0; k < 10; ++k) fx.colours[k] = 0x010101u * static_cast<uint32_t>(k + 1);
    auto colours = [](std::vector<int> ks) {
        std::vector<uint8_t> b;
        for (int k : ks) b.insert(b.end(), 3, static_cast<uint8_t>(k + 1));
        return b;
    };
    struct Case {
        int e;
        uint32_t mask;
        size_t count, at, len;  // count byte (0: none), list start and length
        std::vector<int> sent;
    } cases[] = {
        {5, 0x3D1, 0, 78, 24, {0, 4, 6, 7, 8, 9}},        // six in use: all six, 8 and 9 too
        {5, 0x3FF, 0, 78, 24, {0, 1, 2, 3, 4, 5, 6, 7}},  // ten in use: the first eight
        {2, 0x3FF, 53, 54, 21, {0, 1, 2, 3, 4, 5, 6}},    // code 3 holds seven; K says seven
        {2, 0x300, 53, 54, 21, {8, 9}},                   // colours 8 and 9 alone
        {6, 0x3F0, 0, 109, 6, {4, 5}},                    // code 7 holds two
    };
    for (const Case& c : cases) {
        r.effect = c.e;
        r.effects[c.e].colourMask = c.mask;
        Run(device::EncodeLightA, r);
        std::vector<uint8_t> want = colours(c.sent);
        want.resize(c.len, 0);
        EXPECT_EQ(std::vector<uint8_t>(blk.begin() + static_cast<long>(c.at),
                                       blk.begin() + static_cast<long>(c.at + c.len)),
                  want)
            << "effect " << c.e << " mask " << c.mask;
        if (c.count) {
            EXPECT_EQ(blk[c.count], c.sent.size()) << c.mask;
        }
    }
}

// Speed and brightness outside what the mouse takes are sent as the nearest valid values.
TEST_F(Lighting, SpeedAndBrightnessOutOfRangeAreSentClamped) {
    VeskLightRecord r = Record(0);
    r.effects[0].speed = 9, r.effects[0].brightness = 0;
    Run(device::EncodeLightA, r);
    EXPECT_EQ(blk[46], 0x13);  // brightness 1, speed 3
    r.effects[0].speed = -4, r.effects[0].brightness = 300;
    Run(device::EncodeLightA, r);
    EXPECT_EQ(blk[46], 0x41);
}

TEST_F(Lighting, ColourTriplesFollowRgbIndex) {
    app::gVar.ms.RGBIndex[0] = 2;
    app::gVar.ms.RGBIndex[2] = 0;
    Run(device::EncodeLightA, Record(2));
    EXPECT_EQ((std::vector<uint8_t>(blk.begin() + 54, blk.begin() + 60)),
              (std::vector<uint8_t>{0x00, 0x00, 0xFF, 0xFF, 0x00, 0x00}));
}

TEST_F(Lighting, EncoderEForLowNibble3) {
    SetEffectCount(12);
    app::gVar.ms.ShowReaction = 2;
    Map m7{{102, 0x23}};
    Range(m7, 103, kList);
    Map m10{{111, 0xE3}, {112, 0x82}};
    Range(m10, 113, kList);
    Map m1{{46, 0x23}, {47, 1}};  // as encoder A, but byte 122 untouched
    struct Row {
        int e;
        Map bytes;
    };
    const Row rows[] = {
        {0, m1}, {6, m7}, {7, {{109, 0x23}}}, {8, {{110, 0x23}}}, {9, m10}, {10, {{112, 0xE3}}}, {11, {}}};
    for (const Row& r : rows) {
        VeskLightRecord rec = Record(r.e);
        rec.effects[9].optionSwitch = 1;
        Run(device::EncodeLightE, rec);
        Map want = r.bytes;
        want[45] = static_cast<uint8_t>(r.e == 11 ? 0 : r.e + 1);
        ExpectOnly(want, "effect " + std::to_string(r.e));
    }
    app::gVar.ms.ShowReaction = 0;
    Run(device::EncodeLightE, Record(9));
    ExpectOnly({{45, 10}, {111, 0xE3}}, "code 10 without reaction colours");
}

TEST_F(Lighting, EncoderBClassesAndPackedTail) {
    struct Row {
        int e;
        int32_t packed;
        Map want;
    };
    const Row rows[] = {
        {0, 0, {{45, 0x00}, {122, 1}}},
        {1, 0, {{45, 0x11}, {46, 2}, {48, 2}, {122, 0}}},
        {2, 0x0502, {{45, 0x22}, {46, 2}, {52, 3}, {77, 0x05}, {122, 0}}},
        {3, 0x030403, {{45, 0x23}, {46, 3}, {52, 3}, {77, 0x04}, {78, 0x03}, {122, 0}}},
        {4, 0, {{45, 0x30}, {46, 2}, {76, 3}, {122, 0}}},
        // Above 4 the encoder has no effect: sent as effect 4, whose entry holds 2 in its tail.
        {5, 0, {{45, 0x32}, {46, 2}, {76, 3}, {77, 0}, {122, 0}}},
    };
    for (const Row& r : rows) {
        VeskLightRecord rec = Record(r.e);
        rec.effects[r.e].colourCount = r.packed;
        Run(device::EncodeLightB, rec);
        ExpectOnly(r.want, "effect " + std::to_string(r.e));
    }
}

TEST_F(Lighting, EncoderCUsesColourZeroAndShowDpiColor) {
    struct Row {
        int e;
        Map want;
    };
    Map k1{{45, 0x1E}, {46, 1}, {48, 2}, {122, 0}};
    Range(k1, 49, {0xFF, 0x00, 0x00});
    Map k2{{45, 0x2E}, {46, 1}, {52, 3}, {122, 0}};
    Range(k2, 49, {0xFF, 0x00, 0x00});
    const Row rows[] = {
        {0, {{45, 0x00}, {122, 1}}},          {1, k1}, {2, k2}, {3, {{45, 0x2E}, {46, 3}, {52, 3}, {122, 0}}},
        {4, {{45, 0x3E}, {76, 3}, {122, 0}}},
    };
    for (const Row& r : rows) {
        VeskLightRecord rec = Record(r.e);
        rec.effects[r.e].colourMask = 0x02;  // colour 0 is used whatever the mask
        Run(device::EncodeLightC, rec);
        ExpectOnly(r.want, "effect " + std::to_string(r.e));
    }
    app::gVar.ms.ShowDpiColor = 0;
    Run(device::EncodeLightC, Record(4));
    EXPECT_EQ(blk[45], 0x30);
}

TEST_F(Lighting, EncoderDWritesTwoZones) {
    VeskLightRecord rec = Record(0);
    rec.effect = 0x00000002;           // zone A effect 2, zone B effect 0
    rec.effects[0].colourMask = 0x85;  // colour 7 is beyond the seven colours of this encoder
    rec.effects[0].colours[7] = 0x010203;
    rec.effects[1].colours[0] = 0x00FF00;
    Run(device::EncodeLightD, rec);
    Map want{{79, 0x3E}, {80, 2}, {81, 2}, {85, 3}, {108, 3}, {109, 3}, {86, 2}, {45, 0x1E}, {46, 1}};
    Range(want, 87, kList);
    Zeros(want, 93, 107);
    Range(want, 49, {0x00, 0xFF, 0x00});
    ExpectOnly(want, "A=2 B=0");

    rec.effect = 0x00010004;  // zone A effect 4 (nibble 0), zone B effect 1
    Run(device::EncodeLightD, rec);
    Map want2{{79, 0x0E}, {80, 2}, {81, 2}, {85, 3}, {108, 3}, {109, 3}, {86, 2},
              {45, 0x2E}, {46, 1}, {48, 2}, {52, 3}, {75, 3},  {76, 3},  {53, 2}};
    Range(want2, 87, kList);
    Zeros(want2, 93, 107);
    Range(want2, 54, {0x00, 0xFF, 0x00, 0x00, 0x00, 0xFF});  // entry 1: green colour 0, blue colour 2
    Zeros(want2, 60, 74);
    ExpectOnly(want2, "A=4 B=1");

    rec.effect = 0x00040000;  // zone A effect 0: mode 1 and colour 0 only; zone B effect 4
    Run(device::EncodeLightD, rec);
    EXPECT_EQ(blk[79], 0x1E);
    EXPECT_EQ(blk[80], 1);
    EXPECT_EQ((std::vector<uint8_t>(blk.begin() + 82, blk.begin() + 85)), (std::vector<uint8_t>{0xFF, 0, 0}));
    EXPECT_EQ(blk[81], kKeep);
    EXPECT_EQ(blk[45], 0x0E);
    EXPECT_EQ(blk[46], 2);
}

TEST_F(Lighting, EncoderFForType4) {
    // F uses the first n colours whatever the mask: n = colour count 3 -> red, green, blue.
    const std::vector<uint8_t> list3{0xFF, 0, 0, 0, 0xFF, 0, 0, 0, 0xFF};
    struct Row {
        int e;
        Map want;
    };
    Map m3{{82, 0x23}, {83, 3}};
    Range(m3, 84, list3);
    Map m6{{107, 0x2E}};
    Range(m6, 108, list3);
    Map m7{{138, 0x23}};
    Range(m7, 139, list3);
    Map m2{{78, 0x2E}};
    Range(m2, 79, {0xFF, 0, 0});
    const Row rows[] = {
        {0, {{76, 0x23}, {77, 1}}},
        {1, m2},
        {2, m3},
        {3, {{105, 0x23}}},
        {4, {{106, 0x23}}},
        {5, m6},
        {6, m7},
        {7, {{145, 0x23}}},
        {8, {{146, 0x23}}},
        {9, {{147, 0xE3}}},
        {10, {}},
    };
    for (const Row& r : rows) {
        VeskLightRecord rec = Record(r.e);
        rec.effects[r.e].colourCount = 3;
        rec.effects[r.e].colourMask = 0;
        rec.zone2Index = 2;
        rec.zone2[2] = {5, 4, 0x00FF00};
        Run(device::EncodeLightF, rec);
        Map want = r.want;
        want[75] = static_cast<uint8_t>(r.e == 10 ? 0 : r.e + 1);
        Range(want, 153, {2, 5, 0x00, 0xFF, 0x00});
        ExpectOnly(want, "effect " + std::to_string(r.e));
    }
    VeskLightRecord rec = Record(2);
    rec.zone2Index = 0;
    rec.zone2[0] = {7, 4, 0x0000FF};
    rec.effects[2].colourCount = 12;  // capped at eight colours
    Run(device::EncodeLightF, rec);
    EXPECT_EQ(blk[83], 8);
    EXPECT_EQ(blk[107], 0);  // last byte of eight triples (colours 4..7 are 0)
    EXPECT_EQ(blk[108], kKeep);
    EXPECT_EQ((std::vector<uint8_t>(blk.begin() + 153, blk.begin() + 158)),
              (std::vector<uint8_t>{0, 0, 0xFF, 0x00, 0x00}));  // index 0: speed byte 0
}

TEST_F(Lighting, WholeBlockOrderWithLiftOff) {
    // Three effects: index 2 switches the lighting off; encoder A writes LedOffVal into byte 122
    // and the lift-off bytes then replace its low nibble with the level count.
    SetEffectCount(3);
    app::gVar.ms.LedOffVal = 0x35;
    app::gVar.ms.ShowLOD = 1;
    device::VeskModeRecord& mode = area->modes[0];
    device::SetLightRecord(mode, Record(2));
    mode.lodLevelCount = 4;
    mode.lodDisabledMask = 0xF0;
    mode.lodCopyCount = 1;
    mode.lodValues[0] = 9;
    mode.reportRate = 0x500;
    blk.fill(kKeep);
    device::EncodeGeneralBlock(blk, mode, 1, false);
    EXPECT_EQ(blk[0], 0x64);
    EXPECT_EQ(blk[2], 0x63);
    EXPECT_EQ(blk[45], 0);
    EXPECT_EQ(blk[122], 0x34);
    EXPECT_EQ(blk[123], 0xF0);
    EXPECT_EQ(blk[124], 9);
    EXPECT_EQ(blk[125], kKeep);
}

TEST_F(Lighting, Type4BlockHas158BytesAndNoLiftOff) {
    app::gVar.opt.MsFw = 4;
    app::gVar.ms.ShowLOD = 1;
    device::VeskModeRecord& mode = area->modes[0];
    VeskLightRecord rec = Record(3);  // code 4
    rec.zone2Index = 1;
    rec.zone2[1] = {6, 4, 0x0000FF};
    device::SetLightRecord(mode, rec);
    mode.reportRate = 0x125;
    mode.lodLevelCount = 4;
    blk.fill(kKeep);
    device::EncodeGeneralBlock(blk, mode, 1, true);
    EXPECT_EQ(device::VeskGeneralLength(), 158u);
    EXPECT_EQ(blk[2], 0x61);
    EXPECT_EQ(blk[75], 4);
    EXPECT_EQ(blk[105], 0x23);
    EXPECT_EQ((std::vector<uint8_t>(blk.begin() + 153, blk.begin() + 158)),
              (std::vector<uint8_t>{1, 6, 0xFF, 0x00, 0x00}));
    EXPECT_EQ(blk[122], kKeep);  // no lift-off bytes and no all-modes clearing on type 4
    EXPECT_EQ(blk[123], kKeep);
    EXPECT_EQ(blk[45], 0);  // DPI colour area of level 0 (colour 0)
}

class LightDefaults : public EncodingTest {
  protected:
    void SetUp() override {
        EncodingTest::SetUp();
        for (int i = 0; i < 15; ++i) {
            config::LedOptRecord& r = app::gVar.ms.LedOpt[i];
            r.bGiven = 1;
            r.nOpt[4] = i % 9;  // colour capacity 0..8
            for (int c = 0; c < 10; ++c) r.clr[c] = static_cast<uint32_t>(0x010000 * i + c);
        }
    }
    VeskLightRecord Light(int m) { return device::GetLightRecord(area->modes[m]); }
};

TEST_F(LightDefaults, EffectsTakeTheOptionRecords) {
    device::VeskDefaultLight(*area, 0x03);
    for (int m = 0; m < 2; ++m) {
        const VeskLightRecord l = Light(m);
        for (int i = 0; i < 14; ++i) {
            const auto& fx = l.effects[i];
            EXPECT_EQ(fx.speed, 2);
            EXPECT_EQ(fx.brightness, 4);
            EXPECT_EQ(fx.optionSwitch, 0);
            EXPECT_EQ(fx.colourCount, i % 9);
            EXPECT_EQ(fx.colourMask, (1u << (i % 9)) - 1);
            EXPECT_EQ(fx.colours[9], static_cast<uint32_t>(0x010000 * i + 9));
        }
    }
    EXPECT_EQ(Light(0).effects[0].direction, 0);
    EXPECT_EQ(Light(1).effects[0].direction, 4);  // the last mode handled
    EXPECT_EQ(Light(1).effect, 0);
    EXPECT_EQ(Light(2).effects[0].speed, 0);  // not in the mask
}

TEST_F(LightDefaults, Variant1And2OverrideTheFirstFiveEffects) {
    app::gVar.opt.MsFw = 0x112;
    device::VeskDefaultLight(*area, 0x01);
    const VeskLightRecord l = Light(0);
    const int32_t packed[5] = {1, 1, 0x030403, 0x030403, 0};
    const int32_t bright[5] = {4, 1, 1, 0, 0};  // effect 0 then gets the last-mode values
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(l.effects[i].colourCount, packed[i]) << i;
        EXPECT_EQ(l.effects[i].brightness, bright[i]) << i;
        EXPECT_EQ(l.effects[i].colours[0], 0x0000FFu) << i;
        EXPECT_EQ(l.effects[i].direction, i == 0 ? 4 : 3) << i;
    }
    EXPECT_EQ(l.effects[5].direction, 0);
    EXPECT_EQ(l.defaultCode, 0);
}

TEST_F(LightDefaults, LedParamSetsMode0AndIsCopiedToMode2) {
    const uint32_t p[7] = {3, 5, 6, 4, 1, 0x0F, 0};
    std::copy(p, p + 7, app::gVar.ms.LedParam);
    const uint32_t p2[7] = {2, 1, 1, 3, 0, 3, 9};
    std::copy(p2, p2 + 7, app::gVar.ms.LedParam2);
    app::gVar.ms.DpiSW[0] = 1, app::gVar.ms.DpiSW[1] = 2, app::gVar.ms.DpiSW[2] = 0;
    app::gVar.ms.DpiSW2[1] = 0;
    device::VeskDefaultLight(*area, 0x07);
    const VeskLightRecord l0 = Light(0);
    EXPECT_EQ(l0.effect, 3);
    EXPECT_EQ(l0.effects[3].speed, 5);
    EXPECT_EQ(l0.effects[3].brightness, 6);
    EXPECT_EQ(l0.effects[3].direction, 4);
    EXPECT_EQ(l0.effects[3].optionSwitch, 1);
    EXPECT_EQ(l0.effects[3].colourMask, 0x0Fu);
    EXPECT_EQ(l0.effects[3].colourCount, 0x0201);
    EXPECT_EQ(0, std::memcmp(area->modes[2].light, area->modes[0].light, sizeof area->modes[0].light));

    const VeskLightRecord l1 = Light(1);
    EXPECT_EQ(l1.effect, 2);
    EXPECT_EQ(l1.effects[2].speed, 1);
    EXPECT_EQ(l1.effects[2].direction, 3);
    EXPECT_EQ(l1.effects[2].colourMask, 3u);
    EXPECT_EQ(l1.effects[2].extra, 9);
    EXPECT_EQ(l1.effects[2].colourCount, 2);  // DpiSW2 byte 1 is 0: count kept
}

TEST_F(LightDefaults, SecondZoneDefaults) {
    device::VeskDefaultLightZone2(*area, 0x07);
    for (int m = 0; m < 3; ++m) {
        const VeskLightRecord l = Light(m);
        for (const auto& z : l.zone2) {
            EXPECT_EQ(z.speed, 3);
            EXPECT_EQ(z.brightness, 4);
            EXPECT_EQ(z.colour, 0x0000FFu);
        }
        EXPECT_EQ(l.zone2Index, m == 2 ? 1 : 0);
    }
}

}  // namespace
