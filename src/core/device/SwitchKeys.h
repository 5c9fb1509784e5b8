#pragma once
// The attached keyboard's switch keys (KeySwVk, at their KeySwVkMatrix positions) in a key matrix
// read from that keyboard: the keyboard monitor turns them into switch keys while the mouse is in the
// switching mode and back into ordinary keys after. Each family encodes an entry its own way.
#include <array>
#include <cstdint>

namespace tarsel::device {

// The four report bytes of the entry of switch key `vk` in `mode` (1: its switch function, else the
// key itself).
using SwitchEntryEncoder = std::array<uint8_t, 4> (*)(uint8_t vk, int mode);

// Sets the entries of the configured switch keys in `matrixBytes` (`entries` entries of four bytes).
// A position outside the matrix is skipped and logged. Returns the number of entries changed.
int UpdateSwitchEntries(uint8_t* matrixBytes, int entries, int mode, SwitchEntryEncoder encode);

}  // namespace tarsel::device
