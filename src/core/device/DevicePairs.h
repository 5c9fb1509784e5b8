#pragma once
// core/device (above keys): the transport over a backend (hidraw; the emulators live in src/sim),
// hotplug, the driver and model bases, listeners, this pair factory and the device families
// (vesk, tolm, pirn, pad).
//
// The one place where driver/model pairs are made, from the family selectors of the configuration.
#include <memory>

#include "core/config/GlobalVars.h"
#include "core/device/HidDev.h"
#include "core/device/HidDrv.h"

namespace tarsel::device {

// Family codes that KbIC compares with (defined with the mouse section; Tolm is KbIC's default).
using config::kKbIcPirn;
using config::kKbIcTolm;
constexpr int kKbFwTolm = 20;
constexpr int kPadFwPad = 40;

enum class Family { kVesk, kTolm, kPirn, kPad };

// The places a pair can take in a run.
enum class PairSlot { kMouse, kKeyboard, kPad, kSwitchKeyboard };

struct DevicePair {
    Family family = Family::kVesk;
    std::unique_ptr<CHidDrv> drv;
    std::unique_ptr<CHidDev> dev;  // dev->m_pDrv points at drv
    explicit operator bool() const { return drv != nullptr; }
};

// The pairs of one program run. Destroying it stops every driver (Exit) before freeing it.
struct DevicePairs {
    DevicePair ms;    // MsFw nonzero: Vesk
    DevicePair kb;    // KbFw 20: Tolm
    DevicePair pad;   // PadFw 40: pad
    DevicePair kbSw;  // KeySwVk configured: Tolm or Pirn as KbIC selects
    DevicePairs() = default;
    DevicePairs(DevicePairs&&) = default;
    DevicePairs& operator=(DevicePairs&&) = default;
    ~DevicePairs();
};

// The pair the configuration asks for in `slot`, made, linked (dev->m_pDrv) and typed, but not
// initialised: the caller calls drv->Init. Empty when the configuration has no device there.
DevicePair MakeDevicePair(const app::GlobalVars& cfg, PairSlot slot);

// Creates the pairs the configuration asks for and calls each driver's Init with `wnd` (the Vesk
// driver starts its listener there), one pair after the other.
DevicePairs CreateDevicePairs(const app::GlobalVars& cfg, IMessageTarget* wnd);

}  // namespace tarsel::device
