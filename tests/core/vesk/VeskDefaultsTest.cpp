// The Vesk area of a profile record: where the accessors point, and the defaults CDevVesk writes.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <vector>

#include "VeskTestSupport.h"
#include "core/device/vesk/DevVesk.h"
#include "core/device/vesk/VeskArea.h"
#include "core/device/vesk/VeskDefaults.h"
#include "core/device/vesk/VeskLighting.h"
#include "core/platform/Clock.h"
#include "core/profiles/ProfileRecord.h"
#include "core/profiles/ProfileStore.h"

using namespace tarsel;
using namespace tarsel::device;

namespace {

// kMode0 is where mode 0's record starts in a profile record, kModeSize is the size of each mode
// record, kKeySets is the offset of the key sets inside a mode, and kKeySetSize is the size of
// each key set. For example, mode 1 set 3 sits at 24496 + 10496 + 12 + 3 * 1848 = 40548. The three
// modes end at 24496 + 3 * 10496 = 55984, which is the upper bound the InitProfile test checks.
constexpr size_t kMode0 = 24496, kModeSize = 10496, kKeySets = 12, kKeySetSize = 1848;

// The profile is filled with 0xEE so that any byte the defaults do not write stays recognisable.
// Each mode's keys get distinct non-zero FunIDs so that a key copied into the wrong mode or slot
// shows up. ShowDebounce gets a value the InitProfile test then expects in g_nCurDebounce.
struct DefaultsRig {
    DefaultsRig() : profile(profiles::kProfileRecordSize, 0xEE) {
        // FunID = m * 100 + k + 1, so mode 2 key 5 carries 206 and no key carries 0.
        for (int m = 0; m < 3; ++m)
            for (int k = 0; k < 21; ++k)
                app::gVar.keys.msKeys[m][k].FunID = static_cast<uint32_t>(m * 100 + k + 1);
        // This is the 4 that InitProfile must copy into app::g_nCurDebounce.
        app::gVar.ms.ShowDebounce = 4;
    }
    uint8_t* p() { return profile.data(); }
    // VeskArea reinterprets the record's bytes, so the vector must stay kProfileRecordSize long
    // for this reference to be valid.
    VeskProfileArea& area() { return *VeskArea(p()); }
    // cfg is constructed before the constructor body runs, so the body's writes to app::gVar come
    // after whatever cfg sets up.
    test::VeskConfig cfg;
    std::vector<uint8_t> profile;
    CDevVesk dev;
};

}  // namespace

// The area starts at 24476, sensorId lies 4 bytes into it, mode m lies at kMode0 + kModeSize * m,
// and calLine is 10468 bytes into a mode.
TEST(VeskArea, AccessorsPointAtTheRecordsOffsets) {
    std::vector<uint8_t> profile(profiles::kProfileRecordSize);
    uint8_t* p = profile.data();
    EXPECT_EQ(reinterpret_cast<uint8_t*>(VeskArea(p)), p + 24476);
    EXPECT_EQ(reinterpret_cast<uint8_t*>(&VeskArea(p)->sensorId), p + 24480);
    for (int m = 0; m < 3; ++m) {
        EXPECT_EQ(reinterpret_cast<uint8_t*>(VeskMode(p, m)), p + kMode0 + kModeSize * m);
        EXPECT_EQ(reinterpret_cast<uint8_t*>(&VeskMode(p, m)->calLine), p + kMode0 + kModeSize * m + 10468);
    }
    // Only modes 0..2 exist, and an index on either side of that range yields nullptr rather than
    // an address past the area.
    EXPECT_EQ(VeskMode(p, 3), nullptr);
    EXPECT_EQ(VeskMode(p, -1), nullptr);
    EXPECT_EQ(VeskArea(static_cast<uint8_t*>(nullptr)), nullptr);
}

// In GetKeySet, -1 stands for "the stored one": a mode of -1 reads currentMode, and a set of -1
// reads that mode's activeKeySet.
TEST(VeskArea, GetKeySetResolvesCurrentModeAndActiveSet) {
    test::VeskConfig cfg;
    std::vector<uint8_t> profile(profiles::kProfileRecordSize);
    uint8_t* p = profile.data();
    CDevVesk dev;
    VeskArea(p)->currentMode = 1;
    VeskMode(p, 1)->activeKeySet = 3;
    VeskMode(p, 0)->activeKeySet = 2;
    // at() computes each expected address by hand from the offsets above, independently of the
    // accessors.
    auto at = [&](int mode, int set) { return p + kMode0 + kModeSize * mode + kKeySets + kKeySetSize * set; };
    struct Case {
        int mode, set;
        uint8_t* expect;
    };
    // {-1,-1} resolves to stored mode 1 and its stored set 3; {0,-1} takes mode 0's own stored set
    // 2; mode 3, set 5 and -2 are outside 0..2 and 0..4 and give nullptr.
    const Case cases[] = {{0, 0, at(0, 0)},  {2, 4, at(2, 4)},  {-1, -1, at(1, 3)},
                          {-1, 0, at(1, 0)}, {0, -1, at(0, 2)}, {3, 0, nullptr},
                          {0, 5, nullptr},   {-2, 0, nullptr},  {0, -2, nullptr}};
    // The streamed pair names the failing case, since the loop has no SCOPED_TRACE.
    for (const Case& c : cases)
        EXPECT_EQ(reinterpret_cast<uint8_t*>(dev.GetKeySet(p, c.mode, c.set)), c.expect)
            << c.mode << "," << c.set;
    // A stored current mode or active set out of range selects nothing.
    VeskArea(p)->currentMode = 7;
    // A stored currentMode of 7 is outside 0..2, so resolving -1 through it selects nothing.
    EXPECT_EQ(dev.GetKeySet(p, -1, 0), nullptr);
    // A stored activeKeySet of 9 is past the five sets, so set -1 for mode 0 now gives nullptr.
    VeskMode(p, 0)->activeKeySet = 9;
    EXPECT_EQ(dev.GetKeySet(p, 0, -1), nullptr);
    EXPECT_EQ(dev.GetKeySet(nullptr, 0, 0), nullptr);
}

TEST(VeskDefaults, InitProfileRestoresTheWholeAreaAndNothingElse) {
    DefaultsRig r;
    r.dev.InitProfile(r.p());
    // Every byte outside [24476, 55984) must still hold the 0xEE fill; ASSERT stops at the first
    // stray byte and prints its index.
    for (size_t i = 0; i < profiles::kProfileRecordSize; ++i) {
        if (i >= 24476 && i < 55984) continue;
        ASSERT_EQ(r.profile[i], 0xEE) << i;
    }
    const VeskProfileArea& a = r.area();
    EXPECT_EQ(a.currentMode, 0u);
    EXPECT_EQ(a.sensorId, 0x3360u);
    for (uint8_t b : a.unused8) EXPECT_EQ(b, 0);
    // Each mode gets its own report-rate code, in this order.
    const uint32_t rates[3] = {0x1000, 0x500, 0x250};
    for (int m = 0; m < 3; ++m) {
        SCOPED_TRACE(m);
        const VeskModeRecord& mode = a.modes[m];
        // All five key sets of mode m hold copies of the configured keys for that same mode.
        for (int s = 0; s < 5; ++s)
            for (int k = 0; k < 21; ++k) ASSERT_EQ(mode.keySets[s][k], app::gVar.keys.msKeys[m][k]);
        EXPECT_EQ(mode.activeKeySet, 0u);
        EXPECT_EQ(mode.reportRate, rates[m]);
        EXPECT_EQ(mode.pointer.wheelLines, 3);
        EXPECT_EQ(mode.pointer.doubleClickMs, 550);
        EXPECT_EQ(mode.pointer.speed, 10);
        EXPECT_EQ(mode.pointer.enhancePrecision, 1);
        EXPECT_EQ(mode.pointer.trails, 0);
        EXPECT_EQ(mode.separateXY, 0);
        EXPECT_EQ(mode.dpiLevelCount, 6);
        const int dpi[6] = {1000, 1600, 2000, 4000, 6000, 8000};
        // Levels 0..5 are enabled with equal x and y from the table. Levels 6..9 are disabled with
        // zero DPI, yet they still get their default colour.
        for (int i = 0; i < 10; ++i) {
            EXPECT_EQ(mode.dpi[i].disabled, i < 6 ? 0 : 1) << i;
            EXPECT_EQ(mode.dpi[i].x, i < 6 ? dpi[i] : 0) << i;
            EXPECT_EQ(mode.dpi[i].y, mode.dpi[i].x) << i;
            EXPECT_EQ(mode.dpi[i].colour, config::kDefaultLevelColours[i]) << i;
        }
        EXPECT_EQ(mode.gunValue, 0);
        // LOD 655878: 6 levels, default level 2.
        EXPECT_EQ(mode.lodCopyCount, 6);
        // Copy count and level count both equal the six configured levels. The disabled mask sets
        // one bit per level from 6 to 7, which gives 0xC0.
        EXPECT_EQ(mode.lodLevelCount, 6);
        EXPECT_EQ(mode.lodDefaultLevel, 2);
        EXPECT_EQ(mode.lodDisabledMask, 0xC0);
        EXPECT_EQ(mode.lodOff, 0);
        const uint8_t values[10] = {5, 6, 7, 8, 9, 10, 11, 12, 13, 14};  // every LODVal entry a mode keeps
        EXPECT_EQ(std::memcmp(mode.lodValues, values, 10), 0);
        EXPECT_EQ(mode.calLine, 0);
    }
    // The debounce shown in the window takes the configured ShowDebounce of 4.
    EXPECT_EQ(app::g_nCurDebounce, 4);
    // The lighting defaults with their second zone: the last mode selects zone-2 entry 1.
    EXPECT_EQ(GetLightRecord(a.modes[2]).zone2Index, 1);
    EXPECT_EQ(GetLightRecord(a.modes[0]).zone2[0].brightness, 4);
}

// With ShowOnlyModeString set, InitProfile leaves the stored currentMode alone instead of
// resetting it to 0.
TEST(VeskDefaults, InitProfileKeepsTheModeWhenModesShowOnlyText) {
    DefaultsRig r;
    app::gVar.ms.ShowOnlyModeString = 1;
    // Zeroing the area first makes the 2 the only non-zero mode value, so a kept mode cannot come
    // from leftover fill.
    std::memset(static_cast<void*>(&r.area()), 0, sizeof(VeskProfileArea));
    r.area().currentMode = 2;
    r.dev.InitProfile(r.p());
    EXPECT_EQ(r.area().currentMode, 2u);
}

// The last argument is a mode mask with bit m for mode m. An unknown sensor id, or id 0, must
// leave the record byte-for-byte unchanged.
TEST(VeskDefaults, DefaultDpiTouchesOnlyTheMaskedModesOfAKnownSensor) {
    DefaultsRig r;
    std::memset(static_cast<void*>(&r.area()), 0, sizeof(VeskProfileArea));
    app::gVar.ms.DpiUILevels = 4;
    // This is a full copy of the record, compared after the two calls that must not match any
    // section.
    const std::vector<uint8_t> before = r.profile;
    r.dev.DefaultDpi(r.p(), 0x1234, 7);  // no section for it
    r.dev.DefaultDpi(r.p(), 0, 7);       // empty sections have id 0: never a match
    EXPECT_EQ(r.profile, before);
    r.dev.DefaultDpi(r.p(), 0x3360, 2);
    EXPECT_EQ(r.area().modes[0].dpiLevelCount, 0);
    // dpiLevelCount follows DpiUILevels (4), while enabling follows the sensor's own six levels:
    // dpi[5] stays enabled and dpi[6] is disabled.
    EXPECT_EQ(r.area().modes[1].dpiLevelCount, 4);  // DpiUILevels wins over the sensor's count
    EXPECT_EQ(r.area().modes[1].dpi[5].disabled, 0);
    EXPECT_EQ(r.area().modes[1].dpi[6].disabled, 1);
    // Mode 2 is outside mask 2, so it keeps the zeros from the memset.
    EXPECT_EQ(r.area().modes[2].dpi[0].x, 0);
    // The sensor id is written once for the area, even though only one mode was touched.
    EXPECT_EQ(r.area().sensorId, 0x3360u);
}

// Eighteen configured levels are cut to the ten lodValues a mode can hold. With eight or more
// levels no bit of the 8-bit disabled mask is set, which is why the mask is 0x00.
TEST(VeskDefaults, DefaultLodCutsLongListsAndHonoursTheBar) {
    DefaultsRig r;
    std::memset(static_cast<void*>(&r.area()), 0, sizeof(VeskProfileArea));
    app::gVar.ms.LOD = 0x0A0312;  // 18 levels, default 3
    r.dev.DefaultLod(r.p(), 1);
    const VeskModeRecord& m0 = r.area().modes[0];
    EXPECT_EQ(m0.lodLevelCount, 10);
    EXPECT_EQ(m0.lodCopyCount, 10);
    EXPECT_EQ(m0.lodDefaultLevel, 3);
    EXPECT_EQ(m0.lodDisabledMask, 0x00);
    // lodValues[9] is the tenth configured LODVal entry, the last one the cut keeps.
    EXPECT_EQ(m0.lodValues[9], 14);
    // Mode 1 is outside mask 1 and keeps its zeros.
    EXPECT_EQ(r.area().modes[1].lodLevelCount, 0);  // not in the mask
    app::gVar.ms.LOD = 0x0A0000;                    // no levels
    app::gVar.ms.LODBar = 1;
    app::gVar.ms.LODVal[0] = 42;
    r.dev.DefaultLod(r.p(), 4);
    // With no levels and LODBar set, all eight bits are disabled, and LODVal[0] is still copied
    // into mode 2 (mask 4).
    EXPECT_EQ(r.area().modes[2].lodDisabledMask, 0xFF);
    EXPECT_EQ(r.area().modes[2].lodValues[0], 42);
}

// Without MsParamLinkSys, speed and double-click come from the configuration while wheelLines
// keeps its default of 3. Mask 1 touches mode 0 only.
TEST(VeskDefaults, DefaultSystemTakesConfiguredOrDesktopPointerValues) {
    DefaultsRig r;
    app::gVar.ms.MsMoveSpeed = 15;
    app::gVar.ms.MsDbClickSpeed = 400;
    r.dev.DefaultSystem(r.p(), 1);
    EXPECT_EQ(r.area().modes[0].pointer.speed, 15);
    EXPECT_EQ(r.area().modes[0].pointer.doubleClickMs, 400);
    EXPECT_EQ(r.area().modes[0].pointer.wheelLines, 3);

    app::gVar.ms.MsParamLinkSys = 1;  // the desktop's values; the configured ones play no part
    // The replacement source stands in for the desktop query, and mask 2 writes its values into
    // mode 1.
    SetSystemPointerSource([] {
        SystemPointerQuery q;
        q.doubleClickMs = 300;
        q.wheelLines = 5;
        q.speed = 7;
        q.thresholdsAccel = std::array<int, 3>{0, 0, 1};
        return q;
    });
    r.dev.DefaultSystem(r.p(), 2);
    // The source is restored at once so that the later DefaultSystem call sees no desktop backend,
    // which the 550 ms default at the end relies on.
    SetSystemPointerSource(nullptr);
    const VeskPointerSettings& p = r.area().modes[1].pointer;
    EXPECT_EQ(p.doubleClickMs, 300);
    EXPECT_EQ(p.wheelLines, 5);
    EXPECT_EQ(p.speed, 7);
    // enhancePrecision follows the first acceleration threshold: 0 here gives 0, while {6, 10, 1}
    // below gives 1.
    EXPECT_EQ(p.enhancePrecision, 0);  // first threshold 0
    EXPECT_EQ(p.trails, 0);            // query failed: default
    SystemPointerQuery q;
    q.thresholdsAccel = std::array<int, 3>{6, 10, 1};
    EXPECT_EQ(PointerFromSystem(q).enhancePrecision, 1);

    // 0x125 is a marker value that must survive, because the selected sensor has no section to
    // take a rate from.
    r.area().modes[2].reportRate = 0x125;
    test::VeskConfig::Select(0x3389);  // no section describes the current sensor: the rate stays
    r.dev.DefaultSystem(r.p(), 4);
    EXPECT_EQ(r.area().modes[2].reportRate, 0x125u);
    EXPECT_EQ(r.area().modes[2].pointer.doubleClickMs, 550);  // no desktop backend: defaults
}

namespace {

// A defaults configuration built by hand, without gVar: two sensors, keys per mode, lift-off values.
VeskDefaultsConfig PureConfig() {
    VeskDefaultsConfig cfg;
    VeskSensorDefaults s;
    // The first sensor has levelCount 4 but five DPI entries, so the fifth entry checks that
    // levels past the count end up disabled and zeroed.
    s.id = 0x3389;
    s.levelCount = 4;
    s.dpi = {400, 800, 1600, 3200, 6400};
    s.colour = {255, 16711680, 65280, 16776960, 16711935};
    s.reportRate = {0x1000, 0x500, 0x125};
    cfg.sensors.push_back(s);
    // This second sensor, with only two levels, is the one DefaultDpi switches mode 1 to later.
    VeskSensorDefaults other;
    other.id = 0x3360;
    other.levelCount = 2;
    other.dpi = {100, 200};
    cfg.sensors.push_back(other);
    // currentSensorId selects 0x3389 as the sensor whose DPI, colours and rates InitProfile uses.
    cfg.currentSensorId = 0x3389;
    // Key 0 of each mode gets a FunID that differs by mode, so every key set can be traced back to
    // its mode.
    for (int m = 0; m < kVeskModes; ++m) cfg.defaultKeys[m][0].FunID = 0x01000001u + static_cast<uint32_t>(m);
    cfg.LODVal = {1, 2, 3, 4, 5, 6, 7};
    return cfg;
}

}  // namespace

// The store's first callback initialises the mouse area, and NewRecord runs it. The debounce
// out-parameter receives ShowDebounce, and defaultLight is called exactly once, with the mask of
// all modes.
TEST(VeskDefaults, InitProfileFillsTheMouseAreaOfANewRecord) {
    platform::ScopedVirtualClock clock;
    VeskDefaultsConfig cfg = PureConfig();
    int debounce = -1;
    cfg.ShowDebounce = 8;
    int lightCalls = 0;
    cfg.defaultLight = [&](VeskProfileArea& a, int mask) {
        EXPECT_EQ(mask, kAllVeskModes);
        a.modes[0].light[0] = 0x11;
        ++lightCalls;
    };
    // Only the first of the three callbacks is given, and the path is one that does not exist.
    profiles::CProfileStore store(
        "/nonexistent/",
        {[&](profiles::ProfileRecord& r) { VeskInitProfile(r.ms, cfg, &debounce); }, {}, {}});
    std::unique_ptr<profiles::ProfileRecord> r = store.NewRecord("P");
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
    // Each mode takes its report rate from the sensor's list by position: mode 0 gets 0x1000 and
    // mode 2 gets 0x125.
    EXPECT_EQ(a.modes[0].reportRate, 0x1000u);
    EXPECT_EQ(a.modes[2].reportRate, 0x125u);
    EXPECT_EQ(r->Name(), "P");
}

TEST(VeskDefaults, ModeMasksOptionsAndUnknownSensors) {
    VeskDefaultsConfig cfg = PureConfig();
    // make_unique value-initialises the area. Only currentMode is set beforehand, to check that
    // ShowOnlyModeString keeps it.
    auto area = std::make_unique<VeskProfileArea>();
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
    // Mode 1 now has the other sensor's first level. Its level 2 is disabled because that sensor
    // has two levels, while mode 0 keeps 400 from InitProfile.
    EXPECT_EQ(area->modes[1].dpi[0].x, 100);
    EXPECT_EQ(area->modes[1].dpi[2].disabled, 1);
    EXPECT_EQ(area->modes[0].dpi[0].x, 400);
    EXPECT_EQ(area->sensorId, 0x3360u);
    // An unknown sensor changes nothing, even with mask 7 covering every mode, and the sensor id
    // stays 0x3360.
    VeskDefaultDpi(*area, cfg, 0x9999, 7);
    EXPECT_EQ(area->sensorId, 0x3360u);
    EXPECT_EQ(area->modes[1].dpi[0].x, 100);

    // Pointer settings that follow the desktop.
    cfg.MsParamLinkSys = 1;
    // The first and last values land in wheelLines and trails, as the checks below read them.
    cfg.readSystemPointer = [] { return VeskPointerSettings{5, 300, 7, 0, 2}; };
    // Mask 4 applies the desktop values to mode 2 only, so mode 0 keeps its wheelLines of 3.
    VeskDefaultSystem(*area, cfg, 4);
    EXPECT_EQ(area->modes[2].pointer.wheelLines, 5);
    EXPECT_EQ(area->modes[2].pointer.trails, 2);
    EXPECT_EQ(area->modes[0].pointer.wheelLines, 3);
}
