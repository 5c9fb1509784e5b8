/*
 * Splits a packed behaviour word into its four bytes and classifies it by protocol variant. Older
 * variants carry the mode, the ordinal among enabled DPI levels and a rate code; variant 4 carries
 * the event kind, the mode and a value. Helpers turn rate codes into Hz and ordinals into level
 * indexes, and format a decoded event for logs.
 */
#include "core/device/vesk/VeskBehavior.h"

#include <cstdio>

namespace tarsel::device {

VeskBehavior DecodeVeskBehavior(uint32_t packed, bool variant4) {
    VeskBehavior b;
    for (int i = 0; i < 4; ++i) b.bytes[i] = static_cast<uint8_t>(packed >> (8 * i));
    const int b0 = b.bytes[0], b1 = b.bytes[1], b2 = b.bytes[2], b3 = b.bytes[3];
    // A zero presence byte returns kNone, but the bytes are still filled in for the caller.
    if ((variant4 ? b0 : b1) == 0) return b;

    if (!variant4) {
        // Only the low nibble of byte 1 is the ordinal. Example: 0x04000302 gives byte 0 = 2 and
        // byte 1 = 3, so mode 1 (0-based) and ordinal 3; byte 3 = 4 is rate code 4, which is 1000
        // Hz.
        const int m = b0 - 1, n = b1 & 0x0F;
        if (n == 0 || m < 0 || m > 2) {
            b.kind = VeskBehaviorKind::kInvalid;
            return b;
        }
        b.kind = VeskBehaviorKind::kDpi;
        b.mode = m;
        b.enabledOrdinal = n;
        b.rateCode = b3;
        return b;
    }

    // Variant 4: byte 0 the event kind, byte 1 the mode (1..2), byte 2 the value.
    b.mode = b1 - 1;
    if (b1 == 0 || b1 > 2) {
        b.kind = VeskBehaviorKind::kBadMode;
        return b;
    }
    switch (b0) {
        case kVeskEventDpi:
            b.kind = VeskBehaviorKind::kDpi;
            // Example: byte 2 = 0x13 gives level 2; the high nibble is dropped.
            b.level = (b2 & 0x0F) - 1;
            break;
        case kVeskEventRate:
            b.kind = VeskBehaviorKind::kRate;
            b.rateCode = b2;
            break;
        case kVeskEventLod:
            b.kind = VeskBehaviorKind::kLod;
            b.level = b2 - 1;
            break;
        default:
            b.kind = VeskBehaviorKind::kOther;
    }
    return b;
}

int VeskRateHz(int code) { return code >= 1 && code <= kVeskRateCodes ? kVeskRatesHz[code - 1] : 0; }

int VeskEnabledLevel(const VeskModeRecord& mode, int levels, int ordinal) {
    if (ordinal < 1) return -1;
    int count = 0;
    // The loop stops at both `levels` and kVeskDpiLevels, so an oversized count cannot read past
    // the array. Example: levels 0 and 2 enabled and level 1 disabled; ordinal 2 gives index 2.
    for (int i = 0; i < levels && i < kVeskDpiLevels; ++i)
        if (mode.dpi[i].disabled == 0 && ++count == ordinal) return i;
    return -1;
}

std::string DescribeVeskBehavior(const VeskBehavior& b) {
    char buf[64];
    switch (b.kind) {
        case VeskBehaviorKind::kNone:
            return "no event";
        case VeskBehaviorKind::kInvalid:
            return "not understood";
        case VeskBehaviorKind::kBadMode:
            std::snprintf(buf, sizeof buf, "unknown mode %d", b.mode + 1);
            break;
        case VeskBehaviorKind::kDpi:
            // The ordinal form is used for older variants, with the rate added only when its code
            // is known. Variant-4 DPI events have ordinal 0 and show the 0-based level as 1-based.
            if (b.enabledOrdinal > 0 && VeskRateHz(b.rateCode) != 0)
                std::snprintf(buf, sizeof buf, "mode %d, DPI step %d, rate %d Hz", b.mode + 1,
                              b.enabledOrdinal, VeskRateHz(b.rateCode));
            else if (b.enabledOrdinal > 0)
                std::snprintf(buf, sizeof buf, "mode %d, DPI step %d", b.mode + 1, b.enabledOrdinal);
            else
                std::snprintf(buf, sizeof buf, "mode %d, DPI level %d", b.mode + 1, b.level + 1);
            break;
        case VeskBehaviorKind::kRate:
            if (VeskRateHz(b.rateCode) != 0)
                std::snprintf(buf, sizeof buf, "mode %d, rate %d Hz", b.mode + 1, VeskRateHz(b.rateCode));
            else
                std::snprintf(buf, sizeof buf, "mode %d, unknown rate %d", b.mode + 1, b.rateCode);
            break;
        case VeskBehaviorKind::kLod:
            std::snprintf(buf, sizeof buf, "mode %d, lift-off level %d", b.mode + 1, b.level + 1);
            break;
        case VeskBehaviorKind::kOther:
            std::snprintf(buf, sizeof buf, "mode %d", b.mode + 1);
            break;
    }
    return buf;
}

}  // namespace tarsel::device
