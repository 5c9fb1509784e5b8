/*
 * Builds the value lists behind the settings page sliders and maps a stored value back to a slider
 * index. The fixed lists live in function-local statics, built on first use and handed out by
 * reference. The sensor and profile lists are copied fresh on each call, with unused entries
 * filtered out.
 */
#include "core/config/SystemValues.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

namespace tarsel::config {

const std::vector<int>& PointerSpeedValues() {
    static const std::vector<int> v{1, 2, 4, 6, 8, 10, 12, 14, 16, 18, 20};
    return v;
}

const std::vector<int>& ScrollLineValues() {
    static const std::vector<int> v{1, 2, 3, 4, 5, 6, 7, 8, 9, 10};
    return v;
}

const std::vector<int>& DoubleClickValues() {
    static const std::vector<int> v{900, 830, 760, 690, 620, 550, 480, 410, 340, 270, 200};
    return v;
}

// A null sensor gives an empty list. Zero entries are dropped and the rest keep their order, e.g.
// RATE {0x125, 0, 0x500, 0x1000} gives three values.
std::vector<int> ReportRateValues(const SensorCfg* sensor) {
    std::vector<int> out;
    if (!sensor) return out;
    for (int r : sensor->RATE)
        if (r != 0) out.push_back(r);
    return out;
}

std::vector<int> DebounceValues(const MsConfig& ms) {
    std::vector<int> out;
    // The count is clamped to 0..12, so at most the first 12 entries are read and a negative count
    // reads none. Zero entries are skipped.
    for (int i = 0; i < std::clamp(ms.nDebounceVal, 0, 12); ++i)
        if (ms.DebounceVal[i] != 0) out.push_back(ms.DebounceVal[i]);
    return out;
}

std::vector<int> LiftOffValues(const MsConfig& ms) {
    std::vector<int> out;
    // The low byte of LOD is the level count, capped by nLODVal and 16. For example, LOD 0x0105
    // with nLODVal 8 gives 5 values. Unlike debounce, zeros are kept.
    const int n = std::min({ms.LOD & 0xFF, ms.nLODVal, 16});
    for (int i = 0; i < n; ++i) out.push_back(ms.LODVal[i]);
    return out;
}

int PositionOfValue(const std::vector<int>& values, int value) {
    int best = 0;
    for (size_t i = 0; i < values.size(); ++i) {
        if (values[i] == value) return static_cast<int>(i);
        // An exact match returns at once. The strict < keeps the earlier of two equally near
        // values, e.g. {1, 2, 4, 6} with value 5 gives index 2.
        if (std::abs(values[i] - value) < std::abs(values[static_cast<size_t>(best)] - value))
            best = static_cast<int>(i);
    }
    return best;
}

std::string ReportRateText(int rate, const std::string& unit) {
    char buf[64];
    // %x prints the stored hex digits, so 0x1000 shows as "1000".
    std::snprintf(buf, sizeof buf, "%x %s", static_cast<unsigned>(rate), unit.c_str());
    return buf;
}

// A stored 5 shows as "10 ms".
std::string DebounceText(int value) { return std::to_string(value * 2) + " ms"; }

}  // namespace tarsel::config
