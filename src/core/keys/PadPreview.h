#pragma once
// The lighting preview of the pad picture: the pad's light ring cut into small zones, an effect of
// the pad lighting page turned into a description of how the ring lights, and the steps that animate
// it. Pure logic, no drawing and no timer: the page calls Start with the effect's settings, the view
// ticks Step at the returned period and asks SingleColour or ZoneColour while painting.
//
// The ring: four strips around the rectangle (x1, y1)-(x2, y2), W pixels wide; the top and bottom
// strips reach W/2 past the corners. Each strip is cut into zones 3 pixels long (a shorter last zone
// takes the rest), numbered top (right to left), left (top to bottom), bottom (left to right), right
// (bottom to top): once round the ring counter-clockwise from the top-right corner.
#include <array>
#include <cstdint>
#include <random>
#include <vector>

#include "core/keys/LightPreview.h"
#include "core/keys/LightPreviewBuild.h"  // ScaleTenths

namespace tarsel::keys {

constexpr int kPadMaxZones = 820;
constexpr int kPadEffectCount = 11;
constexpr int kPadSwatches = 7;

struct PadZone {
    int left = 0, top = 0, right = 0, bottom = 0;  // pixels of the pad picture; right and bottom outside
    int colourIndex = 0;                           // into the colour table
    int brightness = 255;                          // 0..255 (types 9 and 11)
};

struct PadRing {
    std::vector<PadZone> zones;
    int top = 0, left = 0, bottom = 0, right = 0;  // zones per strip
    bool over = false;                             // more than kPadMaxZones: the rest were dropped
    int Count() const { return static_cast<int>(zones.size()); }
};

PadRing BuildPadRing(int x1, int y1, int x2, int y2, int w);

// The colour at position p of n along a list of k colours: segment s = n / (k - 1), between colours
// j = p / s and j + 1 at offset t = p - s * j, each channel c_j + t * (c_j+1 - c_j) / trunc(s). Fewer
// than two colours give the first (or black); past the end the last.
LightColour SampleColours(const LightColour* colours, int k, int p, int n);
// The preview's brightness factor in tenths of a brightness value: 32 -> 2, 80 -> 5, 112 -> 8, else 10.
int PadBrightnessFactor(int value);

// Which controls the pad lighting page shows for effect e (0..10), and how many swatches.
struct PadEffectControls {
    bool speed = false, brightness = false, direction = false;
    int swatches = 0;
};
PadEffectControls PadControlsOf(int effect);

// The settings of one pad effect as the page holds them.
struct PadLight {
    int effect = 0;                    // 0..10
    int speed = 1;                     // 1..3
    int brightness = 256;              // 32, 80, 112 or 256
    bool secondDirection = false;      // the second direction button is checked
    std::vector<LightColour> visible;  // the colours of the shown swatches, in order
};

class PadPreview {
  public:
    // Description types.
    enum Type : int {
        kOff = 0,
        kStatic = 1,
        kFlow = 2,
        kBreathing = 3,
        kShift = 5,
        kTurn = 7,
        kRandom = 8,
        kFill = 9,
        kSpots = 10,
        kTrail = 11,
        kBlink = 12,
    };

    explicit PadPreview(PadRing ring, uint32_t seed = 1);
    // Builds the description of `light` (the colour table and the zones change with it), runs one
    // step and returns the period in ms (0: a still picture, no ticking).
    int Start(const PadLight& light);
    // One animation step; nothing while paused or before Start.
    void Step();
    void SetPaused(bool on) { m_paused = on; }
    bool Paused() const { return m_paused; }

    int Type() const { return m_type; }
    int PeriodMs() const { return m_period; }
    const PadRing& Ring() const { return m_ring; }
    const std::array<LightColour, kPadMaxZones>& Table() const { return m_table; }
    int Level() const { return m_level; }
    // Types 1 to 3: the one colour of every lit pixel (type 3 already dimmed by the level).
    LightColour SingleColour() const;
    // The other types: zone i's light (types 9 and 11 dimmed by the zone's brightness).
    LightColour ZoneColour(int i) const;
    // Fill (type 9): the zones of the ring's two halves, from the middle of the top.
    const std::vector<int>& FillListA() const { return m_listA; }
    const std::vector<int>& FillListB() const { return m_listB; }

  private:
    int Wrap(int i, int g) const;  // i + g on the ring: one more step past either end
    void RingGradient(const std::vector<LightColour>& colours, int f);
    void StepTrail();
    void StepFill();

    PadRing m_ring;
    std::array<LightColour, kPadMaxZones> m_table{};
    std::mt19937 m_random;
    bool m_started = false, m_paused = false;
    int m_type = kOff, m_period = 0;
    // What the description holds.
    std::vector<LightColour> m_colours;
    LightColour m_single = 0;
    int m_dir = 3, m_step = 0, m_factor = 10, m_pos = 0, m_index = 0;
    int m_level = 255;
    bool m_rising = false;
    std::array<int, 5> m_spots{};
    std::vector<int> m_listA, m_listB;
    int m_headA = 0, m_headB = 0, m_holdMs = 0;
    bool m_returning = false, m_full = false;
    int m_prevFirst = -1;
};

}  // namespace tarsel::keys
