// The keyboard (KB) and pad (PAD) sections of the effective configuration, printed when their
// family is configured.
#include <cstdio>
#include <string>
#include <vector>

#include "cli/ConfigReport.h"
#include "core/config/GlobalVars.h"

namespace tarsel::cli {
namespace {

// Copies the first n elements of v. n must not exceed the array's length.
template <typename T>
std::vector<int> Ints(const T* v, int n) {
    return std::vector<int>(v, v + n);
}

// Two uppercase hex digits per byte, unlike the lowercase device dumps.
std::string Hex(const uint8_t* v, int n) {
    std::string s;
    char b[4];
    for (int i = 0; i < n; ++i) std::snprintf(b, sizeof b, "%02X", v[i]), s += b;
    return s;
}

}  // namespace

void PrintKbSection(const ReportContext&, ConfigReport& report) {
    // A KbFw of 0 means no keyboard family, so the KB section is left out entirely.
    if (app::gVar.opt.KbFw == 0) return;
    const config::KbConfig& kb = app::gVar.kb;
    ReportSection& s = report.Section("KB");
    s.Int("VID", kb.VID).Int("PID", kb.PID).Int("LedMask", kb.LedMask).Int("ShowGest", kb.ShowGest);
    s.Int("ShowEffect", kb.ShowEffect).Colour("ClrKeyOv", kb.ClrKeyOv).Int("SpeedNum", kb.SpeedNum);
    s.Int("BriNum", kb.BriNum).Int("FrameKey", kb.FrameKey).Int("RespireType", kb.RespireType);
    s.Int("PaomaType", kb.PaomaType)
        .Int("MinLightEffectOFF", kb.MinLightEffectOFF)
        .Int("KbLayout", kb.KbLayout);
    s.Int("KbDrawType", kb.KbDrawType).Int("SyncKB", kb.SyncKB);
    // The counted fields, such as ColorfulEffect and Direct, use their own counts. NeonSpeed and
    // DefLed always print 5 values.
    s.Ints("ColorfulEffect", Ints(kb.ColorfulEffect, kb.nColorfulEffect))
        .Ints("NeonSpeed", Ints(kb.NeonSpeed, 5));
    for (int d = 0; d < kb.nDirect; ++d) s.Ints("Direct" + std::to_string(d + 1), Ints(kb.Direct[d], 3));
    s.Str("PSD", Hex(kb.PSD, 6)).Rect("rcKB", kb.rcKB).Ints("DefLed", Ints(kb.DefLed, 5));
    // UnRectKey is printed as its index followed by x,y pairs: index 7 with keys (1,2) and (3,4)
    // gives 7 1 2 3 4.
    std::vector<int> shape{kb.UnRectKeyIndex};
    for (int i = 0; i < kb.nUnRectKey; ++i)
        shape.push_back(kb.UnRectKey[i].x), shape.push_back(kb.UnRectKey[i].y);
    s.Ints("UnRectKey", shape);
    s.Int("LedModeSelectOffset", kb.LedModeSelectOffset).Int("EffectBase", kb.EffectBase);
    s.Int("EffectOffset", kb.nEffectOffset)
        .Int("EffectNum", kb.nEffectNum)
        .Ints("RGBIndex", Ints(kb.RGBIndex, 3));
    // LEDParam holds two values per effect, so 8 effects print 16 values.
    s.Ints("LEDParam", Ints(kb.LEDParam, 2 * kb.nEffectNum))
        .Int("DefCfg", kb.DefCfg)
        .Int("OurCfg", kb.OurCfg);
    s.Int("GaoshouIndex", kb.GaoshouIndex).Int("StartGp", kb.StartGp).Int("GaoshouAddr", kb.GaoshouAddr);
    s.Int("GaoshouGroupNum", kb.GaoshouGroupNum).Ints("CustomGp", Ints(kb.CustomGp, 2));
    s.Colour("clrGaoshou", kb.clrGaoshou);
    // Only groups that have keys get a GaoshouKeyN line, numbered from 1.
    for (int g = 0; g < config::kKbMaxGroups; ++g)
        if (kb.nGaoshouKey[g])
            s.Ints("GaoshouKey" + std::to_string(g + 1), Ints(kb.GaoshouKey[g], kb.nGaoshouKey[g]));
    for (int r = 0; r < config::kKbLedOptRecords; ++r) {
        const config::KbLedOpt& o = kb.LedOpt[r];
        // Each LED option record prints its kind followed by its five switch values.
        s.Ints("LedOpt" + std::to_string(r + 1), {o.kind, o.sw[0], o.sw[1], o.sw[2], o.sw[3], o.sw[4]});
    }
    s.Int("MaxEftKeyIndex", kb.MaxEftKeyIndex).Int("keys", app::gVar.keys.nKbKeys);
}

void PrintPadSection(const ReportContext&, ConfigReport& report) {
    // A PadFw of 0 means no pad family, so there is no PAD section.
    if (app::gVar.opt.PadFw == 0) return;
    const config::PadConfig& pad = app::gVar.pad;
    report.Section("PAD")
        .Int("VID", pad.VID)
        .Int("PID", pad.PID)
        .Int("ShowEffect", pad.ShowEffect)
        .Int("LedMask", pad.LedMask)
        .Str("PSD", Hex(pad.PSD, 2))
        .Point("ptPadDlg", pad.ptPadDlg)
        .Ints("LedParam", Ints(pad.LedParam, 5))
        .Point("ptEft1", pad.ptEft1)
        .Point("ptEft2", pad.ptEft2)
        .Int("EftGridW", pad.EftGridW);
}

}  // namespace tarsel::cli
