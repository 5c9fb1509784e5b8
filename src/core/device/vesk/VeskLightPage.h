#pragma once
// What the mouse lighting pages keep of a mode's lighting record, and the rules that move it between
// the record and the pages: which effects are offered and their names, which controls an effect
// shows, how many colours it may have, and what a save writes. A page shows exactly what the mouse
// receives: the colours are the ones the mouse's encoder sends (the first colours in use, no more
// than the effect carries), speed and brightness lie in the encoder's ranges and the effect is one
// the encoder has. Pure functions over the record and gVar; the pages (src/gui/pages) only draw and
// forward clicks.
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "core/device/vesk/VeskLighting.h"

namespace tarsel::device {

struct LightEffectItem {
    int id = 0;           // effect index
    std::string textKey;  // its name in the language texts
};

// ---- the standard page -------------------------------------------------------------------------

// Effects the standard page offers, in index order: the configured effects (LightEffectCount)
// without those LedMask hides (bit 9 too without ShowReaction, bit 10 too on a tail-effect mouse
// without ShowOneStream).
std::vector<LightEffectItem> StdLightEffects();
// The name of effect e on the standard page ("" past the table).
std::string StdLightEffectName(int e);

// One effect as the standard page shows it.
struct StdLightState {
    int effect = 0;
    int speed = 2;       // 1..3
    int brightness = 4;  // 1..4
    bool directionUp = true;
    bool option = false;
    std::array<uint32_t, kVeskLightColours> colours{};  // swatch k; 0..count-1 are in use
    int count = 0;                                      // swatches shown
    int capacity = 0;                                   // most swatches the effect may have
    // Which controls the effect shows (LedOpt): speed, brightness, direction, option switch.
    bool showSpeed = false, showBrightness = false, showDirection = false, showOption = false;
};

// The state of effect `e` of a record. The swatches in use show the colours the mouse gets: the
// first colours in use (mask order), at most `capacity` (the effect's colour capacity, no more
// than the encoder carries), moved to the front; the other colours follow. An effect that takes
// colours shows at least one.
StdLightState LoadStdEffect(const VeskLightRecord& light, int e);
// Writes the state as the current effect: speed, brightness, direction (3 up, 4 down), option,
// the ten colours, the mask of the swatches in use and their count.
void SaveStdEffect(VeskLightRecord& light, const StdLightState& s);

// ---- the two-zone page -------------------------------------------------------------------------

constexpr int kZoneColours = 7;

std::vector<LightEffectItem> TwoZoneLightEffects();

struct ZoneLightState {
    int effect = 0;  // 0..4 (4: off)
    int speed = 2, brightness = 4;
    bool option = false;
    std::array<uint32_t, kZoneColours> colours{};
    uint32_t selected = 0;  // bit k: swatch k in use
};
// Zone 0 (A) uses effect entry 0 and byte 0 of the index, zone 1 (B) entry 1 and byte 2.
ZoneLightState LoadZone(const VeskLightRecord& light, int zone);
// The mask keeps bit 7 set and a bit 0..6 for each swatch in use.
void SaveZone(VeskLightRecord& light, int zone, const ZoneLightState& z);

// ---- the signature page ------------------------------------------------------------------------

constexpr int kSigColours = 7;

std::vector<LightEffectItem> SigLightEffects();
// Sub-modes offered for effect e: {1, 2, 3} for 2, {2, 3} for 3 and 4, none otherwise.
std::vector<int> SigSubModes(int e);
std::string SigSubModeName(int id);

struct SigLightState {
    int effect = 0;
    int subMode = 1;
    int speed = 1;       // slider 148 (1..5) or, for effect 4, slider 152 (1..6)
    int brightness = 4;  // slider 149, 1..4
    int extra1 = 4;      // slider 150, 1..10
    int extra2 = 3;      // slider 151, 1..10
    std::array<uint32_t, kSigColours> colours{};
};
SigLightState LoadSig(const VeskLightRecord& light, int e);
void SaveSig(VeskLightRecord& light, const SigLightState& s);

// Whether a control of the signature page shows for effect e and sub-mode c.
struct SigControls {
    bool speed148 = false, speed152 = false, brightness = false, subModes = false, extra1 = false,
         extra2 = false;
    int swatches = 0;
};
SigControls SigControlsFor(int e, int subMode, bool colourPanel, bool hideDpiSw);

}  // namespace tarsel::device
