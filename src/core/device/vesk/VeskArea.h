#pragma once
// The Vesk area of a profile record: where it lies, typed access to it, and the desktop pointer
// values the system defaults may follow.
#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>

#include "core/device/vesk/VeskProfileArea.h"

namespace tarsel::device {

// The Vesk area inside the 56724-byte profile record: bytes 24476 up to (not including) 55984.
constexpr size_t kVeskAreaOffset = 24476;
constexpr size_t kVeskAreaEnd = 55984;
static_assert(kVeskAreaEnd - kVeskAreaOffset == sizeof(VeskProfileArea));
// Offset of mode record 0..2 within the profile record.
constexpr size_t VeskModeOffset(int mode) {
    return kVeskAreaOffset + offsetof(VeskProfileArea, modes) +
           sizeof(VeskModeRecord) * static_cast<size_t>(mode);
}

// The area of a profile record (null for a null record).
VeskProfileArea* VeskArea(uint8_t* profile);
const VeskProfileArea* VeskArea(const uint8_t* profile);
// Mode record 0..2; null for another mode or a null record.
VeskModeRecord* VeskMode(uint8_t* profile, int mode);
const VeskModeRecord* VeskMode(const uint8_t* profile, int mode);

// What the desktop answers about the pointer; a field is empty when its query failed.
struct SystemPointerQuery {
    int doubleClickMs = 550;
    std::optional<int> wheelLines;
    std::optional<int> trails;
    std::optional<int> speed;
    std::optional<std::array<int, 3>> thresholdsAccel;  // first threshold, second threshold, acceleration
};
// The desktop's pointer settings: the defaults, overridden by every query that succeeded; enhanced
// precision is on when the first threshold and the acceleration are both non-zero.
VeskPointerSettings PointerFromSystem(const SystemPointerQuery& q);
// Where the current desktop values come from (MsParamLinkSys). The front end installs the desktop
// backend; without one every query fails and the defaults stand. An empty function removes it.
using SystemPointerSource = std::function<SystemPointerQuery()>;
void SetSystemPointerSource(SystemPointerSource source);
VeskPointerSettings ReadSystemPointer();

}  // namespace tarsel::device
