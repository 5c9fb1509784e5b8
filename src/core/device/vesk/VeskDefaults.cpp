// The defaults CDevVesk writes into the Vesk area of a profile record, and the area accessors.
#include "core/device/vesk/VeskDefaults.h"

#include <algorithm>
#include <cstring>
#include <mutex>

#include "core/app/GlobalVars.h"
#include "core/config/SensorTable.h"
#include "core/device/vesk/DevVesk.h"
#include "core/device/vesk/VeskDeviceState.h"
#include "core/profiles/ProfileRecord.h"

namespace tarsel::device {

static_assert(kVeskAreaOffset == profiles::kOffMouseArea);
static_assert(kVeskAreaEnd == profiles::kOffPadArea);
static_assert(VeskModeOffset(0) == 24496 && VeskModeOffset(1) == 34992 && VeskModeOffset(2) == 45488);

namespace {
constexpr int kAllModes = 7;
std::mutex g_pointerMutex;
SystemPointerSource g_pointerSource;

bool InMask(int modeMask, int mode) { return (modeMask >> mode & 1) != 0; }
}  // namespace

VeskProfileArea* VeskArea(uint8_t* profile) {
    return profile ? reinterpret_cast<VeskProfileArea*>(profile + kVeskAreaOffset) : nullptr;
}

const VeskProfileArea* VeskArea(const uint8_t* profile) {
    return profile ? reinterpret_cast<const VeskProfileArea*>(profile + kVeskAreaOffset) : nullptr;
}

VeskModeRecord* VeskMode(uint8_t* profile, int mode) {
    if (!profile || mode < 0 || mode >= kVeskModes) return nullptr;
    return &VeskArea(profile)->modes[mode];
}

const VeskModeRecord* VeskMode(const uint8_t* profile, int mode) {
    if (!profile || mode < 0 || mode >= kVeskModes) return nullptr;
    return &VeskArea(profile)->modes[mode];
}

VeskPointerSettings PointerFromSystem(const SystemPointerQuery& q) {
    VeskPointerSettings p = kVeskPointerDefaults;
    p.doubleClickMs = q.doubleClickMs;
    if (q.wheelLines) p.wheelLines = *q.wheelLines;
    if (q.trails) p.trails = *q.trails;
    if (q.speed) p.speed = *q.speed;
    if (q.thresholdsAccel) p.enhancePrecision = ((*q.thresholdsAccel)[0] != 0 && (*q.thresholdsAccel)[2] != 0) ? 1 : 0;
    return p;
}

void SetSystemPointerSource(SystemPointerSource source) {
    std::lock_guard lock(g_pointerMutex);
    g_pointerSource = std::move(source);
}

VeskPointerSettings ReadSystemPointer() {
    SystemPointerSource source;
    {
        std::lock_guard lock(g_pointerMutex);
        source = g_pointerSource;
    }
    return PointerFromSystem(source ? source() : SystemPointerQuery{});
}

void CDevVesk::InitProfile(uint8_t* profile) {
    VeskProfileArea* area = VeskArea(profile);
    if (!area) return;
    const uint32_t keptMode = area->currentMode;
    std::memset(static_cast<void*>(area), 0, sizeof *area);
    for (int m = 0; m < kVeskModes; ++m)
        for (auto& set : area->modes[m].keySets)
            std::copy(std::begin(app::gVar.keys.msKeys[m]), std::end(app::gVar.keys.msKeys[m]), std::begin(set));
    area->currentMode = app::gVar.ms.ShowOnlyModeString ? keptMode : 0;
    DefaultDpi(profile, config::g_nCurSensor.load(), kAllModes);
    for (auto& mode : area->modes) mode.gunValue = 0;
    // The lighting model's defaults, second zone included.
    DefaultLight(profile, kAllModes);
    DefaultLod(profile, kAllModes);
    DefaultSystem(profile, kAllModes);
}

void CDevVesk::DefaultDpi(uint8_t* profile, int sensorId, int modeMask) {
    VeskProfileArea* area = VeskArea(profile);
    // Records without a sensor section have id 0: no sensor id 0 ever matches them.
    const config::SensorCfg* sensor = sensorId != 0 ? config::FindSensorCfg(sensorId) : nullptr;
    if (!area || !sensor) return;
    const int levels = std::clamp(sensor->DM, 0, kVeskDpiLevels);
    const int uiLevels = app::gVar.ms.DpiUILevels;
    for (int m = 0; m < kVeskModes; ++m) {
        if (!InMask(modeMask, m)) continue;
        VeskModeRecord& mode = area->modes[m];
        mode.separateXY = 0;
        mode.dpiLevelCount = uiLevels != 0 ? uiLevels : sensor->DM;
        for (auto& level : mode.dpi) level.disabled = 1;
        for (int i = 0; i < levels; ++i) {
            mode.dpi[i].x = mode.dpi[i].y = sensor->DPI[i];
            mode.dpi[i].colour = sensor->DC[i];
            mode.dpi[i].disabled = 0;
        }
    }
    area->sensorId = static_cast<uint32_t>(sensorId);
}

void CDevVesk::DefaultLod(uint8_t* profile, int modeMask) {
    VeskProfileArea* area = VeskArea(profile);
    if (!area) return;
    const auto& ms = app::gVar.ms;
    // LOD packs the level count (bits 0-7) and the default level (bits 8-15). A mode keeps at most
    // ten lift-off values, so a larger count is cut to ten.
    const int count = std::min(ms.LOD & 0xFF, kVeskLodLevels);
    const uint8_t defLevel = static_cast<uint8_t>(ms.LOD >> 8 & 0xFF);
    for (int m = 0; m < kVeskModes; ++m) {
        if (!InMask(modeMask, m)) continue;
        VeskModeRecord& mode = area->modes[m];
        mode.lodCopyCount = mode.lodLevelCount = static_cast<uint8_t>(count);
        mode.lodDefaultLevel = defLevel;
        mode.lodOff = 0;
        uint8_t mask = 0xFF;
        for (int n = 0; n < count && n < 8; ++n) mask = static_cast<uint8_t>(mask & ~(1u << n));
        mode.lodDisabledMask = mask;
        for (int n = 0; n < count; ++n) mode.lodValues[n] = ms.LODVal[n];
        if (ms.LODBar) mode.lodValues[0] = ms.LODVal[0];
    }
}

void CDevVesk::DefaultSystem(uint8_t* profile, int modeMask) {
    VeskProfileArea* area = VeskArea(profile);
    if (!area) return;
    const auto& ms = app::gVar.ms;
    VeskPointerSettings pointer = kVeskPointerDefaults;
    if (ms.MsParamLinkSys) {
        pointer = ReadSystemPointer();
    } else {
        if (ms.MsMoveSpeed) pointer.speed = ms.MsMoveSpeed;
        if (ms.MsDbClickSpeed) pointer.doubleClickMs = ms.MsDbClickSpeed;
    }
    const config::SensorCfg* sensor = config::pSensorCfg.load();
    const config::SensorCfg fallback;  // without a sensor section: the section defaults (0x500)
    for (int m = 0; m < kVeskModes; ++m) {
        if (!InMask(modeMask, m)) continue;
        VeskModeRecord& mode = area->modes[m];
        mode.pointer = pointer;
        mode.reportRate = static_cast<uint32_t>((sensor ? sensor : &fallback)->DR[m]);
        mode.calLine = 0;
    }
    g_nCurDebounce = ms.ShowDebounce;
}

keys::KeyInfo* CDevVesk::GetKeySet(uint8_t* profile, int mode, int set) {
    VeskProfileArea* area = VeskArea(profile);
    if (!area) return nullptr;
    if (mode == -1) mode = static_cast<int>(area->currentMode);
    VeskModeRecord* record = VeskMode(profile, mode);
    if (!record) return nullptr;  // also a stored current mode out of range
    if (set == -1) set = static_cast<int>(record->activeKeySet);
    if (set < 0 || set >= kVeskKeySets) return nullptr;
    return record->keySets[set];
}

}  // namespace tarsel::device
