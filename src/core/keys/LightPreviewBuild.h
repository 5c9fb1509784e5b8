#pragma once
// The effect descriptions the mouse lighting pages hand to the preview (see LightPreview.h): what
// each lighting effect of the mouse looks like on its picture. Pure functions of the page's values.
#include <cstdint>
#include <vector>

#include "core/keys/LightPreview.h"

namespace tarsel::keys {

// What the standard lighting page shows for its current effect.
struct MouseLightView {
    int effect = 0;                    // effect index e
    int effectCount = 0;               // effects configured; the last one switches the lighting off
    std::vector<LightColour> colours;  // colours the mouse gets, in swatch order (may be empty)
    std::vector<LightColour> stored;   // the effect's ten stored colours (its own palette)
    int speed = 2;                     // 1..3
    int brightness = 4;                // 1..4
    bool directionUp = true;
    bool tailEffects = false;              // the mouse has the tail effects (low four bits of MsFw 3)
    std::vector<LightColour> tailColours;  // clrEffectTail
};

// Brightness level 1..4 as tenths: 2, 5, 8, 10 (9 for any other level).
int BrightnessTenths(int level);
// Each channel times `tenths` / 10, integer division.
LightColour ScaleTenths(LightColour c, int tenths);

// The description of effect `v.effect`:
//   0 wave (type 5), 1 static (1), 2 breathing (3), 4 flow (2), 6 alternate (4), 8 rotation (9),
//   3 and 7 comet (8) on a mouse with the tail effects, else flash (7); 5 colour bands (6);
//   9 flash (7); the last effect and any other: nothing lit (type 0).
// An effect that sends no colours of its own (no colour in `colours`) previews with its stored
// palette, which is what the mouse runs it with.
std::vector<uint32_t> BuildMousePreview(const MouseLightView& v);

// A description that lights nothing.
std::vector<uint32_t> DarkPreview();

}  // namespace tarsel::keys
