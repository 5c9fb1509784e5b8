/*
 * Turns the values of the mouse lighting page into an effect description for LightPreview.
 * BuildMousePreview picks a preview type from the effect index, sizes a zeroed word vector with
 * Words, writes the type's control words, and copies the colours in with PutColours. Most types
 * scale the colours by the brightness tenths, but breathing, flow and alternate take them
 * unscaled. Effects 3 and 7 become a comet when the mouse has the tail effects and otherwise join
 * effect 9 as a flash. Any effect not handled, and the last effect, give DarkPreview.
 */
#include "core/keys/LightPreviewBuild.h"

#include <algorithm>

namespace tarsel::keys {

namespace {

// 146 zones of 3 rows cover 438 picture rows; LightOfRow counts any rows past that round the zone
// count again.
constexpr int kZones = 146;      // zones over the mouse picture
constexpr int kRowsPerZone = 3;  // picture rows per zone

// Allocates bytes / 4 zeroed words, so every word a builder leaves alone reads 0. The byte size
// must reach past the highest index the caller writes, and be at least 12 for the three header
// words. Example: 1712 bytes give 428 words, indexes 0..427, just enough for the wave step word
// 427.
std::vector<uint32_t> Words(size_t bytes, uint32_t type, int period) {
    std::vector<uint32_t> d(bytes / 4, 0);
    d[kWordSize] = static_cast<uint32_t>(bytes);
    d[kWordType] = type;
    d[kWordPeriod] = static_cast<uint32_t>(period);
    return d;
}

// Stops at `count`, at the end of `c` and at ten slots, whichever comes first. Slots not reached
// keep 0, which is black. A `tenths` of 0 copies the colours unscaled.
void PutColours(std::vector<uint32_t>& d, const std::vector<LightColour>& c, size_t count, int tenths) {
    for (size_t i = 0; i < count && i < c.size() && i < static_cast<size_t>(kPreviewMaxColours); ++i)
        d[kPreviewColourWord + i] = tenths > 0 ? ScaleTenths(c[i], tenths) : c[i];
}

// Period by speed 1, 2, 3.
int BySpeed(int speed, int s1, int s2, int s3) { return speed <= 1 ? s1 : speed == 2 ? s2 : s3; }

}  // namespace

int BrightnessTenths(int level) {
    switch (level) {
        case 1:
            return 2;
        case 2:
            return 5;
        case 3:
            return 8;
        case 4:
            return 10;
        default:
            return 9;
    }
}

// Each channel is masked out, scaled and divided on its own, so no channel spills into the next;
// channel 200 at 8 tenths gives 1600 / 10 = 160. Bits 24..31 of `c` are dropped.
LightColour ScaleTenths(LightColour c, int tenths) {
    auto ch = [&](int shift) { return ((c >> shift) & 0xFF) * static_cast<uint32_t>(tenths) / 10 & 0xFF; };
    return ch(0) | ch(8) << 8 | ch(16) << 16;
}

// Twelve bytes give just the size, type 0 and period 0, so Start returns 0 and the caller does not
// tick.
std::vector<uint32_t> DarkPreview() { return Words(12, kPreviewOff, 0); }

std::vector<uint32_t> BuildMousePreview(const MouseLightView& v) {
    const int e = v.effect;
    if (e < 0 || e == v.effectCount - 1) return DarkPreview();
    // An effect that sends no colours falls back to its stored palette; n caps the count at the
    // ten colour slots.
    const std::vector<LightColour>& c = v.colours.empty() ? v.stored : v.colours;
    const size_t n = std::min<size_t>(c.size(), kPreviewMaxColours);
    const int f = BrightnessTenths(v.brightness);
    // Clamped so that BySpeed sees only 1..3.
    const int s = std::clamp(v.speed, 1, 3);
    switch (e) {
        case 0: {  // wave: eight colour slots (the eighth repeats the first), a ramp of phases
            auto d = Words(1712, kPreviewWave, 20);
            PutColours(d, c, 7, f);
            d[kPreviewColourWord + 7] = d[kPreviewColourWord];
            d[kWordZoneCount] = 8;
            d[kWordWaveRows] = kRowsPerZone;
            d[kWordWaveZones] = kZones;
            // When directionUp is false the ramp runs backwards, so the last zone gets phase 0.
            // With 146 zones i reaches at most 145, giving phase 290, so the % 1000 never wraps
            // here.
            for (int i = 0; i < kZones; ++i) {
                const int z = v.directionUp ? i : kZones - 1 - i;
                d[kWordWavePhase0 + static_cast<size_t>(z)] = static_cast<uint32_t>(2 * i % 1000);
            }
            d[kWordWaveRange] = 1000;
            d[kWordWaveStep] = static_cast<uint32_t>(BySpeed(s, 5, 10, 18));
            return d;
        }
        case 1: {
            auto d = Words(16, kPreviewStatic, 0);
            PutColours(d, c, 1, f);
            return d;
        }
        case 2: {
            // Starts at the highest level 255 and falling (rising 0), dips to 20 before the next
            // colour. The colour index word 20 stays 0 from Words.
            auto d = Words(84, kPreviewBreathing, BySpeed(s, 70, 50, 30));
            PutColours(d, c, n, 0);
            d[kWordCount] = static_cast<uint32_t>(n);
            d[kWordBreathRising] = 0;
            d[kWordBreathLow] = 20;
            d[kWordBreathHigh] = 255;
            d[kWordBreathLevel] = 255;
            return d;
        }
        case 4: {
            auto d = Words(64, kPreviewFlow, BySpeed(s, 200, 100, 30));
            PutColours(d, c, 7, 0);
            d[kPreviewColourWord + 7] = d[kPreviewColourWord];
            d[kWordCount] = 8;
            d[kWordFlowRange] = 200;
            return d;
        }
        case 5: {  // the colours side by side, still
            auto d = Words(4 * (kWordBandZones + 1), kPreviewBands, 0);
            PutColours(d, c, n, f);
            d[kWordZoneCount] = static_cast<uint32_t>(n);
            d[kWordBandRows] = kRowsPerZone;
            d[kWordBandZones] = kZones;
            return d;
        }
        case 6: {
            auto d = Words(64, kPreviewAlternate, BySpeed(s, 350, 250, 150));
            PutColours(d, c, 2, 0);
            d[kWordCount] = 2;
            return d;
        }
        case 8: {
            // Reads the raw speed rather than s, so a speed outside 1..3 gets 500 ms instead of
            // BySpeed's clamped value.
            auto d = Words(120, kPreviewRotation,
                           v.speed == 1   ? 600
                           : v.speed == 2 ? 400
                           : v.speed == 3 ? 150
                                          : 500);
            PutColours(d, c, n, f);
            d[kWordZoneCount] = static_cast<uint32_t>(n);
            d[kWordRotRows] = kRowsPerZone;
            d[kWordRotZones] = kZones;
            d[kWordRotRange] = 420;
            // 1 is not 2, so the colours run in rising order.
            d[kWordRotDir] = 1;
            return d;
        }
        default:
            break;
    }
    if ((e == 3 || e == 7) && v.tailEffects) {  // a comet with the tail colours
        auto d = Words(136, kPreviewComet, 18);
        std::vector<LightColour> tail;
        // Zero tail colours are skipped, so the comet's count covers only the non-zero ones,
        // capped at ten like PutColours.
        for (LightColour t : v.tailColours)
            if (t != 0) tail.push_back(t);
        PutColours(d, tail, tail.size(), f);
        d[kWordZoneCount] = static_cast<uint32_t>(std::min<size_t>(tail.size(), kPreviewMaxColours));
        d[kWordCometRows] = kRowsPerZone;
        d[kWordCometZones] = kZones;
        d[kWordCometTail] = 420;
        d[kWordCometDir] = 2;
        // Only effect 3 bounces; direction 2 moves the head away from zone 0.
        d[kWordCometBounce] = e == 3 ? 1 : 0;
        d[kWordCometStep] = static_cast<uint32_t>(BySpeed(s, 2, 4, 6));
        return d;
    }
    if (e == 3 || e == 7 || e == 9) {  // speed-only effects: the colours flash in turn
        // Two lit ticks and one dark tick make each colour take three periods; at speed 2 that is
        // 750 ms per colour.
        auto d = Words(4 * (kWordFlashTick + 1), kPreviewFlash, BySpeed(s, 400, 250, 120));
        PutColours(d, c, n, f);
        d[kWordCount] = static_cast<uint32_t>(n);
        d[kWordFlashLit] = 2;
        d[kWordFlashDark] = 1;
        return d;
    }
    return DarkPreview();
}

}  // namespace tarsel::keys
