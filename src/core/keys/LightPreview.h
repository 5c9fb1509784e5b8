#pragma once
// The lighting preview of the mouse picture: an effect description from a lighting page is stepped
// by a timer and turned into zone colours; the view blends the light of each pixel row's zone over
// the lit parts of the picture. Pure logic, no drawing and no timer: the view calls Start, then Step
// on every tick of the description's period, and asks LightOfRow while painting.
//
// Effect description: 32-bit words. Word 0 its size in bytes, 1 the type, 2 the period in ms, 3..12
// up to ten colours c0..c9 (0x00BBGGRR). The words each type reads (and changes as it runs):
//   0       nothing lit
//   1       static: c0
//   2       flow: 13 colour count n, 14 range R, 15 phase
//   3       breathing: 13 n, 14 rising flag, 15 lowest level, 16 highest level, 17 level, 20 colour index
//   4       alternate: 13 n, 14 colour index
//   5       wave: 23 n, 24 rows per zone, 25 zone count Z, 26.. the phase of each zone, 426 R, 427 step
//   6       colour bands (still): 23 n, 24 rows per zone, 25 Z; the n colours side by side, each over
//           an equal run of zones (zone z shows colour z * n / Z)
//   7       flash: 13 n, 14 colour index, 15 lit ticks, 16 dark ticks, 17 tick counter; the colour
//           shows for the lit ticks, then black for the dark ones, then the next colour
//   8       comet: 23 n, 24 colour index, 25 rows per zone, 26 Z, 27 tail length T, 28 extra length E,
//           29 direction (1 towards zone 0, 2 away from it), 30 bounce flag, 31 step, 32 head zone,
//           33 fade offset
//   9       rotation: 23 n, 24 start index, 25 rows per zone (also the phase distance of two zones),
//           26 Z, 27 R, 29 direction (2: colours in falling order)
// Any other type changes nothing and lights nothing.
#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

namespace tarsel::keys {

using LightColour = uint32_t;  // 0x00BBGGRR

constexpr int kPreviewZones = 500;
constexpr size_t kPreviewMaxWords = 1024;  // a longer description is cut
constexpr size_t kPreviewColourWord = 3;
constexpr int kPreviewMaxColours = 10;
constexpr int kPreviewLevelStep = 5;  // breathing level and comet fade change per step

// Word indexes of the description.
enum PreviewWord : size_t {
    kWordSize = 0,
    kWordType = 1,
    kWordPeriod = 2,
    // flow, breathing, alternate
    kWordCount = 13,
    kWordFlowRange = 14,
    kWordFlowPhase = 15,
    kWordBreathRising = 14,
    kWordBreathLow = 15,
    kWordBreathHigh = 16,
    kWordBreathLevel = 17,
    kWordBreathIndex = 20,
    kWordAltIndex = 14,
    kWordFlashIndex = 14,
    kWordFlashLit = 15,
    kWordFlashDark = 16,
    kWordFlashTick = 17,
    // wave, comet, rotation
    kWordZoneCount = 23,  // colour count of types 5, 8, 9
    kWordWaveRows = 24,
    kWordWaveZones = 25,
    kWordWavePhase0 = 26,
    kWordWaveRange = 426,
    kWordWaveStep = 427,
    kWordBandRows = 24,
    kWordBandZones = 25,
    kWordCometIndex = 24,
    kWordCometRows = 25,
    kWordCometZones = 26,
    kWordCometTail = 27,
    kWordCometExtra = 28,
    kWordCometDir = 29,
    kWordCometBounce = 30,
    kWordCometStep = 31,
    kWordCometHead = 32,
    kWordCometFade = 33,
    kWordRotStart = 24,
    kWordRotRows = 25,
    kWordRotZones = 26,
    kWordRotRange = 27,
    kWordRotDir = 29,
};

enum PreviewType : uint32_t {
    kPreviewOff = 0,
    kPreviewStatic = 1,
    kPreviewFlow = 2,
    kPreviewBreathing = 3,
    kPreviewAlternate = 4,
    kPreviewWave = 5,
    kPreviewBands = 6,
    kPreviewFlash = 7,
    kPreviewComet = 8,
    kPreviewRotation = 9,
};

// The colour at `phase` of a ramp through `n` colours spread over `range`: with segment
// s = range / (n - 1) and k = phase / s, the colour between colours k and k + 1 at offset
// t = phase - k * s, each channel c_k + t * (c_k+1 - c_k) / s in integer arithmetic.
// Outside what that formula can reach it stays on the list: n < 1 gives black, one colour or a
// zero segment gives the first colour, a phase below 0 the first and one at or past the last segment
// the last colour.
LightColour RampColour(int n, const LightColour* colours, int range, int phase);

// Each channel times level / 255 (integer division); level is clamped to 0..255.
LightColour ScaleColour(LightColour c, int level);

// One breathing step over n colours: the level moves by `step`, up while rising, else down; at or
// below `low` the next colour comes (back to 0 at n) and the level rises again, at or above `high`
// it falls.
void BreatheStep(int& level, bool& rising, int& index, int n, int low, int high, int step);

class LightPreview {
  public:
    // Copies the description (word 0 gives its length in bytes; words past the given ones read 0),
    // clears the zones and runs one step, also while paused. Returns the period in ms: the caller ticks Step
    // that often when it is above 0 and stops ticking otherwise.
    int Start(const std::vector<uint32_t>& description);
    // One preview step; nothing while paused or without a description.
    void Step();
    // While paused, steps change nothing (a modal dialog is open over the page).
    void SetPaused(bool on) { m_bPaused = on; }
    bool Paused() const { return m_bPaused; }

    bool Held() const { return !m_words.empty(); }
    uint32_t Type() const { return Word(kWordType); }
    int PeriodMs() const { return static_cast<int>(Word(kWordPeriod)); }
    uint32_t Word(size_t i) const { return i < m_words.size() ? m_words[i] : 0; }
    const std::array<LightColour, kPreviewZones>& Zones() const { return m_zones; }
    int Steps() const { return m_nSteps; }

    // The light of a pixel in picture row `row` (from the top), or nothing for a type that lights
    // nothing. Types 1, 2, 4: zone 0; 3: zone 0 dimmed by the level; 5, 8, 9: the zone of the row's
    // group (groups of the rows-per-zone word, counting round the zone count); 6 like 5; 7 zone 0.
    std::optional<LightColour> LightOfRow(int row) const;

  private:
    int32_t SWord(size_t i) const { return static_cast<int32_t>(Word(i)); }
    void SetWord(size_t i, int32_t v);
    LightColour Colour(int i) const;  // c_i, 0 past the ten colours
    int ColourCount(size_t word) const;
    void StepBands();
    void StepFlash();
    void StepComet();
    void StepRotation();

    std::vector<uint32_t> m_words;
    std::array<LightColour, kPreviewZones> m_zones{};
    bool m_bPaused = false;
    int m_nSteps = 0;
};

}  // namespace tarsel::keys
