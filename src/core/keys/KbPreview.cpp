/*
 * Builds and plays the keyboard lighting preview. BuildKbPreview turns the page's choices and the
 * kb configuration into a description: a vector of 32-bit words where word 0 is the byte length,
 * word 1 the effect kind and word 2 the period, followed by kind-specific words at the fixed
 * indexes below. SetPreview installs a description and then runs one step. Each later Step paints
 * a colour and alpha per key and advances the kind's running words, such as phases, drop or ring
 * slots and the random state. For this reason a description is built once and then only stepped.
 * SetKeys must come first: the moving kinds use the key rectangles, their centres and the centres'
 * bounding box. KeyPressed starts the reaction for the reactive kinds.
 */
#include "core/keys/KbPreview.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>

#include "core/config/GlobalVars.h"
#include "core/keys/LightPreviewBuild.h"  // ScaleTenths

namespace tarsel::keys {

namespace {

using app::gVar;

// The random colours of the static and reactive kinds.
constexpr std::array<LightColour, 6> kRandomPalette = {0x0000FF, 0x00FF00, 0xFF0000,
                                                       0xFF00FF, 0x00FFFF, 0xFFFFFF};
// The seven colours a breathing preview steps through with the option switch (RespireType 1).
constexpr std::array<LightColour, 7> kBreathRainbow = {0x0000FF, 0x00FF00, 0xFF0000, 0x00FFFF,
                                                       0xFF00FF, 0xFFFF00, 0xFFFFFF};
// The smooth rainbow of the moving kinds: red, orange, yellow, green, cyan, blue, magenta.
constexpr std::array<LightColour, 7> kSpectrum = {0x0000FF, 0x0080FF, 0x00FFFF, 0x00FF00,
                                                  0xFFFF00, 0xFF0000, 0xFF00FF};
// The colour lists of the neon and star kinds; their sizes go into the kinds' count words.
constexpr std::array<LightColour, 5> kNeonPalette = {0x0000FF, 0x00FF00, 0xFF0000, 0xFF00FF, 0x0080FF};
constexpr std::array<LightColour, 5> kStarPalette = {0x0000FF, 0x00FF00, 0xFF0000, 0xFF00FF, 0xFFFFFF};

constexpr size_t kColours = 3;  // first colour word of most kinds

// Word indexes shared by the kinds that use them (see the header).
constexpr size_t kStaticKey0 = 3;
// Neon: number of colours, steps per colour, a running phase, and the level that scales the cycled
// colour.
constexpr size_t kNeonCount = 8, kNeonSteps = 9, kNeonPhase = 10, kNeonLevel = 11;
// Breathing: colour count, rising flag, level bounds, current level, colour index and level step.
constexpr size_t kBreathCount = 10, kBreathRising = 11, kBreathLow = 12, kBreathHigh = 13, kBreathLevel = 14,
                 kBreathIndex = 15, kBreathStep = 16;
// Wave: one phase word per column from kWavePhase0, so 16 + 250 = 266 words, which is the 1064
// bytes given to Desc.
constexpr size_t kWaveCount = 10, kWaveRange = 11, kWaveStep = 12, kWaveDir = 13, kWaveVariant = 14,
                 kWaveColumns = 15, kWavePhase0 = 16;
constexpr int kWaveColumnCount = 250;
// Spiral: colour count, phase range in degrees, running phase, step per tick and direction.
constexpr size_t kSpiralCount = 10, kSpiralRange = 11, kSpiralPhase = 12, kSpiralStep = 13, kSpiralDir = 14;
// Rain: 16 drop slots of four words each from word 10, holding x, head y, colour and a live flag.
constexpr size_t kRainColour = 3, kRainRandom = 4, kRainState = 5, kRainSlots = 6, kRainFall = 7,
                 kRainTail = 8, kRainTenths = 9, kRainSlot0 = 10;
constexpr int kRainSlotCount = 16;
// Twinkle: one phase per key from word 7, then one colour per key right after the phases.
constexpr size_t kTwinkleCycle = 3, kTwinkleTick = 4, kTwinkleState = 5, kTwinkleTenths = 6,
                 kTwinklePhase0 = 7, kTwinkleColour0 = 7 + kKbPreviewKeys;
// Rings: colour count, ring spacing, running phase, step per tick and direction.
constexpr size_t kRingCount = 10, kRingSpacing = 11, kRingPhase = 12, kRingStep = 13, kRingDir = 14;
constexpr size_t kMarqueeCount = 10, kMarqueeWidth = 11, kMarqueeOffset = 12, kMarqueeDir = 13;
// Shared by the key-press kinds: the press colour, the random-colour flag and the random state.
constexpr size_t kPressColour = 3, kPressRandom = 4, kPressState = 5;
// Fade kinds: one level per key from word 9, then one colour per key after the levels.
constexpr size_t kFadeStep = 6, kFadeTenths = 7, kFadeLevel0 = 9, kFadeColour0 = 9 + kKbPreviewKeys;
// Ripple: 32 rings of four words each from word 10, holding centre x, centre y, radius and colour.
// A negative radius marks a free ring.
constexpr size_t kRippleWidth = 6, kRippleSpeed = 7, kRippleReach = 8, kRippleTenths = 9, kRippleSlot0 = 10;
constexpr int kRippleSlotCount = 32;
// Cross: growth per tick, reach, centre, spread (negative while idle), colour, brightness, and
// half the pressed key's height and width.
constexpr size_t kCrossSpeed = 6, kCrossReach = 7, kCrossX = 8, kCrossY = 9, kCrossSpread = 10,
                 kCrossColour = 11, kCrossTenths = 12, kCrossHalfH = 13, kCrossHalfW = 14;
// Snake: the key visiting order fills the words from 9 up to 148, followed by ticks per key, a
// tick counter and brightness.
constexpr size_t kSnakeColour = 3, kSnakeRainbow = 4, kSnakeHead = 5, kSnakeTail = 6, kSnakeBuilt = 7,
                 kSnakeCount = 8, kSnakeOrder0 = 9, kSnakeTicksPerKey = 149, kSnakeTick = 150,
                 kSnakeTenths = 151;
// Stars: one word per key from word 13; the low byte is the level and the next byte the palette
// index.
constexpr size_t kStarCount = 8, kStarState = 9, kStarFade = 10, kStarKey0 = 13;
constexpr size_t kSpectrumCount = 10, kSpectrumDir = 11;

// Returns a zeroed description of bytes/4 words with the three header words set. For example,
// Desc(12, 0, 0) is the header alone.
std::vector<uint32_t> Desc(size_t bytes, int kind, int period) {
    std::vector<uint32_t> d(bytes / 4, 0);
    d[0] = static_cast<uint32_t>(bytes);
    d[1] = static_cast<uint32_t>(kind);
    d[2] = static_cast<uint32_t>(period);
    return d;
}

// Speed 1..4 pick their column, any other speed the fifth.
int BySpeed(int speed, const std::array<int, 5>& v) { return v[speed >= 1 && speed <= 4 ? speed - 1 : 4]; }

// Writes the N colours from word `word` on, each scaled to `tenths`.
template <size_t N>
void PutColours(std::vector<uint32_t>& d, size_t word, const std::array<LightColour, N>& c, int tenths) {
    for (size_t i = 0; i < N; ++i) d[word + i] = ScaleTenths(c[i], tenths);
}

// A zero state would stay zero under xorshift forever, so it is replaced by 1.
uint32_t NextRandom(uint32_t& s) {  // xorshift32
    if (s == 0) s = 1;
    s ^= s << 13;
    s ^= s >> 17;
    s ^= s << 5;
    return s;
}

// Advances the caller's state and returns one of the six palette colours, scaled.
LightColour RandomColour(uint32_t& state, int tenths) {
    return ScaleTenths(kRandomPalette[NextRandom(state) % kRandomPalette.size()], tenths);
}

// The colours of the kinds that run the rainbow with the option switch and otherwise the effect
// colour and dark: puts them from word 3 and returns how many.
int RainbowOrColour(std::vector<uint32_t>& d, bool rainbow, LightColour colour, int tenths) {
    if (!rainbow) {
        d[kColours] = colour;
        return 2;
    }
    PutColours(d, kColours, kSpectrum, tenths);
    return static_cast<int>(kSpectrum.size());
}

// A ramp round n colours and back to the first over `period`; the phase counts round the period.
LightColour CycleColour(int n, const uint32_t* colours, int period, int phase) {
    if (n < 1) return 0;
    if (n == 1 || period <= 0) return colours[0];
    std::array<LightColour, kPreviewMaxColours + 1> list{};
    n = std::min(n, kPreviewMaxColours);
    std::copy_n(colours, n, list.begin());
    list[static_cast<size_t>(n)] = colours[0];
    phase %= period;
    if (phase < 0) phase += period;
    return RampColour(n + 1, list.data(), period, phase);
}

int Clamp255(int v) { return std::clamp(v, 0, 255); }

}  // namespace

// Brightness 1, 2 and 3 give 4, 6 and 7 tenths; any other brightness gives 8, or 10 for kind 15.
int KbBrightnessTenths(int kind, int brightness) {
    switch (brightness) {
        case 1:
            return 4;
        case 2:
            return 6;
        case 3:
            return 7;
        default:
            return kind == 15 ? 10 : 8;
    }
}

std::vector<uint32_t> BuildKbPreview(const KbPreviewParams& p) {
    const config::KbConfig& kb = gVar.kb;
    int kind = p.kind;
    // With MinLightEffectOFF set, brightness 0 or 1 turns the preview off.
    if (kb.MinLightEffectOFF && p.brightness < 2) kind = 0;
    const int f = KbBrightnessTenths(kind, p.brightness);
    const LightColour colour = ScaleTenths(p.colour, f);
    const int s = p.speed;
    // Any direction other than 2 counts as 1.
    const uint32_t dir = p.direction == 2 ? 2 : 1;
    uint32_t seed = p.seed ? p.seed : 1;
    switch (kind) {
        case 0:
            return Desc(12, 0, 0);
        case 1: {
            auto d = Desc(572, 1, 300);
            for (size_t i = 0; i < kKbPreviewKeys; ++i)
                d[kStaticKey0 + i] = p.option ? RandomColour(seed, f) : colour;
            return d;
        }
        case 2: {
            const auto& ns = kb.NeonSpeed;
            // The neon period comes from the configured NeonSpeed table, indexed by speed.
            auto d = Desc(56, 2, BySpeed(s, {ns[0], ns[1], ns[2], ns[3], ns[4]}));
            // Neon colours go in at full ten tenths; brightness acts through the level word
            // instead, which is 50 per brightness step 1..4 and otherwise 220. For example,
            // brightness 3 gives 150.
            PutColours(d, kColours, kNeonPalette, 10);
            d[kNeonCount] = kNeonPalette.size();
            d[kNeonSteps] = 40;
            d[kNeonLevel] =
                p.brightness >= 1 && p.brightness <= 4 ? 50 * static_cast<uint32_t>(p.brightness) : 220;
            return d;
        }
        case 3: {
            auto d = Desc(68, 3, BySpeed(s, {25, 16, 10, 3, 3}));
            // The seven-colour cycle needs both the option and RespireType 1; otherwise a single
            // colour breathes.
            if (p.option && kb.RespireType == 1) {
                PutColours(d, kColours, kBreathRainbow, f);
                d[kBreathCount] = kBreathRainbow.size();
            } else {
                d[kColours] = colour;
                d[kBreathCount] = 1;
            }
            // The level swings between 20 and 255 and starts at the top.
            d[kBreathLow] = 20;
            d[kBreathHigh] = 255;
            d[kBreathLevel] = 255;
            d[kBreathStep] = kPreviewLevelStep;
            return d;
        }
        case 5: {
            auto d = Desc(1064, 5, BySpeed(s, {28, 24, 18, 10, 10}));
            const int n = RainbowOrColour(d, p.option, colour, f);
            // For example, the rainbow gives n 7, range 700 and step 7; a single colour gives n 2,
            // range 200 and step 2.
            const int range = 100 * n;
            d[kWaveCount] = static_cast<uint32_t>(n);
            d[kWaveRange] = static_cast<uint32_t>(range);
            d[kWaveStep] = static_cast<uint32_t>(range / 100);
            d[kWaveDir] = dir;
            d[kWaveVariant] = kb.PaomaType;
            d[kWaveColumns] = kWaveColumnCount;
            // One turn of the colours across the keyboard; the step adds to every phase, so the
            // direction lies in how the phases run across the columns.
            for (int c = 0; c < kWaveColumnCount; ++c) {
                // For example, with range 200, column 50 gets phase 40 when direction is 2, and
                // (200 - 40) % 200 = 160 when direction is 1.
                const int ph = c * range / kWaveColumnCount;
                d[kWavePhase0 + static_cast<size_t>(c)] =
                    static_cast<uint32_t>(dir == 1 ? (range - ph) % range : ph);
            }
            return d;
        }
        case 7: {
            // The period is fixed at 20; speed sets the phase step in degrees per tick.
            auto d = Desc(5684, 7, 20);
            PutColours(d, kColours, kSpectrum, f);
            d[kSpiralCount] = kSpectrum.size();
            d[kSpiralRange] = 360;
            d[kSpiralStep] = static_cast<uint32_t>(BySpeed(s, {2, 3, 4, 6, 8}));
            d[kSpiralDir] = dir;
            return d;
        }
        case 12: {
            // Drops fall 12 per tick with an 80-long tail, and every slot starts empty.
            auto d = Desc(4136, 12, BySpeed(s, {65, 50, 40, 35, 35}));
            d[kRainColour] = colour;
            d[kRainRandom] = p.option;
            d[kRainState] = seed;
            d[kRainSlots] = kRainSlotCount;
            d[kRainFall] = 12;
            d[kRainTail] = 80;
            d[kRainTenths] = static_cast<uint32_t>(f);
            return d;
        }
        case 13: {
            auto d = Desc(5764, 13, 20);
            // Each key starts at a random phase and with a random colour so the keys twinkle out
            // of step. The state left after the draws is stored so later picks continue the same
            // sequence.
            const int cycle = BySpeed(s, {1000, 900, 700, 500, 400});
            d[kTwinkleCycle] = static_cast<uint32_t>(cycle);
            d[kTwinkleTick] = 20;
            d[kTwinkleTenths] = static_cast<uint32_t>(f);
            for (size_t i = 0; i < kKbPreviewKeys; ++i) {
                d[kTwinklePhase0 + i] = NextRandom(seed) % static_cast<uint32_t>(cycle);
                d[kTwinkleColour0 + i] = RandomColour(seed, f);
            }
            d[kTwinkleState] = seed;
            return d;
        }
        case 15: {
            auto d = Desc(5796, 15, BySpeed(s, {60, 50, 45, 40, 40}));
            const int n = RainbowOrColour(d, p.option, colour, f);
            d[kRingCount] = static_cast<uint32_t>(n);
            d[kRingSpacing] = 120;
            d[kRingStep] = 4;
            d[kRingDir] = dir;
            return d;
        }
        case 16: {
            // Speeds of 5 or more give period 0.
            auto d = Desc(620, 16, BySpeed(s, {280, 180, 110, 80, 0}));
            PutColours(d, kColours, kSpectrum, f);
            d[kMarqueeCount] = kSpectrum.size();
            d[kMarqueeWidth] = 44;
            d[kMarqueeDir] = dir;
            return d;
        }
        case 17:
        case 18:
        case 24: {
            // The three fade kinds share one layout. Kind 24 starts with every key lit, and a
            // press darkens the key before it fades back.
            auto d = Desc(1716, kind, 50);
            d[kPressColour] = colour;
            d[kPressRandom] = p.option;
            d[kFadeStep] = static_cast<uint32_t>(BySpeed(s, {8, 12, 17, 25, 32}));
            d[kFadeTenths] = static_cast<uint32_t>(f);
            if (kind == 24)  // every key lit to start with
                for (size_t i = 0; i < kKbPreviewKeys; ++i)
                    d[kFadeColour0 + i] = p.option ? RandomColour(seed, f) : colour;
            d[kPressState] = seed;
            return d;
        }
        case 19: {
            auto d = Desc(3536, 19, 30);
            d[kPressColour] = colour;
            d[kPressRandom] = p.option;
            d[kPressState] = seed;
            d[kRippleWidth] = 30;
            d[kRippleSpeed] = static_cast<uint32_t>(BySpeed(s, {8, 10, 12, 14, 16}));
            d[kRippleTenths] = static_cast<uint32_t>(f);
            // Setting the radius word to all ones, which is -1 when read as signed, marks every
            // ring free.
            for (int i = 0; i < kRippleSlotCount; ++i) d[kRippleSlot0 + 4 * static_cast<size_t>(i) + 2] = ~0u;
            return d;
        }
        case 20: {
            auto d = Desc(100, 20, BySpeed(s, {25, 20, 15, 15, 14}));
            d[kPressColour] = colour;
            d[kPressRandom] = p.option;
            d[kPressState] = seed;
            d[kCrossSpeed] = 10;
            // A spread of -1 means no cross is running until a key is pressed.
            d[kCrossSpread] = ~0u;
            d[kCrossTenths] = static_cast<uint32_t>(f);
            return d;
        }
        case 21: {
            auto d = Desc(1720, 21, 20);
            d[kSnakeColour] = colour;
            d[kSnakeRainbow] = p.option;
            d[kSnakeTail] = 8;
            d[kSnakeTicksPerKey] = static_cast<uint32_t>(BySpeed(s, {6, 5, 4, 3, 2}));
            d[kSnakeTenths] = static_cast<uint32_t>(f);
            return d;
        }
        case 22: {
            auto d = Desc(612, 22, BySpeed(s, {120, 100, 80, 60, 40}));
            PutColours(d, kColours, kStarPalette, f);
            d[kStarCount] = kStarPalette.size();
            d[kStarState] = seed;
            d[kStarFade] = 32;
            return d;
        }
        case 23: {
            auto d = Desc(5624, 23, 0);
            PutColours(d, kColours, kSpectrum, f);
            d[kSpectrumCount] = kSpectrum.size();
            d[kSpectrumDir] = dir;
            return d;
        }
        default:
            return {};
    }
}

// The centres are the integer midpoints of the key rectangles. Colours reset to black and alpha to
// 200, then the extents are measured.
void KbPreview::SetKeys(std::vector<KbPreviewKey> keys) {
    m_keys = std::move(keys);
    m_centre.clear();
    for (const KbPreviewKey& k : m_keys) m_centre.push_back({(k.left + k.right) / 2, (k.top + k.bottom) / 2});
    m_colour.assign(m_keys.size(), 0);
    m_alpha.assign(m_keys.size(), 200);
    MeasureKeys();
}

// Takes the bounding box of the centres of the animated keys only; with no animated keys it stays
// at 0..0.
void KbPreview::MeasureKeys() {
    const int n = Animated();
    m_minX = m_minY = 0, m_maxX = m_maxY = 0;
    for (int i = 0; i < n; ++i) {
        const Point c = Centre(i);
        m_minX = i ? std::min(m_minX, c.x) : c.x, m_maxX = i ? std::max(m_maxX, c.x) : c.x;
        m_minY = i ? std::min(m_minY, c.y) : c.y, m_maxY = i ? std::max(m_maxY, c.y) : c.y;
    }
}

// The key count is capped by kKbPreviewKeys and by a positive bound, which is m_maxEft when it is
// not negative and MaxEftKeyIndex otherwise. A bound of 0 means no cap. For example, 104 keys with
// bound 87 give 87.
int KbPreview::Animated() const {
    const int bound = m_maxEft >= 0 ? m_maxEft : gVar.kb.MaxEftKeyIndex;
    int n = std::min(KeyCount(), kKbPreviewKeys);
    if (bound > 0) n = std::min(n, bound);
    return n;
}

void KbPreview::SetPreview(std::vector<uint32_t> description, int drawType) {
    const int bound = m_maxEft >= 0 ? m_maxEft : gVar.kb.MaxEftKeyIndex;
    // A bound above kKbMaxPreviewKeyIndex leaves the current preview untouched.
    if (bound > kKbMaxPreviewKeyIndex) return;
    // Word 0 gives the length: a longer vector is cut, a shorter one reads zeros.
    m_desc = std::move(description);
    // The word count is clamped to 3..4096. For example, a word 0 of 56 gives 14 words.
    if (!m_desc.empty()) m_desc.resize(std::clamp<size_t>(m_desc[0] / 4, 3, 4096), 0);
    MeasureKeys();  // the bound may have changed since the keys came
    // Breathing starts at its level word's alpha. Otherwise drawType 1 gives opaque 255, and
    // anything else gives 200.
    const int alpha = W(1) == 3 ? Clamp255(S(kBreathLevel)) : drawType == 1 ? 255 : 200;
    m_alpha.assign(m_keys.size(), alpha);
    ClearColours();
    // Running one step right away gives the first frame its colours.
    Step();
}

// A negative period reads as 0.
int KbPreview::Period() const { return std::max(0, S(2)); }

bool KbPreview::Reactive() const {
    if (m_desc.size() < 2) return false;
    const uint32_t t = m_desc[1];
    return (t >= 17 && t <= 20) || t == 24;
}

// Advances the xorshift state kept in the word and writes it back, so the sequence carries on
// across steps.
uint32_t KbPreview::Random(size_t stateWord) {
    uint32_t s = W(stateWord);
    const uint32_t r = NextRandom(s);
    Set(stateWord, static_cast<int32_t>(s));
    return r;
}

LightColour KbPreview::PressColour(size_t colourWord, size_t randomWord, size_t tenthsWord,
                                   size_t stateWord) {
    // With the random flag set, each call draws a new palette colour; otherwise it returns the
    // fixed press colour.
    return W(randomWord) ? RandomPaletteColour(stateWord, tenthsWord) : W(colourWord);
}

LightColour KbPreview::RandomPaletteColour(size_t stateWord, size_t tenthsWord) {
    uint32_t state = W(stateWord);
    const LightColour c = RandomColour(state, S(tenthsWord));
    Set(stateWord, static_cast<int32_t>(state));
    return c;
}

void KbPreview::Step() {
    if (m_desc.size() < 3) return;
    // Kind 1 only copies its stored per-key colours. Unknown kinds leave the colours as they are.
    switch (W(1)) {
        case 1:
            for (int i = 0; i < Animated(); ++i)
                m_colour[static_cast<size_t>(i)] = W(kStaticKey0 + static_cast<size_t>(i));
            break;
        case 2:
            StepNeon();
            break;
        case 3:
            StepBreathing();
            break;
        case 5:
            StepWave();
            break;
        case 7:
            StepSpiral();
            break;
        case 12:
            StepRain();
            break;
        case 13:
            StepTwinkle();
            break;
        case 15:
            StepRings();
            break;
        case 16:
            StepMarquee();
            break;
        case 17:
        case 18:
        case 24:
            StepFade();
            break;
        case 19:
            StepRipple();
            break;
        case 20:
            StepCross();
            break;
        case 21:
            StepSnake();
            break;
        case 22:
            StepStars();
            break;
        case 23:
            StepSpectrum();
            break;
        default:
            break;
    }
}

// The whole keyboard shows one colour. The phase counts to n * steps and wraps, so 5 colours of 40
// steps make a 200-tick cycle.
void KbPreview::StepNeon() {
    const int n = std::clamp(S(kNeonCount), 0, 5);
    const int steps = std::max(1, S(kNeonSteps));
    const int phase = S(kNeonPhase);
    const LightColour c = ScaleColour(CycleColour(n, &m_desc[kColours], n * steps, phase), S(kNeonLevel));
    std::fill_n(m_colour.begin(), Animated(), c);
    Set(kNeonPhase, phase + 1 >= n * steps ? 0 : phase + 1);
}

// Paints the current colour and level first, then lets BreatheStep move the level, direction and
// colour index, which are written back for the next tick.
void KbPreview::StepBreathing() {
    const int n = std::clamp(S(kBreathCount), 0, 7);
    int index = std::clamp(S(kBreathIndex), 0, std::max(0, n - 1));
    int level = S(kBreathLevel);
    std::fill_n(m_colour.begin(), Animated(), n > 0 ? W(kColours + static_cast<size_t>(index)) : 0);
    std::fill_n(m_alpha.begin(), Animated(), Clamp255(level));
    bool rising = S(kBreathRising) != 0;
    BreatheStep(level, rising, index, n, S(kBreathLow), S(kBreathHigh), S(kBreathStep));
    Set(kBreathRising, rising);
    Set(kBreathLevel, level);
    Set(kBreathIndex, index);
}

// Each key uses the phase of the column its centre falls in. For example, a centre halfway across
// with 250 columns gives (249 / 2) = column 124. Variant 1 picks hard bands: range 700, phase 350
// and n 7 give colour index 3.
void KbPreview::StepWave() {
    const int n = std::clamp(S(kWaveCount), 0, 7);
    const int range = std::max(1, S(kWaveRange));
    const int columns = std::clamp(S(kWaveColumns), 1, kWaveColumnCount);
    const int span = std::max(1, m_maxX - m_minX);
    for (int i = 0; i < Animated(); ++i) {
        const int col = (Centre(i).x - m_minX) * (columns - 1) / span;
        const int phase = S(kWavePhase0 + static_cast<size_t>(col)) % range;
        m_colour[static_cast<size_t>(i)] = S(kWaveVariant) == 1
                                               ? W(kColours + static_cast<size_t>(phase * n / range))
                                               : CycleColour(n, &m_desc[kColours], range, phase);
    }
    // After painting, every column phase advances by the step, modulo the range.
    for (int c = 0; c < columns; ++c) {
        const size_t w = kWavePhase0 + static_cast<size_t>(c);
        Set(w, (S(w) + S(kWaveStep)) % range);
    }
}

void KbPreview::StepSpiral() {
    const int n = std::clamp(S(kSpiralCount), 0, 7);
    const int range = std::max(1, S(kSpiralRange));
    const int phase = S(kSpiralPhase);
    const double midX = (m_minX + m_maxX) / 2.0, midY = (m_minY + m_maxY) / 2.0;
    for (int i = 0; i < Animated(); ++i) {
        // Screen y runs down, so the angle grows clockwise.
        double a = std::atan2(Centre(i).y - midY, Centre(i).x - midX) * 180 / std::numbers::pi;
        if (a < 0) a += 360;
        // The angle is scaled to the range. Direction 2 adds the phase and direction 1 subtracts
        // it, which turns the spiral the other way.
        const int deg = static_cast<int>(a) * range / 360;
        m_colour[static_cast<size_t>(i)] =
            CycleColour(n, &m_desc[kColours], range, S(kSpiralDir) == 2 ? deg + phase : deg - phase);
    }
    Set(kSpiralPhase, (phase + S(kSpiralStep)) % range);
}

void KbPreview::StepRain() {
    const int n = Animated();
    const int slots = std::clamp(S(kRainSlots), 0, kRainSlotCount);
    const int tail = std::max(1, S(kRainTail));
    auto slot = [&](int k, int f) {
        return kRainSlot0 + 4 * static_cast<size_t>(k) + static_cast<size_t>(f);
    };
    // Move the drops on, let those past the bottom go, and start at most one new one.
    for (int k = 0; k < slots; ++k) {
        if (!W(slot(k, 3))) continue;
        const int head = S(slot(k, 1)) + S(kRainFall);
        Set(slot(k, 1), head);
        if (head - tail > m_maxY) Set(slot(k, 3), 0);
    }
    // On about half the ticks a new drop is started, in the first free slot only, above a random
    // key's centre at the top edge.
    if (n > 0 && Random(kRainState) % 2 == 0) {
        for (int k = 0; k < slots; ++k) {
            if (W(slot(k, 3))) continue;
            const int key = static_cast<int>(Random(kRainState) % static_cast<uint32_t>(n));
            Set(slot(k, 0), Centre(key).x);
            Set(slot(k, 1), m_minY);
            Set(slot(k, 2),
                static_cast<int32_t>(PressColour(kRainColour, kRainRandom, kRainTenths, kRainState)));
            Set(slot(k, 3), 1);
            break;
        }
    }
    // A key shows the brightest live drop whose x lies within its rectangle and whose head is
    // 0..tail-1 below its centre. For example, with tail 80, a head 20 below gives 255 * 60 / 80 =
    // 191.
    for (int i = 0; i < n; ++i) {
        const KbPreviewKey& key = m_keys[static_cast<size_t>(i)];
        int best = 0;
        LightColour c = 0;
        for (int k = 0; k < slots; ++k) {
            const int x = S(slot(k, 0)), behind = S(slot(k, 1)) - Centre(i).y;
            if (!W(slot(k, 3)) || x < key.left || x >= key.right || behind < 0 || behind >= tail) continue;
            const int level = 255 * (tail - behind) / tail;
            if (level > best) best = level, c = W(slot(k, 2));
        }
        m_colour[static_cast<size_t>(i)] = ScaleColour(c, best);
    }
}

void KbPreview::StepTwinkle() {
    const int cycle = std::max(2, S(kTwinkleCycle));
    const int half = cycle / 2;
    for (int i = 0; i < Animated(); ++i) {
        const size_t pw = kTwinklePhase0 + static_cast<size_t>(i),
                     cw = kTwinkleColour0 + static_cast<size_t>(i);
        const int phase = S(pw);
        // The level follows a triangle: it rises to 255 over the first half of the cycle and falls
        // over the second. For example, cycle 1000 gives 127 at both phase 250 and phase 750.
        const int level = phase < half ? 255 * phase / half : 255 * (cycle - phase) / half;
        m_colour[static_cast<size_t>(i)] = ScaleColour(W(cw), level);
        int next = phase + S(kTwinkleTick);
        // When a key's phase wraps, it picks a new random colour for its next twinkle.
        if (next >= cycle) {
            next %= cycle;
            Set(cw, static_cast<int32_t>(RandomPaletteColour(kTwinkleState, kTwinkleTenths)));
        }
        Set(pw, next);
    }
}

void KbPreview::StepRings() {
    const int n = std::clamp(S(kRingCount), 0, 7);
    const int spacing = std::max(1, S(kRingSpacing));
    const int phase = S(kRingPhase);
    const double midX = (m_minX + m_maxX) / 2.0, midY = (m_minY + m_maxY) / 2.0;
    for (int i = 0; i < Animated(); ++i) {
        // The colour follows the distance from the middle, modulo the spacing, so rings move
        // outward or inward as the phase changes.
        const int d = static_cast<int>(std::hypot(Centre(i).x - midX, Centre(i).y - midY));
        m_colour[static_cast<size_t>(i)] =
            CycleColour(n, &m_desc[kColours], spacing, S(kRingDir) == 2 ? d + phase : d - phase);
    }
    Set(kRingPhase, (phase + S(kRingStep)) % spacing);
}

void KbPreview::StepMarquee() {
    const int n = std::clamp(S(kMarqueeCount), 1, 7);
    const int width = std::max(1, S(kMarqueeWidth));
    const int offset = S(kMarqueeOffset);
    for (int i = 0; i < Animated(); ++i) {
        const int band = (Centre(i).x - m_minX) / width;
        // The double modulo keeps negative band indexes in range. For example, band 1, offset 3
        // and n 7 give (1 - 3) % 7 = -2, which becomes 5.
        const int c = ((S(kMarqueeDir) == 2 ? band + offset : band - offset) % n + n) % n;
        m_colour[static_cast<size_t>(i)] = W(kColours + static_cast<size_t>(c));
    }
    Set(kMarqueeOffset, (offset + 1) % n);
}

void KbPreview::StepFade() {
    const bool inverse = W(1) == 24;
    for (int i = 0; i < Animated(); ++i) {
        const size_t lw = kFadeLevel0 + static_cast<size_t>(i);
        // Levels fall by the step each tick, down to 0. Kind 24 inverts the level, so a fully
        // faded key there is fully lit.
        const int level = std::max(0, S(lw) - S(kFadeStep));
        Set(lw, level);
        const LightColour c = W(kFadeColour0 + static_cast<size_t>(i));
        m_colour[static_cast<size_t>(i)] = ScaleColour(c, inverse ? 255 - level : level);
    }
}

void KbPreview::StepRipple() {
    const int width = std::max(1, S(kRippleWidth));
    // The reach comes from its word when that is positive; otherwise it is the diagonal of the key
    // extents.
    const int reach = S(kRippleReach) > 0
                          ? S(kRippleReach)
                          : std::max(1, static_cast<int>(std::hypot(m_maxX - m_minX, m_maxY - m_minY)));
    auto slot = [&](int k, int f) {
        return kRippleSlot0 + 4 * static_cast<size_t>(k) + static_cast<size_t>(f);
    };
    for (int i = 0; i < Animated(); ++i) {
        int best = 0;
        LightColour c = 0;
        for (int k = 0; k < kRippleSlotCount; ++k) {
            const int r = S(slot(k, 2));
            if (r < 0) continue;
            const int d =
                static_cast<int>(std::hypot(Centre(i).x - S(slot(k, 0)), Centre(i).y - S(slot(k, 1))));
            const int off = std::abs(d - r);
            if (off >= width || r > reach) continue;
            // The level combines closeness to the ring with how far the ring still has to spread,
            // evaluated left to right. For example, width 30, off 15, reach 300 and r 150 give
            // 127, then 63.
            const int level = 255 * (width - off) / width * (reach - r) / reach;
            if (level > best) best = level, c = W(slot(k, 3));
        }
        m_colour[static_cast<size_t>(i)] = ScaleColour(c, best);
    }
    for (int k = 0; k < kRippleSlotCount; ++k) {
        const int r = S(slot(k, 2));
        if (r < 0) continue;
        // Rings that would grow past the reach are freed by setting their radius to -1.
        Set(slot(k, 2), r + S(kRippleSpeed) > reach ? -1 : r + S(kRippleSpeed));
    }
}

void KbPreview::StepCross() {
    const int spread = S(kCrossSpread);
    const int reach = S(kCrossReach) > 0 ? S(kCrossReach) : std::max(1, m_maxX - m_minX);
    std::fill_n(m_colour.begin(), Animated(), 0);
    if (spread < 0) return;
    // The cross dims as it spreads. For example, reach 400 with spread 100 gives level 191.
    const int level = 255 * std::max(0, reach - spread) / reach;
    const int x = S(kCrossX), y = S(kCrossY);
    for (int i = 0; i < Animated(); ++i) {
        const int dx = std::abs(Centre(i).x - x), dy = std::abs(Centre(i).y - y);
        // A key is lit when it lies within the pressed key's half height of the row, or within its
        // half width of the column, and within the spread along that line.
        const bool row = dy <= S(kCrossHalfH) && dx <= spread;
        const bool column = dx <= S(kCrossHalfW) && dy <= spread;
        if (row || column) m_colour[static_cast<size_t>(i)] = ScaleColour(W(kCrossColour), level);
    }
    Set(kCrossSpread, spread + S(kCrossSpeed) > reach ? -1 : spread + S(kCrossSpeed));
}

void KbPreview::StepSnake() {
    const int n = Animated();
    // The visiting order is built once, on the first step, and marked as built. It is not rebuilt
    // if the keys change later.
    if (!W(kSnakeBuilt)) {
        // Rows from the top (a key whose centre lies lower than half a key below the row's first
        // starts the next row), left to right, every other row back.
        std::vector<int> order(static_cast<size_t>(n));
        for (int i = 0; i < n; ++i) order[static_cast<size_t>(i)] = i;
        std::stable_sort(order.begin(), order.end(), [&](int a, int b) { return Centre(a).y < Centre(b).y; });
        std::vector<int> out;
        size_t start = 0;
        bool back = false;
        while (start < order.size()) {
            const KbPreviewKey& first = m_keys[static_cast<size_t>(order[start])];
            // Keys whose centre lies no more than half the first key's height below the first
            // key's centre belong to its row.
            const int limit = Centre(order[start]).y + (first.bottom - first.top) / 2;
            size_t end = start;
            while (end < order.size() && Centre(order[end]).y <= limit) ++end;
            std::vector<int> row(order.begin() + static_cast<long>(start),
                                 order.begin() + static_cast<long>(end));
            std::stable_sort(row.begin(), row.end(), [&](int a, int b) {
                return back ? Centre(a).x > Centre(b).x : Centre(a).x < Centre(b).x;
            });
            out.insert(out.end(), row.begin(), row.end());
            back = !back;
            start = end;
        }
        for (size_t j = 0; j < out.size(); ++j) Set(kSnakeOrder0 + j, out[j]);
        Set(kSnakeCount, n);
        Set(kSnakeBuilt, 1);
    }
    const int count = std::min(S(kSnakeCount), n);
    std::fill_n(m_colour.begin(), n, 0);
    if (count <= 0) return;
    // The head key is at full level and the tail keys fade behind it. For example, tail 8 gives
    // the key two behind 255 * 6 / 8 = 191.
    const int head = S(kSnakeHead) % count;
    const int tail = std::max(1, S(kSnakeTail));
    LightColour c = W(kSnakeColour);
    if (W(kSnakeRainbow))
        c = ScaleTenths(CycleColour(static_cast<int>(kSpectrum.size()), kSpectrum.data(), count, head),
                        S(kSnakeTenths));
    for (int j = 0; j < tail && j < count; ++j) {
        const int key = S(kSnakeOrder0 + static_cast<size_t>(((head - j) % count + count) % count));
        if (key >= 0 && key < n) m_colour[static_cast<size_t>(key)] = ScaleColour(c, 255 * (tail - j) / tail);
    }
    // The head moves on by one key every TicksPerKey ticks.
    const int tick = S(kSnakeTick) + 1;
    if (tick >= std::max(1, S(kSnakeTicksPerKey))) {
        Set(kSnakeTick, 0);
        Set(kSnakeHead, (head + 1) % count);
    } else {
        Set(kSnakeTick, tick);
    }
}

void KbPreview::StepStars() {
    const int n = Animated();
    const int colours = std::clamp(S(kStarCount), 1, 5);
    for (int i = 0; i < n; ++i) {
        const size_t w = kStarKey0 + static_cast<size_t>(i);
        // Every lit star dims by the fade amount each tick, while its palette index byte is kept.
        const int level = std::max(0, static_cast<int>(W(w) & 0xFF) - S(kStarFade));
        Set(w, static_cast<int32_t>((W(w) & ~0xFFu) | static_cast<uint32_t>(level)));
    }
    if (n > 0) {
        const size_t w = kStarKey0 + Random(kStarState) % static_cast<uint32_t>(n);
        // Lights one random key, and only if that key is dark, at full level with a random palette
        // index.
        if ((W(w) & 0xFF) == 0) Set(w, static_cast<int32_t>(255 | (Random(kStarState) % colours) << 8));
    }
    for (int i = 0; i < n; ++i) {
        const uint32_t v = W(kStarKey0 + static_cast<size_t>(i));
        m_colour[static_cast<size_t>(i)] =
            ScaleColour(W(kColours + std::min<size_t>((v >> 8) & 0xFF, 4)), static_cast<int>(v & 0xFF));
    }
}

// Draws a fixed ramp across the width that is never advanced. Direction 2 mirrors it from the
// right edge.
void KbPreview::StepSpectrum() {
    const int n = std::clamp(S(kSpectrumCount), 0, 7);
    const int span = std::max(1, m_maxX - m_minX);
    for (int i = 0; i < Animated(); ++i) {
        const int x = S(kSpectrumDir) == 2 ? m_maxX - Centre(i).x : Centre(i).x - m_minX;
        m_colour[static_cast<size_t>(i)] = RampColour(n, &m_desc[kColours], span, x);
    }
}

void KbPreview::KeyPressed(int code) {
    if (!Reactive()) return;
    // Codes 16, 17 and 18 become 160, 162 and 164, so a plain modifier lights the left-hand key.
    if (code == 16 || code == 17 || code == 18) code = 160 + 2 * (code - 16);  // plain = left
    const int n = Animated();
    int k = 0;
    while (k < n && m_keys[static_cast<size_t>(k)].code != code) ++k;
    // Keys beyond the animated count, and codes not found among them, are ignored.
    if (k == n) return;
    const KbPreviewKey& key = m_keys[static_cast<size_t>(k)];
    switch (W(1)) {
        case 17:
        case 18:
        case 24: {
            const LightColour c = PressColour(kPressColour, kPressRandom, kFadeTenths, kPressState);
            // A press only ever raises a key's level. Kind 24 keeps each key's own colour and
            // darkens it instead.
            auto light = [&](int i, int level) {
                const size_t lw = kFadeLevel0 + static_cast<size_t>(i);
                if (S(lw) >= level) return;
                Set(lw, level);
                if (W(1) != 24) Set(kFadeColour0 + static_cast<size_t>(i), static_cast<int32_t>(c));
                const LightColour kc = W(kFadeColour0 + static_cast<size_t>(i));
                m_colour[static_cast<size_t>(i)] = ScaleColour(kc, W(1) == 24 ? 255 - level : level);
            };
            light(k, 255);
            if (W(1) == 18) {
                // The keys around it: at most 8 pixels away on either axis.
                constexpr int kGap = 8;
                for (int i = 0; i < n; ++i) {
                    const KbPreviewKey& o = m_keys[static_cast<size_t>(i)];
                    const int gx = std::max({0, o.left - key.right, key.left - o.right});
                    const int gy = std::max({0, o.top - key.bottom, key.top - o.bottom});
                    // The neighbours of kind 18 get a weaker level of 160.
                    if (i != k && gx <= kGap && gy <= kGap) light(i, 160);
                }
            }
            break;
        }
        case 19: {
            // A free ring, else the one that has spread furthest.
            int slot = 0, widest = -2;
            for (int s = 0; s < kRippleSlotCount; ++s) {
                const int r = S(kRippleSlot0 + 4 * static_cast<size_t>(s) + 2);
                if (r < 0) {
                    slot = s;
                    break;
                }
                if (r > widest) widest = r, slot = s;
            }
            const size_t w = kRippleSlot0 + 4 * static_cast<size_t>(slot);
            Set(w, Centre(k).x);
            Set(w + 1, Centre(k).y);
            Set(w + 2, 0);
            Set(w + 3,
                static_cast<int32_t>(PressColour(kPressColour, kPressRandom, kRippleTenths, kPressState)));
            m_colour[static_cast<size_t>(k)] = W(w + 3);
            break;
        }
        case 20:
            Set(kCrossX, Centre(k).x);
            Set(kCrossY, Centre(k).y);
            Set(kCrossHalfW, (key.right - key.left) / 2);
            Set(kCrossHalfH, (key.bottom - key.top) / 2);
            Set(kCrossSpread, 0);
            Set(kCrossColour,
                static_cast<int32_t>(PressColour(kPressColour, kPressRandom, kCrossTenths, kPressState)));
            m_colour[static_cast<size_t>(k)] = W(kCrossColour);
            break;
        default:
            break;
    }
}

// Keys out of range read as black; Alpha below does the same and reads 0.
LightColour KbPreview::Colour(int key) const { return key >= 0 && key < KeyCount() ? m_colour[key] : 0; }

int KbPreview::Alpha(int key) const { return key >= 0 && key < KeyCount() ? m_alpha[key] : 0; }

void KbPreview::ClearColours() { m_colour.assign(m_keys.size(), 0); }

}  // namespace tarsel::keys
