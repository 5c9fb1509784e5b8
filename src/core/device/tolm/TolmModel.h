#pragma once
// Tolm keyboard: the keyboard area of a profile record and its conversion to the keyboard's bytes.
// Pure functions over records and buffers: no I/O. They read the keyboard settings of gVar (which
// the keyboard section loader has range-checked) and the keyboard key table.
//
// Device forms:
//  - key matrix: 256 entries of 32 bits; 0..131 the matrix positions, 132..179 the Fn single-key
//    table (one entry per Fn slot), 180..227 the Fn combination table, 228..255 zero. The keyboard
//    keeps every entry big-endian.
//  - configuration image: 136 bytes; 0..7 global (byte 0 selects the configuration), 8..71 the 64
//    profile bytes, 72..135 kept as the keyboard sent them.
//  - macro: 128 bytes (repeat count high byte first, then 2- or 6-byte events); eight make a
//    1024-byte block; buffer number n is the n-th macro of the stream of blocks.
//  - per-key colour block: two groups of three 132-byte planes (blue, green, red), indexed by LED
//    position.
#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "core/config/KbPadConfig.h"
#include "core/config/KeyInfo.h"
#include "core/config/KeyTables.h"
#include "core/keys/MacroList.h"

namespace tarsel::device::tolm {

// ---- keyboard area of the 56724-byte profile record (offsets from the record's start) ----------
constexpr size_t kAreaBegin = 616;
constexpr size_t kAreaEnd = 24476;
constexpr size_t kOffLayer = 616;  // key-table layer; always 0
constexpr size_t kOffKeys = 624;
constexpr int kKeyRecords = 132;  // keyboard key records of 88 bytes (table key k -> record k)
constexpr size_t kOffCurEffect = 13824;
constexpr size_t kOffEffects = 13828;
constexpr size_t kEffectRecordSize = 56;
constexpr size_t kOffSwitch = 14836;    // lighting-page switch; not sent
constexpr size_t kOffCurGroup = 14840;  // u16
constexpr size_t kOffGroupFlags = 14842;
constexpr int kGroupSlots = 15;
constexpr size_t kOffGroupColours = 14860;
constexpr int kGroupColours = 150;  // 32-bit colours indexed by matrix index
constexpr size_t kOffGestures = 23860;
constexpr int kGestRecords = 7;
static_assert(kOffEffects + kEffectRecordSize * config::kKbMaxEffects <= kOffSwitch);
static_assert(kOffGroupColours + kGroupSlots * kGroupColours * 4 == kOffGestures);
static_assert(kOffGestures + kGestRecords * 88 == kAreaEnd);

#pragma pack(push, 1)
struct EffectRecord {
    int32_t speed = 0;       // step 1..16
    int32_t brightness = 0;  // step 1..16
    int32_t direction = 0;   // 1 or 2
    int32_t multicolour = 0;
    uint32_t colours[7] = {};  // 0x00BBGGRR
    uint32_t unused = 0;
    uint8_t colourNo = 0;  // current colour number (low nibble sent)
    uint8_t unused2[7] = {};
};
#pragma pack(pop)
static_assert(sizeof(EffectRecord) == kEffectRecordSize);

// ---- device forms --------------------------------------------------------------------------------
constexpr int kMatrixEntries = 256;
constexpr int kMatrixPositions = 132;
constexpr int kFnSingleBase = 132;
constexpr int kFnComboBase = 180;
constexpr int kFnSlots = 48;
constexpr size_t kMatrixBytes = 1024;
constexpr size_t kImageSize = 136;
constexpr size_t kImageProfile = 8;  // profile bytes start here in the image
constexpr size_t kMacroSize = 128;
constexpr int kMacrosPerBlock = 8;
constexpr int kMacroBlocks = 4;
constexpr uint8_t kMacroBlockAddr[kMacroBlocks] = {0xCC, 0xD0, 0xD4, 0xD8};
constexpr int kMaxMacros = kMacrosPerBlock * kMacroBlocks;  // every encoded macro fits the blocks
constexpr int kPlaneBytes = 132;
constexpr size_t kGroupBlockBytes = 3 * kPlaneBytes;  // 396
constexpr size_t kLedBlockBytes = 2 * kGroupBlockBytes;
constexpr size_t kRgbLeadZeros = 21;
constexpr size_t kRgbPerEffect = 21;
constexpr uint32_t kInvalidCode = 0xFFFFFFFFu;  // "-1": the function has no keyboard encoding
constexpr uint32_t kFnKeyFlag = 0x02000000u;    // matrix entry of a key with an Fn slot: flag | slot
constexpr uint32_t kSwitchKeyBase = 0x04003000u;
// LED positions that share one light: a colour set on any of them is shown on all three.
constexpr int kSharedLeds[3] = {35, 57, 100};

using Matrix = std::array<uint32_t, kMatrixEntries>;
using Image = std::array<uint8_t, kImageSize>;
using LedBlock = std::array<uint8_t, kLedBlockBytes>;

// ---- access to the area (null for a null record or an index outside the area) ----------------
// Whether e is one of the keyboard's effects: below EffectNum, or the per-key colour effect
// (GaoshouIndex), which may lie just past them (with the defaults both are 13). Its record has room
// in the area either way.
bool IsEffect(int e);
config::KbKeyRecord* KeyRecord(uint8_t* profile, int k);
EffectRecord* Effect(uint8_t* profile, int e);    // e one of the keyboard's effects (IsEffect)
uint32_t* GroupColours(uint8_t* profile, int g);  // g below kGroupSlots
int32_t CurrentEffect(const uint8_t* profile);
void SetCurrentEffect(uint8_t* profile, int32_t e);
int CurrentGroup(const uint8_t* profile);
void SetCurrentGroup(uint8_t* profile, int g);
keys::KeyInfo* GestureRecord(uint8_t* profile, int g);

// Matrix index of a key code in the keyboard key table: the first record without modifiers whose
// Key1 is the code; for a modifier key code the last record carrying its modifier bit; -1 none.
int MatrixIndexOf(uint8_t vk);

// ---- defaults --------------------------------------------------------------------------------
// Zeroes the area, copies the first 132 table keys and sets the lighting defaults.
void InitProfile(uint8_t* profile);
// Effect states from LEDParam (and DefLed), groups and their default key colours, gesture records.
void DefaultLight(uint8_t* profile);

// ---- encodings -------------------------------------------------------------------------------
// Matrix entry of one key function, kInvalidCode when it has none. Logs "keyinfo_to_hardware_code
// can't find macro id 0x%x".
uint32_t KeyCode(const keys::KeyInfo& ki, const keys::CMacroList& macros = keys::MacroList);
// The Fn layer of a keyboard key record as a key function.
keys::KeyInfo FnLayerOf(const config::KbKeyRecord& r);
keys::KeyInfo BaseLayerOf(const config::KbKeyRecord& r);
// Encodes a macro into `out` (128 bytes, cleared first); returns the bytes used (as the firmware
// tools count them: the position after the last event + 2).
int EncodeMacro(const keys::StMacro& macro, uint8_t* out);

// Entries that are written as 0 even where a zero entry keeps what the keyboard holds (SyncKB).
using MatrixMask = std::array<bool, kMatrixEntries>;

struct FillResult {
    Matrix matrix{};
    std::vector<uint8_t> macros;  // count x 128 bytes
    int count = 0;
    int asked = 0;  // distinct macros the keys ask for; past kMaxMacros the rest are left out
    // Keys whose function cannot be encoded (a macro that is gone, a function without a keyboard
    // code, no macro buffer left): they are switched off, never left to what the keyboard held,
    // which may name a macro buffer that now holds another macro.
    MatrixMask off{};
    std::vector<std::string> switchedOff;  // one "key A: why" per key
};
// The key matrix and the macros of a profile, in the keyboard's order: the keys (a key with an Fn
// layer in use gets the Fn flag at its position, its own function in the Fn single-key table and
// its Fn function in the combination table), then positions 75 and 80 paired, then the gestures,
// then the macros. Every macro is numbered afresh for this matrix (the macro list is not changed)
// and its number goes into the low byte of the entry that plays it: a key's own macro where its own
// function went, an Fn-layer macro into the combination table, a gesture's at its position.
FillResult FillMatrix(uint8_t* profile, const keys::CMacroList& macros = keys::MacroList);
// The number of distinct macros the profile gives the keyboard: on its keys, their Fn layer and the
// gestures, where FillMatrix would place them, also past the keyboard's kMaxMacros places (nothing
// logged or shown).
int MacrosAsked(uint8_t* profile, const keys::CMacroList& macros = keys::MacroList);
// Entries of the attached-keyboard switch keys (KeySwVk) set to their switch code.
void SetSwitchKeys(Matrix& m);
// The 1024 bytes sent: every non-zero entry big-endian; zero entries keep `device` (the matrix the
// keyboard holds, as read) when given, else zero; entries marked in `off` are zero either way.
std::array<uint8_t, kMatrixBytes> MatrixBytes(const Matrix& m, const uint8_t* device,
                                              const MatrixMask* off = nullptr);

// Fills the 64 profile bytes of `image` from the profile, and byte 0 with DefCfg/OurCfg.
void FillImage(const uint8_t* profile, Image& image, bool writeAllModes);
// The RGB table sent for the effects: 21 zero bytes, then 21 bytes per effect.
std::vector<uint8_t> RgbTable(const uint8_t* profile);
// The per-key colour block of groups g and g + 1.
LedBlock LedBlockOf(const uint8_t* profile, int g);

// UpdateMatrix: sets the switch keys' entries of the matrix bytes read from the keyboard for `mode`
// (1: switch codes, else the keys' own usages). Returns the number of entries changed.
int UpdateSwitchEntries(uint8_t* matrixBytes, int mode);

}  // namespace tarsel::device::tolm
