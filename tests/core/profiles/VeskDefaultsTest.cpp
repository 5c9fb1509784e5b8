/*
 * Checks how Vesk mouse defaults fill a profile's mouse area from a VeskDefaultsConfig. The first
 * test goes through a CProfileStore whose record hook calls VeskInitProfile, so one NewRecord call
 * fills every mode, key set, DPI level, LOD value and pointer setting. The second test calls
 * VeskInitProfile, VeskDefaultDpi and VeskDefaultSystem directly on one area, in turn, and checks
 * that a mode mask limits which modes change.
 */
#include <gtest/gtest.h>

#include <memory>

#include "core/device/vesk/VeskDefaults.h"
#include "core/platform/Clock.h"
#include "core/profiles/ProfileStore.h"

using namespace tarsel::device;
using tarsel::profiles::ProfileRecord;

namespace {

// Sensor 0x3389 has four levels but five DPI and colour entries, so index 4 tests the cut-off at
// the level count. Sensor 0x3360 has two levels. Each mode's first default key gets the mode
// number added to its FunID, so a key copied from the wrong mode would show.
VeskDefaultsConfig Config() {
    VeskDefaultsConfig cfg;
    VeskSensorDefaults s;
    s.id = 0x3389;
    s.levelCount = 4;
    s.dpi = {400, 800, 1600, 3200, 6400};
    s.colour = {255, 16711680, 65280, 16776960, 16711935};
    s.reportRate = {0x1000, 0x500, 0x125};
    cfg.sensors.push_back(s);
    VeskSensorDefaults other;
    other.id = 0x3360;
    other.levelCount = 2;
    other.dpi = {100, 200};
    cfg.sensors.push_back(other);
    cfg.currentSensorId = 0x3389;
    for (int m = 0; m < kVeskModes; ++m) cfg.defaultKeys[m][0].FunID = 0x01000001u + static_cast<uint32_t>(m);
    cfg.LODVal = {1, 2, 3, 4, 5, 6, 7};
    return cfg;
}

}  // namespace

TEST(VeskDefaults, InitProfileFillsTheMouseAreaOfANewRecord) {
    tarsel::platform::ScopedVirtualClock clock;
    VeskDefaultsConfig cfg = Config();
    int debounce = -1;
    cfg.ShowDebounce = 8;
    int lightCalls = 0;
    cfg.defaultLight = [&](VeskProfileArea& a, int mask) {
        EXPECT_EQ(mask, kAllVeskModes);
        a.modes[0].light[0] = 0x11;
        ++lightCalls;
    };
    // The path does not exist and nothing is loaded. Only the first hook is set, and after
    // NewRecord the test expects it to have filled r->ms once and written ShowDebounce into
    // debounce.
    tarsel::profiles::CProfileStore store(
        "/nonexistent/", {[&](ProfileRecord& r) { VeskInitProfile(r.ms, cfg, &debounce); }, {}, {}});
    std::unique_ptr<ProfileRecord> r = store.NewRecord("P");
    const VeskProfileArea& a = r->ms;
    EXPECT_EQ(a.currentMode, 0u);
    EXPECT_EQ(a.sensorId, 0x3389u);
    EXPECT_EQ(lightCalls, 1);
    EXPECT_EQ(a.modes[0].light[0], 0x11);
    EXPECT_EQ(debounce, 8);
    for (int m = 0; m < kVeskModes; ++m) {
        const VeskModeRecord& mode = a.modes[m];
        for (int set = 0; set < kVeskKeySets; ++set)
            EXPECT_EQ(mode.keySets[set][0].FunID, 0x01000001u + static_cast<uint32_t>(m)) << m << "/" << set;
        EXPECT_EQ(mode.dpiLevelCount, 4);
        EXPECT_EQ(mode.dpi[3].x, 3200);
        EXPECT_EQ(mode.dpi[3].y, 3200);
        EXPECT_EQ(mode.dpi[3].colour, 16776960u);
        EXPECT_EQ(mode.dpi[3].disabled, 0);
        EXPECT_EQ(mode.dpi[4].disabled, 1);  // beyond the sensor's level count
        EXPECT_EQ(mode.dpi[4].x, 0);
        // LOD 655878 = levels 6, default level 2
        EXPECT_EQ(mode.lodLevelCount, 6);
        EXPECT_EQ(mode.lodCopyCount, 6);
        EXPECT_EQ(mode.lodDefaultLevel, 2);
        EXPECT_EQ(mode.lodDisabledMask, 0xC0);
        EXPECT_EQ(mode.lodValues[6], 7);
        EXPECT_EQ(mode.pointer.wheelLines, 3);
        EXPECT_EQ(mode.pointer.doubleClickMs, 550);
        EXPECT_EQ(mode.pointer.speed, 10);
        EXPECT_EQ(mode.pointer.enhancePrecision, 1);
    }
    // Report rates are read from the sensor's list by mode index: mode 0 gets 0x1000 and mode 2
    // gets 0x125.
    EXPECT_EQ(a.modes[0].reportRate, 0x1000u);
    EXPECT_EQ(a.modes[2].reportRate, 0x125u);
    EXPECT_EQ(r->Name(), "P");
}

TEST(VeskDefaults, ModeMasksOptionsAndUnknownSensors) {
    VeskDefaultsConfig cfg = Config();
    auto area = std::make_unique<VeskProfileArea>();
    // Mode 2 is preset so the test can see that ShowOnlyModeString keeps it.
    area->currentMode = 2;
    cfg.ShowOnlyModeString = 1;
    cfg.MsMoveSpeed = 14;
    cfg.MsDbClickSpeed = 400;
    cfg.DpiUILevels = 6;
    VeskInitProfile(*area, cfg);
    EXPECT_EQ(area->currentMode, 2u);  // kept with ShowOnlyModeString
    EXPECT_EQ(area->modes[1].pointer.speed, 14);
    EXPECT_EQ(area->modes[1].pointer.doubleClickMs, 400);
    EXPECT_EQ(area->modes[1].dpiLevelCount, 6);  // DpiUILevels wins over the sensor's count

    // Only mode 1 (mask 2) gets the other sensor's DPI; an unknown sensor changes nothing.
    VeskDefaultDpi(*area, cfg, 0x3360, 2);
    // Index 2 is disabled because it lies past the other sensor's two levels.
    EXPECT_EQ(area->modes[1].dpi[0].x, 100);
    EXPECT_EQ(area->modes[1].dpi[2].disabled, 1);
    EXPECT_EQ(area->modes[0].dpi[0].x, 400);
    EXPECT_EQ(area->sensorId, 0x3360u);
    VeskDefaultDpi(*area, cfg, 0x9999, 7);
    EXPECT_EQ(area->sensorId, 0x3360u);
    EXPECT_EQ(area->modes[1].dpi[0].x, 100);

    // Pointer settings that follow the desktop.
    cfg.MsParamLinkSys = 1;
    // Mask 4 selects mode 2 alone, so mode 0 keeps its default of 3 wheel lines.
    cfg.readSystemPointer = [] { return VeskPointerSettings{5, 300, 7, 0, 2}; };
    VeskDefaultSystem(*area, cfg, 4);
    EXPECT_EQ(area->modes[2].pointer.wheelLines, 5);
    EXPECT_EQ(area->modes[2].pointer.trails, 2);
    EXPECT_EQ(area->modes[0].pointer.wheelLines, 3);
}
