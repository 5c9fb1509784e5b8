/*
 * Simulates lighting effects frame by frame for an on-screen preview. An effect is a vector of
 * 32-bit words: Start copies it and draws the first frame, and each Step advances one frame by the
 * effect type. Step writes colours into m_zones and stores the running state (phase, index, level,
 * head) back into the same words through SetWord, so the word vector is both the description and
 * the animation state. LightOfRow maps a keyboard row onto a zone. Colours are packed with red in
 * the low byte, green in bits 8..15 and blue in bits 16..23.
 */
#include "core/keys/LightPreview.h"

#include <algorithm>

namespace tarsel::keys {

namespace {
// shift 0, 8 or 16 selects red, green or blue, matching Pack.
int Channel(LightColour c, int shift) { return static_cast<int>((c >> shift) & 0xFF); }
// Each channel is clamped to 0..255 before packing: Pack(300, -5, 128) gives 0x8000FF.
LightColour Pack(int r, int g, int b) {
    auto clamp = [](int v) { return static_cast<LightColour>(std::clamp(v, 0, 255)); };
    return clamp(r) | (clamp(g) << 8) | (clamp(b) << 16);
}
}  // namespace

// Spreads n colours evenly over range: each segment is s = range / (n - 1) long, phase picks
// segment k and offset t, and each channel is interpolated linearly. Example: n 3, range 100, so s
// 50; phase 75 gives k 1 and t 25, halfway from colours[1] to colours[2]; phase 100 or more gives
// the last colour.
LightColour RampColour(int n, const LightColour* colours, int range, int phase) {
    if (n < 1 || !colours) return 0;
    if (n == 1) return colours[0];
    const int s = range / (n - 1);
    // s is 0 when range is smaller than n - 1, e.g. range 1 with 3 colours; the ramp then stays on
    // the first colour.
    if (s <= 0 || phase <= 0) return colours[0];
    const int k = phase / s;
    if (k >= n - 1) return colours[n - 1];
    const int t = phase - k * s;
    const LightColour a = colours[k], b = colours[k + 1];
    auto mix = [&](int shift) { return Channel(a, shift) + t * (Channel(b, shift) - Channel(a, shift)) / s; };
    return Pack(mix(0), mix(8), mix(16));
}

// level is a brightness from 0 to 255: a red of 255 at level 128 becomes 128.
LightColour ScaleColour(LightColour c, int level) {
    level = std::clamp(level, 0, 255);
    return Pack(Channel(c, 0) * level / 255, Channel(c, 8) * level / 255, Channel(c, 16) * level / 255);
}

// level moves by step without clamping, so it can pass low or high. Reaching low advances index
// cyclically (wrapping to 0 at n) and turns rising on; reaching high turns it off. Example with
// low 0, high 255, step 5: falling from 5 gives 0, the next colour, and rising.
void BreatheStep(int& level, bool& rising, int& index, int n, int low, int high, int step) {
    level += rising ? step : -step;
    if (level <= low) {
        index = index + 1 >= n ? 0 : index + 1;
        rising = true;
    }
    if (level >= high) rising = false;
}

// The size word counts bytes, so it is divided by 4: a size of 200 gives 50 words, limited further
// by the vector's length and kPreviewMaxWords.
int LightPreview::Start(const std::vector<uint32_t>& description) {
    size_t words = description.empty() ? 0 : description[kWordSize] / 4;
    words = std::min({words, description.size(), kPreviewMaxWords});
    // The type and period are read even from a description that under-states its size.
    m_words.assign(std::max<size_t>(words, kWordPeriod + 1), 0);
    // Words past the stated size are dropped unless they fall below the minimum; state words
    // beyond the end are created later by SetWord.
    std::copy_n(description.begin(), std::min(description.size(), m_words.size()), m_words.begin());
    // Clearing the zones keeps colours of an earlier effect from showing when the new one lights
    // fewer zones.
    m_zones.fill(0);
    // The first frame is made even while paused: the pause holds the animation, and a still
    // description (period 0) gets no later step.
    const bool paused = m_bPaused;
    m_bPaused = false;
    Step();
    m_bPaused = paused;
    // A negative period is reported as 0.
    return std::max(0, PeriodMs());
}

// Indices at or beyond kPreviewMaxWords are ignored; the vector grows with zeros, and a signed
// value is stored bit for bit (-1 becomes 0xFFFFFFFF).
void LightPreview::SetWord(size_t i, int32_t v) {
    if (i >= kPreviewMaxWords) return;
    if (i >= m_words.size()) m_words.resize(i + 1, 0);
    m_words[i] = static_cast<uint32_t>(v);
}

// Colour slots are consecutive words from kPreviewColourWord; an index outside
// 0..kPreviewMaxColours-1 gives black.
LightColour LightPreview::Colour(int i) const {
    return i >= 0 && i < kPreviewMaxColours ? Word(kPreviewColourWord + static_cast<size_t>(i)) : 0;
}

// Clamped to 0..kPreviewMaxColours so ramps never index past the colour slots.
int LightPreview::ColourCount(size_t word) const { return std::clamp(SWord(word), 0, kPreviewMaxColours); }

void LightPreview::Step() {
    // A paused or empty preview keeps its frame, and m_nSteps does not count the call.
    if (m_bPaused || m_words.empty()) return;
    ++m_nSteps;
    // The ramps read the colour words in place when all slots exist; otherwise they use the local
    // list built through Colour().
    const LightColour* colours =
        m_words.size() > kPreviewColourWord + kPreviewMaxColours ? &m_words[kPreviewColourWord] : nullptr;
    std::array<LightColour, kPreviewMaxColours> list{};
    for (int i = 0; i < kPreviewMaxColours; ++i) list[static_cast<size_t>(i)] = Colour(i);
    if (!colours) colours = list.data();
    switch (Type()) {
        case kPreviewStatic:
            m_zones[0] = Colour(0);
            break;
        case kPreviewFlow: {
            const int range = SWord(kWordFlowRange);
            const int phase = SWord(kWordFlowPhase);
            m_zones[0] = RampColour(ColourCount(kWordCount), colours, range, phase);
            // Phase wraps to 0 at range: range 4 runs 0, 1, 2, 3, 0; a range of 0 or less keeps it
            // at 0.
            SetWord(kWordFlowPhase, phase + 1 >= range ? 0 : phase + 1);
            break;
        }
        case kPreviewBreathing: {
            const int n = ColourCount(kWordCount);
            int index = SWord(kWordBreathIndex);
            m_zones[0] = Colour(index);
            int level = SWord(kWordBreathLevel);
            bool rising = SWord(kWordBreathRising) != 0;
            BreatheStep(level, rising, index, n, SWord(kWordBreathLow), SWord(kWordBreathHigh),
                        kPreviewLevelStep);
            SetWord(kWordBreathRising, rising ? 1 : 0);
            SetWord(kWordBreathLevel, level);
            SetWord(kWordBreathIndex, index);
            break;
        }
        case kPreviewAlternate: {
            const int n = ColourCount(kWordCount);
            const int index = SWord(kWordAltIndex);
            m_zones[0] = Colour(index);
            // Cycles through the n colours; with n 0 the index stays 0.
            SetWord(kWordAltIndex, index + 1 >= n ? 0 : index + 1);
            break;
        }
        case kPreviewWave: {
            const int n = ColourCount(kWordZoneCount);
            const int range = SWord(kWordWaveRange);
            const int step = SWord(kWordWaveStep);
            // The phases live in words 26..425: at most 400 zones.
            const int zones =
                std::clamp(SWord(kWordWaveZones), 0, static_cast<int>(kWordWaveRange - kWordWavePhase0));
            // Each zone keeps its own phase word. Adding step and subtracting range once on
            // overflow moves the wave: range 100, step 30, phase 90 gives 120, then 20.
            for (int z = 0; z < zones; ++z) {
                const size_t w = kWordWavePhase0 + static_cast<size_t>(z);
                int phase = SWord(w);
                m_zones[static_cast<size_t>(z)] = RampColour(n, colours, range, phase);
                phase += step;
                if (phase > range) phase -= range;
                SetWord(w, phase);
            }
            break;
        }
        case kPreviewBands:
            StepBands();
            break;
        case kPreviewFlash:
            StepFlash();
            break;
        case kPreviewComet:
            StepComet();
            break;
        case kPreviewRotation:
            StepRotation();
            break;
        default:
            break;
    }
}

// Splits the zones into n equal bands without changing any state word: n 3 and 6 zones give colour
// indices 0, 0, 1, 1, 2, 2.
void LightPreview::StepBands() {
    const int n = ColourCount(kWordZoneCount);
    const int zones = std::clamp(SWord(kWordBandZones), 0, kPreviewZones);
    for (int z = 0; z < zones; ++z) m_zones[static_cast<size_t>(z)] = n > 0 ? Colour(z * n / zones) : 0;
}

// Shows the colour for lit ticks and black for dark ticks, then moves to the next colour: lit 2
// and dark 3 show ticks 0..1 and darken ticks 2..4. An index outside 0..n-1 restarts at 0.
void LightPreview::StepFlash() {
    const int n = ColourCount(kWordCount);
    int index = SWord(kWordFlashIndex);
    if (index < 0 || index >= n) index = 0;
    const int lit = std::max(0, SWord(kWordFlashLit));
    const int dark = std::max(0, SWord(kWordFlashDark));
    int tick = std::max(0, SWord(kWordFlashTick));
    m_zones[0] = n > 0 && tick < lit ? Colour(index) : 0;
    if (++tick >= lit + dark) {
        tick = 0;
        index = index + 1 >= n ? 0 : index + 1;
    }
    SetWord(kWordFlashTick, tick);
    SetWord(kWordFlashIndex, index);
}

// The head moves step zones per frame. The paint lambda fades from the current colour to black
// over tail, adding kPreviewLevelStep per zone away from the head. When the head reaches the end,
// fade grows until it passes tail + extra; then the next colour starts from the near end, or from
// the far end in the reversed direction when bounce is set. A direction word other than 1 or 2
// paints nothing.
void LightPreview::StepComet() {
    const int n = ColourCount(kWordZoneCount);
    int index = SWord(kWordCometIndex);
    const int zones = std::clamp(SWord(kWordCometZones), 0, kPreviewZones);
    const int tail = SWord(kWordCometTail);
    const int extra = SWord(kWordCometExtra);
    const int step = SWord(kWordCometStep);
    int head = SWord(kWordCometHead);
    int fade = SWord(kWordCometFade);
    const LightColour pair[2] = {Colour(index), 0};
    // o starts at fade, so once the head has stopped, the rising fade dims the whole trail.
    int o = fade;
    auto paint = [&](int z) {
        if (z < 0 || z >= kPreviewZones) return;
        m_zones[static_cast<size_t>(z)] = o > tail ? 0 : RampColour(2, pair, tail, o);
        o += kPreviewLevelStep;
    };
    auto nextColour = [&] {
        index = index + 1 >= n ? 0 : index + 1;
        fade = 0;
    };
    if (SWord(kWordCometDir) == 2) {
        for (int z = std::min(head, kPreviewZones - 1); z >= 0; --z) paint(z);
        if (head < zones) {
            head += step;
        } else {
            fade += kPreviewLevelStep * step;
            if (fade > tail + extra) {
                nextColour();
                head = 0;
                if (SWord(kWordCometBounce)) {
                    SetWord(kWordCometDir, 1);
                    head = zones - 1;
                }
            }
        }
    } else if (SWord(kWordCometDir) == 1) {
        // Direction 1 paints from the head up to the last zone, mirroring direction 2.
        if (head < zones)
            for (int z = std::max(head, 0); z < zones; ++z) paint(z);
        if (head > step) {
            head -= step;
        } else {
            fade += kPreviewLevelStep * step;
            if (fade > tail + extra) {
                nextColour();
                head = zones - 1;
                if (SWord(kWordCometBounce)) {
                    SetWord(kWordCometDir, 2);
                    head = 0;
                }
            }
        }
    }
    SetWord(kWordCometIndex, index);
    SetWord(kWordCometHead, head);
    SetWord(kWordCometFade, fade);
}

// Builds the n colours rotated to begin at start (stepping backwards when the direction word is 2)
// and ramps them across the zones, each zone at phase z * distance. Start advances one colour per
// frame. Example: n 3, start 1 gives colours 1, 2, 0 rising and 1, 0, 2 falling.
void LightPreview::StepRotation() {
    const int n = ColourCount(kWordZoneCount);
    if (n < 1) return;
    int start = SWord(kWordRotStart);
    if (start < 0 || start >= n) start = 0;
    std::array<LightColour, kPreviewMaxColours> list{};
    const bool falling = SWord(kWordRotDir) == 2;
    for (int i = 0; i < n; ++i) {
        const int c = falling ? ((start - i) % n + n) % n : (start + i) % n;
        list[static_cast<size_t>(i)] = Colour(c);
    }
    const int zones = std::clamp(SWord(kWordRotZones), 0, kPreviewZones);
    const int distance = SWord(kWordRotRows);
    const int range = SWord(kWordRotRange);
    for (int z = 0; z < zones; ++z)
        m_zones[static_cast<size_t>(z)] = RampColour(n, list.data(), range, z * distance);
    SetWord(kWordRotStart, start + 1 >= n ? 0 : start + 1);
}

// Whole-key effects return zone 0, with breathing scaled by its level. Zoned effects map row /
// rows onto the zones modulo the zone count: rows 2, zones 3, row 7 gives 3 % 3, which is zone 0.
// A negative row counts as 0, and an unknown type or Held() being false gives nullopt.
std::optional<LightColour> LightPreview::LightOfRow(int row) const {
    if (!Held()) return std::nullopt;
    size_t rowsWord = 0, zonesWord = 0;
    switch (Type()) {
        case kPreviewStatic:
        case kPreviewFlow:
        case kPreviewAlternate:
        case kPreviewFlash:
            return m_zones[0];
        case kPreviewBreathing:
            return ScaleColour(m_zones[0], SWord(kWordBreathLevel));
        case kPreviewWave:
            rowsWord = kWordWaveRows, zonesWord = kWordWaveZones;
            break;
        case kPreviewBands:
            rowsWord = kWordBandRows, zonesWord = kWordBandZones;
            break;
        case kPreviewComet:
            rowsWord = kWordCometRows, zonesWord = kWordCometZones;
            break;
        case kPreviewRotation:
            rowsWord = kWordRotRows, zonesWord = kWordRotZones;
            break;
        default:
            return std::nullopt;
    }
    const int rows = std::max(1, SWord(rowsWord));
    const int zones = std::clamp(SWord(zonesWord), 1, kPreviewZones);
    return m_zones[static_cast<size_t>((std::max(row, 0) / rows) % zones)];
}

}  // namespace tarsel::keys
