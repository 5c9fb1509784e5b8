#pragma once
// The Vesk apply sequence (CDevVesk::Apply): writes one profile record's mouse settings to the
// device. Steps, in order: key matrices with their macro and recoil buffers (flag 0x01), then per
// mode written: pointer settings (0x08), debounce (0x40), lift-off (0x20, type 4), general block
// (0x02), gun data (0x01); finally the active mode.
//
//   int CDevVesk::Apply(uint8_t* profile, IMessageTarget* wnd, uint32_t msg, uint32_t flags)
//
// `profile` is the 56724-byte profile record; `wnd` (may be null) receives (msg, percent, 0) as the
// sequence goes: 10, 20, 30 after the macro, recoil and matrix writes, 40, then 40 + k * (50 / modes
// written) after each mode, 100 at the end. The apply worker passes msg 0x42B and the request flags
// (bit 15, "show the progress window", is ignored here). Result 1 done, 0 failed.
// Errors are ignored (logged, the sequence goes on) when the GoWithNoDev option is non-zero.
// Pauses: 20 ms after each step, 22 ms after each buffer, 500 ms at the end (the firmware stores
// what it got before it takes the next report); all through platform::GetClock().
//
// The pure parts (which modes, the lift-off block, the gun table, the pointer settings) are below
// so that they can be tested without a device.
#include <array>
#include <cstdint>

#include "core/device/vesk/VeskArea.h"
#include "core/device/vesk/VeskKeyEncoding.h"
#include "core/device/vesk/VeskProfileArea.h"

namespace tarsel::platform {
class PointerSettings;
}

namespace tarsel::device {

// Request flags.
constexpr uint32_t kVeskApplyKeys = 0x01;            // key matrices, macro and recoil buffers, gun data
constexpr uint32_t kVeskApplyGeneral = 0x02;         // general block
constexpr uint32_t kVeskApplyPointer = 0x08;         // desktop pointer settings
constexpr uint32_t kVeskApplyLiftOff = 0x20;         // lift-off distance (type 4 only)
constexpr uint32_t kVeskApplyDebounce = 0x40;        // debounce (only with ShowDebounce)
constexpr uint32_t kVeskApplyAll = 0x6F;             // a full apply (the worker adds 0x8000 for its window)
constexpr uint32_t kVeskApplyShowProgress = 0x8000;  // worker request bit: ignored by Apply

constexpr uint32_t kMsgApplyProgressVesk = 0x42B;  // progress message the worker passes
constexpr uint32_t kVeskStepPauseMs = 20;
constexpr uint32_t kVeskBufferPauseMs = 22;
constexpr uint32_t kVeskApplyEndPauseMs = 500;

// Macro buffer limits per variant.
constexpr int kVeskMacroLimitV2 = 10;     // low nibble 2: macros and recoil macros, 10 each
constexpr int kVeskBulletLimit = 8;       // other types but 4: recoil macros
constexpr int kVeskTotalLimitOther = 14;  // other types but 4: total (only logged)
constexpr int kVeskTotalLimitType4 = 20;  // type 4: the device holds 20 buffers
constexpr int kVeskBulletBaseV2 = 11;     // low nibble 2: recoil buffers are device buffers 11..

// Lift-off block (type 4 without LODBar): 0 enabled (1 when the off switch is 0), 1 (current level
// + 1) << 4 | level count, 2.. the hardware codes of the values. Room for 8 values.
constexpr int kVeskLodBlockValues = 8;
constexpr size_t kVeskGunEntries = 21;
constexpr size_t kVeskGunSniperEntry = 11;

// Modes of key matrices written: 2 for the gun variant or PopByte1 3, else the sensor record's
// mode count (3 without one).
int VeskKeyModeCount();
// Modes written with the write-all flag (same rule).
inline int VeskAllModeCount() { return VeskKeyModeCount(); }

// The lift-off block of a mode (LODSet/LODHw of gVar.ms), `curLevel` its current lift-off level.
std::array<uint8_t, 10> VeskLodBlockOf(const VeskModeRecord& mode, int curLevel);
// Hardware code of the mode's first lift-off value for SetLOD2 (1 when LODSet does not hold it).
uint8_t VeskLod2CodeOf(const VeskModeRecord& mode);

// Gun table of mode `m` (0-based): 21 entries of 3 bytes. Gun variant, mode 1: each game preset or
// recoil-macro key whose slot code in `row` carries number n (1..21) in its low nibble puts the
// low three bytes of its PresetValue into entry n - 1. Every mode: a key with the key-snipe
// function (0x080000AF) puts the low three bytes of its Param into entry 11. `used` tells whether
// either rule matched (only then the table is sent). `row` may be null (no key stage ran).
struct VeskGunTable {
    std::array<uint8_t, kVeskGunEntries * 3> bytes{};
    bool used = false;
};
VeskGunTable VeskGunTableOf(const VeskModeRecord& mode, int m, bool gunVariant, const VeskMatrixRow* row);

// Writes the mode's pointer settings to the desktop, each only when it differs from the current
// value, in the order double-click time, wheel lines, acceleration, speed, trails. Returns the
// number of settings changed; failures are logged.
int ApplyPointerSettings(const VeskPointerSettings& p, platform::PointerSettings& settings);
// The desktop's pointer settings as the "follow the system" defaults read them.
SystemPointerQuery QueryPointerSettings(platform::PointerSettings& settings);

}  // namespace tarsel::device
