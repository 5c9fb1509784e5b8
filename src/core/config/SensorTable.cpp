/*
 * Builds the table of built-in sensor chips once and answers lookups against it. BuildSensorTable
 * expands each chip's compact runs of DPI steps into a step list and gives every step a hardware
 * code and a lock code, so it must run before any lookup. Lookups find a chip by code, find a
 * DPI's step index by exact match, then return that step's codes. Separate constant tables give
 * each chip's default DPI levels and translate the sensor type number a device reports into a chip
 * code and back.
 */
#include "core/config/SensorTable.h"

#include <cstdio>
#include <initializer_list>

#include "core/config/GlobalVars.h"
#include "core/config/SectionLoaders.h"
#include "core/platform/Hooks.h"
#include "core/platform/Log.h"

namespace tarsel::config {


// Levels past the sixth get colour 0.
const app::Colour kDefaultLevelColours[kMaxDpiLevels] = {255,      16711680, 65280, 16776960, 16711935,
                                                         16777215, 0,        0,     0,        0};

namespace {

// A run of DPI steps first, first + step, ..., last. A single value is {v, v, 1}.
struct Run {
    // step must be positive; a single value uses step 1 so the expanding loop runs exactly once.
    int first, last, step;
};

// Runs are expanded in order. For example, 0x3050 gives 500, 750, ..., 2000 (7 steps), then 2500
// to 4000 by 500 (4 steps), so 11 steps with codes 1 to 11.
struct ChipDef {
    int nSensor;
    bool bCodesFromZero;  // hardware and lock codes equal the step index (else index + 1)
    std::initializer_list<Run> runs;
};

// The chips in table order.
const ChipDef kChips[kBuiltinSensorCount] = {
    {0x3050, false, {{500, 2000, 250}, {2500, 4000, 500}}},
    {0x5050,
     false,
     {{500, 500, 1},
      {750, 750, 1},
      {1000, 1000, 1},
      {1250, 1250, 1},
      {1375, 1375, 1},
      {1500, 1500, 1},
      {1750, 1750, 1},
      {2000, 2000, 1},
      {2500, 2500, 1},
      {2750, 2750, 1}}},
    {0x9800,
     false,
     {{500, 4000, 250},
      {4500, 4500, 1},
      {5000, 5000, 1},
      {6000, 6000, 1},
      {7000, 7000, 1},
      {8200, 8200, 1},
      {16400, 16400, 1}}},
    {0x3310, false, {{50, 5000, 50}}},
    {0x3212,
     false,
     {{500, 500, 1},
      {750, 750, 1},
      {1000, 1000, 1},
      {1200, 1200, 1},
      {1600, 1600, 1},
      {2000, 2000, 1},
      {2400, 2400, 1},
      {3000, 3000, 1},
      {3200, 3200, 1},
      {3500, 6000, 500},
      {7200, 7200, 1}}},
    {0x3320,
     false,
     {{500, 3500, 250}, {4000, 4000, 1}, {4500, 4500, 1}, {5000, 5000, 1}, {6000, 6000, 1}, {7000, 7000, 1}}},
    {0x3325, false, {{200, 5000, 100}, {5500, 10000, 500}}},
    {0x3330,
     false,
     {{500, 3500, 250},
      {4000, 4000, 1},
      {4500, 4500, 1},
      {5000, 5000, 1},
      {6000, 6000, 1},
      {7200, 7200, 1},
      {14400, 14400, 1}}},
    {0x3360,
     false,
     {{500, 500, 1},
      {800, 800, 1},
      {1000, 1000, 1},
      {1200, 1200, 1},
      {1600, 1600, 1},
      {2000, 2000, 1},
      {2500, 2500, 1},
      {2800, 2800, 1},
      {3000, 3000, 1},
      {3200, 3200, 1},
      {3500, 5000, 500},
      {6000, 10000, 1000},
      {12000, 12000, 1},
      {24000, 24000, 1}}},
    {0x3610,
     false,
     {{400, 400, 1}, {800, 800, 1}, {1000, 1000, 1}, {1200, 2800, 400}, {3000, 3000, 1}, {3200, 6400, 800}}},
    {0x7350,
     false,
     {{600, 600, 1},
      {800, 800, 1},
      {1000, 1000, 1},
      {1200, 1200, 1},
      {1600, 1600, 1},
      {2000, 2000, 1},
      {2400, 2400, 1},
      {3200, 3200, 1}}},
    {0x3327, false, {{200, 6200, 100}, {6500, 9000, 500}, {10000, 12000, 500}, {12400, 12400, 1}}},
    {0x3606,
     true,
     {{400, 400, 1},
      {800, 800, 1},
      {1200, 1200, 1},
      {1700, 1700, 1},
      {2100, 2100, 1},
      {2500, 2500, 1},
      {3000, 3000, 1},
      {3400, 3400, 1},
      {4200, 4200, 1},
      {5000, 5000, 1},
      {6000, 6000, 1},
      {6800, 6800, 1}}},
    {0x3389, false, {{100, 16000, 100}, {17000, 26000, 1000}}},
    {0x3335, true, {{100, 16000, 100}}},
};

// Entries not listed are zero, so 0x3050 has six levels and the rest 0.
struct DefaultLevels {
    int nSensor;
    int dpi[kMaxDpiLevels];
};
// Chips 0x3310 and 0x7350 have no entry, so SensorDefaultDpi returns false for them.
const DefaultLevels kDefaultLevels[] = {
    {0x3050, {750, 1000, 1500, 2000, 2500, 3000}},
    {0x5050, {750, 1000, 1500, 2000, 2500, 2750}},
    {0x9800, {1000, 1500, 2000, 3000, 5000, 8200}},
    {0x3212, {750, 1000, 1600, 2400, 3200, 7200}},
    {0x3320, {750, 1000, 1500, 2000, 2500, 3500}},
    {0x3330, {1000, 1500, 2000, 4000, 6000, 7200}},
    {0x3360, {1000, 1600, 2000, 4000, 6000, 8000}},
    {0x3610, {1000, 1600, 2000, 2400, 3000, 4000}},
    {0x3325, {1000, 1500, 2000, 3000, 4000, 5000, 6000, 8000}},
    {0x3327, {1000, 1500, 2000, 3000, 4000, 5000, 6000, 8000}},
    {0x3335, {1000, 1500, 2000, 3000, 4000, 5000, 6000, 8000}},
    {0x3389, {1000, 1500, 2000, 3000, 4000, 5000, 6000, 8000}},
    {0x3606, {800, 1200, 2500, 3000, 4200, 5000, 6000}},
};

// Sensor type number reported by the device -> chip code.
struct TypeCode {
    // Types 10 and 13 have no entry and map to chip code 0.
    int nValue, nSensor;
};
const TypeCode kTypeCodes[] = {{1, 0x5050},  {2, 0x3050},  {3, 0x9800},  {4, 0x3320},  {5, 0x3330},
                               {6, 0x3360},  {7, 0x3610},  {8, 0x3212},  {9, 0x3310},  {11, 0x3325},
                               {12, 0x7350}, {14, 0x3327}, {15, 0x3389}, {16, 0x3606}, {17, 0x3335}};

BuiltinSensor g_builtin[kBuiltinSensorCount];

// Exact match only: for 0x3050, 2250 falls between the 2000 and 2500 steps and gives -1.
int StepIndex(const BuiltinSensor& s, int dpi) {
    for (int i = 0; i < s.nSteps && i < kMaxDpiSteps; ++i)
        if (s.nDpi[i] == dpi) return i;
    return -1;
}

}  // namespace

void BuildSensorTable() {
    for (int c = 0; c < kBuiltinSensorCount; ++c) {
        BuiltinSensor& s = g_builtin[c];
        // The reset is needed because the run loop appends from nSteps; without it, a second call
        // would continue after the first call's steps.
        s = BuiltinSensor{};
        s.nSensor = kChips[c].nSensor;
        for (const Run& r : kChips[c].runs)
            for (int v = r.first; v <= r.last && s.nSteps < kMaxDpiSteps; v += r.step) s.nDpi[s.nSteps++] = v;
        for (int i = 0; i < s.nSteps; ++i) {
            // For 0x3606, which counts from zero, 400 gets code 0; for 0x3050, 500 gets code 1.
            const int code = kChips[c].bCodesFromZero ? i : i + 1;
            s.hwCode[i] = static_cast<uint8_t>(code);
            s.lockCode[i] = static_cast<uint8_t>(code);
        }
    }
}

const BuiltinSensor* BuiltinSensors() { return g_builtin; }

BuiltinSensor* FindBuiltinSensor(int sensorCode) {
    // Code 0 returns null without a search, so it never matches a table entry.
    if (sensorCode == 0) return nullptr;
    for (BuiltinSensor& s : g_builtin)
        if (s.nSensor == sensorCode) return &s;
    return nullptr;
}

// A chip with no steps is treated like an unknown chip.
const BuiltinSensor* FindSensorSteps(int sensorCode) {
    const BuiltinSensor* s = FindBuiltinSensor(sensorCode);
    return s && s->nSteps > 0 ? s : nullptr;
}

// Returns 0 for an unknown chip or a DPI that is not one of its steps. For 0x3606 and 0x3335, 0 is
// also the code of their first step.
int SensorHwCode(int sensorCode, int dpi) {
    const BuiltinSensor* s = FindSensorSteps(sensorCode);
    if (!s) return 0;
    const int i = StepIndex(*s, dpi);
    return i < 0 ? 0 : s->hwCode[i];
}

int SensorLockCode(int sensorCode, int dpi) {
    const BuiltinSensor* s = FindSensorSteps(sensorCode);
    if (!s) return 0;
    const int i = StepIndex(*s, dpi);
    return i < 0 ? 0 : s->lockCode[i];
}

// index counts from 0 over the expanded steps. For 0x3050, index 7 gives 2500.
int SensorDpiAt(int sensorCode, int index) {
    const BuiltinSensor* s = FindSensorSteps(sensorCode);
    if (!s || index < 0 || index >= s->nSteps || index >= kMaxDpiSteps) return 0;
    return s->nDpi[index];
}

// out must hold kMaxDpiLevels entries. It is filled completely, unlisted levels included as 0, and
// left untouched when the chip has no defaults.
bool SensorDefaultDpi(int sensorCode, int out[kMaxDpiLevels]) {
    for (const DefaultLevels& d : kDefaultLevels) {
        if (d.nSensor != sensorCode) continue;
        for (int i = 0; i < kMaxDpiLevels; ++i) out[i] = d.dpi[i];
        return true;
    }
    return false;
}

// Scans every entry and keeps the last match. It logs every call and returns 0 for a type with no
// entry.
int GetSenosr(int nValue) {
    int nSensor = 0;
    for (const TypeCode& t : kTypeCodes)
        if (t.nValue == nValue) nSensor = t.nSensor;
    app::Log("GetSenosr: nSensor=0x%x, nValue=%d", nSensor, nValue);
    return nSensor;
}

// This is the reverse of GetSenosr: the first matching chip gives its type number, and a code not
// in the table gives 0.
int SensorTypeOf(int sensorCode) {
    for (const TypeCode& t : kTypeCodes)
        if (t.nSensor == sensorCode) return t.nValue;
    return 0;
}

}  // namespace tarsel::config
