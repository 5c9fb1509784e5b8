/*
 * Reads and writes the pad area of a profile record and builds the general block from it. The
 * current effect is an int32 at the start of the area, followed by eleven 56-byte effect records,
 * a count the header's static_assert fixes. FillBlock encodes the current effect's record, and
 * BlockChecksOut vets a block read back.
 */
#include "core/device/pad/PadModel.h"

#include <algorithm>
#include <cstring>

#include "core/config/GlobalVars.h"
#include "core/platform/Log.h"

namespace tarsel::device::pad {

namespace {
constexpr uint32_t kDefColours[kColours] = {0x0000FF, 0xFF0000, 0x00FF00, 0xFF0080,
                                            0x03C6FA, 0x6A03FA, 0xFFFFFF};
}

EffectRecord* Effect(uint8_t* profile, int e) {
    // Example: e = 2 points at offset 55988 + 112 = 56100.
    if (!profile || e < 0 || e >= kEffects) return nullptr;
    return reinterpret_cast<EffectRecord*>(profile + kOffEffects +
                                           kEffectRecordSize * static_cast<size_t>(e));
}

int32_t CurrentEffect(const uint8_t* profile) {
    int32_t v;
    // memcpy reads the int32 whatever the alignment of the offset.
    std::memcpy(&v, profile + kOffCurEffect, sizeof v);
    return v;
}

void SetCurrentEffect(uint8_t* profile, int32_t e) { std::memcpy(profile + kOffCurEffect, &e, sizeof e); }

void InitProfile(uint8_t* profile) {
    if (!profile) return;
    // Zeroing the whole area also makes effect 0 current.
    std::memset(profile + kOffArea, 0, kAreaSize);
    for (int e = 0; e < kEffects; ++e) {
        EffectRecord* r = Effect(profile, e);
        r->speed = 2;
        r->brightness = 256;
        r->direction = 5;
        r->option = 0;
        std::copy(std::begin(kDefColours), std::end(kDefColours), r->colours);
        r->mask = 0xFFFF;
    }
    const int32_t* lp = app::gVar.pad.LedParam;
    // A nonzero value among the first four takes LedParam; lp[0] names the effect and becomes the
    // current one.
    if (lp[0] || lp[1] || lp[2] || lp[3]) {
        // The loader drops a LedParam naming an effect the pad does not have; Effect() checks again.
        if (EffectRecord* r = Effect(profile, lp[0])) {
            std::memcpy(profile + kOffCurEffect, &lp[0], sizeof lp[0]);
            r->speed = lp[1];
            r->brightness = lp[2];
            r->direction = lp[3];
            r->option = lp[4];
        }
    }
}

uint8_t BrightnessCode(int32_t value) {
    switch (value) {
        case 32:
            return 1;
        case 80:
            return 2;
        case 112:
            return 3;
        default:
            // Any value other than 32, 80 or 112, such as the default 256, gives 4.
            return 4;
    }
}

void FillBlock(const uint8_t* profile, Block& block) {
    int cur = CurrentEffect(profile);
    if (cur < 0 || cur >= kEffects) {
        app::Log("Pad effect %d out of range", cur);
        cur = 0;
    }
    const EffectRecord& r = *Effect(const_cast<uint8_t*>(profile), cur);
    std::fill(block.begin() + 2, block.end(), 0);
    // Example: effect 3 sends code 4, and effect 10 sends 0.
    const uint8_t code = cur == 10 ? 0 : static_cast<uint8_t>(cur + 1);
    block[2] = code;
    // Example: speed 2 with brightness 256 gives 0x42.
    block[3] = static_cast<uint8_t>((r.speed & 0x0F) | (BrightnessCode(r.brightness) << 4));
    // Only the seven colours exist: the mask's higher bits (the default mask is 0xFFFF) count for nothing.
    int n = 0;
    // n counts the colours in use, at most seven, so the last triple ends at byte 25. Example:
    // colour 0x123456 goes out as 56 34 12.
    for (int k = 0; k < kColours; ++k) {
        if (!(r.mask & (1u << k))) continue;
        uint8_t* t = block.data() + 5 + 3 * n++;
        t[0] = static_cast<uint8_t>(r.colours[k]);
        t[1] = static_cast<uint8_t>(r.colours[k] >> 8);
        t[2] = static_cast<uint8_t>(r.colours[k] >> 16);
    }
    if (code == 4)
        block[4] = static_cast<uint8_t>(n);
    else if (code == 1 || code == 3)
        block[4] = r.direction == 6 ? 0x80 : 0;
}

bool BlockChecksOut(const Block& block) {
    // Example: a block with byte 2 = 11, or with a brightness nibble of 5, is rejected.
    return block[2] < kEffects && (block[3] >> 4) <= 4 && (block[4] <= kColours || block[4] == 0x80);
}

}  // namespace tarsel::device::pad
