#pragma once
// What the keyboard lighting page (and tarselctl) decide about the keyboard's lighting, without
// drawing: which controls an effect shows, and painting keys of a per-key colour group. Pure
// functions over the profile's keyboard area and the keyboard settings of gVar.
#include <cstdint>
#include <vector>

#include "core/keys/KbPreview.h"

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

// ---- the keyboard view and the lighting page's rules ---------------------------------------------

// Whether the option switch of effect e (0-based) is labelled as the multicolour switch: its
// number (e + 1) is listed in ColorfulEffect.
bool ColourfulOption(int e);

// The group stored at offset 14840: a group above 14 is stored as 0 (with a debug log line).
int GroupToStore(int g);

// The preview description of effect e with `p`: the empty type-0 description (12 bytes) when e's
// bit of ShowEffect is clear, else the kind's own description.
std::vector<uint32_t> PreviewOf(int e, const keys::KbPreviewParams& p);

// The keys a drag selection takes: every key that shares a pixel with the selection (left, top,
// right, bottom, edges included, in either order), in layout order. A key touched only at a corner
// is taken; so is a key the drag never leaves, and every key of a row dragged along.
std::vector<int> KeysInSelection(const std::vector<keys::KbPreviewKey>& keys, int left, int top, int right,
                                 int bottom);
// Whether a drag of `width` x `height` pixels (either sign) counts as a click: of zero size, or
// within the size of the first key both ways (the hand moved a little while clicking). A drag
// along a row or down a column is a selection.
bool DragIsClick(const std::vector<keys::KbPreviewKey>& keys, int width, int height);

// The key code a reactive preview lights for a pressed key: plain Shift, Ctrl and Alt count as the
// left keys (160, 162, 164); the keypad Enter is 253.
int ReactiveKeyCode(int vk, bool keypadEnter);

}  // namespace tarsel::device::tolm
