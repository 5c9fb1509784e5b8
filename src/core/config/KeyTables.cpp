/*
 * Builds the key tables in gVar.keys from cfg.ini and keycfg.kyg: the mouse key tables, the
 * keyboard key table (KBKEY), its Fn layer (FN) and the gesture table (GEST). A mouse table takes
 * its functions from keycfg.kyg when its magic matches, else from the current sensor's cfg.ini
 * table. Captions are laid out from the sensor's KEYY/KEYH, and hardware indexes always come from
 * the sensor. The sensor record (set_cur_sensor) and gVar.ms must be loaded before the mouse
 * tables are loaded or built. LoadFnLayer writes into the records LoadKbKeyTable filled, so KBKEY
 * comes first.
 */
#include "core/config/KeyTables.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <memory>
#include <optional>
#include <vector>

#include "core/config/GlobalVars.h"
#include "core/config/SectionLoaders.h"
#include "core/config/SensorTable.h"
#include "core/config/ValueReaders.h"
#include "core/platform/Folders.h"
#include "core/platform/Hooks.h"
#include "core/platform/Log.h"
#include "core/platform/Strings.h"

namespace tarsel::config {
namespace {

constexpr size_t kKeyLineChars = 50;  // mouse key lines: at most 49 characters
constexpr int kKeyRowHeight = 24;     // rows of the key list
constexpr int kKeyRowLeft = 45;
constexpr int kKeyRowRight = 250;
constexpr int kFnSlotMax = 47;
constexpr int kFnFreeSlots = 64;
constexpr int kFnMaxLines = 64;

// For example, "K%d_%d" with a=3 and b=2 gives "K3_2". For "K%d" the second argument is ignored.
std::string KeyName(const char* fmt, int a, int b = 0) {
    char buf[32];
    std::snprintf(buf, sizeof buf, fmt, a, b);
    return buf;
}

// Splits at commas (empty pieces skipped) and reads piece i in radixes[i]. Stops at the first
// piece that is not a number (bBad set) or after radixes.size() numbers.
std::vector<int> ParseMixedList(std::string_view value, const std::vector<int>& radixes, bool& bBad) {
    std::vector<int> out;
    bBad = false;
    size_t pos = 0;
    // Because pos may equal the size, the piece after the last comma is still read. For example,
    // "1,,2, ,0A" with radixes {10,10,16} gives 1, 2, 10: the blank pieces take no radix.
    while (pos <= value.size() && out.size() < radixes.size()) {
        size_t comma = value.find(',', pos);
        if (comma == std::string_view::npos) comma = value.size();
        std::string_view piece = value.substr(pos, comma - pos);
        pos = comma + 1;
        if (platform::Trim(piece).empty()) continue;
        std::vector<int> one = ParseNumberList(piece, radixes[out.size()], 1);
        if (one.empty()) {
            bBad = true;
            break;
        }
        out.push_back(one[0]);
    }
    return out;
}

// Reads one line of a keyboard table; a bad piece gives "Data parse error!". Missing values are 0.
std::vector<int> ReadKbLine(const platform::IniFile& cfg, const char* section, const std::string& key,
                            const std::vector<int>& radixes, size_t& nRead) {
    bool bBad = false;
    std::vector<int> v = ParseMixedList(cfg.GetString(section, key, "", 260), radixes, bBad);
    // The values before the bad piece are kept.
    if (bBad) platform::ShowMessage("Data parse error!", "Error");
    nRead = v.size();
    // The vector is padded with zeros so callers can index every position. nRead tells how many
    // values the line really gave.
    v.resize(radixes.size(), 0);
    return v;
}

void BuildMouseKeyTablesImpl(bool bCheckLayout) {
    KeyTables& kt = app::gVar.keys;
    const SensorCfg* s = pSensorCfg;
    // Without a sensor the layout falls back to KEYY 10 and KEYH 6, and every hardware index is 0.
    if (!s) app::Log("BuildMouseKeyTables: no current sensor record");
    const int a = s ? s->KEYY : 10;
    const int g = s ? s->KEYH : 6;
    int n = app::gVar.opt.ViewKeyNum;
    // A ViewKeyNum outside 1..kMsKeysPerTable shows every key.
    if (n < 1 || n > kMsKeysPerTable) n = kMsKeysPerTable;

    int32_t rows[kMsKeysPerTable][4];
    for (int k = 0; k < kMsKeysPerTable; ++k) {
        if (k < n) {
            // 64-bit arithmetic: any KEYY/KEYH from cfg.ini gives some rectangle, never an overflow.
            const int64_t top = a + int64_t{k} * (int64_t{g} + kKeyRowHeight);
            // For example, KEYY 10, KEYH 6 and k=2 give top 10 + 2*30 = 70 and bottom 94.
            const int32_t rc[4] = {kKeyRowLeft, static_cast<int32_t>(top), kKeyRowRight,
                                   static_cast<int32_t>(top + kKeyRowHeight)};
            std::copy(rc, rc + 4, rows[k]);
        } else {
            // With n=4, row 4 reuses row 0's rectangle, row 5 reuses row 1's, and so on.
            std::copy(rows[k - n], rows[k - n] + 4, rows[k]);  // the list repeats every n keys
        }
    }

    static const keys::KeyInfo kEmpty[kMsKeyTables][kMsKeysPerTable] = {};
    // Sources are chosen in this order: the keycfg.kyg tables when their magic matches, then the
    // sensor's cfg.ini tables, then all-empty tables.
    const keys::KeyInfo(*src)[kMsKeysPerTable] = kt.keycfg.magic == kKeyCfgMagic ? kt.keycfg.keys
                                                 : s                             ? s->keys
                                                                                 : kEmpty;
    for (int t = 0; t < kMsKeyTables; ++t) {
        for (int k = 0; k < kMsKeysPerTable; ++k) {
            keys::KeyInfo ki = src[t][k];
            std::copy(rows[k], rows[k] + 4, ki.rcCaption);
            ki.HwIndex = s ? s->keys[t][k].HwIndex : 0;  // the hardware index always comes from cfg.ini
            kt.msKeys[t][k] = ki;
        }
    }
    // UseKeyCfg skips this check.
    if (!bCheckLayout) return;
    // Compares the hardware index of each key in table 0 with table 1 and shows one warning per
    // key that differs.
    for (int k = 0; k < kMsKeysPerTable; ++k)
        if (kt.msKeys[0][k].HwIndex != kt.msKeys[1][k].HwIndex)
            platform::ShowMessage("Matrix index repeat", "Warning");
}

}  // namespace

// Maps the Windows virtual-key code of a modifier to its Modifiers bit (the KeyInfo bit order) and
// the code to store. Generic Shift, Ctrl and Alt (16, 17, 18) fold together with their left
// variants (160, 162, 164) into the left bit and the generic code. Right variants keep their own
// code. For any other key it returns false and leaves both outputs untouched.
bool ModifierKeyRule(uint8_t vk, uint8_t& modBit, uint8_t& storedCode) {
    switch (vk) {
        case 16:
        case 160:
            modBit = 0x02, storedCode = 16;
            return true;
        case 17:
        case 162:
            modBit = 0x01, storedCode = 17;
            return true;
        case 18:
        case 164:
            modBit = 0x04, storedCode = 18;
            return true;
        case 91:
            modBit = 0x08, storedCode = 91;
            return true;
        case 92:
            modBit = 0x80, storedCode = 92;
            return true;
        case 161:
            modBit = 0x20, storedCode = 161;
            return true;
        case 163:
            modBit = 0x10, storedCode = 163;
            return true;
        case 165:
            modBit = 0x40, storedCode = 165;
            return true;
        default:
            return false;
    }
}

int LoadMouseKeyTable(const platform::IniFile& cfg, std::string_view section, int table,
                      keys::KeyInfo dest[kMsKeysPerTable]) {
    const MsConfig& ms = app::gVar.ms;
    int accepted = 0;
    for (int k = 0; k < kMsKeysPerTable; ++k) {
        // Each slot is cleared first, so a missing or rejected line leaves an empty KeyInfo. The
        // return value counts the accepted lines.
        dest[k] = keys::KeyInfo{};
        const std::string key = KeyName("K%d_%d", k + 1, table);
        if (!cfg.HasKey(section, key)) continue;
        // Exactly four hexadecimal numbers A, B, C, D; anything else leaves the key empty.
        std::vector<int> v = ParseNumberList(cfg.GetString(section, key, "", kKeyLineChars), 16, 5);
        if (v.size() != 4) continue;
        const uint32_t A = static_cast<uint32_t>(v[0]), B = static_cast<uint32_t>(v[1]);
        const uint32_t C = static_cast<uint32_t>(v[2]), D = static_cast<uint32_t>(v[3]);
        keys::KeyInfo& ki = dest[k];
        // Base form: A as the group in bits 24-31 and B's low byte as the code. Some groups below
        // replace it.
        ki.FunID = (A << 24) | (B & 0xFF);
        ki.HwIndex = D & 0xFF;
        const uint8_t group = static_cast<uint8_t>(A);
        const uint32_t code = B & 0xFF;
        switch (group) {
            case keys::kGroupKey:
                // For example, the line "2,1141,2,3" gives Key1 0x41, Key2 0x11, Modifiers 2
                // (LShift) and HwIndex 3. FunID then becomes kFunKeyCfg whatever B was.
                ki.Key1 = static_cast<uint8_t>(B);
                ki.Key2 = static_cast<uint8_t>(B >> 8);
                ki.Modifiers = static_cast<uint8_t>(C & 0x0F);  // left Ctrl, Shift, Alt, Win
                ki.FunID = keys::kFunKeyCfg;
                break;
            case keys::kGroupMacro:
            case keys::kGroupRecoil:
                // Macro and recoil functions carry code 0; the id is taken from C.
                ki.FunID = A << 24;
                ki.MacroID = C;
                break;
            case keys::kGroupSpecial:
                if (code == 164 || code == 166 || code == 175) {
                    ki.Param = C;
                } else if (code == 173) {
                    ki.Param = C;
                    // Every custom-key line writes this shared value, so the last one read wins.
                    app::gVar.keys.nCustomKeyValue = C;
                } else if (code == 192) {
                    // Game preset: bits 0-3 weapon, 4-7 scope, 8-11 colour number, 16-23 amplitude,
                    // 24-31 speed. A missing amplitude comes from GunValue, a missing speed from ShootSpeed.
                    const uint32_t d = C;
                    uint32_t e = (d >> 16) & 0xFF;
                    if (e == 0) {
                        // Indexes by scope + 3 * weapon. For example, d=0x321 (weapon 1, scope 2)
                        // reads GunValue[5].
                        const uint32_t idx = ((d >> 4) & 0xF) + 3 * (d & 0xF);
                        if (idx < std::size(ms.GunValue))
                            e = ms.GunValue[idx];
                        else
                            app::Log("%s K%d_%d: no GunValue for preset 0x%x", std::string(section).c_str(),
                                     k + 1, table, d);
                    }
                    // The speed comes from d's top byte when it is set, else from ShootSpeed when
                    // it is above 1, else 25.
                    const uint32_t f = d > 0xFFFFFF        ? d >> 24
                                       : ms.ShootSpeed > 1 ? static_cast<uint32_t>(ms.ShootSpeed)
                                                           : 25;
                    // Param keeps only d's low byte (weapon and scope). The colour number goes
                    // through GunColor into PresetValue instead. For d=0x321 with ShootSpeed 0,
                    // Param is 0x19000000 | (GunValue[5] << 16) | 0x21 and PresetValue is
                    // GunColor[3].
                    ki.Param = (f << 24) | (e << 16) | (d & 0xFF);
                    const uint32_t colour = (d >> 8) & 0xF;
                    ki.PresetValue = colour < std::size(ms.GunColor) ? ms.GunColor[colour] : 0;
                }
                break;
            case keys::kGroupHw:
                // An index above 3 is reported but still stored.
                if (B > 3) platform::ShowMessage("Wrong FUN_HW Index", "Error");
                ki.FunID = 0x09000000u | (B & 0xFF);
                ki.Param = C;
                break;
            case keys::kGroupExKey:
                ki.FunID = 0x0B000000u | (B & 0xFF);
                // B selects an entry of ms.ExKey, and a zero entry counts as unset. Either problem
                // is reported, and the key is still accepted.
                if (B > 4) {
                    platform::ShowMessage("Wrong ExKey Index", "Error");
                } else {
                    ki.Param = static_cast<uint32_t>(ms.ExKey[B]);
                    if (ki.Param == 0) platform::ShowMessage("UnSet ExKey Value", "Error");
                }
                break;
            default:
                break;
        }
        // Every line that parsed to four numbers counts, even those reported above.
        ++accepted;
    }
    return accepted;
}

void BuildMouseKeyTables() { BuildMouseKeyTablesImpl(true); }

int LoadKbKeyTable(const platform::IniFile& cfg) {
    KeyTables& kt = app::gVar.keys;
    std::fill(std::begin(kt.g_defKEY), std::end(kt.g_defKEY), KbKeyRecord{});
    // Four decimal rectangle coordinates, then group, code and modifiers in hexadecimal, then two
    // decimal matrix indexes.
    static const std::vector<int> kRadixes = {10, 10, 10, 10, 16, 16, 16, 10, 10};
    int rec = 0;
    // K1, K2, … are read until the first missing key or until the table is full. The line number n
    // keeps counting past rejected lines, while rec does not.
    for (int n = 1; rec < kKbKeyRecords; ++n) {
        const std::string key = KeyName("K%d", n);
        if (!cfg.HasKey("KBKEY", key)) break;
        size_t nRead = 0;
        std::vector<int> v = ReadKbLine(cfg, "KBKEY", key, kRadixes, nRead);
        KbKeyRecord r{};
        for (int i = 0; i < 4; ++i) r.rcKey[i] = v[i];
        const uint32_t group = static_cast<uint32_t>(v[4]);
        if (group == keys::kGroupKey) {
            r.FunID = keys::kFunKeyPlain;
            r.Key1 = static_cast<uint8_t>(v[5]);
            r.Modifiers = static_cast<uint8_t>(v[6]);
            uint8_t bit = 0, code = 0;
            // A modifier given as Key1 becomes a modifier bit plus ModKey. For example, Key1 161
            // gives Modifiers |= 0x20, ModKey 161 and Key1 0.
            if (ModifierKeyRule(r.Key1, bit, code)) r.Key1 = 0, r.Modifiers |= bit, r.ModKey = code;
        } else {
            // Other groups keep a 24-bit code. Only the hardware group keeps the third value as
            // Param.
            r.FunID = (group << 24) | (static_cast<uint32_t>(v[5]) & 0xFFFFFF);
            if (group == keys::kGroupHw) r.Param = static_cast<uint32_t>(v[6]);
        }
        // Both matrix indexes must lie in 0..kKbKeyRecords-1.
        if (v[7] < 0 || v[7] >= kKbKeyRecords || v[8] < 0 || v[8] >= kKbKeyRecords) {
            platform::ShowMessage("Wrong matrix index value!", "Warning");
            continue;  // the next line takes this record
        }
        r.nMatrix = static_cast<uint32_t>(v[7]);
        r.nMatrix2 = static_cast<uint32_t>(v[8]);
        kt.g_defKEY[rec++] = r;
    }
    kt.nKbKeys = rec;
    // Only in debug mode. Records without a function are skipped, and each clashing pair is shown
    // twice (i,j and j,i).
    if (app::gVar.opt.Debug) {
        for (int i = 0; i < rec; ++i)
            for (int j = 0; j < rec; ++j)
                if (i != j && kt.g_defKEY[i].FunID && kt.g_defKEY[j].FunID &&
                    kt.g_defKEY[i].nMatrix == kt.g_defKEY[j].nMatrix) {
                    char text[80];
                    std::snprintf(text, sizeof text, "Key%d and Key%d has the same matrix index", i, j);
                    platform::ShowMessage(text, "Warning");
                }
    }
    return 1;
}

void LoadFnLayer(const platform::IniFile& cfg) {
    KeyTables& kt = app::gVar.keys;
    // Every record starts with no Fn slot. A record keeps that unless an FN line names it.
    for (KbKeyRecord& r : kt.g_defKEY) r.nFnSlot = kFnSlotNone;
    // Group, code and parameter in hexadecimal, then the slot in decimal.
    static const std::vector<int> kRadixes = {16, 16, 16, 10};
    int present = 0;
    // Line Kn always goes to record n-1, whatever lines are missing before it.
    for (int n = 1; n <= kKbKeyRecords; ++n) {
        const std::string key = KeyName("K%d", n);
        if (!cfg.HasKey("FN", key)) continue;
        // Only the first 64 lines present are used; each further one shows "k>=64".
        if (present >= kFnMaxLines) {
            platform::ShowMessage("k>=64", "Warning");
            continue;
        }
        ++present;
        size_t nRead = 0;
        std::vector<int> v = ReadKbLine(cfg, "FN", key, kRadixes, nRead);
        // A line without a slot asks for a free one, which the pass below assigns.
        if (nRead < 4) v[3] = kFnSlotPick;
        KbKeyRecord& r = kt.g_defKEY[n - 1];
        int slot = v[3];
        // A negative slot means none. A slot above 47 is clamped to 47 unless it asks for a pick;
        // for example, 50 becomes 47.
        if (slot < 0)
            slot = kFnSlotNone;
        else if (slot != kFnSlotPick && slot > kFnSlotMax)
            slot = kFnSlotMax;
        r.nFnSlot = slot;
        if (v[0] == keys::kGroupKey) {
            r.FnFunID = keys::kFunKeyPlain;
            r.FnKey1 = static_cast<uint8_t>(v[1]);
            r.FnModifiers = 0;
            uint8_t bit = 0, code = 0;
            if (ModifierKeyRule(r.FnKey1, bit, code)) r.FnKey1 = 0, r.FnModifiers |= bit, r.FnModKey = code;
        } else {
            // The Fn code keeps only the low byte of the code, while KBKEY and GEST keep 24 bits.
            r.FnFunID = (static_cast<uint32_t>(v[0]) << 24) | (static_cast<uint32_t>(v[1]) & 0xFF);
            r.FnParam = static_cast<uint32_t>(v[2]);
        }
    }
    // Each record asking for a pick gets the lowest slot 0..63 that no record uses, in record
    // order. Slots given earlier count as used for later records. Picked slots may go above 47.
    for (int i = 0; i < kKbKeyRecords; ++i) {
        if (kt.g_defKEY[i].nFnSlot != kFnSlotPick) continue;
        int freeSlot = kFnSlotNone;
        for (int s = 0; s < kFnFreeSlots && freeSlot < 0; ++s) {
            bool bUsed = false;
            for (const KbKeyRecord& r : kt.g_defKEY) bUsed = bUsed || r.nFnSlot == s;
            if (!bUsed) freeSlot = s;
        }
        // With all 64 slots taken, the record is logged and keeps kFnSlotNone.
        if (freeSlot < 0) app::Log("ERROR: Get wrong index for g_defKEY[%d]", i);
        kt.g_defKEY[i].nFnSlot = freeSlot;
    }
}

void LoadGestureTable(const platform::IniFile& cfg) {
    KeyTables& kt = app::gVar.keys;
    std::fill(std::begin(kt.gestKeys), std::end(kt.gestKeys), keys::KeyInfo{});
    static const std::vector<int> kRadixes = {16, 16, 16, 10};
    // Line Kn fills gesture slot n-1; missing lines leave their slot empty.
    for (int n = 1; n <= kGestKeys; ++n) {
        const std::string key = KeyName("K%d", n);
        if (!cfg.HasKey("GEST", key)) continue;
        size_t nRead = 0;
        std::vector<int> v = ReadKbLine(cfg, "GEST", key, kRadixes, nRead);
        keys::KeyInfo& ki = kt.gestKeys[n - 1];
        if (v[0] == keys::kGroupKey) {
            ki.FunID = keys::kFunKeyPlain;
            ki.Key1 = static_cast<uint8_t>(v[1]);
            uint8_t bit = 0, code = 0;
            // The modifier key code goes to byte 31, as in the keyboard key record.
            if (ModifierKeyRule(ki.Key1, bit, code)) ki.Key1 = 0, ki.Modifiers |= bit, ki.reserved1 = code;
        } else {
            ki.FunID = (static_cast<uint32_t>(v[0]) << 24) | (static_cast<uint32_t>(v[1]) & 0xFFFFFF);
            ki.Param = static_cast<uint32_t>(v[2]);
        }
        // The fourth value, read in decimal, is the hardware index for every group.
        ki.HwIndex = static_cast<uint32_t>(v[3]);
    }
}

bool ReadKeyCfgFile(const std::string& path, KeyCfgFile& out) {
    std::optional<std::string> data = platform::ReadFile(path);
    // Only a file of exactly kKeyCfgSize bytes is accepted. Otherwise `out` is left untouched.
    if (!data || data->size() != kKeyCfgSize) return false;
    // The raw bytes are copied as is into the record.
    std::memcpy(&out, data->data(), kKeyCfgSize);
    return true;
}

bool WriteKeyCfgFile(const std::string& path, const KeyCfgFile& file) {
    // The record's bytes are written as they are.
    return platform::WriteFileAtomic(path, &file, sizeof file);
}

void UseKeyCfg(const KeyCfgFile& file) {
    app::gVar.keys.keycfg = file;
    // Captions and hardware indexes stay those of cfg.ini (the file's tables are profile tables).
    BuildMouseKeyTablesImpl(false);
}

int KeyListHeight(const SensorCfg* sensor, int viewKeyNum) {
    constexpr int kNoMouseHeight = 290;
    constexpr int kRowPitch = 25;  // a row and the gap below it, besides KEYH
    // Without a sensor a fixed 290 is used.
    if (!sensor) return kNoMouseHeight;
    int k = std::clamp(sensor->nKeys, 0, kMsKeysPerTable);
    if (viewKeyNum > 0) k = std::min(k, viewKeyNum);
    // For example, KEYY 10, KEYH 6 and 8 keys with viewKeyNum 0 give 10 + 8*31 = 258. The result
    // is clamped to 0..4096.
    const int64_t h = sensor->KEYY + int64_t{k} * (int64_t{sensor->KEYH} + kRowPitch);
    return static_cast<int>(std::clamp<int64_t>(h, 0, 4096));
}

void LoadDeviceKeyTables(const platform::IniFile& cfg, const std::string& userDataFolder) {
    KeyTables& kt = app::gVar.keys;
    if (app::gVar.opt.MsFw != 0) {
        auto file = std::make_unique<KeyCfgFile>();
        // A missing or wrong-sized file gives a default-constructed record.
        if (!ReadKeyCfgFile(userDataFolder + "keycfg.kyg", *file)) *file = KeyCfgFile{};
        kt.keycfg = *file;
        // This reads pSensorCfg, so the current sensor must already be set.
        BuildMouseKeyTables();
    }
    // Only keyboard firmware type 20 has an Fn layer and a gesture table. LoadKbKeyTable is not
    // called here.
    if (app::gVar.opt.KbFw == 20) {
        LoadFnLayer(cfg);
        if (app::gVar.kb.ShowGest != 0) LoadGestureTable(cfg);
    }
}

}  // namespace tarsel::config
