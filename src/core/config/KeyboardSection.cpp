// Loader of the keyboard section KB of cfg.ini (and the direction table Direct1..3 of section OPT).
// Values that the keyboard model uses as positions inside its fixed-size records are checked here,
// so that no product file can make the model read or write outside them.
#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "core/config/GlobalVars.h"
#include "core/platform/Log.h"
#include "core/config/KeyTables.h"
#include "core/config/SectionLoaders.h"
#include "core/config/ValueReaders.h"
#include "core/platform/Hooks.h"

namespace tarsel::config {
namespace {

constexpr const char* kKb = "KB";
// A group key list holds up to 150 numbers of up to four characters each: read it whole, so that
// no number is cut at the end of a short buffer ("41" read as "4").
constexpr size_t kGroupListChars = 1024;

// 14 default effect pairs (first byte: direction and multicolour, second: speed and brightness).
constexpr uint8_t kDefLedParam[28] = {0x07, 0x23, 0x07, 0x23, 0x07, 0x23, 0x07, 0x23, 0x07, 0x23,
                                      0x00, 0x23, 0x07, 0x23, 0x00, 0x23, 0x07, 0x23, 0x07, 0x23,
                                      0x07, 0x23, 0x07, 0x23, 0x00, 0x23, 0x07, 0x23};

// Lighting option defaults of effects 0..12: preview kind, then speed, brightness, direction,
// multicolour and colour-button switches.
constexpr KbLedOpt kDefLedOpt[13] = {{5, {1, 1, 0, 1, 1}},  {7, {1, 0, 0, 0, 0}},  {17, {1, 1, 0, 1, 1}},
                                     {12, {1, 1, 0, 1, 1}}, {1, {0, 1, 0, 1, 1}},  {3, {1, 0, 0, 1, 1}},
                                     {2, {1, 0, 0, 0, 0}},  {19, {1, 1, 0, 1, 1}}, {15, {1, 1, 0, 1, 1}},
                                     {13, {1, 0, 0, 0, 0}}, {20, {1, 1, 0, 1, 1}}, {16, {1, 1, 0, 0, 0}},
                                     {18, {1, 1, 0, 1, 1}}};

constexpr uint8_t kDefNeonSpeed[5] = {50, 40, 30, 20, 15};
constexpr uint8_t kDefRgbIndex[3] = {2, 1, 0};
constexpr int kDefEffectOffset = 18;
constexpr int kDefModeSelectOffset = 4;

std::string Key(const char* fmt, int d) {
    char buf[32];
    std::snprintf(buf, sizeof buf, fmt, d);
    return buf;
}

void ReadShapedKey(const platform::IniFile& cfg, KbConfig& kb) {
    std::vector<int> v = ReadNumberList(cfg, kKb, "UnRectKey", 10, 50);
    if (v.size() < 9) return;  // a matrix index and four points at least
    int n = 0;
    for (size_t i = 1; i + 1 < v.size() && n < kKbShapePoints; i += 2) {
        if (v[i] == 0) break;
        kb.UnRectKey[n++] = {v[i], v[i + 1]};
    }
    if (n == 0) {
        // Without a single point there is no outline to draw (and no last point to compare).
        platform::ShowMessage("UnRectKey has no polygon point", "Error");
        return;
    }
    kb.UnRectKeyIndex = v[0];
    kb.nUnRectKey = n;
    const app::Point& first = kb.UnRectKey[0];
    const app::Point& last = kb.UnRectKey[n - 1];
    if (first.x != last.x || first.y != last.y) platform::ShowMessage("EnterPt[0]!=EnterPt[Last] ", "Error");
}

void ReadEffectParams(const platform::IniFile& cfg, KbConfig& kb) {
    std::vector<uint8_t> v = ReadByteList(cfg, kKb, "LEDParam", 16, kKbLedParamBytes);
    if (!v.empty() && static_cast<int>(v.size() / 2) < kb.nEffectNum)
        platform::ShowMessage("Invalid LEDParam", "Warning");
    if (v.size() < 2) {
        std::copy(std::begin(kDefLedParam), std::end(kDefLedParam), kb.LEDParam);
        return;
    }
    std::copy(v.begin(), v.end(), kb.LEDParam);
}

// The effect-selection bytes (L, L+1, L+2) and the effect pairs (E + 2e, E + 2e + 1 for every effect)
// must lie before the marker at the end of the 64 profile bytes, and apart: a pair written over the
// selection bytes would send another effect than the one chosen. Out-of-place values are warned
// about, in the order the keys are read, and replaced by the defaults; only then may the pairs be
// written.
void CheckProfileLayout(KbConfig& kb) {
    if (kb.LedModeSelectOffset + 3 > kKbProfileMarkerPos) {
        platform::ShowMessage("Invalid LedModeSelectOffset", "Warning");
        kb.LedModeSelectOffset = kDefModeSelectOffset;
    }
    const int effects = std::min<int>(kb.nEffectNum, kKbMaxEffects);
    if (kb.nEffectOffset > 60 || kb.nEffectOffset + 2 * effects > kKbProfileMarkerPos) {
        platform::ShowMessage("Invalid nEffectOffset", "Warning");
        kb.nEffectOffset = kDefEffectOffset;
        // The default leaves room for 22 effects; fewer than that are configurable anyway.
    }
    if (kb.nEffectNum > kKbMaxEffects) {
        platform::ShowMessage("Invalid nEffectNum", "Warning");
        kb.nEffectNum = kKbMaxEffects;
    }
    const int L = kb.LedModeSelectOffset, E = kb.nEffectOffset, pairsEnd = E + 2 * kb.nEffectNum;
    if (kb.nEffectNum > 0 && L < pairsEnd && E < L + 3) {
        char text[200];
        std::snprintf(
            text, sizeof text,
            "EffectOffset %d and LedModeSelectOffset %d overlap: the effect pairs (profile bytes "
            "%d-%d) would cover the effect selection (bytes %d-%d); the defaults %d and %d are used",
            E, L, E, pairsEnd - 1, L, L + 2, kDefEffectOffset, kDefModeSelectOffset);
        platform::ShowMessage(text, "Warning");
        kb.nEffectOffset = kDefEffectOffset;
        kb.LedModeSelectOffset = kDefModeSelectOffset;
    }
}

// Each of the three positions is used once: red, green and blue each get their own byte of the
// triple. Anything else (1, 1, 1 adds up to 3 as well) would send a colour with bytes lost, so the
// default order is used.
void ReadRgbIndex(const platform::IniFile& cfg, KbConfig& kb) {
    std::copy(std::begin(kDefRgbIndex), std::end(kDefRgbIndex), kb.RGBIndex);
    std::vector<uint8_t> v = ReadByteList(cfg, kKb, "RGBIndex", 10, 3);
    std::copy(v.begin(), v.end(), kb.RGBIndex);
    uint8_t sorted[3] = {kb.RGBIndex[0], kb.RGBIndex[1], kb.RGBIndex[2]};
    std::sort(std::begin(sorted), std::end(sorted));
    if (sorted[0] != 0 || sorted[1] != 1 || sorted[2] != 2) {
        platform::ShowMessage("R G B Index Error", "Warning");
        std::copy(std::begin(kDefRgbIndex), std::end(kDefRgbIndex), kb.RGBIndex);
    }
}

void ReadGroups(const platform::IniFile& cfg, KbConfig& kb) {
    const int groups = static_cast<uint8_t>(cfg.GetInt(kKb, "GaoshouGroupNum", 5));
    kb.CustomGp[0] = 0;
    kb.CustomGp[1] = static_cast<uint8_t>(groups - 1);
    kb.GaoshouGroupNum = static_cast<uint8_t>(std::min(groups, kKbMaxGroups));
    std::vector<uint8_t> gp = ReadByteList(cfg, kKb, "CustomGp", 10, 2);
    std::copy(gp.begin(), gp.end(), kb.CustomGp);
    kb.clrGaoshou = ReadColour(cfg, kKb, "clrGaoshou", 16777215);
    for (int g = 0; g < kb.GaoshouGroupNum; ++g) {
        std::vector<uint8_t> v =
            ReadByteList(cfg, kKb, Key("GaoshouKey%d", g + 1), 16, kKbGroupKeyBytes, kGroupListChars);
        if (v.empty()) break;
        std::copy(v.begin(), v.end(), kb.GaoshouKey[g]);
        kb.nGaoshouKey[g] = static_cast<int>(v.size());
    }
}

void ReadLedOptions(const platform::IniFile& cfg, KbConfig& kb) {
    std::copy(std::begin(kDefLedOpt), std::end(kDefLedOpt), kb.LedOpt);
    for (int d = 1; d <= kKbLedOptRecords; ++d) {
        std::vector<int> v = ReadNumberList(cfg, kKb, Key("LedOpt%d", d), 10, 26);
        if (v.empty()) continue;
        KbLedOpt rec{};
        rec.kind = v[0];
        for (size_t i = 1; i < v.size() && i <= 5; ++i) rec.sw[i - 1] = v[i];
        kb.LedOpt[d - 1] = rec;
    }
}

// Keeps `value` within lo..hi; a value outside is warned about as "DefLed <what> <value> ...".
void ClampDefLed(int32_t& value, int lo, int hi, int fallback, const char* what) {
    if (value >= lo && value <= hi) return;
    char text[120];
    std::snprintf(text, sizeof text, "DefLed %s %d is outside %d to %d; %d is used", what, value, lo, hi,
                  fallback);
    platform::ShowMessage(text, "Warning");
    value = fallback;
}

// DefLed names the effect a reset selects: an effect the keyboard does not have would index past the
// effect records, so such a value is dropped. Its steps go to the keyboard in four bits each (steps 1
// to 16) and its direction is 1 or 2 (0 counts as 1): a value outside would be sent as another step.
void CheckDefLed(KbConfig& kb) {
    const int64_t sum = int64_t{kb.DefLed[0]} + kb.DefLed[1] + kb.DefLed[2] + kb.DefLed[3];
    if (sum == 0) return;
    if (kb.DefLed[0] < 0 || kb.DefLed[0] >= kb.nEffectNum) {
        platform::ShowMessage("Invalid DefLed", "Warning");
        std::fill(std::begin(kb.DefLed), std::end(kb.DefLed), 0);
        return;
    }
    ClampDefLed(kb.DefLed[1], 1, kKbMaxStep, std::clamp(kb.DefLed[1], 1, kKbMaxStep), "speed step");
    ClampDefLed(kb.DefLed[2], 1, kKbMaxStep, std::clamp(kb.DefLed[2], 1, kKbMaxStep), "brightness step");
    ClampDefLed(kb.DefLed[3], 0, 2, 1, "direction");
}

}  // namespace

bool LoadKeyboardSection(const platform::IniFile& cfg) {
    KbConfig& kb = app::gVar.kb;
    auto I = [&cfg](const char* key, int def) { return cfg.GetInt(kKb, key, def); };
    auto U8 = [&](const char* key, int def) { return static_cast<uint8_t>(I(key, def)); };
    kb.VID = I("VID", 0) & 0xFFFF;
    kb.PID = I("PID", 0) & 0xFFFF;
    kb.LedMask = static_cast<uint32_t>(I("LedMask", 0));
    kb.ShowGest = static_cast<uint32_t>(I("ShowGest", 0));
    kb.ShowEffect = static_cast<uint32_t>(I("ShowEffect", 65535));
    kb.ClrKeyOv = ReadColour(cfg, kKb, "ClrKeyOv", 0);
    kb.SpeedNum = static_cast<uint32_t>(I("SpeedNum", 4));
    kb.BriNum = static_cast<uint32_t>(I("BriNum", 4));
    kb.FrameKey = static_cast<uint32_t>(I("FrameKey", 1));
    kb.RespireType = U8("RespireType", 0);
    kb.PaomaType = U8("PaomaType", 0);
    kb.MinLightEffectOFF = U8("MinLightEffectOFF", 0);
    kb.KbLayout = U8("KbLayout", 0);
    kb.KbDrawType = static_cast<uint32_t>(I("KbDrawType", 0));
    kb.SyncKB = I("SyncKB", 1);
    std::vector<uint8_t> colorful = ReadByteList(cfg, kKb, "ColorfulEffect", 10, 4);
    std::copy(colorful.begin(), colorful.end(), kb.ColorfulEffect);
    kb.nColorfulEffect = static_cast<int>(colorful.size());
    // The defaults stand in only for a missing or empty key: a value is read as any list is, so
    // "x" gives no periods at all.
    if (cfg.GetString(kKb, "NeonSpeed", "", 260).empty()) {
        std::copy(std::begin(kDefNeonSpeed), std::end(kDefNeonSpeed), kb.NeonSpeed);
    } else {
        std::vector<uint8_t> neon = ReadByteList(cfg, kKb, "NeonSpeed", 10, 5);
        std::copy(neon.begin(), neon.end(), kb.NeonSpeed);
    }
    kb.nDirect = 0;
    for (int d = 1; d <= 3; ++d) {
        std::vector<uint8_t> v = ReadByteList(cfg, "OPT", Key("Direct%d", d), 10, 3);
        if (v.empty()) continue;
        std::copy(v.begin(), v.end(), kb.Direct[kb.nDirect++]);
    }
    std::fill(std::begin(kb.PSD), std::end(kb.PSD), 0);
    std::vector<uint8_t> psd = ReadByteList(cfg, kKb, "PSD", 16, 6);
    std::copy(psd.begin(), psd.end(), kb.PSD);
    // Given as left, top, width, height.
    kb.rcKB = ReadRect(cfg, kKb, "rcKB", {330, 70, 975 - 330, 422 - 70});
    kb.rcKB.right += kb.rcKB.left;
    kb.rcKB.bottom += kb.rcKB.top;
    std::vector<int> defLed = ReadNumberList(cfg, kKb, "DefLed", 16, 20);
    std::copy(defLed.begin(), defLed.end(), kb.DefLed);
    ReadShapedKey(cfg, kb);
    kb.LedModeSelectOffset = U8("LedModeSelectOffset", kDefModeSelectOffset);
    kb.EffectBase = U8("EffectBase", 1);
    kb.nEffectOffset = U8("EffectOffset", kDefEffectOffset);
    kb.nEffectNum = U8("EffectNum", 13);
    CheckProfileLayout(kb);
    ReadRgbIndex(cfg, kb);
    ReadEffectParams(cfg, kb);
    kb.DefCfg = U8("DefCfg", 0);
    kb.OurCfg = U8("OurCfg", 0);
    kb.GaoshouIndex = U8("GaoshouIndex", 13);
    kb.StartGp = U8("StartGp", 32);
    kb.GaoshouAddr = U8("GaoshouAddr", 172);
    ReadGroups(cfg, kb);
    ReadLedOptions(cfg, kb);
    CheckDefLed(kb);
    LoadKbKeyTable(cfg);
    kb.MaxEftKeyIndex = I("MaxEftKeyIndex", app::gVar.keys.nKbKeys);
    return true;
}

}  // namespace tarsel::config
