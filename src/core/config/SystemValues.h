#pragma once
// Value maps of the mouse's settings page: which values each slider offers, how a stored value
// finds its slider position, and the texts the page shows.
#include <string>
#include <vector>

#include "core/config/MsConfig.h"
#include "core/config/SensorTable.h"

namespace tarsel::config {

// Desktop pointer speed 1..20, in 11 steps.
const std::vector<int>& PointerSpeedValues();
// Wheel scroll lines 1..10.
const std::vector<int>& ScrollLineValues();
// Double-click time in ms, slow to fast: 900 down to 200 in steps of 70.
const std::vector<int>& DoubleClickValues();
// The sensor's report rates RATE1..RATE4 that are not 0, in that order (hex digits = rate).
std::vector<int> ReportRateValues(const SensorCfg* sensor);
// The DebounceVal entries that are not 0.
std::vector<int> DebounceValues(const MsConfig& ms);
// The lift-off values of a profile (LODVal), as many as LOD has levels.
std::vector<int> LiftOffValues(const MsConfig& ms);

// Slider position of `value` in `values`: its index, else the index of the nearest value (the
// first of two as near); 0 for an empty list.
int PositionOfValue(const std::vector<int>& values, int value);

// "%x %s": the rate's digits and the unit text ("1000 Hz").
std::string ReportRateText(int rate, const std::string& unit);
// "%d ms" with twice the stored value (the device counts in 2 ms steps).
std::string DebounceText(int value);

}  // namespace tarsel::config
