/*
 * Writes the configured switch keys' four-byte entries into a key matrix; entry p occupies bytes
 * 4p..4p+3.
 */
#include "core/device/SwitchKeys.h"

#include <cstring>

#include "core/config/GlobalVars.h"
#include "core/platform/Log.h"

namespace tarsel::device {

int UpdateSwitchEntries(uint8_t* matrixBytes, int entries, int mode, SwitchEntryEncoder encode) {
    const auto& ms = app::gVar.ms;
    int changed = 0;
    for (int n = 0; n < 3; ++n) {  // the mouse section holds three switch keys
        const uint8_t v = ms.KeySwVk[n];
        // A zero KeySwVk marks an unused slot.
        if (!v) continue;
        const int p = ms.KeySwVkMatrix[n];
        if (p < 0 || p >= entries) {
            app::Log("UpdateMatrix: KeySwVkMatrix[%d]=%d out of range", n, p);
            continue;
        }
        const std::array<uint8_t, 4> want = encode(v, mode);
        // Only entries that differ are copied and counted, so a return of 0 means the matrix
        // already matched.
        if (std::memcmp(matrixBytes + 4 * p, want.data(), 4) != 0) {
            std::memcpy(matrixBytes + 4 * p, want.data(), 4);
            ++changed;
        }
    }
    return changed;
}

}  // namespace tarsel::device
