#pragma once
// Lit mouse pad: the pad area of a profile record and the pad's 26-byte general block. Pure
// functions: no I/O.
//
// General block (feature report 0x30, 27 bytes with the report id):
//   0, 1   the pad's identity bytes (written back as read)
//   2      effect code: current effect + 1; effect 10 is sent as 0
//   3      speed (low four bits) | brightness code << 4 (32 -> 1, 80 -> 2, 112 -> 3, else 4)
//   4      effect code 4: colours in use; effect codes 1 and 3: 0x80 for direction 6; else 0
//   5..25  the colours in use (mask bits 0..6 in order), three bytes each: red, green, blue
#include <array>
#include <cstddef>
#include <cstdint>

#include "core/config/KbPadConfig.h"

namespace tarsel::device::pad {

constexpr size_t kOffArea = 55984;
constexpr size_t kAreaSize = 620;
constexpr size_t kOffCurEffect = 55984;
constexpr size_t kOffEffects = 55988;
constexpr size_t kEffectRecordSize = 56;
constexpr int kEffects = config::kPadEffects;
constexpr int kColours = 7;
constexpr size_t kBlockSize = 26;
static_assert(kOffEffects + kEffects * kEffectRecordSize == kOffArea + kAreaSize);

#pragma pack(push, 1)
struct EffectRecord {
    int32_t speed = 0;                // 1..3
    int32_t brightness = 0;           // 32, 80, 112 or 256
    int32_t direction = 0;            // 6 (first direction button) or 5
    int32_t option = 0;               // not sent
    uint32_t colours[kColours] = {};  // 0x00BBGGRR
    uint32_t mask = 0;                // bit k: colour k in use
    uint32_t unused[2] = {};
};
#pragma pack(pop)
static_assert(sizeof(EffectRecord) == kEffectRecordSize);

using Block = std::array<uint8_t, kBlockSize>;

// Effect record e (0..10); null for another e or a null record.
EffectRecord* Effect(uint8_t* profile, int e);
int32_t CurrentEffect(const uint8_t* profile);
void SetCurrentEffect(uint8_t* profile, int32_t e);
// Zeroes the area and sets every effect's defaults, then the reset effect of LedParam.
void InitProfile(uint8_t* profile);
uint8_t BrightnessCode(int32_t value);
// Bytes 2..25 of `block` from the current effect (an effect outside 0..10 counts as 0, logged).
void FillBlock(const uint8_t* profile, Block& block);
// Whether a block the pad sent can be its general block: effect code 0..10, brightness code 0..4,
// byte 4 a colour count 0..7 or the direction flag 0x80. The pad sends no echo, so a garbled answer
// shows only here; its identity bytes are written back, so it must never be taken.
bool BlockChecksOut(const Block& block);

}  // namespace tarsel::device::pad
