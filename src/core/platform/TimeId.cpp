/*
 * Packs the local time of day into a 24-bit profile or macro identifier, after a pause so
 * successive calls read a later clock.
 */
#include "core/platform/TimeId.h"

#include "core/platform/Clock.h"

namespace tarsel::profiles {

uint32_t NewTimeId() {
    platform::Clock& clock = platform::GetClock();
    clock.SleepMs(20);
    platform::LocalTime t = clock.Local();
    return (static_cast<uint32_t>(t.hour & 15) << 20) | (static_cast<uint32_t>(t.minute) << 14) |
           (static_cast<uint32_t>(t.second) << 8) | (static_cast<uint32_t>(t.millisecond) & 0xFF);
}

}  // namespace tarsel::profiles
