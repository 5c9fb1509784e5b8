/*
 * Maps a raw profile record to its typed mouse area and mode records by a fixed offset, with null
 * and range checks. It also keeps one process-wide desktop pointer source behind a mutex and turns
 * its answer into pointer settings laid over the built-in defaults.
 */
#include "core/device/vesk/VeskArea.h"

#include <mutex>

namespace tarsel::device {

// Mode records start 20 bytes into the area and lie 10496 bytes apart; a layout change in
// VeskProfileArea stops the build here.
static_assert(VeskModeOffset(0) == 24496 && VeskModeOffset(1) == 34992 && VeskModeOffset(2) == 45488);

namespace {
std::mutex g_pointerMutex;
SystemPointerSource g_pointerSource;
}  // namespace

VeskProfileArea* VeskArea(uint8_t* profile) {
    return profile ? reinterpret_cast<VeskProfileArea*>(profile + kVeskAreaOffset) : nullptr;
}

const VeskProfileArea* VeskArea(const uint8_t* profile) {
    return profile ? reinterpret_cast<const VeskProfileArea*>(profile + kVeskAreaOffset) : nullptr;
}

VeskModeRecord* VeskMode(uint8_t* profile, int mode) {
    if (!profile || mode < 0 || mode >= kVeskModes) return nullptr;
    return &VeskArea(profile)->modes[mode];
}

const VeskModeRecord* VeskMode(const uint8_t* profile, int mode) {
    if (!profile || mode < 0 || mode >= kVeskModes) return nullptr;
    return &VeskArea(profile)->modes[mode];
}

VeskPointerSettings PointerFromSystem(const SystemPointerQuery& q) {
    VeskPointerSettings p = kVeskPointerDefaults;
    // The double-click time is not optional, so it always replaces the built-in value; an empty
    // query gives 550.
    p.doubleClickMs = q.doubleClickMs;
    if (q.wheelLines) p.wheelLines = *q.wheelLines;
    if (q.trails) p.trails = *q.trails;
    if (q.speed) p.speed = *q.speed;
    if (q.thresholdsAccel)
        p.enhancePrecision = ((*q.thresholdsAccel)[0] != 0 && (*q.thresholdsAccel)[2] != 0) ? 1 : 0;
    return p;
}

void SetSystemPointerSource(SystemPointerSource source) {
    std::lock_guard lock(g_pointerMutex);
    g_pointerSource = std::move(source);
}

VeskPointerSettings ReadSystemPointer() {
    // The function is copied out under the lock, so a concurrent SetSystemPointerSource cannot
    // replace it mid-call and the desktop query runs without holding the lock.
    SystemPointerSource source;
    {
        std::lock_guard lock(g_pointerMutex);
        source = g_pointerSource;
    }
    return PointerFromSystem(source ? source() : SystemPointerQuery{});
}

}  // namespace tarsel::device
