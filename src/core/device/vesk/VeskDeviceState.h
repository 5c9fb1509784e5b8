#pragma once
// What FindDev read from a Vesk mouse, beside the current selections it sets (config/GlobalVars.h:
// mode, DPI and lift-off levels, sensor and debounce).
#include <array>
#include <cstdint>

#include "core/device/vesk/VeskProtocol.h"

namespace tarsel::device {

struct VeskDeviceState {
    bool opened = false;                   // the interfaces were open and the reads began
    bool identityRead = false;  // false: the identity query failed (code taken as zeros)
    std::array<uint8_t, 4> identity{};
    int mode = kVeskNoMode;     // 1..3, or kVeskNoMode
    bool debounceRead = false;  // only with ShowDebounce
    int debounce = 0;           // as answered (before the ShowDebounce replacement)
    int sensorType = 0;         // general byte 1 bits 0-5 of mode 1
    int sensorId = 0;           // its sensor code, 0 for none
    // General blocks of modes 1..3 as read (500 bytes each); generalRead[m] false: not read.
    std::array<bool, 3> generalRead{};
    std::array<std::array<uint8_t, kVeskReadSize>, 3> general{};
    // Lift-off blocks of modes 1 and 2 (type 4 without LODBar).
    std::array<bool, 2> lodRead{};
    std::array<std::array<uint8_t, kVeskLodBlockSize>, 2> lod{};
};

}  // namespace tarsel::device
