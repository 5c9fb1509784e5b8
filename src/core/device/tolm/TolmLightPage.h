#pragma once
// What the keyboard lighting page (and tarselctl) decide about the keyboard's lighting, without
// drawing: which controls an effect shows, and painting keys of a per-key colour group. Pure
// functions over the profile's keyboard area and the keyboard settings of gVar.
#include <cstdint>
#include <vector>

namespace tarsel::device::tolm {

struct KbEffectControls {
    bool speed = false, brightness = false, direction = false, option = false, colours = false;
    bool groups = false;  // the per-key colour effect: group chooser, paint and fill swatches
    int previewKind = 0;
};
// The controls of effect e (0-based; from its LedOpt record). The per-key colour effect
// (GaoshouIndex) shows the group controls only; an effect past the records shows nothing.
KbEffectControls ControlsOf(int e);

// Whether group g (0-based) may be painted: below GaoshouGroupNum and within CustomGp.
bool GroupEditable(int g);

// Sets the colour (0x00BBGGRR, 0 = unlit) of the keys at `matrixIndexes` in group g. Nothing changes
// when the group may not be painted or an index lies outside the group's table. Returns the number
// of keys whose colour changed, -1 when refused.
int PaintKeys(uint8_t* profile, int g, const std::vector<int>& matrixIndexes, uint32_t colour);

}  // namespace tarsel::device::tolm
