#pragma once
// Default values the Vesk model writes into the mouse area of a profile record: the whole area of a
// new profile (InitProfile) and the DPI, lift-off and pointer defaults of chosen modes (also used
// by the reset buttons of the pages). Pure functions over the area and the configuration they are
// given; the model (CDevVesk) fills VeskDefaultsConfig from gVar and the current sensor.
#include <array>
#include <cstdint>
#include <functional>
#include <vector>

#include "core/device/vesk/VeskProfileArea.h"

namespace tarsel::device {

// What the defaults need of one configured sensor (sections SENSOR_n).
struct VeskSensorDefaults {
    uint32_t id = 0;                                                   // e.g. 0x3389
    int levelCount = 6;                                                // DM
    std::array<int32_t, kVeskDpiLevels> dpi{};                         // DPI: default value of each level
    std::array<uint32_t, kVeskDpiLevels> colour{};                     // DC: 0x00BBGGRR of each level
    std::array<uint32_t, kVeskModes> reportRate{0x500, 0x500, 0x500};  // DR, DR_2, DR_3 (hex digits = rate)
};

using VeskKeyTable = std::array<keys::KeyInfo, kVeskKeysPerSet>;

struct VeskDefaultsConfig {
    std::vector<VeskSensorDefaults> sensors;             // the configured sensor records
    uint32_t currentSensorId = 0;                        // the configured (or detected) sensor
    std::array<VeskKeyTable, kVeskModes> defaultKeys{};  // default key table of each mode
    int ShowOnlyModeString = 0;
    int DpiUILevels = 0;
    uint32_t LOD = 655878;        // bits 0-7 level count, bits 8-15 default level
    std::vector<uint8_t> LODVal;  // lift-off values written
    int LODBar = 0;
    int MsParamLinkSys = 0;
    int MsMoveSpeed = 0;
    int MsDbClickSpeed = 0;
    int ShowDebounce = 0;
    // The desktop's current pointer settings (used with MsParamLinkSys); empty = built-in values.
    std::function<VeskPointerSettings()> readSystemPointer;
    // DefaultLight and the light-record extra defaults of the lighting model (mode mask).
    std::function<void(VeskProfileArea&, int modeMask)> defaultLight;
};

constexpr int kAllVeskModes = 7;  // mode mask: bit n = mode n

// Clears the area; each mode's default key table goes into all five key sets of that mode; the
// current mode becomes 0 (kept with ShowOnlyModeString); then DefaultDpi for the current sensor,
// gun value 0, the lighting defaults, DefaultLod and DefaultSystem, all for every mode.
// `currentDebounce` (may be null) receives the ShowDebounce value.
void VeskInitProfile(VeskProfileArea& area, const VeskDefaultsConfig& cfg, int* currentDebounce = nullptr);

// DPI defaults of `sensorId` for the modes in `modeMask`; nothing changes when no configured sensor
// has that id.
void VeskDefaultDpi(VeskProfileArea& area, const VeskDefaultsConfig& cfg, uint32_t sensorId, int modeMask);

// Lift-off defaults from LOD and LODVal for the modes in `modeMask`.
void VeskDefaultLod(VeskProfileArea& area, const VeskDefaultsConfig& cfg, int modeMask);

// Pointer settings, report rate and calibration line for the modes in `modeMask`; sets
// `currentDebounce` (may be null) to ShowDebounce.
void VeskDefaultSystem(VeskProfileArea& area, const VeskDefaultsConfig& cfg, int modeMask,
                       int* currentDebounce = nullptr);

}  // namespace tarsel::device
