#pragma once
// The Vesk (mouse) area of the profile record: every stored mouse setting, in the byte layout
// kept in pro.dct. Data only; the model (CDevVesk) fills and reads it. Little-endian.
#include <cstddef>
#include <cstdint>

#include "core/config/KeyInfo.h"

namespace tarsel::device {

#pragma pack(push, 1)

// One DPI level (16 bytes).
struct VeskDpiLevel {
    int32_t x = 0;         // X value in DPI
    int32_t y = 0;         // Y value in DPI
    uint32_t colour = 0;   // 0x00BBGGRR: red in the lowest byte, then green, then blue
    int32_t disabled = 0;  // non-zero: level switched off
};
static_assert(sizeof(VeskDpiLevel) == 16);

// Desktop pointer settings kept per mode (20 bytes, five int32).
struct VeskPointerSettings {
    int32_t wheelLines = 0;        // wheel scroll lines
    int32_t doubleClickMs = 0;     // double-click time in ms
    int32_t speed = 0;             // pointer speed (1..20)
    int32_t enhancePrecision = 0;  // non-zero: enhanced pointer precision
    int32_t trails = 0;            // pointer trails (0 = off)
};
static_assert(sizeof(VeskPointerSettings) == 20);

// Pointer defaults of a new profile, also what stands when the desktop cannot be asked: wheel
// lines 3, double-click 550 ms, speed 10, enhanced precision on, no trails.
constexpr VeskPointerSettings kVeskPointerDefaults{3, 550, 10, 1, 0};

constexpr int kVeskKeysPerSet = 21;  // key entry k describes key position k
constexpr int kVeskKeySets = 5;
constexpr int kVeskDpiLevels = 10;
constexpr int kVeskLodLevels = 10;
constexpr int kVeskModes = 3;
constexpr size_t kVeskLightRecordSize = 1004;

using VeskKeySet = keys::KeyInfo[kVeskKeysPerSet];  // 1848 bytes

// One on-board mode (10496 bytes).
struct VeskModeRecord {
    uint32_t unused0 = 0;
    // Report rate written as the hexadecimal digits of the decimal rate: 0x125, 0x250, 0x500, 0x1000.
    uint32_t reportRate = 0;
    uint32_t activeKeySet = 0;  // 0..4
    keys::KeyInfo keySets[kVeskKeySets][kVeskKeysPerSet] = {};
    VeskPointerSettings pointer;
    VeskDpiLevel dpi[kVeskDpiLevels] = {};
    int32_t separateXY = 0;     // non-zero: X and Y differ and are sent separately
    int32_t dpiLevelCount = 0;  // number of DPI levels in use
    uint32_t unused9440 = 0;
    uint8_t light[kVeskLightRecordSize] = {};  // lighting record (encoded by the lighting model)
    uint8_t gunValue = 0;
    uint8_t unused10449[3] = {};
    uint8_t lodCopyCount = 0;                // number of lift-off values copied into the general block
    uint8_t lodDefaultLevel = 0;             // default lift-off level
    uint8_t lodDisabledMask = 0;             // bit n set: lift-off level n not in use
    uint8_t lodLevelCount = 0;               // number of lift-off levels
    uint8_t lodValues[kVeskLodLevels] = {};  // in the units of the LODSet option
    uint8_t lodOff = 0;                      // lift-off off switch (0 sends the enabled state)
    uint8_t unused10467 = 0;
    int32_t calLine = 0;  // calibration line value
    uint8_t unused10472[24] = {};
};

static_assert(sizeof(VeskModeRecord) == 10496);
static_assert(offsetof(VeskModeRecord, reportRate) == 4);
static_assert(offsetof(VeskModeRecord, activeKeySet) == 8);
static_assert(offsetof(VeskModeRecord, keySets) == 12);
static_assert(sizeof(VeskKeySet) == 1848);
static_assert(offsetof(VeskModeRecord, pointer) == 9252);
static_assert(offsetof(VeskModeRecord, dpi) == 9272);
static_assert(offsetof(VeskModeRecord, separateXY) == 9432);
static_assert(offsetof(VeskModeRecord, dpiLevelCount) == 9436);
static_assert(offsetof(VeskModeRecord, unused9440) == 9440);
static_assert(offsetof(VeskModeRecord, light) == 9444);
static_assert(offsetof(VeskModeRecord, gunValue) == 10448);
static_assert(offsetof(VeskModeRecord, lodCopyCount) == 10452);
static_assert(offsetof(VeskModeRecord, lodDefaultLevel) == 10453);
static_assert(offsetof(VeskModeRecord, lodDisabledMask) == 10454);
static_assert(offsetof(VeskModeRecord, lodLevelCount) == 10455);
static_assert(offsetof(VeskModeRecord, lodValues) == 10456);
static_assert(offsetof(VeskModeRecord, lodOff) == 10466);
static_assert(offsetof(VeskModeRecord, calLine) == 10468);
static_assert(offsetof(VeskModeRecord, unused10472) == 10472);

// The whole mouse area (31508 bytes); it starts at offset 24476 of the profile record.
struct VeskProfileArea {
    uint32_t currentMode = 0;  // 0..2
    uint32_t sensorId = 0;     // sensor for which the DPI defaults were made (e.g. 0x3389)
    uint8_t unused8[12] = {};
    VeskModeRecord modes[kVeskModes];
};

static_assert(sizeof(VeskProfileArea) == 31508);
static_assert(offsetof(VeskProfileArea, sensorId) == 4);
static_assert(offsetof(VeskProfileArea, modes) == 20);

#pragma pack(pop)

}  // namespace tarsel::device
