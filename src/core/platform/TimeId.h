#pragma once
// The time-based identifier of profiles and macros.
#include <cstdint>

namespace tarsel::profiles {

// Pauses 20 ms (so that two identifiers made in a row differ), then builds, from the local time,
// ((hour & 15) << 20) | (minute << 14) | (second << 8) | (millisecond & 0xFF): 24 significant bits.
// Nothing makes identifiers unique: two made 256 ms apart within one second, or at the same time
// of day on different days, are equal. The pause and the time go through platform::GetClock().
uint32_t NewTimeId();

}  // namespace tarsel::profiles
