/*
 * Builds default contents for a profile's mouse area from a configuration. VeskInitProfile wipes
 * the area, then runs the DPI, lighting, lift-off and system writers in a fixed order. Each writer
 * changes only the modes whose bit is set in its mode mask. Sensors are found by a linear id
 * search in which the first match wins. Pointer values come from the desktop reader or from the
 * configured overrides.
 */
#include "core/device/vesk/VeskDefaults.h"

#include <cstring>

namespace tarsel::device {

namespace {

// Bit n selects mode n; kAllVeskModes (7) selects modes 0..2.
bool InMask(int mask, int mode) { return (mask >> mode) & 1; }

const VeskSensorDefaults* FindSensor(const VeskDefaultsConfig& cfg, uint32_t id) {
    for (const auto& s : cfg.sensors)
        if (s.id == id) return &s;
    return nullptr;
}

}  // namespace

void VeskInitProfile(VeskProfileArea& area, const VeskDefaultsConfig& cfg, int* currentDebounce) {
    // The mode is read before the memset clears it, so ShowOnlyModeString can restore it.
    uint32_t keptMode = area.currentMode;
    std::memset(static_cast<void*>(&area), 0, sizeof area);
    for (int m = 0; m < kVeskModes; ++m)
        for (int set = 0; set < kVeskKeySets; ++set)
            for (int k = 0; k < kVeskKeysPerSet; ++k) area.modes[m].keySets[set][k] = cfg.defaultKeys[m][k];
    area.currentMode = cfg.ShowOnlyModeString ? keptMode : 0;
    // This runs after the memset, so the sensorId it stores survives. If no sensor matches, DPI
    // levels and sensorId stay zero.
    VeskDefaultDpi(area, cfg, cfg.currentSensorId, kAllVeskModes);
    for (auto& mode : area.modes) mode.gunValue = 0;
    if (cfg.defaultLight) cfg.defaultLight(area, kAllVeskModes);
    VeskDefaultLod(area, cfg, kAllVeskModes);
    VeskDefaultSystem(area, cfg, kAllVeskModes, currentDebounce);
}

void VeskDefaultDpi(VeskProfileArea& area, const VeskDefaultsConfig& cfg, uint32_t sensorId, int modeMask) {
    const VeskSensorDefaults* s = FindSensor(cfg, sensorId);
    if (!s) return;
    // The count is clamped to 0..kVeskDpiLevels for indexing. dpiLevelCount still stores the
    // unclamped count, or DpiUILevels when that is non-zero.
    int count = s->levelCount < 0 ? 0 : (s->levelCount > kVeskDpiLevels ? kVeskDpiLevels : s->levelCount);
    for (int m = 0; m < kVeskModes; ++m) {
        if (!InMask(modeMask, m)) continue;
        VeskModeRecord& mode = area.modes[m];
        mode.separateXY = 0;
        mode.dpiLevelCount = cfg.DpiUILevels ? cfg.DpiUILevels : s->levelCount;
        for (int l = 0; l < kVeskDpiLevels; ++l) {
            VeskDpiLevel& d = mode.dpi[l];
            // Levels at or beyond the count are marked disabled but keep their existing x, y and
            // colour.
            d.disabled = 1;
            if (l >= count) continue;
            d.x = d.y = s->dpi[l];
            d.colour = s->colour[l];
            d.disabled = 0;
        }
    }
    area.sensorId = sensorId;
}

void VeskDefaultLod(VeskProfileArea& area, const VeskDefaultsConfig& cfg, int modeMask) {
    // Example with the default 655878 (0x000A0206): count 6 and default level 2; bits above 15 are
    // ignored.
    uint8_t count = static_cast<uint8_t>(cfg.LOD & 0xFF);
    uint8_t defLevel = static_cast<uint8_t>((cfg.LOD >> 8) & 0xFF);
    uint8_t offMask = 0xFF;
    // The mask sets a bit for each level from count up to 7. Example: count 6 gives 0xC0.
    for (int n = 0; n < count && n < 8; ++n) offMask = static_cast<uint8_t>(offMask & ~(1u << n));
    for (int m = 0; m < kVeskModes; ++m) {
        if (!InMask(modeMask, m)) continue;
        VeskModeRecord& mode = area.modes[m];
        mode.lodCopyCount = count;
        mode.lodLevelCount = count;
        mode.lodDefaultLevel = defLevel;
        mode.lodOff = 0;
        mode.lodDisabledMask = offMask;
        // Values are the LODVal entries (with LODBar only the first one is used by the page).
        for (size_t n = 0; n < cfg.LODVal.size() && n < static_cast<size_t>(kVeskLodLevels); ++n)
            mode.lodValues[n] = cfg.LODVal[n];
    }
}

void VeskDefaultSystem(VeskProfileArea& area, const VeskDefaultsConfig& cfg, int modeMask,
                       int* currentDebounce) {
    VeskPointerSettings p = kVeskPointerDefaults;
    // Desktop values replace everything only when the option is set and a reader exists. Otherwise
    // the built-ins stand, with non-zero MsMoveSpeed and MsDbClickSpeed overriding them.
    if (cfg.MsParamLinkSys && cfg.readSystemPointer) {
        p = cfg.readSystemPointer();
    } else {
        if (cfg.MsMoveSpeed) p.speed = cfg.MsMoveSpeed;
        if (cfg.MsDbClickSpeed) p.doubleClickMs = cfg.MsDbClickSpeed;
    }
    const VeskSensorDefaults* s = FindSensor(cfg, cfg.currentSensorId);
    for (int m = 0; m < kVeskModes; ++m) {
        if (!InMask(modeMask, m)) continue;
        VeskModeRecord& mode = area.modes[m];
        mode.pointer = p;
        // With no matching sensor, the mode's report rate is left as it was.
        if (s) mode.reportRate = s->reportRate[m];
        mode.calLine = 0;
    }
    // This is written even when modeMask selects no mode.
    if (currentDebounce) *currentDebounce = cfg.ShowDebounce;
}

}  // namespace tarsel::device
