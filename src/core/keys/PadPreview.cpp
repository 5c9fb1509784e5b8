/*
 * Turns a pad lighting effect into an animated picture of the light ring around the pad.
 * BuildPadRing cuts the ring into numbered zones. Start resets the animation state, builds the
 * colour table or the single colour for the chosen effect, and runs one Step. Each later Step
 * advances that effect's state. Zones read the table through their colourIndex, so some effects
 * rewrite the table while others only rotate the indices or change zone brightness; SingleColour
 * and ZoneColour read the result.
 */
#include "core/keys/PadPreview.h"

#include <algorithm>

namespace tarsel::keys {
namespace {

// The fixed palette of the ring effects.
constexpr LightColour kPalette[7] = {0x0000FF, 0x00FF00, 0xFF0000, 0x0080FF, 0xFF00FF, 0xFFFF00, 0xFFFFFF};

// Takes one 8-bit channel out of a packed colour; the shifts 0, 8 and 16 match the order in which
// Rgb packs r, g and b.
int Channel(LightColour c, int shift) { return static_cast<int>((c >> shift) & 0xFF); }

LightColour Rgb(int r, int g, int b) {
    // Clamping each channel to 0..255 keeps it inside its own byte, so one channel cannot spill
    // into the next when they are ORed together.
    auto clamp = [](int v) { return static_cast<LightColour>(std::clamp(v, 0, 255)); };
    return clamp(r) | clamp(g) << 8 | clamp(b) << 16;
}

// The palette with its first colour again at the end: a closed loop of 7 segments.
std::vector<LightColour> PaletteLoop() {
    std::vector<LightColour> v(std::begin(kPalette), std::end(kPalette));
    v.push_back(kPalette[0]);
    return v;
}

// Picks a value by speed: 1 or less gives a, 2 gives b, anything larger gives c. Start clamps
// speed to 1..3 before calling this.
int BySpeed(int s, int a, int b, int c) { return s <= 1 ? a : s == 2 ? b : c; }

}  // namespace

// The top and bottom strips are x2 - x1 + 2 * (w / 2) pixels long and the sides y2 - y1. Zones are
// appended in cut order, so each zone's colourIndex starts equal to its place in the ring.
PadRing BuildPadRing(int x1, int y1, int x2, int y2, int w) {
    PadRing ring;
    const int h = w / 2;
    // Cuts a strip of n pixels into zones from its starting end; `put(offset, length)` makes one.
    auto cut = [&](int n, auto put) {
        if (n <= 0) return 0;
        // A strip under 3 pixels becomes one short zone: the comma operator runs put and then
        // yields 1. An empty or negative strip gives no zone.
        if (n < 3) return put(0, n), 1;
        // Example: n = 7 gives zones of length 3 at offsets 0 and 3, plus a zone of length 1 at
        // offset 6, and returns 3.
        const int whole = n / 3;
        for (int z = 0; z < whole; ++z) put(3 * z, 3);
        if (n % 3) put(3 * whole, n % 3);
        return whole + (n % 3 ? 1 : 0);
    };
    auto add = [&](int l, int t, int r, int b) {
        ring.zones.push_back({l, t, r, b, static_cast<int>(ring.zones.size()), 255});
    };
    // Top offsets are measured back from the right end x2 + h, so its zones run right to left. The
    // right strip likewise counts up from y2.
    ring.top = cut(x2 + h - (x1 - h), [&](int o, int len) { add(x2 + h - o - len, y1 - w, x2 + h - o, y1); });
    ring.left = cut(y2 - y1, [&](int o, int len) { add(x1 - w, y1 + o, x1, y1 + o + len); });
    ring.bottom =
        cut(x2 + h - (x1 - h), [&](int o, int len) { add(x1 - h + o, y2, x1 - h + o + len, y2 + w); });
    ring.right = cut(y2 - y1, [&](int o, int len) { add(x2, y2 - o - len, x2 + w, y2 - o); });
    // Zones past kPadMaxZones are dropped so every index fits m_table; the four strip counts keep
    // their uncut values.
    if (ring.Count() > kPadMaxZones) {
        ring.over = true;
        ring.zones.resize(kPadMaxZones);
    }
    return ring;
}

// Example: k = 8, n = 56, p = 10 gives s = 8, j = 1 and t = 2, so each channel is c1 + 2 * (c2 -
// c1) / 8.
LightColour SampleColours(const LightColour* colours, int k, int p, int n) {
    if (!colours || k < 1) return 0;
    if (k < 2 || n <= 0) return colours[0];
    const double s = static_cast<double>(n) / (k - 1);
    const int j = static_cast<int>(p / s);
    if (p < 0 || j < 0) return colours[0];
    if (j >= k - 1) return colours[k - 1];
    const int span = static_cast<int>(s);
    // When n is smaller than k - 1, a segment is shorter than one position. span then truncates to
    // 0, and colour j is returned unmixed rather than dividing by zero.
    if (span <= 0) return colours[j];
    const int t = static_cast<int>(p - s * j);
    auto mix = [&](int shift) {
        const int a = Channel(colours[j], shift), b = Channel(colours[j + 1], shift);
        return static_cast<int>(a + t * static_cast<double>(b - a) / span);
    };
    return Rgb(mix(0), mix(8), mix(16));
}

int PadBrightnessFactor(int value) {
    switch (value) {
        case 32:
            return 2;
        case 80:
            return 5;
        case 112:
            return 8;
        default:
            return 10;
    }
}

// The fields are speed, brightness, direction and swatch count, in that order. Effect 3 gets 7
// swatches and effect 1 gets one. Any effect outside 0..9 shows no control.
PadEffectControls PadControlsOf(int effect) {
    switch (effect) {
        case 0:
        case 2:
            return {true, true, true, 0};
        case 1:
            return {false, true, false, 1};
        case 3:
            return {true, false, false, 7};
        case 5:
            return {true, false, false, 0};
        case 4:
        case 6:
        case 7:
        case 8:
        case 9:
            return {true, true, false, 0};
        default:
            return {};
    }
}

// The seed fixes the random effect's sequence, so the same seed gives the same picks.
PadPreview::PadPreview(PadRing ring, uint32_t seed) : m_ring(std::move(ring)), m_random(seed) {}

// Example: m = 10, i = 9, g = 2 gives n = 11, which is past the end, so n = 9 + 4 - 10 = 3. With i
// = 0 and g = -2, n = 0 - 4 + 10 = 6. An empty ring gives 0.
int PadPreview::Wrap(int i, int g) const {
    const int m = m_ring.Count();
    if (m == 0) return 0;
    int n = i + g;
    if (n >= m) n = i + 2 * g - m;
    if (n < 0) n = i + 2 * g + m;
    // The double modulo brings any n still out of range, such as one from a step longer than the
    // ring, into 0..m - 1.
    return ((n % m) + m) % m;
}

// Table entry i is the gradient colour sampled at position i of m and passed through ScaleTenths
// with f. Zone i is pointed back at entry i, so the gradient shows in ring order.
void PadPreview::RingGradient(const std::vector<LightColour>& colours, int f) {
    const int m = m_ring.Count();
    for (int i = 0; i < m; ++i) {
        m_table[i] = ScaleTenths(SampleColours(colours.data(), static_cast<int>(colours.size()), i, m), f);
        m_ring.zones[i].colourIndex = i;
    }
}

// Every field an earlier effect may have changed is reset first, so effects can follow each other
// in any order.
int PadPreview::Start(const PadLight& light) {
    const int s = std::clamp(light.speed, 1, 3);
    const int m = m_ring.Count();
    m_factor = PadBrightnessFactor(light.brightness);
    m_dir = light.secondDirection ? 4 : 3;
    m_colours.clear();
    m_single = 0;
    m_pos = m_index = 0;
    m_level = 255;
    m_rising = false;
    m_listA.clear();
    m_listB.clear();
    m_headA = m_headB = m_holdMs = 0;
    m_returning = m_full = false;
    for (PadZone& z : m_ring.zones) z.brightness = 255;
    auto indexEachZone = [&] {
        for (int i = 0; i < m; ++i) m_ring.zones[i].colourIndex = i;
    };
    switch (light.effect) {
        case 0:  // a bright trail runs round the ring over the palette
            m_type = kTrail, m_period = 70;
            m_colours.assign(std::begin(kPalette), std::end(kPalette));
            m_step = BySpeed(s, 22, 28, 42);
            m_pos = m_dir == 3 ? 0 : std::max(0, m - 1);
            RingGradient(PaletteLoop(), m_factor);
            break;
        case 1:  // one still colour
            m_type = kStatic, m_period = 0;
            m_single = light.visible.empty() ? 0 : ScaleTenths(light.visible[0], m_factor);
            break;
        case 2:  // the palette shifts round the ring
            m_type = kShift, m_period = BySpeed(s, 70, 50, 40);
            m_step = BySpeed(s, 8, 10, 16);
            RingGradient(PaletteLoop(), m_factor);
            break;
        case 3:  // breathing through the shown colours
            m_type = kBreathing, m_period = BySpeed(s, 70, 50, 30);
            m_colours = light.visible;
            break;
        case 4:  // the palette turns one colour at a time
            m_type = kTurn, m_period = BySpeed(s, 1000, 500, 300);
            m_colours = PaletteLoop();
            m_dir = 3;
            indexEachZone();
            break;
        case 5:  // the whole pad flows through the palette
            m_type = kFlow, m_period = BySpeed(s, 200, 100, 30);
            m_colours = PaletteLoop();
            break;
        case 6:  // five colour spots travel round the ring
            m_type = kSpots, m_period = 80;
            m_colours = PaletteLoop();
            m_step = BySpeed(s, 2, 4, 7);
            // Four spots are spread by fifths of the ring and a fifth one starts at 0; with m =
            // 100 the spots start at 0, 20, 40, 60 and 0.
            m_spots = {0, m / 5, 2 * m / 5, 3 * m / 5, 0};
            indexEachZone();
            break;
        case 7: {  // both halves fill from the top, hold, and empty
            m_type = kFill, m_period = 70;
            m_step = BySpeed(s, 10, 18, 24);
            RingGradient(
                {0x0000FF, 0x0000FF, 0x0000FF, 0xFF00FF, 0x00FF00, 0xFF00FF, 0x00FF00, 0xFF00FF, 0x0000FF},
                m_factor);
            for (PadZone& z : m_ring.zones) z.brightness = 0;
            // b is the middle of the top strip and z is the middle of the bottom strip. Example:
            // strips of 10, 5, 10 and 5 zones give b = 5 and z = 20. List A is then 5..20, and
            // list B runs from 5 down to 0 and then from 29 down to 21.
            const int b = m_ring.top / 2, z = std::min(m - 1, m_ring.top + m_ring.left + m_ring.bottom / 2);
            for (int i = b; i <= z; ++i) m_listA.push_back(i);
            for (int i = b; i >= 0; --i) m_listB.push_back(i);
            for (int i = m - 1; i > z; --i) m_listB.push_back(i);
            break;
        }
        case 8:  // four colours picked at random
            m_type = kRandom, m_period = BySpeed(s, 1000, 500, 200);
            m_colours.assign(std::begin(kPalette), std::end(kPalette));
            m_prevFirst = -1;
            indexEachZone();
            break;
        case 9:  // the palette's colours in turn with dark between them
            m_type = kBlink, m_period = BySpeed(s, 800, 400, 300);
            // Each palette colour is followed by black, giving 14 entries. Every zone points at
            // table entry 0, which Step rewrites on each tick.
            for (LightColour c : kPalette) m_colours.push_back(c), m_colours.push_back(0);
            for (PadZone& zone : m_ring.zones) zone.colourIndex = 0;
            break;
        default:  // 10: nothing lit
            m_type = kOff, m_period = 0;
            break;
    }
    m_started = true;
    // The first step runs here so the picture is ready before the first tick. A period of 0 means
    // the view never ticks.
    Step();
    return m_period;
}

void PadPreview::Step() {
    if (!m_started || m_paused) return;
    const int m = m_ring.Count();
    switch (m_type) {
        case kFlow:
            // The colour moves through 200 positions along the closed palette loop and then
            // returns to 0, so one cycle takes 200 periods.
            m_single = SampleColours(m_colours.data(), static_cast<int>(m_colours.size()), m_pos, 200);
            m_pos = m_pos + 1 >= 200 ? 0 : m_pos + 1;
            break;
        case kBreathing:
            // The level falls by kPreviewLevelStep until it reaches 20 or below, then climbs back
            // to 255. The next colour is chosen at each bottom.
            m_single = m_colours.empty() ? 0 : m_colours[m_index % m_colours.size()];
            if (m_rising) {
                m_level += kPreviewLevelStep;
                if (m_level >= 255) m_level = 255, m_rising = false;
            } else {
                m_level -= kPreviewLevelStep;
                if (m_level <= 20) {
                    m_rising = true;
                    if (!m_colours.empty()) m_index = (m_index + 1) % static_cast<int>(m_colours.size());
                }
            }
            break;
        case kShift:
            for (PadZone& z : m_ring.zones)
                z.colourIndex = Wrap(z.colourIndex, m_dir == 3 ? m_step : -m_step);
            break;
        case kTurn: {
            std::vector<LightColour> list;
            // The start of the seven colours rotates by one each tick, always forward because
            // Start sets direction 3. The eighth entry closes the loop.
            for (int i = 0; i < 7; ++i) list.push_back(m_colours[(m_pos + i) % 7]);
            list.push_back(list[0]);
            m_pos = m_dir == 3 ? (m_pos + 1) % 7 : (m_pos + 6) % 7;
            for (int i = 0; i < m; ++i)
                m_table[i] = ScaleTenths(SampleColours(list.data(), 8, i, m), m_factor);
            break;
        }
        case kRandom: {
            std::uniform_int_distribution<int> pick(0, 6);
            int chosen[4];
            // The first pick differs from the previous step's first pick, and each later pick
            // differs from the one before it. Picks two apart may repeat.
            do chosen[0] = pick(m_random);
            while (chosen[0] == m_prevFirst);
            for (int k = 1; k < 4; ++k) {
                do chosen[k] = pick(m_random);
                while (chosen[k] == chosen[k - 1]);
            }
            m_prevFirst = chosen[0];
            const LightColour five[5] = {m_colours[chosen[0]], m_colours[chosen[1]], m_colours[chosen[2]],
                                         m_colours[chosen[3]], m_colours[chosen[0]]};
            for (int i = 0; i < m; ++i) m_table[i] = ScaleTenths(SampleColours(five, 5, i, m), m_factor);
            break;
        }
        case kFill:
            StepFill();
            break;
        case kSpots: {
            LightColour sampled[5];
            for (int q = 0; q < 5; ++q) {
                // Each spot's colour is sampled at its ring position before the spot advances.
                // Past the end, a spot restarts at 0 instead of carrying the remainder over.
                sampled[q] = SampleColours(m_colours.data(), 8, m_spots[q], m);
                m_spots[q] += m_step;
                if (m_spots[q] >= m) m_spots[q] = 0;
            }
            for (int i = 0; i < m; ++i) m_table[i] = ScaleTenths(SampleColours(sampled, 5, i, m), m_factor);
            break;
        }
        case kTrail:
            StepTrail();
            break;
        case kBlink:
            m_table[0] = m_colours.empty() ? 0 : m_colours[m_index % m_colours.size()];
            m_index = (m_index + 1) % 14;
            for (PadZone& z : m_ring.zones) z.colourIndex = 0;
            break;
        default:  // still pictures: static, off
            break;
    }
}

void PadPreview::StepTrail() {
    const int m = m_ring.Count();
    if (m == 0) return;
    const int way = m_dir == 3 ? 1 : -1;
    int at = m_pos, written = 0;
    // Each zone once per step: the fading tail stops before it reaches the trail's head again.
    auto pair = [&](int level) {
        for (int k = 0; k < 2 && written < m; ++k, ++written) {
            m_ring.zones[at].brightness = level;
            at = ((at + way) % m + m) % m;
        }
    };
    // The 16 pairs rise from 10 to 250 in steps of 16 for direction 3, or from 50 to 245 in steps
    // of 13 otherwise. Zones not written in this step keep their old brightness.
    for (int k = 0; k < 16; ++k) pair(m_dir == 3 ? 10 + 16 * k : 50 + 13 * k);
    if (m >= 31)
        for (int k = 0; k < (m - 30 + 1) / 2; ++k) pair(std::max(0, 255 - k));
    m_pos = Wrap(m_pos, m_dir == 3 ? -m_step : m_step);
}

void PadPreview::StepFill() {
    auto all = [&](int level) {
        for (PadZone& z : m_ring.zones) z.brightness = level;
    };
    const int lenA = static_cast<int>(m_listA.size()), lenB = static_cast<int>(m_listB.size());
    // Fill has three states: growing, full and returning. The full state holds until the held time
    // passes 499 ms, which is eight ticks at 70 ms.
    if (m_full) {
        all(255);
        m_holdMs += m_period;
        if (m_holdMs > 499) m_full = false, m_returning = true, m_holdMs = 0;
        return;
    }
    if (m_returning) {
        m_headA -= m_step, m_headB -= m_step;
        // Only head A is tested. Head B moves with it, and walk clamps it to its own list.
        if (m_headA < 0) m_returning = false, m_headA = m_headB = 0;
    } else {
        m_headA += m_step, m_headB += m_step;
        if (m_headA >= lenA) {
            m_full = true;
            all(255);
            return;
        }
    }
    all(0);
    // From the head back to the list's first zone: a dark tip fading up to full light.
    auto walk = [&](const std::vector<int>& list, int head, int len) {
        int c = 0;
        // Counting back from the head, the first 21 zones get 0, 12, ..., 240 and the rest get
        // 255, so the head itself is dark.
        for (int i = std::min(head, len - 1); i >= 0; --i, ++c)
            m_ring.zones[list[i]].brightness = c < 21 ? 12 * c : 255;
    };
    walk(m_listA, m_headA, lenA);
    walk(m_listB, m_headB, lenB);
}

LightColour PadPreview::SingleColour() const {
    // Only breathing is dimmed here, by the current level.
    return m_type == kBreathing ? ScaleColour(m_single, m_level) : m_single;
}

LightColour PadPreview::ZoneColour(int i) const {
    if (i < 0 || i >= m_ring.Count()) return 0;
    const PadZone& z = m_ring.zones[i];
    // The index is clamped to the table's bounds, so an out-of-range index reads the nearest end
    // entry.
    const LightColour c = m_table[static_cast<size_t>(std::clamp(z.colourIndex, 0, kPadMaxZones - 1))];
    return m_type == kFill || m_type == kTrail ? ScaleColour(c, z.brightness) : c;
}

}  // namespace tarsel::keys
