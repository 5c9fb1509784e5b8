#pragma once
// The lighting preview of the keyboard picture: an effect of the keyboard lighting page turned into
// a description of how the keys light, and the steps that animate it over the keys of the picture.
// Pure logic, no drawing and no timer: the page builds a description with BuildKbPreview, the view
// hands it to SetPreview, ticks Step at Period() while in lighting mode, passes key presses to
// KeyPressed while Reactive(), and asks Colour / Alpha of each key while painting.
//
// Keys and geometry. The preview lights at most the first kKbPreviewKeys (140) keys of the picture
// in layout order, and of those only the first MaxEftKeyIndex of the keyboard section. With a
// MaxEftKeyIndex above 140 the keyboard has more lights than the preview can show: SetPreview then
// ignores every description (the keys keep what they had), so no animation runs. That check is the
// engine's, so every view gets it. Effects that move over the keyboard place keys by the centres
// of their rectangles: the key area is the box around all animated keys.
//
// Description: 32-bit words. Word 0 its size in bytes, 1 its type (= the preview kind), 2 the
// period in ms (0: still, no timer). Colours are 0x00BBGGRR, already scaled by the brightness
// factor unless a kind says otherwise. "Room" words are part of the size but unused (zero). A
// step changes the state words of its description as it runs. The kinds:
//   0  (12 bytes)   nothing lit.
//   1  (572)        static: 3..142 the colour of key i (the effect colour on every key, or with the
//                   option switch a random colour of the six-colour palette per key).
//   2  (56)         neon: every key runs smoothly round the palette 3..7 and back to the first;
//                   8 colour count n, 9 steps from one colour to the next, 10 phase (0 .. n * w[9]),
//                   11 light level 0..255 laid over the colours (the palette is not scaled by the
//                   brightness factor; this level is: 50, 100, 150, 200 for brightness 1 to 4, else
//                   220), 12..13 room.
//   3  (68)         breathing: 3..9 colours, 10 n, 11 rising flag, 12 lowest level (20), 13 highest
//                   level (255), 14 level, 15 colour index, 16 level step (5). Every key shows colour
//                   [index] at alpha = level; the level falls to the lowest, the next colour rises.
//   5  (1064)       wave: colour runs across the keyboard by x. 3..9 colours, 10 n, 11 range R of
//                   the ramp, 12 phase step per tick, 13 direction (1 to the right, 2 to the left),
//                   14 variant (PaomaType: 0 smooth ramp, 1 hard bands of the colours), 15 column
//                   count C (250), 16..265 the phase of each column. Option switch on: the seven
//                   rainbow colours; off: the effect colour fading to dark and back.
//   7  (5684)       spiral: the rainbow turns round the middle of the keyboard. 3..9 colours, 10 n,
//                   11 range (360, degrees), 12 phase, 13 degrees per tick (by speed), 14 direction
//                   (1 clockwise, 2 counter-clockwise), 15.. room.
//   12 (4136)       rain: drops fall from the top in random key columns with a fading tail.
//                   3 colour, 4 random-colour flag, 5 random state, 6 drop slots in use, 7 fall in
//                   pixels per tick, 8 tail length in pixels, 9 tenths of brightness (for random
//                   colours), 10.. slots of 4 words (x, head y, colour, live), 16 slots, then room.
//   13 (5764)       twinkle: every key glows up and down in a random colour, each at its own time.
//                   3 cycle length in ms (1000, 900, 700, 500, 400 by speed), 4 ms per tick (the
//                   period), 5 random state, 6 tenths of brightness, 7..146 the phase of key i in ms,
//                   147..286 the colour of key i (a new random one each cycle), 287.. room.
//   15 (5796)       rings: colour rings spread from the middle of the keyboard. 3..9 colours, 10 n,
//                   11 ring spacing in pixels (one turn of the colours), 12 phase in pixels, 13
//                   pixels per tick, 14 direction (1 outwards, 2 inwards), 15.. room. Option switch
//                   on: rainbow; off: the effect colour and dark. Brightness 4 and above: full.
//   16 (620)        marquee: bands of the seven rainbow colours, one band a key wide, stepping one
//                   band per tick. 3..9 colours, 10 n, 11 band width in pixels, 12 offset in bands,
//                   13 direction, 14..154 room. Period 0 (speeds above 4) holds the bands still.
//   17 (1716)       reactive: a pressed key lights up and fades out.
//   18 (1716)       reactive splash: the pressed key and the keys around it light and fade.
//   24 (1716)       reactive inverse: every key is lit, a pressed key goes dark and comes back.
//                   17, 18, 24: 3 colour, 4 random-colour flag, 5 random state, 6 fade per tick,
//                   7 tenths of brightness, 8 room, 9..148 the level of key i (0..255), 149..288
//                   the colour of key i, 289..428 room.
//   19 (3536)       reactive ripple: a ring spreads from the pressed key over the keyboard and
//                   fades. 3 colour, 4 random flag, 5 random state, 6 ring width in pixels, 7 pixels
//                   per tick, 8 reach in pixels, 9 tenths of brightness, 10.. 32 slots of 4 words
//                   (centre x, centre y, radius or -1 when free, colour), then room.
//   20 (100)        reactive cross: the row and the column of the pressed key light from it
//                   outwards and fade. 3 colour, 4 random flag, 5 random state, 6 pixels per tick,
//                   7 reach in pixels, 8 centre x, 9 centre y, 10 spread so far (-1: none), 11 the
//                   cross's colour, 12 tenths of brightness, 13 and 14 half the pressed key's
//                   height and width (the row and column bands), 15..24 room.
//   21 (1720)       snake: a run of lit keys crawls along the rows (left to right, then back),
//                   with a fading tail. 3 colour, 4 rainbow flag (option switch), 5 head, 6 tail
//                   length in keys, 7 order built flag, 8 keys in the order, 9..148 the order (key
//                   indexes, built by the first step), 149 ticks per key (by speed), 150 tick
//                   counter, 151 tenths of brightness (for the rainbow), 152..429 room.
//   22 (612)        stars: random keys flash up in a palette colour and fade. 3..7 palette, 8 n,
//                   9 random state, 10 fade per tick, 11..12 room, 13..152 key i: level in the low
//                   byte, palette index in the next.
//   23 (5624)       spectrum: the rainbow laid still across the keyboard by x. 3..9 colours, 10 n,
//                   11 direction (2: reversed), 12.. room.
// Kinds 4, 6, 8 to 11 and 14 have no preview (BuildKbPreview hands nothing).
#include <cstdint>
#include <vector>

#include "core/keys/LightPreview.h"  // LightColour

namespace tarsel::keys {

constexpr int kKbPreviewKeys = 140;  // keys a description has room for
constexpr int kKbMaxPreviewKeyIndex = 140;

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
    uint32_t seed = 1;  // of the random colours and places (0 counts as 1)
};

// The description of a preview kind (32-bit words: 0 size in bytes, 1 type = kind, 2 period in ms,
// the rest the kind's own). Empty for kinds without a builder. Reads the keyboard settings of gVar
// (NeonSpeed, RespireType, PaomaType, MinLightEffectOFF).
std::vector<uint32_t> BuildKbPreview(const KbPreviewParams& p);

// The brightness factor in tenths: 4, 6, 7 for brightness 1, 2, 3, else 8 (10 for kind 15).
int KbBrightnessTenths(int kind, int brightness);

class KbPreview {
  public:
    // The keys of the picture; their colours are cleared, a description held goes on.
    void SetKeys(std::vector<KbPreviewKey> keys);
    int KeyCount() const { return static_cast<int>(m_keys.size()); }
    // The keyboard's MaxEftKeyIndex; below 0 (the default) gVar's keyboard section is read. Above
    // 140 descriptions are ignored; 0 bounds nothing (no keyboard key table loaded).
    void SetMaxEftKeyIndex(int n) { m_maxEft = n; }

    // Takes a description: sets the keys' alpha, clears their colours and runs one step. An empty
    // description lights nothing. `drawType` is the keyboard's KbDrawType.
    void SetPreview(std::vector<uint32_t> description, int drawType);
    // The timer period of the current description in ms, 0 for none.
    int Period() const;
    // Whether the description answers key presses (types 17 to 20 and 24).
    bool Reactive() const;
    // One animation step.
    void Step();
    // A key went down (virtual-key code: 160/162/164 and 161/163/165 the left and right Shift,
    // Ctrl and Alt, plain 16/17/18 count as the left ones; 253 the keypad Enter). Lights that key
    // as a reactive description prescribes; nothing for other descriptions or unknown codes.
    void KeyPressed(int code);

    LightColour Colour(int key) const;
    int Alpha(int key) const;
    void ClearColours();

    // The description as it stands (its state words change as it runs).
    const std::vector<uint32_t>& Description() const { return m_desc; }

  private:
    struct Point {
        int x = 0, y = 0;
    };
    int Animated() const;  // keys the steps light
    void MeasureKeys();    // the box of the animated keys' centres
    uint32_t W(size_t i) const { return i < m_desc.size() ? m_desc[i] : 0; }
    int32_t S(size_t i) const { return static_cast<int32_t>(W(i)); }
    void Set(size_t i, int32_t v) {
        if (i < m_desc.size()) m_desc[i] = static_cast<uint32_t>(v);
    }
    uint32_t Random(size_t stateWord);  // next number of the description's random state
    LightColour PressColour(size_t colourWord, size_t randomWord, size_t tenthsWord, size_t stateWord);
    LightColour RandomPaletteColour(size_t stateWord, size_t tenthsWord);
    Point Centre(int key) const { return m_centre[static_cast<size_t>(key)]; }

    void StepNeon();
    void StepBreathing();
    void StepWave();
    void StepSpiral();
    void StepRain();
    void StepTwinkle();
    void StepRings();
    void StepMarquee();
    void StepFade();  // 17, 18, 24
    void StepRipple();
    void StepCross();
    void StepSnake();
    void StepStars();
    void StepSpectrum();

    std::vector<KbPreviewKey> m_keys;
    std::vector<Point> m_centre;
    int m_minX = 0, m_maxX = 0, m_minY = 0, m_maxY = 0;  // box of the animated keys' centres
    std::vector<LightColour> m_colour;
    std::vector<int> m_alpha;
    std::vector<uint32_t> m_desc;
    int m_maxEft = -1;
};

}  // namespace tarsel::keys
