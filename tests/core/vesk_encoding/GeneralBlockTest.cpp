// General block: report rate, DPI levels and colours, lift-off bytes and the type-4 layout.
// Every block starts filled with 0xEE so that bytes the encoders must keep are checked too.
#include <map>
#include <vector>

#include "EncodingSupport.h"
#include "core/config/VeskVariant.h"
#include "core/device/vesk/VeskGeneralBlock.h"

using namespace tarsel;
using namespace veskenc;
using device::VeskGeneralBuffer;

namespace {

constexpr uint8_t kKeep = 0xEE;

class GeneralBlock : public EncodingTest {
  protected:
    void SetUp() override {
        EncodingTest::SetUp();
        blk.fill(kKeep);
        mode = &area->modes[0];
        mode->reportRate = 0x1000;
        // 0x3360 codes: 800 -> 2, 1600 -> 5, 3200 -> 10; 1234 is not a step: the nearest, 1200 -> 4
        SetLevel(0, 800, 800, 0x0000FF, false);
        SetLevel(1, 1600, 3200, 0x00FF00, true);
        SetLevel(2, 3200, 1600, 0xFF0000, false);
        SetLevel(3, 1234, 1234, 0x000000, false);
        for (int j = 4; j < 10; ++j) SetLevel(j, 0, 0, 0, true);
    }
    void SetLevel(int j, int x, int y, uint32_t colour, bool disabled) {
        mode->dpi[j] = {x, y, colour, disabled ? 1 : 0};
    }
    // Every byte of the block other than those in `changed` still holds kKeep.
    void ExpectOnly(const std::map<size_t, uint8_t>& changed) {
        for (size_t i = 0; i < blk.size(); ++i) {
            auto it = changed.find(i);
            EXPECT_EQ(blk[i], it == changed.end() ? kKeep : it->second) << "byte " << i;
        }
    }
    VeskGeneralBuffer blk;
    device::VeskModeRecord* mode = nullptr;
};

TEST_F(GeneralBlock, ReportRateCodes) {
    const std::pair<uint32_t, uint8_t> rows[] = {{0x125, 1},  {0x250, 2}, {0x500, 3},
                                                 {0x1000, 4}, {0x800, 3}, {0, 3}};
    for (auto [rate, code] : rows) EXPECT_EQ(device::VeskRateCode(rate), code) << std::hex << rate;
}

TEST_F(GeneralBlock, RateAndDpiBytesForEightLevels) {
    app::g_nCurDpiLevel[0] = 2;
    device::EncodeRateDpi(blk.data(), *mode, 1, false);
    std::map<size_t, uint8_t> want{
        {0, 0x64},  {2, 0x64},  // high nibble kept (0xE_), rate code 4, bit 7 cleared (no separate X/Y)
        {3, 0x23},              // three enabled levels (0, 2, 3); level 2 is the second of them
        {4, 0xF2},              // levels 1 and 4..7 disabled
        {5, 0x02},  {6, 0x05},  {7, 0x0A},  {8, 0x04}, {21, 0xFF}, {22, 0x00}, {23, 0x00},  // level 0 red
        {24, 0x00}, {25, 0xFF}, {26, 0x00},                                                 // level 1 green
        {27, 0x00}, {28, 0x00}, {29, 0xFF},                                                 // level 2 blue
    };
    for (size_t i = 9; i <= 20; ++i) want[i] = 0;
    for (size_t i = 30; i <= 44; ++i) want[i] = 0;
    ExpectOnly(want);
}

TEST_F(GeneralBlock, SeparateXYAndChannelOrder) {
    mode->separateXY = 1;
    app::gVar.ms.DPIRGBIndex[0] = 2;  // red into the third byte, blue into the first
    app::gVar.ms.DPIRGBIndex[2] = 0;
    blk.fill(0);
    device::EncodeRateDpi(blk.data(), *mode, 1, false);
    EXPECT_EQ(blk[2], 0x84);
    const std::vector<uint8_t> codes(blk.begin() + 5, blk.begin() + 13);
    EXPECT_EQ(codes, (std::vector<uint8_t>{0x02, 0x02, 0x05, 0x0A, 0x0A, 0x05, 0x04, 0x04}));
    EXPECT_EQ((std::vector<uint8_t>(blk.begin() + 21, blk.begin() + 30)),
              (std::vector<uint8_t>{0x00, 0x00, 0xFF, 0x00, 0xFF, 0x00, 0xFF, 0x00, 0x00}));
}

TEST_F(GeneralBlock, SensorWhoseFirstStepHasCodeZero) {
    // 0x3606: 400 -> 0 (a step), 800 -> 1, 6800 -> 11; 777 is no step and goes out as 800.
    config::g_nCurSensor = 0x3606;
    SetLevel(0, 400, 400, 0, false);
    SetLevel(1, 6800, 6800, 0, false);
    SetLevel(2, 777, 777, 0, false);
    SetLevel(3, 400, 400, 0, true);
    blk.fill(0);
    device::EncodeRateDpi(blk.data(), *mode, 1, false);
    EXPECT_EQ((std::vector<uint8_t>(blk.begin() + 5, blk.begin() + 9)),
              (std::vector<uint8_t>{0x00, 0x0B, 0x01, 0x00}));
    config::g_nCurSensor = 0x3360;
}

TEST_F(GeneralBlock, CurrentLevelOrdinal) {
    struct Row {
        int current, defLevel;
        uint8_t byte3;
    };
    // enabled levels: 0, 2, 3
    const Row rows[] = {
        {0, -1, 0x13},  {3, -1, 0x33}, {1, -1, 0x33},  // disabled current level: count of all enabled
        {-1, 2, 0x23},                                 // negative: the sensor's DEFLEVEL
        {-1, -1, 0x33}, {9, -1, 0x33},
    };
    for (const Row& r : rows) {
        app::g_nCurDpiLevel[2] = r.current;
        sensorCfg->DEFLEVEL = r.defLevel;
        device::EncodeRateDpi(blk.data(), *mode, 3, false);
        EXPECT_EQ(blk[3], r.byte3) << "current " << r.current << " DEFLEVEL " << r.defLevel;
    }
}

TEST_F(GeneralBlock, WriteAllModesClearsTheVariantsByte) {
    device::EncodeRateDpi(blk.data(), *mode, 1, true);
    EXPECT_EQ(blk[122], 0);
    EXPECT_EQ(blk[114], kKeep);
    blk.fill(kKeep);
    app::gVar.opt.MsFw = 3;
    device::EncodeRateDpi(blk.data(), *mode, 1, true);
    EXPECT_EQ(blk[114], 0);
    EXPECT_EQ(blk[122], kKeep);
}

TEST_F(GeneralBlock, ModeNumbersOutside1To3ChangeNothing) {
    device::EncodeRateDpi(blk.data(), *mode, 0, true);
    device::EncodeRateDpi(blk.data(), *mode, 4, true);
    device::EncodeRateDpiType4(blk.data(), *mode, 0);
    ExpectOnly({});
}

TEST_F(GeneralBlock, LiftOffBytes) {
    blk[122] = 0xA3;
    mode->lodLevelCount = 5;
    mode->lodDisabledMask = 0xE0;
    const uint8_t values[10] = {5, 6, 7, 8, 9, 10, 11, 12, 13, 14};
    std::copy(values, values + 10, mode->lodValues);
    mode->lodCopyCount = 5;
    device::EncodeLiftOff(blk.data(), *mode);
    ExpectOnly({{122, 0xA5}, {123, 0xE0}, {124, 5}, {125, 6}, {126, 7}, {127, 8}, {128, 9}});

    mode->lodCopyCount = 200;  // more than the ten values a mode holds
    device::EncodeLiftOff(blk.data(), *mode);
    EXPECT_EQ(blk[133], 14);
    EXPECT_EQ(blk[134], kKeep);
}

TEST_F(GeneralBlock, Type4RateAndTenDpiLevels) {
    app::gVar.opt.MsFw = 4;
    mode = &area->modes[1];
    mode->reportRate = 0x250;
    mode->dpiLevelCount = 10;
    for (int j = 0; j < 10; ++j) SetLevel(j, 0, 0, 0, true);
    SetLevel(0, 500, 500, 0x112233, false);
    SetLevel(1, 24000, 24000, 0x445566, false);
    SetLevel(9, 10000, 10000, 0x778899, false);
    app::g_nCurDpiLevel[1] = 9;
    device::EncodeRateDpiType4(blk.data(), *mode, 2);
    std::map<size_t, uint8_t> want{{0, 0x64}, {2, 0x62}, {3, 0x3A}, {5, 1}, {6, 21}, {14, 19}};
    for (size_t i = 7; i <= 13; ++i) want[i] = 0;
    for (size_t i = 15; i <= 34; ++i) want[i] = 0;  // high bytes and the cleared Y area
    for (size_t i = 45; i <= 74; ++i) want[i] = 0;
    want[45] = 0x33, want[46] = 0x22, want[47] = 0x11;  // level 0 colour 0x112233: red 0x33 first
    want[48] = 0x66, want[49] = 0x55, want[50] = 0x44;
    want[72] = 0x99, want[73] = 0x88, want[74] = 0x77;  // level 9 at 72
    ExpectOnly(want);  // byte 4 (the disabled mask of other types) and 35..44 keep the device's values

    mode->separateXY = 1;
    mode->dpi[0].y = 800;
    device::EncodeRateDpiType4(blk.data(), *mode, 2);
    EXPECT_EQ(blk[2], 0xE2);
    EXPECT_EQ(blk[25], 2);
    EXPECT_EQ(blk[26], 21);
    EXPECT_EQ(blk[35], 0);
    EXPECT_EQ(blk[44], 0);
}

TEST_F(GeneralBlock, LengthsAndEncoderChoice) {
    EXPECT_EQ(device::VeskGeneralLength(), 140u);
    app::gVar.opt.MsFw = 0x204;
    EXPECT_EQ(device::VeskGeneralLength(), 158u);
    EXPECT_TRUE(config::ConfiguredVeskVariant().IsType4());
}

}  // namespace
