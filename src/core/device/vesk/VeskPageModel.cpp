/*
 * Moves the DPI and lift-off settings of one mode record into page structures and back. The load
 * functions snap stored values onto what the sensor or the LODSet list offers and clamp the
 * counts. The save functions write the counts and values, plus the disabled flags or mask derived
 * from those counts. Between a load and a save, the page edits the structure through SetDpiValue
 * and SetSeparateXY, which keep Y equal to X while separate X/Y is off. LiftOffReachOf picks, from
 * the variant and the options, which lift-off controls reach the mouse.
 */
#include "core/device/vesk/VeskPageModel.h"

#include <algorithm>
#include <cstdlib>

#include "core/config/GlobalVars.h"
#include "core/config/SensorTable.h"
#include "core/config/VeskVariant.h"

namespace tarsel::device {

int OfferedDpiLevels(int sensorLevelCount) {
    // A count of zero or below means no sensor record, so six levels are offered.
    if (sensorLevelCount <= 0) return 6;
    return std::min(sensorLevelCount, kVeskDpiLevels);
}

std::vector<int> DpiSliderSteps(int sensorCode) {
    std::vector<int> steps;
    const config::BuiltinSensor* s = config::FindSensorSteps(sensorCode);
    if (!s) return steps;
    // At most config::kMaxDpiSteps entries are copied from nDpi, whatever nSteps claims.
    steps.assign(s->nDpi, s->nDpi + std::min(s->nSteps, config::kMaxDpiSteps));
    return steps;
}

DpiPageLevels LoadDpiLevels(const VeskModeRecord& mode, int sensorCode, int sensorLevelCount) {
    DpiPageLevels l;
    l.offered = OfferedDpiLevels(sensorLevelCount);
    // A stored count of 0 becomes 1; a count of 12 with 6 offered becomes 6.
    l.count = std::clamp<int>(mode.dpiLevelCount, 1, l.offered);
    l.separate = mode.separateXY != 0;
    for (int i = 0; i < kVeskDpiLevels; ++i) {
        l.x[i] = config::NearestSensorStep(sensorCode, mode.dpi[i].x);
        // Without separate X/Y, Y is taken from the snapped X, so any stale Y in the record is
        // ignored.
        l.y[i] = config::NearestSensorStep(sensorCode, l.separate ? mode.dpi[i].y : mode.dpi[i].x);
        // Only the low three bytes (0x00BBGGRR) are kept.
        l.colour[i] = mode.dpi[i].colour & 0xFFFFFF;
    }
    return l;
}

void SaveDpiLevels(VeskModeRecord& mode, const DpiPageLevels& levels) {
    mode.dpiLevelCount = levels.count;
    mode.separateXY = levels.separate ? 1 : 0;
    for (int i = 0; i < kVeskDpiLevels; ++i) {
        VeskDpiLevel& d = mode.dpi[i];
        if (i >= levels.offered) {
            d.disabled = 1;  // a level the sensor does not have must not be switched to
            continue;
        }
        d.x = levels.x[i];
        d.y = levels.y[i];
        d.colour = levels.colour[i];
        // With count 3 and offered 6, levels 0..2 are enabled and 3..5 disabled; levels 6..9 were
        // disabled above and keep their old values.
        d.disabled = i >= levels.count ? 1 : 0;
    }
}

int SetDpiValue(DpiPageLevels& levels, int level, bool isY, int value) {
    // A level outside 0..9 changes nothing, and the moved value is echoed back.
    if (level < 0 || level >= kVeskDpiLevels) return value;
    if (!levels.separate) {
        levels.x[level] = levels.y[level] = value;
        return value;
    }
    (isY ? levels.y : levels.x)[level] = value;
    // The untouched axis is returned, so the other slider keeps its own value.
    return (isY ? levels.x : levels.y)[level];
}

void SetSeparateXY(DpiPageLevels& levels, bool on) {
    levels.separate = on;
    // The whole array is copied, so all ten levels get Y = X, including those not in use.
    if (!on) levels.y = levels.x;
}

bool HasSeparateXYLayout(int showXY, int sensorCode) {
    return showXY != 0 && (sensorCode == 0x3360 || sensorCode == 0x3389 || sensorCode == 0x9800);
}

std::vector<int> LodValueList(const uint8_t* lodSet, int count) {
    std::vector<int> list;
    // Stops at the first zero, at `count`, or after 16 entries, whichever comes first.
    for (int i = 0; i < count && i < 16 && lodSet[i] != 0; ++i) list.push_back(lodSet[i]);
    return list;
}

int ConfiguredLodLevels(int lodOption) { return std::clamp(lodOption & 0xFF, 1, kLodPageLevels); }

LiftOffReach LiftOffReachOf(bool type4, int showLod, int lodBar) {
    LiftOffReach r;
    if (type4) {
        r.values = true;
        // In the bar layout (LODBar non-zero) only the calibration line is sent; the level layout
        // gets the off switch instead.
        r.offSwitch = lodBar == 0;
        r.calibration = lodBar != 0;
    } else {
        r.values = showLod != 0;
    }
    return r;
}

LiftOffReach ConfiguredLiftOffReach() {
    return LiftOffReachOf(config::ConfiguredVeskVariant().IsType4(), app::gVar.ms.ShowLOD,
                          app::gVar.ms.LODBar);
}

int NearestListed(const std::vector<int>& list, int value) {
    if (list.empty()) return value;
    int best = list.front();
    for (int v : list)
        if (std::abs(v - value) < std::abs(best - value) ||
            (std::abs(v - value) == std::abs(best - value) && v < best))
            best = v;
    return best;
}

LodPageLevels LoadLodLevels(const VeskModeRecord& mode, const std::vector<int>& valueList, int lodOption) {
    LodPageLevels l;
    l.configured = ConfiguredLodLevels(lodOption);
    l.count = std::clamp<int>(mode.lodLevelCount, 1, l.configured);
    // All eight page levels are snapped, including those beyond the count.
    for (int i = 0; i < kLodPageLevels; ++i) l.values[i] = NearestListed(valueList, mode.lodValues[i]);
    l.off = mode.lodOff != 0;
    return l;
}

void SaveLodCount(VeskModeRecord& mode, int count) {
    mode.lodLevelCount = static_cast<uint8_t>(count);
    uint8_t mask = 0;
    // With count 3, bits 3..7 are set (0xF8); a count of 8 or more leaves the mask 0.
    for (int i = count; i < kLodPageLevels; ++i) mask = static_cast<uint8_t>(mask | (1u << i));
    mode.lodDisabledMask = mask;
}

void SaveLodLevels(VeskModeRecord& mode, const LodPageLevels& levels) {
    SaveLodCount(mode, levels.count);
    // Only lodValues 0..7 are written; entries 8 and 9 keep their stored bytes.
    for (int i = 0; i < kLodPageLevels; ++i) mode.lodValues[i] = static_cast<uint8_t>(levels.values[i]);
    mode.lodOff = levels.off ? 1 : 0;
}

}  // namespace tarsel::device
