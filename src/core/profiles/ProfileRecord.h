#pragma once
// The profile record: every configured device family's settings for one named profile,
// 56724 bytes, little-endian, stored as is in pro.dct. Each family owns one area and fills it
// with its InitProfile; the keyboard and pad areas are kept as opaque bytes here.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "core/device/vesk/VeskArea.h"
#include "core/device/vesk/VeskProfileArea.h"

namespace tarsel::profiles {

constexpr uint32_t kProfileMagic = 0xFCFB7798;
constexpr size_t kProfileRecordSize = 56724;
constexpr size_t kProfileSoundChars = 260;  // zero-terminated
constexpr size_t kProfileNameChars = 20;    // at most 19 used, zero-terminated
constexpr size_t kProfileNameMax = 19;
constexpr size_t kKeyboardAreaSize = 23860;
constexpr size_t kPadAreaSize = 620;

// Byte offsets of the areas, for code that works on raw record bytes.
constexpr size_t kOffMagic = 4;
constexpr size_t kOffId = 8;
constexpr size_t kOffSound = 12;
constexpr size_t kOffName = 532;
constexpr size_t kOffKeyboardArea = 616;
constexpr size_t kOffMouseArea = 24476;
constexpr size_t kOffPadArea = 55984;
constexpr size_t kOffTail = 56604;

#pragma pack(push, 1)
struct ProfileRecord {
    uint32_t unused0 = 0;                       // not used by the store
    uint32_t dwMagic = 0;                       // kProfileMagic
    uint32_t dwID = 0;                          // identifier; 0 marks an empty slot
    uint16_t szSound[kProfileSoundChars] = {};  // sound file path, UTF-16LE
    uint16_t szName[kProfileNameChars] = {};    // profile name, UTF-16LE
    uint8_t unused572[44] = {};
    uint8_t kbArea[kKeyboardAreaSize] = {};  // keyboard family area
    device::VeskProfileArea ms;              // mouse family area
    uint8_t padArea[kPadAreaSize] = {};      // pad family area
    uint8_t unused56604[120] = {};

    std::string Name() const;
    void SetName(std::string_view utf8);  // cut to 19 characters
    std::string SoundPath() const;
    void SetSoundPath(std::string_view utf8);  // cut to 259 characters
    bool IsValid() const { return dwID != 0 && dwMagic == kProfileMagic; }
};
#pragma pack(pop)

static_assert(sizeof(ProfileRecord) == kProfileRecordSize);
static_assert(offsetof(ProfileRecord, dwMagic) == kOffMagic);
static_assert(offsetof(ProfileRecord, dwID) == kOffId);
static_assert(offsetof(ProfileRecord, szSound) == kOffSound);
static_assert(offsetof(ProfileRecord, szName) == kOffName);
static_assert(offsetof(ProfileRecord, unused572) == 572);
static_assert(offsetof(ProfileRecord, kbArea) == kOffKeyboardArea);
static_assert(offsetof(ProfileRecord, ms) == kOffMouseArea);
static_assert(offsetof(ProfileRecord, padArea) == kOffPadArea);
static_assert(kOffMouseArea == device::kVeskAreaOffset && kOffPadArea == device::kVeskAreaEnd);
static_assert(offsetof(ProfileRecord, unused56604) == kOffTail);

}  // namespace tarsel::profiles
