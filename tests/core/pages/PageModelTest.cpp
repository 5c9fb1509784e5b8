// The DPI and lift-off pages' bookkeeping (levels offered and in use, values a level may take,
// what a save writes) and the colour panel's conversions, without windows.
#include <gtest/gtest.h>

#include "core/app/ColourPick.h"
#include "core/config/GlobalVars.h"
#include "core/config/SectionLoaders.h"
#include "core/config/SensorTable.h"
#include "core/device/vesk/VeskPageModel.h"

using namespace tarsel;
using device::DpiPageLevels;
using device::LodPageLevels;
using device::VeskModeRecord;

namespace {

class PageModel : public ::testing::Test {
  protected:
    void SetUp() override { config::BuildSensorTable(); }
    VeskModeRecord mode;
};

TEST_F(PageModel, DpiSlidersOfferEveryStepAlsoTheOneWithCodeZero) {
    const std::vector<int> steps = device::DpiSliderSteps(0x3606);
    ASSERT_EQ(steps.size(), 12u);
    EXPECT_EQ(steps.front(), 400);  // hardware code 0
    EXPECT_EQ(steps.back(), 6800);
    EXPECT_EQ(device::DpiSliderSteps(0x3335).front(), 100);
    EXPECT_TRUE(device::DpiSliderSteps(0x1234).empty());
}

TEST_F(PageModel, LoadBringsAnImportedProfileIntoTheSensorsRange) {
    // Made on another mouse: nine levels in use, values the 0x3606 chip has no step for.
    mode.dpiLevelCount = 9;
    mode.dpi[0] = {400, 400, 0x0000FF, 0};
    mode.dpi[1] = {777, 1000, 0x00FF00, 0};
    mode.dpi[2] = {26000, 26000, 0xFF112233, 0};
    const DpiPageLevels l = device::LoadDpiLevels(mode, 0x3606, 6);
    EXPECT_EQ(l.offered, 6);
    EXPECT_EQ(l.count, 6);
    EXPECT_EQ(l.x[0], 400);
    EXPECT_EQ(l.x[1], 800);
    EXPECT_EQ(l.y[1], 800);  // not separate: Y follows X
    EXPECT_EQ(l.x[2], 6800);
    EXPECT_EQ(l.colour[2], 0x112233u);  // the unused high byte is dropped
    mode.dpiLevelCount = 0;
    EXPECT_EQ(device::LoadDpiLevels(mode, 0x3606, 6).count, 1);
    EXPECT_EQ(device::LoadDpiLevels(mode, 0x3606, 0).offered, 6);  // no sensor record
    EXPECT_EQ(device::LoadDpiLevels(mode, 0x3606, 14).offered, 10);
}

TEST_F(PageModel, SaveDisablesLevelsFromTheCountOnAndLevelsNotOffered) {
    mode.dpi[7] = {1234, 1234, 0xABCDEF, 0};
    DpiPageLevels l;
    l.offered = 6;
    l.count = 4;
    for (int i = 0; i < 6; ++i) l.x[i] = l.y[i] = 400 * (i + 1), l.colour[i] = 0x10 * i;
    device::SetSeparateXY(l, true);
    EXPECT_EQ(device::SetDpiValue(l, 2, true, 2100), 1200);  // Y alone; the X slider stays at X
    device::SaveDpiLevels(mode, l);
    EXPECT_EQ(mode.dpiLevelCount, 4);
    EXPECT_EQ(mode.separateXY, 1);
    for (int i = 0; i < 6; ++i) EXPECT_EQ(mode.dpi[i].disabled, i >= 4 ? 1 : 0) << i;
    EXPECT_EQ(mode.dpi[2].x, 1200);
    EXPECT_EQ(mode.dpi[2].y, 2100);
    EXPECT_EQ(mode.dpi[7].x, 1234);  // beyond the offered levels: kept, but switched off
    EXPECT_EQ(mode.dpi[7].disabled, 1);

    // Without separate X/Y one slider sets both; switching it off copies X into Y.
    device::SetSeparateXY(l, false);
    EXPECT_EQ(l.y[2], 1200);
    EXPECT_EQ(device::SetDpiValue(l, 3, true, 3000), 3000);
    EXPECT_EQ(l.x[3], 3000);
    EXPECT_EQ(device::SetDpiValue(l, 12, false, 3000), 3000);  // no such level: nothing changes
}

TEST_F(PageModel, SeparateXYLayoutOnlyForThreeSensors) {
    for (int s : {0x3360, 0x3389, 0x9800}) {
        EXPECT_TRUE(device::HasSeparateXYLayout(1, s)) << std::hex << s;
        EXPECT_FALSE(device::HasSeparateXYLayout(0, s)) << std::hex << s;
    }
    EXPECT_FALSE(device::HasSeparateXYLayout(1, 0x3606));
}

TEST_F(PageModel, LiftOffListLevelsAndSave) {
    const uint8_t set[16] = {10, 15, 20, 0, 30};
    const std::vector<int> list = device::LodValueList(set, 16);
    EXPECT_EQ(list, (std::vector<int>{10, 15, 20}));  // up to the first zero
    EXPECT_EQ(device::ConfiguredLodLevels(0x0A0206), 6);
    EXPECT_EQ(device::ConfiguredLodLevels(0x0A0200), 1);
    EXPECT_EQ(device::ConfiguredLodLevels(0x0A020C), 8);

    mode.lodLevelCount = 9;  // more than configured
    mode.lodValues[0] = 15;
    mode.lodValues[1] = 17;  // not listed: the nearer, 15 (a tie goes to the lower one)
    mode.lodValues[2] = 200;
    mode.lodOff = 1;
    LodPageLevels l = device::LoadLodLevels(mode, list, 0x0A0206);
    EXPECT_EQ(l.count, 6);
    EXPECT_EQ(l.values[1], 15);
    EXPECT_EQ(l.values[2], 20);
    EXPECT_EQ(l.values[3], 10);  // an empty value
    EXPECT_TRUE(l.off);

    l.count = 3;
    l.off = false;
    device::SaveLodLevels(mode, l);
    EXPECT_EQ(mode.lodLevelCount, 3);
    EXPECT_EQ(mode.lodDisabledMask, 0xF8);
    EXPECT_EQ(mode.lodValues[2], 20);
    EXPECT_EQ(mode.lodOff, 0);
}

TEST_F(PageModel, TypedChannels) {
    struct Case {
        const char* text;
        int value;  // -1: refused
    } cases[] = {{"0", 0},   {"255", 255}, {"007", 7}, {"256", -1},        {"", -1},
                 {"1a", -1}, {"-1", -1},   {" 5", -1}, {"99999999999", -1}};
    for (const Case& c : cases) {
        const auto v = app::ParseChannel(c.text);
        EXPECT_EQ(v ? *v : -1, c.value) << '"' << c.text << '"';
    }
    EXPECT_EQ(app::ColourFromChannels("18", "52", "86"), 0x563412u);
    EXPECT_FALSE(app::ColourFromChannels("18", "52", "256"));
}

TEST_F(PageModel, PaletteAndSpectrumColours) {
    EXPECT_EQ(app::GdiFromArgb(app::kPanelPalette[2 * 8 + 1]), 0x0000FFu);  // row 2: pure red
    EXPECT_EQ(app::GdiFromArgb(app::kPanelPalette[2 * 8 + 7]), 0xB469FFu);  // hot pink
    // 230 pixels: the first pixel is all but the first stop, the last all but the last one,
    // pixel 34 (centre 34.5, t = 0.15) the second stop.
    EXPECT_EQ(app::SpectrumColour(0, 230), 0xFD0001u);  // R 103 x 0.0145 = 1, B 255 - 139 x 0.0145 = 253
    EXPECT_EQ(app::SpectrumColour(34, 230), 0x740867u);
    EXPECT_EQ(app::SpectrumColour(229, 230), 0x0002FDu);  // R 255 x 0.9913 = 253, G 255 x 0.0087 = 2
}

}  // namespace
