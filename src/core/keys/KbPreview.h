#pragma once
// The lighting preview of the keyboard picture: an effect of the keyboard lighting page turned into
// a description of how the keys light, and the steps that animate it over the keys of the picture.
// Pure logic, no drawing and no timer: the page builds a description with BuildKbPreview, the view
// hands it to SetPreview, ticks Step at Period() while in lighting mode, passes key presses to
// KeyPressed while Reactive(), and asks Colour / Alpha of each key while painting.
#include <cstdint>
#include <vector>

#include "core/keys/LightPreview.h"  // LightColour

namespace tarsel::keys {

// One key of the keyboard picture, in layout order.
struct KbPreviewKey {
    int left = 0, top = 0, right = 0, bottom = 0;  // view pixels; right and bottom outside
    int code = 0;                                  // virtual-key code; 253 the keypad Enter
    int matrix = 0;                                // matrix position 0..149
};

// What the lighting page hands the description builder.
struct KbPreviewParams {
    int kind = 0;            // preview kind of the effect (its LedOpt record)
    LightColour colour = 0;  // the effect swatch's colour
    int speed = 1;
    int brightness = 1;
    int direction = 1;  // 1 or 2
    bool option = false;
};

// The description of a preview kind (32-bit words: 0 size in bytes, 1 type = kind, 2 period in ms,
// the rest the kind's own). Empty for kinds without a builder. Reads the keyboard settings of gVar
// (NeonSpeed, RespireType, PaomaType, MinLightEffectOFF).
std::vector<uint32_t> BuildKbPreview(const KbPreviewParams& p);

class KbPreview {
  public:
    void SetKeys(std::vector<KbPreviewKey> keys);
    int KeyCount() const { return static_cast<int>(m_keys.size()); }

    // Takes a description: sets the keys' alpha, clears their colours and runs one step. An empty
    // description lights nothing. `drawType` is the keyboard's KbDrawType.
    void SetPreview(std::vector<uint32_t> description, int drawType);
    // The timer period of the current description in ms, 0 for none.
    int Period() const;
    // Whether the description answers key presses (types 17 to 20 and 24).
    bool Reactive() const;
    // One animation step.
    void Step();
    // A key went down (virtual-key code; 160/162/164 for plain Shift/Ctrl/Alt are the caller's).
    void KeyPressed(int code);

    LightColour Colour(int key) const;
    int Alpha(int key) const;
    void ClearColours();

  private:
    std::vector<KbPreviewKey> m_keys;
    std::vector<LightColour> m_colour;
    std::vector<int> m_alpha;
    std::vector<uint32_t> m_desc;
};

}  // namespace tarsel::keys
