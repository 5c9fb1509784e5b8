#pragma once
// Built-in table of optical sensor chips and the sensor records of cfg.ini (SENSOR_1 ... SENSOR_10),
// with the current sensor. The built-in table is filled once by BuildSensorTable before any
// configuration is read; sensor sections may replace a chip's steps and codes while loading.
// The current sensor (set_cur_sensor) is one of the current selections in GlobalVars.h.
#include <cstdint>

#include "core/config/KeyInfo.h"
#include "core/config/OptConfig.h"

namespace tarsel::config {

constexpr int kMaxDpiSteps = 250;
constexpr int kBuiltinSensorCount = 15;
constexpr int kMaxDpiLevels = 10;
constexpr int kMaxMouseKeys = 21;
constexpr int kSensorSections = 10;

// One chip of the built-in table.
struct BuiltinSensor {
    int nSensor = 0;                      // chip code, e.g. 0x3360
    int nSteps = 0;                       // number of DPI steps, at most kMaxDpiSteps
    int nDpi[kMaxDpiSteps] = {};          // ascending; entries past nSteps are 0
    uint8_t hwCode[kMaxDpiSteps] = {};    // code sent to the device for each step
    uint8_t lockCode[kMaxDpiSteps] = {};  // code used with the DPI lock menu on
};

// One sensor section of cfg.ini.
struct SensorCfg {
    int Sensor = 0;     // chip code; 0: no section filled the record
    int DM = 6;         // number of DPI levels, 1..10
    int DEFLEVEL = -1;  // level (from 0) selected after a DPI reset; negative: none
    int DPI[kMaxDpiLevels] = {};
    app::Colour DC[kMaxDpiLevels] = {};
    int DPIH = 14;
    int nModes = 3;                             // MDNUM 3, 6, 9 -> 1, 2, 3
    int nKeys = 7;                              // KM / 2, 1..21
    keys::KeyInfo keys[3][kMaxMouseKeys] = {};  // default key function per mode and key
    int KEYY = 10;                              // y of the first row of the key list
    int KEYH = 6;                               // extra space between rows (rows are 24 high)
    int MOUSEX = 360;
    int MOUSEY = 50;
    int DR[3] = {0x500, 0x500, 0x500};            // default report rate of mode 1, 2, 3
    int RATE[4] = {0x125, 0x250, 0x500, 0x1000};  // offered report rates; 0 = left out
    int KeyMask = 0;
    app::Rect Mark[kMaxMouseKeys] = {};  // key areas on the mouse picture
    // Load result: 0 section absent, 1 sensor code unknown (only the code is set),
    // 2 load stopped at MDNUM or KM (no key tables, no marks), 3 complete.
    int nLoadState = 0;
};

// The built-in table (15 chips in table order).
const BuiltinSensor* BuiltinSensors();
// The chip record of `sensorCode`, or null. Mutable access is for the sensor section loader.
BuiltinSensor* FindBuiltinSensor(int sensorCode);

// Lookups used by the DPI page and the device code.
// The chip's step list when it is known and has steps, else null.
const BuiltinSensor* FindSensorSteps(int sensorCode);
// Hardware code of `dpi` (0 when the DPI is not one of the chip's steps).
int SensorHwCode(int sensorCode, int dpi);
// Lock code of `dpi` (0 when the DPI is not a step).
int SensorLockCode(int sensorCode, int dpi);
// DPI of step `index` (from 0); 0 when the chip or the step does not exist.
int SensorDpiAt(int sensorCode, int index);

// Default DPI levels of a chip (ten slots, zero past the listed values); false when it has none.
bool SensorDefaultDpi(int sensorCode, int out[kMaxDpiLevels]);
// Default DPI level colours: red, blue, green, cyan, magenta, white, then 0.
extern const app::Colour kDefaultLevelColours[kMaxDpiLevels];

// Maps the sensor type number reported by the device to a chip code (0 when unknown).
// Logs "GetSenosr: nSensor=0x%x, nValue=%d".
int GetSenosr(int nValue);
// The reverse, without logging: the type number a mouse reports for `sensorCode`, 0 for none.
int SensorTypeOf(int sensorCode);

}  // namespace tarsel::config
