#pragma once
// The mouse's behaviour reports: what a notification report says happened on the device (a DPI step,
// a report-rate change, a lift-off change, a mode switch). The listener packs the report into one
// word (PackVeskNotify); these functions read that word. Pure: the caller looks the levels up in the
// profile and shows or stores what changed.
#include <cstdint>
#include <string>

#include "core/device/vesk/VeskProfileArea.h"

namespace tarsel::device {

// Event kinds of protocol variant 4 (byte 0 of the packed word).
constexpr int kVeskEventDpi = 16;
constexpr int kVeskEventRate = 32;
constexpr int kVeskEventLod = 48;
// Report rates by their code 1..4 in a rate event.
constexpr int kVeskRateCodes = 4;
constexpr int kVeskRatesHz[kVeskRateCodes] = {125, 250, 500, 1000};

enum class VeskBehaviorKind {
    kNone,     // no event: byte 1 (variant 4: byte 0) is zero
    kInvalid,  // older variants: no level count or a mode outside 1..3; nothing changes
    kBadMode,  // variant 4: a mode outside 1..2; nothing changes
    kDpi,      // a DPI step
    kRate,     // variant 4: a report-rate change
    kLod,      // variant 4: a lift-off change
    kOther,    // variant 4: another event kind; only the mode is followed
};

struct VeskBehavior {
    VeskBehaviorKind kind = VeskBehaviorKind::kNone;
    uint8_t bytes[4] = {};  // the packed word's bytes, lowest first
    // The mode the device is in, 0-based (variant 4: 0..1, others 0..2). For kBadMode the 0-based
    // value as sent (-1 for a zero byte).
    int mode = -1;
    // kDpi, older variants: the device's level counts only the enabled ones; this is its 1-based
    // place among them (1..15). Map it with VeskEnabledLevel.
    int enabledOrdinal = 0;
    // kDpi, variant 4: the 0-based level (low nibble of byte 2 minus one; may be out of the sensor's
    // range, which the caller checks). kLod: the 0-based lift-off level (byte 2 minus one).
    int level = -1;
    // kRate: the rate code of byte 2 (1..4 valid, see VeskRateHz). kDpi, older variants: byte 3, the
    // report-rate code the device also sent (0 = none).
    int rateCode = 0;
};

// Decodes a packed behaviour word (wParam of kMsgDeviceBehavior). `variant4`: the configured mouse
// speaks protocol variant 4 (event kind, mode, value); others send (mode, level, -, rate).
VeskBehavior DecodeVeskBehavior(uint32_t packed, bool variant4);

// The rate in Hz of a rate code 1..4; 0 for any other code.
int VeskRateHz(int code);

// Index of the `ordinal`-th (1-based) enabled DPI level among the first `levels` of `mode`; -1 when
// there are fewer enabled levels.
int VeskEnabledLevel(const VeskModeRecord& mode, int levels, int ordinal);

// One line for logs and tarselctl: "mode 1, DPI level 2", "mode 2, rate 1000 Hz", "no event", ...
std::string DescribeVeskBehavior(const VeskBehavior& b);

}  // namespace tarsel::device
