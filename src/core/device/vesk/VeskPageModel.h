#pragma once
// What the DPI and lift-off pages keep of a mode record, and the rules that move it between the
// record and the pages: how many levels are offered and in use, which values a level may take, and
// which bits and counts a save writes. Pure functions over the mode record and plain numbers; the
// pages (src/gui/pages) only draw and forward clicks.
#include <array>
#include <cstdint>
#include <vector>

#include "core/device/vesk/VeskProfileArea.h"

namespace tarsel::device {

// ---- DPI levels --------------------------------------------------------------------------------

// The DPI levels of one mode as the page shows them.
struct DpiPageLevels {
    int count = 1;          // levels in use, 1..offered
    int offered = 1;        // levels the sensor offers (DM), 1..10
    bool separate = false;  // X and Y edited apart
    std::array<int, kVeskDpiLevels> x{};
    std::array<int, kVeskDpiLevels> y{};
    std::array<uint32_t, kVeskDpiLevels> colour{};  // 0x00BBGGRR
};

// Levels the sensor offers: its DM limited to 1..10 (6 without a sensor record).
int OfferedDpiLevels(int sensorLevelCount);

// The steps the DPI sliders offer: the sensor's DPI steps in table order (every step, also one
// whose hardware code is 0). Empty for a sensor without steps.
std::vector<int> DpiSliderSteps(int sensorCode);

// Reads mode `mode` for a sensor. A profile made for another mouse may hold values the sensor has
// no step for: they become the nearest step; a level count outside 1..offered is brought into it.
DpiPageLevels LoadDpiLevels(const VeskModeRecord& mode, int sensorCode, int sensorLevelCount);

// Writes the page's levels back: levels below `offered` get X, Y and colour and are disabled from
// `count` on; the count in use and the separate-X/Y flag. Levels beyond `offered` keep their values
// and are disabled (a profile from a mouse with more levels).
void SaveDpiLevels(VeskModeRecord& mode, const DpiPageLevels& levels);

// Moving a slider of the selected level: the value goes to X (or Y); without separate X/Y both
// take it. Returns the value the other slider must show (the new X or Y).
int SetDpiValue(DpiPageLevels& levels, int level, bool isY, int value);

// Switching separate X/Y off copies each level's X into its Y.
void SetSeparateXY(DpiPageLevels& levels, bool on);

// Whether a sensor has the separate-X/Y layout: the ShowXY option and one of 0x3360, 0x3389, 0x9800.
bool HasSeparateXYLayout(int showXY, int sensorCode);

// ---- lift-off levels ---------------------------------------------------------------------------

constexpr int kLodPageLevels = 8;

// The values the lift-off page offers: the leading non-zero entries of LODSet (at most 16), in
// tenths of a millimetre.
std::vector<int> LodValueList(const uint8_t* lodSet, int count);

// Number of lift-off levels configured: the low byte of the LOD option, limited to 1..8.
int ConfiguredLodLevels(int lodOption);

struct LodPageLevels {
    int count = 1;       // levels in use, 1..configured
    int configured = 1;  // ConfiguredLodLevels
    std::array<int, kLodPageLevels> values{};
    bool off = false;
};

// Reads the lift-off fields of a mode. Values not in the list become the nearest listed value;
// the count is brought into 1..configured.
LodPageLevels LoadLodLevels(const VeskModeRecord& mode, const std::vector<int>& valueList, int lodOption);

// Writes them back: count, disabled mask (a bit for every level at or beyond the count), values
// 0..7 and the off switch.
void SaveLodLevels(VeskModeRecord& mode, const LodPageLevels& levels);
// Writes only the number of levels in use and the disabled mask that goes with it.
void SaveLodCount(VeskModeRecord& mode, int count);

// What of the lift-off settings the configured mouse receives, so that a page offers no control
// whose setting never reaches it. A type-4 mouse takes lift-off in its own step: the bar layout
// (LODBar) sends value 0 with the calibration line (SetLOD2), the level layout the lift-off block
// with the off switch, the levels and the values (SetLOD). Other mice take the levels, the
// disabled mask and the values in their general block, and only with ShowLOD; the off switch and
// the calibration line reach them never.
struct LiftOffReach {
    bool values = false;       // the values (level 0 with the bar) and the number of levels
    bool offSwitch = false;    // the lift-off off switch
    bool calibration = false;  // the calibration line
};
LiftOffReach LiftOffReachOf(bool type4, int showLod, int lodBar);
// The same for the configured mouse (gVar).
LiftOffReach ConfiguredLiftOffReach();

// The value of the list nearest to `value` (the lower one on a tie); `value` with an empty list.
int NearestListed(const std::vector<int>& list, int value);

}  // namespace tarsel::device
