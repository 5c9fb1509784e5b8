// Loader of the mouse section MS and the sensor sections SENSOR_1 ... SENSOR_10 of cfg.ini.
#include <algorithm>
#include <cstdio>
#include <string>

#include "core/config/GlobalVars.h"
#include "core/config/KeyTables.h"
#include "core/config/SectionLoaders.h"
#include "core/config/SensorTable.h"
#include "core/config/ValueReaders.h"
#include "core/config/VeskVariant.h"
#include "core/platform/Hooks.h"
#include "core/platform/Log.h"

namespace tarsel::config {
namespace {

constexpr const char* kMs = "MS";
constexpr size_t kShortValueChars = 50;  // values of at most 49 characters
constexpr size_t kStepListChars = 1040;  // DPI step and code lists

// Lighting option defaults: variant palettes and option integers per record (1..12).
const app::Colour kPaletteA[10] = {255,     16711680, 65280,    16711808, 247546,
                                   6947834, 16384250, 16777215, 16448000, 16416768};
// The last two entries are 0, so records filled from this palette get black for colours 9 and 10.
const app::Colour kPaletteB[10] = {255, 16711680, 65280, 16711808, 247546, 6947834, 16384250, 16777215, 0, 0};
const app::Colour kPaletteC[10] = {255, 65280, 16711680, 16776960, 65535, 16711935, 16777215, 33023, 0, 0};

// One default LED option record; an entry with bInUse false is skipped by ApplyLedOptDefaults, so
// that record keeps the zeroed state that LoadMouseSection gives MsConfig before reading.
struct LedOptDefault {
    bool bInUse;
    int nOpt[5];
};
constexpr LedOptDefault kUnused{false, {}};
// Records 1 to 11 are filled and record 12 is left alone; used for protocol variants 2 and 4 when
// the light encoder is 0.
const LedOptDefault kLedOptA[12] = {{true, {1, 0, 1, 0, 0}}, {true, {0, 1, 0, 0, 1}}, {true, {1, 0, 0, 0, 7}},
                                    {true, {1, 0, 0, 0, 0}}, {true, {1, 0, 0, 0, 0}}, {true, {0, 0, 0, 0, 8}},
                                    {true, {0, 0, 0, 0, 2}}, {true, {1, 0, 0, 0, 0}}, {true, {1, 0, 0, 0, 0}},
                                    {true, {1, 0, 0, 0, 0}}, {true, {0, 0, 0, 0, 0}}, kUnused};
// All twelve records are filled; used for protocol variant 3.
const LedOptDefault kLedOptB[12] = {
    {true, {1, 0, 1, 0, 0}}, {true, {0, 1, 0, 0, 1}}, {true, {1, 0, 0, 0, 7}}, {true, {1, 0, 0, 0, 0}},
    {true, {1, 0, 0, 0, 0}}, {true, {0, 0, 0, 0, 8}}, {true, {0, 0, 0, 0, 2}}, {true, {1, 0, 0, 0, 0}},
    {true, {1, 0, 0, 0, 0}}, {true, {1, 0, 0, 0, 0}}, {true, {1, 0, 0, 0, 0}}, {true, {0, 0, 0, 0, 0}}};
// Only records 1 to 5 are filled; used for any other variant whose light encoder is 3.
const LedOptDefault kLedOptC1[12] = {{true, {0, 1, 0, 1, 1}},
                                     {true, {1, 0, 0, 0, 7}},
                                     {true, {1, 0, 0, 0, 0}},
                                     {true, {1, 0, 0, 0, 0}},
                                     {true, {0, 0, 0, 0, 0}},
                                     kUnused,
                                     kUnused,
                                     kUnused,
                                     kUnused,
                                     kUnused,
                                     kUnused,
                                     kUnused};
// Only records 1 to 4 are filled; used for every remaining case.
const LedOptDefault kLedOptC2[12] = {{true, {0, 1, 0, 0, 1}},
                                     {true, {1, 0, 0, 0, 1}},
                                     {true, {1, 0, 0, 0, 0}},
                                     {true, {0, 0, 0, 0, 0}},
                                     kUnused,
                                     kUnused,
                                     kUnused,
                                     kUnused,
                                     kUnused,
                                     kUnused,
                                     kUnused,
                                     kUnused};

// snprintf cuts the result to 127 characters, so a long format can never overrun buf.
std::string Format(const char* fmt, int a) {
    char buf[128];
    std::snprintf(buf, sizeof buf, fmt, a);
    return buf;
}

// Copies a byte list into a fixed table; returns the count stored.
template <typename T, size_t N, typename V>
int Store(T (&dest)[N], const std::vector<V>& values) {
    // Stores at most N values and zeroes the rest, so nothing from before survives: five values
    // into a 3-entry table store three and return 3, while an empty list clears the table and
    // returns 0.
    const size_t n = std::min(values.size(), N);
    for (size_t i = 0; i < n; ++i) dest[i] = static_cast<T>(values[i]);
    for (size_t i = n; i < N; ++i) dest[i] = T{};
    return static_cast<int>(n);
}

// Colours given as red, green, blue byte triplets; an incomplete last triplet is ignored.
int StoreColours(app::Colour* dest, int maxCount, const std::vector<uint8_t>& rgb) {
    // Packs red into the low byte: {10, 20, 30, 40} gives one colour 10 | 20 << 8 | 30 << 16,
    // drops the lone 40 and returns 1. Entries from n on are not touched.
    int n = 0;
    for (size_t i = 0; i + 2 < rgb.size() && n < maxCount; i += 3, ++n)
        dest[n] = static_cast<app::Colour>(rgb[i]) | static_cast<app::Colour>(rgb[i + 1]) << 8 |
                  static_cast<app::Colour>(rgb[i + 2]) << 16;
    return n;
}

// Fills the LED option records from one of four default tables and one of three palettes, chosen
// by the low nibble of the protocol variant and its light encoder, before any LedOpt key of
// cfg.ini is read.
void ApplyLedOptDefaults(MsConfig& ms, VeskVariant fw) {
    const int variant = fw.LowNibble();
    const LedOptDefault* table;
    const app::Colour* palette;
    // Variants 2 and 4 with a light encoder other than 0 fall through to the last branch, not to
    // the variant 3 tables.
    if ((variant == 2 || variant == 4) && fw.LightEncoder() == 0) {
        table = kLedOptA, palette = kPaletteA;
    } else if (variant == 3) {
        table = kLedOptB, palette = kPaletteB;
    } else {
        table = fw.LightEncoder() == 3 ? kLedOptC1 : kLedOptC2;
        palette = kPaletteC;
    }
    // Each in-use record is marked given and gets its five options and all ten palette colours.
    for (int r = 0; r < 12; ++r) {
        if (!table[r].bInUse) continue;
        LedOptRecord& rec = ms.LedOpt[r];
        rec.bGiven = 1;
        std::copy(table[r].nOpt, table[r].nOpt + 5, rec.nOpt);
        std::copy(palette, palette + 10, rec.clr);
    }
    // Protocol variant 3 with the second reactive lighting form: record 10 differs.
    if (variant == 3 && ms.ShowReaction == 2) {
        const int opt10[5] = {1, 0, 0, 1, 7};
        std::copy(opt10, opt10 + 5, ms.LedOpt[9].nOpt);
    }
}

// RGBIndex / DPIRGBIndex: three byte indexes below 3. An index of 3 or more would pick a byte
// outside the colour, so after the warning the default order is used.
void ReadRgbIndex(const platform::IniFile& cfg, const char* key, uint8_t (&dest)[3], const char* warning) {
    // Read as hex; with fewer than three values dest stays as it was and no warning is shown.
    std::vector<uint8_t> v = ReadByteList(cfg, kMs, key, 16, 3);
    if (v.size() < 3) return;
    if (v[0] >= 3 || v[1] >= 3 || v[2] >= 3) {
        platform::ShowMessage(warning, "Warning");
        return;
    }
    std::copy(v.begin(), v.end(), dest);
}

// Reads the MS keys into ms in an order that matters: ShowEffect gates clrEffectTail, ShowReaction
// feeds ApplyLedOptDefaults, the defaults must precede the LedOpt keys, and LODSet, LedParam and
// DpiSW must precede their fallbacks.
void ReadMsKeys(const platform::IniFile& cfg, MsConfig& ms, VeskVariant fw) {
    auto I = [&cfg](const char* key, int def) { return cfg.GetInt(kMs, key, def); };
    ms.VID = I("VID", 0x258A);
    ms.PID = I("PID", 0);
    // Only the low 16 bits are kept.
    ms.Pop = I("Pop", 0) & 0xFFFF;
    ms.LedMask = I("LedMask", 0);
    ms.ShowEffect = I("ShowEffect", 0);
    ms.DpiRGB = I("DpiRGB", 1);
    ms.ShowDpiColor = I("ShowDpiColor", 1);
    ms.ShowXY = I("ShowXY", 1);
    ms.LedOffVal = I("LedOffVal", 3);
    ms.RgbSW = I("RgbSW", 0);
    ms.ShowReportSw = I("ShowReportSw", 0);
    ms.HideDpiSw = I("HideDpiSw", 0);
    ms.ShowLOD = I("ShowLOD", 0);
    ms.ShowDebounce = I("ShowDebounce", 0);
    // Only a non-empty list replaces the table, so a missing key keeps the values set by the
    // MsConfig reset.
    if (auto v = ReadByteList(cfg, kMs, "DebounceVal", 10, 12); !v.empty())
        ms.nDebounceVal = Store(ms.DebounceVal, v);
    ms.ShowReaction = I("ShowReaction", 0);
    ms.ShowOneStream = I("ShowOneStream", 0);
    ms.ShowPUBGMenu = I("ShowPUBGMenu", 1);
    ms.ModeSp = I("ModeSp", 0);
    ms.ShowLED = I("ShowLED", 255);
    ms.AutoSw = I("AutoSw", 0);
    ms.PopByte1 = I("PopByte1", 0);
    ms.ShowOnlyModeString = I("ShowOnlyModeString", 0);
    ms.SyncModeAfterApply = I("SyncModeAfterApply", 0);
    ms.ShowKeySnip = I("ShowKeySnip", 0);
    ms.MsMoveSpeed = I("MsMoveSpeed", 0);
    ms.MsDbClickSpeed = I("MsDbClickSpeed", 0);
    ms.MsParamLinkSys = I("MsParamLinkSys", 0);
    ms.DpiUILevels = I("DpiUILevels", 0);
    ms.LOD = I("LOD", 0xA0206);
    if (auto v = ReadByteList(cfg, kMs, "LODSet", 10, 16); !v.empty()) ms.nLODSet = Store(ms.LODSet, v);
    if (auto v = ReadByteList(cfg, kMs, "LODHw", 10, 16); !v.empty()) ms.nLODHw = Store(ms.LODHw, v);
    // Without LODVal the step values are those of LODSet, count included; this is why LODSet is
    // read first.
    if (auto v = ReadByteList(cfg, kMs, "LODVal", 10, 16); !v.empty()) {
        ms.nLODVal = Store(ms.LODVal, v);
    } else {
        std::copy(ms.LODSet, ms.LODSet + 16, ms.LODVal);
        ms.nLODVal = ms.nLODSet;
    }
    ms.LODBar = I("LODBar", 0);
    // Unlike the lists above, a missing key clears the table and sets the count to 0.
    ms.nShowFixLine = Store(ms.ShowFixLine, ReadByteList(cfg, kMs, "ShowFixLine", 10, 3));
    ms.ptSensitivity = ReadPoint(cfg, kMs, "ptSensitivity", {150, 60});
    ms.ptScrollLine = ReadPoint(cfg, kMs, "ptScrollLine", {150, 131});
    ms.ptDBClickSpeed = ReadPoint(cfg, kMs, "ptDBClickSpeed", {648, 60});
    ms.ptUsbRate = ReadPoint(cfg, kMs, "ptUsbRate", {648, 131});
    ms.ptDebounce = ReadPoint(cfg, kMs, "ptDebounce", {648, 156});
    ReadRgbIndex(cfg, "RGBIndex", ms.RGBIndex, "Wrong RGBIndex value");
    ReadRgbIndex(cfg, "DPIRGBIndex", ms.DPIRGBIndex, "Wrong DPIRGBIndex value");
    ms.ShootSpeed = I("ShootSpeed", 1);
    ms.ShootFudu = I("ShootFudu", 1);
    // Tail colours are read only while ShowEffect is nonzero; the 21 bytes allow seven
    // red-green-blue triplets, and fewer than one full triplet leaves the table as it was.
    if (ms.ShowEffect) {
        std::vector<uint8_t> rgb = ReadByteList(cfg, kMs, "clrEffectTail", 10, 21);
        if (rgb.size() >= 3) ms.nClrEffectTail = StoreColours(ms.clrEffectTail, 7, rgb);
    }
    ms.nKeySwVk = Store(ms.KeySwVk, ReadByteList(cfg, kMs, "KeySwVk", 16, 3));
    ms.nKeySwVkMatrix = Store(ms.KeySwVkMatrix, ReadByteList(cfg, kMs, "KeySwVkMatrix", 10, 3));
    ms.KbIC = I("KbIC", kKbIcTolm);
    // A nonzero first KeySwVk byte means keys switch to an attached keyboard, so its VID and PID
    // are read from section KB here, each masked to 16 bits; a PID of 0 is reported.
    if (ms.KeySwVk[0] != 0) {
        // The attached keyboard's identifiers live with the keyboard settings.
        app::gVar.kb.VID = cfg.GetInt("KB", "VID", 0) & 0xFFFF;
        app::gVar.kb.PID = cfg.GetInt("KB", "PID", 0) & 0xFFFF;
        if (app::gVar.kb.PID == 0) platform::ShowMessage("KB PID is Null", "Error");
    }
    ms.clrChijiBkg = ReadColour(cfg, kMs, "clrChijiBkg", 10316292);
    ms.clrDpiMark = ReadColour(cfg, kMs, "clrDpiMark", 255);
    ms.ShowEx = I("ShowEx", 0x10101);
    for (int i = 0; i < 6; ++i) ms.ExKey[i] = I(("ExKey" + std::to_string(i + 1)).c_str(), 0);

    // Defaults come first so that any LedOpt key given below replaces its whole record.
    ApplyLedOptDefaults(ms, fw);
    // Keys LedOpt1 to LedOpt15 are looked at, three more records than the default tables fill.
    for (int r = 0; r < 15; ++r) {
        const std::string key = "LedOpt" + std::to_string(r + 1);
        if (!cfg.HasKey(kMs, key)) continue;
        // Up to five option bytes followed by ten red-green-blue triplets: "1,0,0,0,7,255,0,0"
        // gives options {1,0,0,0,7}, colour 1 = 255 and colours 2 to 10 black through the padding.
        std::vector<uint8_t> v = ReadByteList(cfg, kMs, key, 10, 35);
        LedOptRecord& rec = ms.LedOpt[r];
        rec.bGiven = 1;
        for (int i = 0; i < 5; ++i) rec.nOpt[i] = i < static_cast<int>(v.size()) ? v[i] : 0;
        // With five values or fewer the colours are left as the defaults (or zero) set before.
        if (v.size() > 5) {
            std::vector<uint8_t> rgb(v.begin() + 5, v.end());
            rgb.resize(30, 0);  // colours not given are black
            StoreColours(rec.clr, 10, rgb);
        }
    }
    ms.nLedParam = Store(ms.LedParam, ReadNumberList(cfg, kMs, "LedParam", 16, 20));
    // Without LedParam2 the second table is a copy of the first, count included.
    if (cfg.HasKey(kMs, "LedParam2")) {
        ms.nLedParam2 = Store(ms.LedParam2, ReadNumberList(cfg, kMs, "LedParam2", 16, 20));
    } else {
        std::copy(ms.LedParam, ms.LedParam + 20, ms.LedParam2);
        ms.nLedParam2 = ms.nLedParam;
    }
    // DpiSW is read only for protocol variants that report ReadsDpiSw; DpiSW2 falls back to DpiSW
    // as LedParam2 does.
    if (fw.ReadsDpiSw()) {
        if (auto v = ReadByteList(cfg, kMs, "DpiSW", 16, 3); !v.empty()) ms.nDpiSW = Store(ms.DpiSW, v);
        if (auto v = ReadByteList(cfg, kMs, "DpiSW2", 16, 3); !v.empty()) {
            ms.nDpiSW2 = Store(ms.DpiSW2, v);
        } else {
            std::copy(ms.DpiSW, ms.DpiSW + 3, ms.DpiSW2);
            ms.nDpiSW2 = ms.nDpiSW;
        }
    }
    // Byte 0 switches the DPI lock menu on (it later decides whether sensor sections read DPILK)
    // and byte 1 counts its entries, which follow.
    ms.nSnipMenu = Store(ms.SnipMenu, ReadByteList(cfg, kMs, "SnipMenu", 10, 28, kShortValueChars));
    // Example: "1,20,5,6" stores four bytes; 20 is reported and set to 15, and the next step cuts
    // it to 2, the number of entries given.
    if (ms.SnipMenu[1] > 15) {
        platform::ShowMessage("Dpi lock menus > 15", "Error");
        ms.SnipMenu[1] = 15;  // the menu holds at most 15 entries
    }
    // The entries follow the two leading bytes; never count more than were given.
    if (ms.nSnipMenu >= 2)
        ms.SnipMenu[1] = static_cast<uint8_t>(std::min<int>(ms.SnipMenu[1], ms.nSnipMenu - 2));
    // Only a present key is checked: it must give exactly four hex bytes, else PSD is zeroed; an
    // absent key leaves PSD as it was.
    if (cfg.HasKey(kMs, "PSD")) {
        std::vector<uint8_t> psd = ReadByteList(cfg, kMs, "PSD", 16, 16);
        if (psd.size() == 4) {
            std::copy(psd.begin(), psd.end(), ms.PSD);
        } else {
            platform::ShowMessage("Psd value error", "Error");
            std::fill(ms.PSD, ms.PSD + 4, 0);
        }
    }
    // Groups of four decimal bytes, red, green, blue and one extra byte; fewer than four bytes
    // leave the list untouched.
    if (std::vector<uint8_t> pc = ReadByteList(cfg, kMs, "PickColor", 10, 128); pc.size() >= 4) {
        int n = 0;
        for (size_t i = 0; i + 3 < pc.size() && n < 15; i += 4) {
            const app::Colour c = static_cast<app::Colour>(pc[i]) | static_cast<app::Colour>(pc[i + 1]) << 8 |
                                  static_cast<app::Colour>(pc[i + 2]) << 16;
            // A black colour ends the list: "0,0,0,5,255,0,0,1" stores nothing, clears all 15
            // entries and sets the count to 0.
            if (c == 0) break;
            ms.PickColor[n++] = {c, pc[i + 3]};
        }
        for (int i = n; i < 15; ++i) ms.PickColor[i] = {};
        ms.nPickColor = n;
    }
    if (fw.IsGun()) {
        std::vector<uint8_t> rgb = ReadByteList(cfg, kMs, "GunColor", 10, 30);
        if (rgb.size() >= 3) {
            // StoreColours leaves unused entries alone, so colours are stored into a zeroed local
            // first and every GunColor entry past the count ends up 0.
            app::Colour colours[10] = {};
            ms.nGunColor = StoreColours(colours, 10, rgb);
            std::copy(colours, colours + 10, ms.GunColor);
        }
        // GunValue must give exactly 21 bytes; any other count is reported and GunValue keeps its
        // earlier contents.
        if (cfg.HasKey(kMs, "GunValue")) {
            std::vector<uint8_t> gv = ReadByteList(cfg, kMs, "GunValue", 10, 64);
            if (gv.size() == 21)
                std::copy(gv.begin(), gv.end(), ms.GunValue);
            else
                platform::ShowMessage("GunValue number!=21", "Error");
        }
    }
    ms.nShowUsbRateForPUBG =
        Store(ms.ShowUsbRateForPUBG, ReadNumberList(cfg, kMs, "ShowUsbRateForPUBG", 16, 4));
    // The default sensor code 0x3050 is what LoadMouseSection uses when MS names no sensor.
    ms.Sensor = I("Sensor", 0x3050);
}

// Loads SENSOR_<n> into `rec`. Returns true when the section is absent or complete.
bool LoadSensorSection(const platform::IniFile& cfg, int n, SensorCfg& rec, const MsConfig& ms) {
    const std::string sec = "SENSOR_" + std::to_string(n);
    auto I = [&cfg, &sec](const char* key, int def) { return cfg.GetInt(sec, key, def); };
    // The record is reset on each call, so an absent or failed section keeps nothing from an
    // earlier load.
    rec = SensorCfg{};
    rec.Sensor = I("Sensor", 0);
    // Sensor 0 marks an absent section; that counts as success with the record left empty.
    if (rec.Sensor == 0) return true;
    // chip points into the built-in sensor table, so DPISET, DPIHW and DPILK below change that
    // shared entry, not a copy.
    BuiltinSensor* chip = FindBuiltinSensor(rec.Sensor);
    // nLoadState 1 marks a chip that is unknown or has no DPI steps.
    if (!chip || chip->nSteps <= 0) {
        char text[160];
        std::snprintf(text, sizeof text, "Error, Sensor vaulue of %s section is 0x%x", sec.c_str(),
                      rec.Sensor);
        platform::ShowMessage(text, "Error");
        rec.nLoadState = 1;
        return false;
    }
    static const char* const kRateKeys[4] = {"RATE1", "RATE2", "RATE3", "RATE4"};
    static const int kRateDefaults[4] = {0x125, 0x250, 0x500, 0x1000};
    for (int i = 0; i < 4; ++i) rec.RATE[i] = I(kRateKeys[i], kRateDefaults[i]);
    rec.DR[0] = I("DR", 0x500);
    // DR_2 and DR_3 default to DR, so one DR key covers all three.
    rec.DR[1] = I("DR_2", rec.DR[0]);
    rec.DR[2] = I("DR_3", rec.DR[0]);
    rec.DM = I("DM", 6);
    // An out-of-range DM is only logged and clamped, not reported to the user.
    if (rec.DM < 1 || rec.DM > kMaxDpiLevels) {
        // The level tables hold ten levels.
        app::Log("%s: DM=%d out of range 1..%d", sec.c_str(), rec.DM, kMaxDpiLevels);
        rec.DM = std::clamp(rec.DM, 1, kMaxDpiLevels);
    }
    rec.DPIH = I("DPIH", 14);
    rec.DEFLEVEL = I("DEFLEVEL", -1);
    // -1 stands for no default level; a level at or past DM is dropped to -1.
    if (rec.DEFLEVEL >= rec.DM) {
        app::Log("%s: DEFLEVEL=%d has no level", sec.c_str(), rec.DEFLEVEL);
        rec.DEFLEVEL = -1;
    }

    // DPI steps and their codes replace the chip's built-in ones.
    bool bDpiSet = false;
    if (auto v = ReadNumberList(cfg, sec, "DPISET", 10, kMaxDpiSteps, kStepListChars); !v.empty()) {
        std::fill(std::begin(chip->nDpi), std::end(chip->nDpi), 0);
        chip->nSteps = Store(chip->nDpi, v);
        bDpiSet = true;
    }
    // With DPISET but no DPIHW the codes become 1 to nSteps: DPISET "400,800,1600" gives codes
    // {1,2,3}; a DPIHW count that differs from nSteps is only warned about.
    if (auto v = ReadNumberList(cfg, sec, "DPIHW", 10, kMaxDpiSteps, kStepListChars); !v.empty()) {
        const int count = Store(chip->hwCode, v);
        if (count != chip->nSteps) platform::ShowMessage("DPISET Num != DPIHW Num", "Warning");
    } else if (bDpiSet) {
        std::fill(std::begin(chip->hwCode), std::end(chip->hwCode), 0);
        for (int i = 0; i < chip->nSteps; ++i) chip->hwCode[i] = static_cast<uint8_t>(i + 1);
    }
    // DPILK is read only when MS enabled the DPI lock menu, which is why ms is read before any
    // sensor section.
    if (ms.SnipMenu[0] != 0) {
        if (auto v = ReadNumberList(cfg, sec, "DPILK", 10, kMaxDpiSteps, kStepListChars); !v.empty()) {
            const int count = Store(chip->lockCode, v);
            if (count != chip->nSteps) platform::ShowMessage("DPISET Num != DPILK Num", "Warning");
        } else if (bDpiSet) {
            std::copy(std::begin(chip->hwCode), std::end(chip->hwCode), chip->lockCode);
        }
    }

    // Default DPI levels.
    std::vector<int> dpi = ReadNumberList(cfg, sec, "DPI", 10, kMaxDpiLevels);
    // The list must give exactly DM values; otherwise the chip's built-in defaults are used, with
    // a warning only when some values were given.
    if (static_cast<int>(dpi.size()) == rec.DM) {
        Store(rec.DPI, dpi);
    } else {
        if (!dpi.empty()) platform::ShowMessage("DPI != DM.", "Warning");
        SensorDefaultDpi(rec.Sensor, rec.DPI);
    }
    // Every default level must match one of the chip's steps; a mismatch is warned about but kept.
    for (int i = 0; i < rec.DM; ++i) {
        bool bStep = false;
        for (int s = 0; s < chip->nSteps && !bStep; ++s) bStep = chip->nDpi[s] == rec.DPI[i];
        if (!bStep) platform::ShowMessage(Format("Wrong default dpi value: %d", rec.DPI[i]), "Warning");
    }
    std::copy(kDefaultLevelColours, kDefaultLevelColours + kMaxDpiLevels, rec.DC);
    // DC must give exactly three bytes per level (18 for DM = 6); otherwise the default level
    // colours stay.
    if (auto v = ReadByteList(cfg, sec, "DC", 10, 30); static_cast<int>(v.size()) == 3 * rec.DM)
        StoreColours(rec.DC, rec.DM, v);

    rec.KEYH = I("KEYH", 6);
    rec.MOUSEX = I("MOUSEX", 360);
    rec.MOUSEY = I("MOUSEY", 50);
    rec.KeyMask = I("KeyMask", 0);
    // MDNUM 3, 6 or 9 gives one, two or three modes; any other value ends the load with nLoadState
    // 2, leaving the fields below at their reset values.
    const int mdnum = I("MDNUM", 9);
    if (mdnum != 3 && mdnum != 6 && mdnum != 9) {
        app::Log("%s: MDNUM=%d is not 3, 6 or 9", sec.c_str(), mdnum);
        rec.nLoadState = 2;
        return false;
    }
    rec.nModes = mdnum / 3;
    rec.KEYY = I("KEYY", 10);
    const int km = I("KM", 14);
    // KM must be even and half of it 1 to kMaxMouseKeys: KM = 14 gives seven keys.
    if (km % 2 != 0 || km / 2 < 1 || km / 2 > kMaxMouseKeys) {
        app::Log("%s: KM=%d is not an even key count of 2..42", sec.c_str(), km);
        rec.nLoadState = 2;
        return false;
    }
    rec.nKeys = km / 2;

    // A table with lines is copied even when it has fewer lines than keys (after an error); tables
    // 2 and 3 without lines copy table 1, and table 1 without lines stays zeroed.
    for (int t = 1; t <= 3; ++t) {
        keys::KeyInfo table[kMsKeysPerTable];
        const int count = LoadMouseKeyTable(cfg, sec, t, table);
        if (count > 0) {
            if (count < rec.nKeys) platform::ShowMessage("Key num to small", "Error");
            std::copy(table, table + kMsKeysPerTable, rec.keys[t - 1]);
        } else if (t > 1) {
            std::copy(rec.keys[0], rec.keys[0] + kMsKeysPerTable, rec.keys[t - 1]);
        }
    }

    // Mark keys are read while they run on without a gap: a missing Mark key ends the loop, a
    // malformed one is reported and skipped.
    for (int m = 0; m < kMaxMouseKeys; ++m) {
        const std::string key = "Mark" + std::to_string(m + 1);
        if (!cfg.HasKey(sec, key)) break;
        std::vector<int> v = ReadNumberList(cfg, sec, key, 10, 5, kShortValueChars);
        if (v.size() != 4) {
            platform::ShowMessage("Mark value error", "Error");
            continue;
        }
        // Given as left, top, width, height: "10,20,30,40" becomes the rectangle {10, 20, 40, 60}.
        rec.Mark[m] = {v[0], v[1], v[0] + v[2], v[1] + v[3]};
    }
    // nLoadState 3 marks a section that loaded completely.
    rec.nLoadState = 3;
    return true;
}

}  // namespace

// Resets the mouse settings, reads section MS, then every SENSOR_n section, and makes the
// configured sensor current; returns false when any sensor section failed or the configured sensor
// has no record.
bool LoadMouseSection(const platform::IniFile& cfg) {
    MsConfig& ms = app::gVar.ms;
    // The reset keeps values from an earlier load out of keys this cfg.ini leaves out.
    ms = MsConfig{};
    ReadMsKeys(cfg, ms, ConfiguredVeskVariant());

    bool bOk = true;
    // Every section is loaded even after a failure, so all their errors are shown in one pass.
    for (int n = 1; n <= kSensorSections; ++n)
        if (!LoadSensorSection(cfg, n, app::gVar.sensors[n - 1], ms)) bOk = false;

    // The configured sensor is the current one from here on.
    g_nCurSensor = ms.Sensor;
    // Sensor 0 skips the lookup and leaves no current record.
    SensorCfg* cur = ms.Sensor != 0 ? FindSensorCfg(ms.Sensor) : nullptr;
    pSensorCfg = cur;
    if (!cur) {
        platform::ShowMessage("pSensorCfg is null", "Warning");
        bOk = false;
    }
    // Called whether or not a record was found, with the configured sensor code.
    set_cur_sensor(ms.Sensor);
    return bOk;
}

}  // namespace tarsel::config
