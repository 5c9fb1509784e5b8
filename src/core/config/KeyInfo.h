#pragma once
// KeyInfo: one function assignment of a mouse button or keyboard key. A plain 88-byte
// little-endian record, copied by value and stored as is in profiles and key configuration
// files; every byte not named is zero.
#include <cstddef>
#include <cstdint>
#include <cstring>

namespace tarsel::keys {

// Function groups (bits 24-31 of FunID).
enum FunctionGroup : uint8_t {
    kGroupMouse = 1,
    kGroupKey = 2,
    kGroupMedia1 = 3,
    kGroupMedia2 = 4,
    kGroupMacro = 5,
    kGroupSpecial = 8,
    kGroupHw = 9,
    kGroupPresetMenu = 10,
    kGroupExKey = 11,
    kGroupRecoil = 12,
};

// Frequently named functions.
constexpr uint32_t kFunKeyCfg = 0x020000A1;    // keyboard key read from the configuration
constexpr uint32_t kFunKeyPlain = 0x020000A0;  // keyboard key without modifiers (button page)
constexpr uint32_t kFunFire = 0x080000A4;
constexpr uint32_t kFunSnipe = 0x080000A6;
constexpr uint32_t kFunCustomKey = 0x080000AD;
constexpr uint32_t kFunGamePreset = 0x080000C0;

#pragma pack(push, 1)
struct KeyInfo {
    uint32_t FunID = 0;        // FunctionGroup in bits 24-31, function code in bits 0-23
    int32_t rcCaption[4] = {}; // caption control of the button page (configured tables only)
    uint32_t HwIndex = 0;      // hardware key index 1..20, 0 = none
    uint32_t MacroID = 0;      // group 5: macro id; group 12: recoil macro id
    uint8_t Modifiers = 0;     // bit0 LCtrl, 1 LShift, 2 LAlt, 3 LWin, 4 RCtrl, 5 RShift, 6 RAlt, 7 RWin
    uint8_t Key1 = 0;          // virtual-key code
    uint8_t Key2 = 0;          // virtual-key code, 0 = none
    uint8_t reserved1 = 0;
    uint32_t Param = 0;        // per-function parameter
    uint8_t reserved2[44] = {};
    uint32_t PresetValue = 0;  // game preset colour 0x00BBGGRR
    uint8_t reserved3[4] = {};

    uint8_t Group() const { return static_cast<uint8_t>(FunID >> 24); }
    uint32_t Code() const { return FunID & 0xFFFFFF; }
    bool operator==(const KeyInfo& o) const { return std::memcmp(this, &o, sizeof *this) == 0; }
};
#pragma pack(pop)

static_assert(sizeof(KeyInfo) == 88);
static_assert(offsetof(KeyInfo, HwIndex) == 20);
static_assert(offsetof(KeyInfo, MacroID) == 24);
static_assert(offsetof(KeyInfo, Modifiers) == 28);
static_assert(offsetof(KeyInfo, Param) == 32);
static_assert(offsetof(KeyInfo, PresetValue) == 80);

}  // namespace tarsel::keys
