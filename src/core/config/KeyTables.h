#pragma once
// Key layout tables: the mouse default key tables (K%d_%d lines of a sensor section, or the saved
// key configuration keycfg.kyg), the keyboard key table (sections KBKEY and FN) and the gesture
// table (GEST), plus the key configuration file itself.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "core/config/KeyInfo.h"
#include "core/platform/IniFile.h"

namespace tarsel::config {

struct SensorCfg;

constexpr int kMsKeyTables = 3;  // one per mode
constexpr int kMsKeysPerTable = 21;
constexpr int kKbKeyRecords = 150;
constexpr int kGestKeys = 10;
constexpr int kFnSlotNone = -1;
constexpr int kFnSlotPick = 255;  // while loading: a free slot is to be chosen

#pragma pack(push, 1)
// One keyboard key: the first 36 bytes have the layout of a KeyInfo (base layer), the rest holds
// the Fn layer. Every byte not named is zero.
struct KbKeyRecord {
    uint32_t FunID = 0;     // base layer function
    int32_t rcKey[4] = {};  // key on the keyboard picture: left, top, right, bottom
    uint32_t nMatrix = 0;   // matrix index 0..149
    uint8_t reserved1[4] = {};
    uint8_t Modifiers = 0;  // base layer
    uint8_t Key1 = 0;
    uint8_t reserved2 = 0;
    uint8_t ModKey = 0;  // modifier key code when the key itself is a modifier
    uint32_t Param = 0;
    int32_t nFnSlot = kFnSlotNone;  // -1 none, 0..47 the slot
    uint32_t FnFunID = 0;
    uint8_t reserved3[24] = {};
    uint8_t FnModifiers = 0;
    uint8_t FnKey1 = 0;
    uint8_t reserved4 = 0;
    uint8_t FnModKey = 0;
    uint32_t FnParam = 0;
    uint32_t nMatrix2 = 0;  // second matrix index 0..149
    uint8_t reserved5[8] = {};
};

// The saved key configuration (keycfg.kyg, .kyg exports): exactly 27748 bytes, little-endian.
struct KeyCfgFile {
    uint32_t magic = 0;                 // kKeyCfgMagic
    uint8_t macroSlots[15][1480] = {};  // macro file images; a slot without the macro magic is empty
    keys::KeyInfo keys[kMsKeyTables][kMsKeysPerTable] = {};  // the three mouse key tables
};
#pragma pack(pop)

constexpr uint32_t kKeyCfgMagic = 0x7c3dee01;
constexpr size_t kKeyCfgSize = 27748;
constexpr size_t kKeyCfgMacroSlotsOffset = 4;
constexpr size_t kKeyCfgKeysOffset = 22204;

static_assert(sizeof(KbKeyRecord) == 88);
static_assert(offsetof(KbKeyRecord, nMatrix) == 20);
static_assert(offsetof(KbKeyRecord, Modifiers) == 28);
static_assert(offsetof(KbKeyRecord, Key1) == 29);
static_assert(offsetof(KbKeyRecord, ModKey) == 31);
static_assert(offsetof(KbKeyRecord, Param) == 32);
static_assert(offsetof(KbKeyRecord, nFnSlot) == 36);
static_assert(offsetof(KbKeyRecord, FnFunID) == 40);
static_assert(offsetof(KbKeyRecord, FnModifiers) == 68);
static_assert(offsetof(KbKeyRecord, FnKey1) == 69);
static_assert(offsetof(KbKeyRecord, FnModKey) == 71);
static_assert(offsetof(KbKeyRecord, FnParam) == 72);
static_assert(offsetof(KbKeyRecord, nMatrix2) == 76);
static_assert(sizeof(KeyCfgFile) == kKeyCfgSize);
static_assert(offsetof(KeyCfgFile, macroSlots) == kKeyCfgMacroSlotsOffset);
static_assert(offsetof(KeyCfgFile, keys) == kKeyCfgKeysOffset);

// Run-time key tables (part of gVar).
struct KeyTables {
    keys::KeyInfo msKeys[kMsKeyTables][kMsKeysPerTable] = {};  // mouse default key tables, per mode
    KbKeyRecord g_defKEY[kKbKeyRecords];                       // keyboard keys
    int nKbKeys = 0;                                           // accepted KBKEY lines
    keys::KeyInfo gestKeys[kGestKeys] = {};                    // gesture keys
    uint32_t nCustomKeyValue = 0;  // Param of the last configured custom key (0x080000AD) line
    KeyCfgFile keycfg;             // keycfg.kyg as read at start-up (all zero when not read)
};

// The modifier-key rule of the keyboard tables: for a modifier key code (16/160, 17/162, 18/164,
// 91, 92, 161, 163, 165) gives its Modifiers bit and the stored modifier key code; false otherwise.
bool ModifierKeyRule(uint8_t vk, uint8_t& modBit, uint8_t& storedCode);

// Reads table `table` (1..3) of the mouse key lines "K%d_%d" of `section` into `dest` (21 records,
// cleared first). Returns the number of accepted lines.
int LoadMouseKeyTable(const platform::IniFile& cfg, std::string_view section, int table,
                      keys::KeyInfo dest[kMsKeysPerTable]);

// Mouse default key tables from the loaded keycfg.kyg (when its magic is right) or from the
// current sensor record, with the row rectangles of the key list and the hardware indexes of cfg.ini.
void BuildMouseKeyTables();

// Height of the button page's key list: KEYY + k x (KEYH + 25), k = the sensor's number of keys
// (KM / 2) and at most ViewKeyNum when that is positive; 290 without a sensor record (no mouse).
int KeyListHeight(const SensorCfg* sensor, int viewKeyNum);

// Start-up step after the user data folder exists: the saved key configuration keycfg.kyg and
// the mouse key layout check when a mouse is configured; the keyboard key tables when KbFw is 20.
// `userDataFolder` ends with '/'.
void LoadDeviceKeyTables(const platform::IniFile& cfg, const std::string& userDataFolder);

// Keyboard tables: KBKEY (called by the keyboard section loader; returns 1), FN, GEST.
int LoadKbKeyTable(const platform::IniFile& cfg);
void LoadFnLayer(const platform::IniFile& cfg);
void LoadGestureTable(const platform::IniFile& cfg);

// keycfg.kyg: exactly kKeyCfgSize bytes. Read fails (false) for a missing file or any other size.
bool ReadKeyCfgFile(const std::string& path, KeyCfgFile& out);
// Written through a temporary file and a rename.
bool WriteKeyCfgFile(const std::string& path, const KeyCfgFile& file);

// Makes `file` the key configuration in use (gVar.keys.keycfg) and rebuilds the run-time mouse
// key tables from it; the captions and hardware indexes stay those of cfg.ini.
void UseKeyCfg(const KeyCfgFile& file);

}  // namespace tarsel::config
