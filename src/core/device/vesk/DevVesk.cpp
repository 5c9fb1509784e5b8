// CDevVesk's defaults and key set lookup: the configuration of gVar and the current sensor handed
// to the pure default functions of VeskDefaults and VeskLighting.
#include "core/device/vesk/DevVesk.h"

#include <algorithm>

#include "core/config/GlobalVars.h"
#include "core/config/SensorTable.h"
#include "core/device/vesk/VeskArea.h"
#include "core/device/vesk/VeskDefaults.h"
#include "core/device/vesk/VeskDeviceState.h"
#include "core/device/vesk/VeskLighting.h"

namespace tarsel::device {

namespace {

VeskDefaultsConfig ConfigFromGlobals() {
    const auto& ms = app::gVar.ms;
    VeskDefaultsConfig cfg;
    // Records no section filled have id 0; they never describe a sensor.
    for (const config::SensorCfg& s : app::gVar.sensors) {
        if (s.Sensor == 0) continue;
        VeskSensorDefaults d;
        d.id = static_cast<uint32_t>(s.Sensor);
        d.levelCount = s.DM;
        for (int i = 0; i < kVeskDpiLevels; ++i) {
            d.dpi[i] = s.DPI[i];
            d.colour[i] = s.DC[i];
        }
        for (int m = 0; m < kVeskModes; ++m) d.reportRate[m] = static_cast<uint32_t>(s.DR[m]);
        cfg.sensors.push_back(d);
    }
    cfg.currentSensorId = static_cast<uint32_t>(config::g_nCurSensor.load());
    for (int m = 0; m < kVeskModes; ++m)
        std::copy(std::begin(app::gVar.keys.msKeys[m]), std::end(app::gVar.keys.msKeys[m]),
                  cfg.defaultKeys[m].begin());
    cfg.ShowOnlyModeString = ms.ShowOnlyModeString;
    cfg.DpiUILevels = ms.DpiUILevels;
    // A mode keeps at most ten lift-off values: a larger configured count is cut to ten, so that
    // nothing later copies values from past the end of the mode's list.
    const uint32_t lod = static_cast<uint32_t>(ms.LOD);
    cfg.LOD = (lod & ~0xFFu) | std::min<uint32_t>(lod & 0xFF, kVeskLodLevels);
    cfg.LODVal.assign(ms.LODVal,
                      ms.LODVal + std::clamp(ms.nLODVal, 0, static_cast<int>(std::size(ms.LODVal))));
    cfg.LODBar = ms.LODBar;
    cfg.MsParamLinkSys = ms.MsParamLinkSys;
    cfg.MsMoveSpeed = ms.MsMoveSpeed;
    cfg.MsDbClickSpeed = ms.MsDbClickSpeed;
    cfg.ShowDebounce = ms.ShowDebounce;
    cfg.readSystemPointer = ReadSystemPointer;
    cfg.defaultLight = [](VeskProfileArea& area, int modeMask) {
        VeskDefaultLight(area, modeMask);
        VeskDefaultLightZone2(area, modeMask);
    };
    return cfg;
}

}  // namespace

void CDevVesk::InitProfile(uint8_t* profile) {
    if (VeskProfileArea* area = VeskArea(profile)) {
        int debounce = app::g_nCurDebounce;
        VeskInitProfile(*area, ConfigFromGlobals(), &debounce);
        app::g_nCurDebounce = debounce;
    }
}

void CDevVesk::DefaultDpi(uint8_t* profile, int sensorId, int modeMask) {
    if (VeskProfileArea* area = VeskArea(profile))
        VeskDefaultDpi(*area, ConfigFromGlobals(), static_cast<uint32_t>(sensorId), modeMask);
}

void CDevVesk::DefaultLight(uint8_t* profile, int modeMask) {
    if (VeskProfileArea* area = VeskArea(profile)) VeskDefaultLight(*area, modeMask);
}

void CDevVesk::DefaultLod(uint8_t* profile, int modeMask) {
    if (VeskProfileArea* area = VeskArea(profile)) VeskDefaultLod(*area, ConfigFromGlobals(), modeMask);
}

void CDevVesk::DefaultSystem(uint8_t* profile, int modeMask) {
    if (VeskProfileArea* area = VeskArea(profile)) {
        int debounce = app::g_nCurDebounce;
        VeskDefaultSystem(*area, ConfigFromGlobals(), modeMask, &debounce);
        app::g_nCurDebounce = debounce;
    }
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
